REM A tiny diary kept in a data file. Run it on different days!
INPUT "Write a line for today's diary"; NOTE$
OPEN "diary.txt" FOR APPEND AS #1
PRINT #1, DATE$; " "; TIME$; ": "; NOTE$
CLOSE #1
PRINT "Your diary so far:"
OPEN "diary.txt" FOR INPUT AS #2
INPUT #2, L$
WHILE EOF = 0
    PRINT "  "; L$
    INPUT #2, L$
WEND
CLOSE #2
REM Numbers are read one at a time, split at spaces.
OPEN "numbers.txt" FOR OUTPUT AS #3
FOR I = 1 TO 5
    PRINT #3, I * I; " ";
NEXT I
CLOSE #3
OPEN "numbers.txt" FOR INPUT AS #3
TOTAL = 0
INPUT #3, N
WHILE EOF = 0
    TOTAL = TOTAL + N
    INPUT #3, N
WEND
CLOSE #3
PRINT "The squares in numbers.txt add up to "; TOTAL; "."
PRINT "Type DIR to see the two data files."
END

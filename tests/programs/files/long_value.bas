REM A value longer than fits is cut; quotes are kept; the next value still reads whole.
A$ = "0123456789"
FOR I = 1 TO 11
    A$ = A$ + A$
NEXT I
PRINT LEN(A$)
OPEN "long" FOR OUTPUT AS #1
PRINT #1, A$
PRINT #1, "say " + CHR$(34) + "hi" + CHR$(34)
PRINT #1, "next"
CLOSE #1
OPEN "long" FOR INPUT AS #1
INPUT #1, B$
PRINT LEFT$(B$, 12)
INPUT #1, Q$
PRINT Q$; LEN(Q$)
INPUT #1, C$
PRINT C$; EOF

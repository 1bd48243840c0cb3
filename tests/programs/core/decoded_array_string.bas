REM a string read by LEN in a loop until DIM turns it into an array
S$ = "abc"
FOR K = 1 TO 2
IF K = 2 THEN
DIM S$(2)
ENDIF
N = LEN(S$) + K
PRINT "N="; N
NEXT

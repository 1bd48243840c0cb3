REM a typed reply longer than an assignment can hold is cut, never a syntax error
INPUT A$
PRINT LEN(A$)
INPUT B$
PRINT LEN(B$); " "; RIGHT$(B$, 3)
INPUT N
PRINT N
PRINT "done"

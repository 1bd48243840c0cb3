REM a scalar read by compiled expressions in a loop until DIM turns it into an array
FOR K = 1 TO 2
IF K = 2 THEN
DIM B(3)
ENDIF
C = B + K
PRINT "C="; C
IF B < 5 THEN
PRINT "less"
ENDIF
NEXT

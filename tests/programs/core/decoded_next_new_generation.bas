REM NEXT after a DIM started a new generation of the variables: of another name, then of the loop's own
FOR J = 1 TO 3
IF J = 2 THEN
DIM Q(2)
ENDIF
PRINT "J="; J
NEXT
FOR I = 1 TO 3
PRINT "I="; I
IF I = 2 THEN
DIM I(4)
ENDIF
NEXT
PRINT "after"

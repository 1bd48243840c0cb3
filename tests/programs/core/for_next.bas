FOR I = 1 TO 3
  PRINT I;
NEXT I
PRINT " after"; I
FOR I = 5 TO 1
  PRINT "never"
NEXT
PRINT "I="; I
FOR I = 3 TO 1 STEP -1
  FOR J = 1 TO 2
    PRINT I * 10 + J;" ";
  NEXT J
NEXT I
PRINT
C = 0
FOR X = 0 TO 1 STEP 0.1
  C = C + 1
NEXT
PRINT "steps "; C
FOR K = 1 TO 3
  IF K = 2 THEN
    PRINT "two"
  ENDIF
NEXT

IF 0 THEN
  PRINT "no"
ELSE
  PRINT "else branch"
ENDIF
IF 1 THEN
  PRINT "yes"
ELSE
  PRINT "no"
END IF
FOR X = 1 TO 2
  IF X = 1 THEN
    PRINT "one"
  ELSE
    PRINT "first else"
  ELSE
    PRINT "second else"
  ENDIF
NEXT
IF 1 THEN
  IF 0 THEN
    PRINT "inner"
  ENDIF
  PRINT "outer"
ENDIF
IF 0 THEN
  PRINT "skipped"
ENDIF
PRINT "done"
END IF
PRINT "end if alone does nothing"
END
PRINT "not reached"

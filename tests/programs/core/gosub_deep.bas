D = 0
Deeper:
D = D + 1
IF D > 2000 THEN
  END
ENDIF
GOSUB Deeper

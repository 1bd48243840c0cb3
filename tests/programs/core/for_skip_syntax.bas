FOR I = 5 TO 1
PRINT "body"
ENDIF
PRINT "after"

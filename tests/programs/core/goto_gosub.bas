GOTO skip
PRINT "skipped"
Skip:
PRINT "at skip"
GOSUB 100
GOSUB sub2
PRINT "back"
GOTO Finish
100 PRINT "line 100"
RETURN
Sub2:
PRINT "sub2"
RETURN
Start: PRINT "not a label"
finish:
PRINT "end"

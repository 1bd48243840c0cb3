PRINT "before"
INPUT A
PRINT "never"

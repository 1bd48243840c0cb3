PRINT "before"
PLAY 1, "C4,32,X9,4"
PRINT "not reached"

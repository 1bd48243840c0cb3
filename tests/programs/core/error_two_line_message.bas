PRINT "before"
TEXTFONT "Comic Sans"
PRINT "after"

RANDOMIZE 12 abc
B:
PRINT "drive set"

FOR A = 1 TO 1
FOR B = 1 TO 1
FOR C = 1 TO 1
FOR D = 1 TO 1
FOR E = 1 TO 1
FOR F = 1 TO 1
FOR G = 1 TO 1
FOR H = 1 TO 1
PRINT "eight open"
FOR I = 1 TO 1

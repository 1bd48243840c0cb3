REM each arithmetic operator with the assignment's store folded in, in every operand form,
REM and a variable with a number folded into one operator
A = 7
B = 2
C = 3
FOR K = 1 TO 2
R1 = (A - B) + (C - 1)
R2 = (A - B) + 3
R3 = (A - B) + C
R4 = C + (A - B)
R5 = A + 3 - B
PRINT "+ "; R1; " "; R2; " "; R3; " "; R4; " "; R5
R1 = (A - B) - (C - 1)
R2 = (A - B) - 3
R3 = (A - B) - C
R4 = C - (A - B)
R5 = A - 3 - B
PRINT "- "; R1; " "; R2; " "; R3; " "; R4; " "; R5
R1 = (A - B) * (C - 1)
R2 = (A - B) * 3
R3 = (A - B) * C
R4 = C * (A - B)
R5 = A * 3 - B
PRINT "* "; R1; " "; R2; " "; R3; " "; R4; " "; R5
R1 = (A - B) / (C - 1)
R2 = (A - B) / 3
R3 = (A - B) / C
R4 = C / (A - B)
R5 = A / 3 - B
PRINT "/ "; R1; " "; R2; " "; R3; " "; R4; " "; R5
R1 = (A - B) % (C - 1)
R2 = (A - B) % 3
R3 = (A - B) % C
R4 = C % (A - B)
R5 = A % 3 - B
PRINT "% "; R1; " "; R2; " "; R3; " "; R4; " "; R5
R1 = (A - B) ^ (C - 1)
R2 = (A - B) ^ 3
R3 = (A - B) ^ C
R4 = C ^ (A - B)
R5 = A ^ 3 - B
PRINT "^ "; R1; " "; R2; " "; R3; " "; R4; " "; R5
NEXT

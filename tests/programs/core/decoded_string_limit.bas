REM a string sum past the size limit is refused with "Invalid Argument"
S$ = "ab"
FOR K = 1 TO 30
S$ = S$ + S$
NEXT

REM FOR keeps its limit and step in single precision: 0.7 TO 0.7 runs zero times (0.7 is above
REM the float nearest it), 0.1 TO 0.3 STEP 0.1 three times. Each way a FOR can run is here.
REM The first command of a run: the plan of the first step.
FOR X = 0.7 TO 0.7
PRINT "first FOR ran"
NEXT
REM Inside a loop: plans after plans, in the threaded loop.
N = 0
FOR K = 1 TO 2
FOR X = 0.7 TO 0.7
N = N + 1
NEXT
FOR X = 0.1 TO 0.3 STEP 0.1
N = N + 10
NEXT
FOR X = 0.3 TO 0.1 STEP -0.1
N = N + 100
NEXT
NEXT
PRINT "threaded"; N
REM Forms the plans leave to the executor, which reads the tokens.
FOR X = VAL("0.7") TO VAL("0.7")
PRINT "walked FOR ran"
NEXT
FOR X = VAL("0.1") TO VAL("0.3") STEP VAL("0.1")
PRINT X
NEXT
PRINT "after"; X
REM A step of 0.1 read as a float, added in double: 0.5 lands past 0.5 after five steps.
FOR X = 0 TO 0.5 STEP 0.1
PRINT X;
NEXT
PRINT

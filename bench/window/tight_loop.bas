REM A tight loop for the break latency.
Again:
I = I + 1
GOTO Again

Loop:
GOTO Loop:

L:
GOTO L extra

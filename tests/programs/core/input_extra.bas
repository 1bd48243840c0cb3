INPUT "p"; A B

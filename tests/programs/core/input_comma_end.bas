INPUT "p",

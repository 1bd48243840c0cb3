SLEEP "a"

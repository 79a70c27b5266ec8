# Tests of one language group of lexers.

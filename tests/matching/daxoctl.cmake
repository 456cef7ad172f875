# The tokenize and match commands are tested by running the real program.
daxo_test_uses_daxoctl(matching_DaxoctlTests)

// The player's entry point. Command-line reading and the run modes come next.
int main() { return 0; }

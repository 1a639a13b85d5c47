// The game. It takes no command line.
int main() { return 0; }

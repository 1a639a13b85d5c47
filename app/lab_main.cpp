// pasture-lab: development aids (headless runs, screenshots, save tools).
int main() { return 0; }

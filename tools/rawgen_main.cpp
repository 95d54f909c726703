#include "tools/rawgen.hpp"
int main() { return 0; }

// WIN-ZOL: the logging program.
#include <cstdio>

int main() {
  std::puts("WIN-ZOL for Linux: the logging screen is not built yet.");
  return 0;
}

// brindle: the command line (run, console). The engine is not wired yet.
#include <cstdio>

int main(int, char**) {
  fputs("usage: brindle run FILE | brindle console\n", stderr);
  return 2;
}

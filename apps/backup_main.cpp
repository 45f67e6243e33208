// BACKUP: backs one logbook up into a zip archive, for scripts and scheduled jobs.
#include <iostream>
#include <string>
#include <vector>

#include "backup/backup.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int code = zol::backup::WINMAIN(args, std::cout);
  std::cout.flush();
  return code;
}

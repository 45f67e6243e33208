// The stand-in for MixW as a program of its own, for the end-to-end tests: it serves the
// service "MixW" and reads commands from its input, one per line:
//   set TOPIC ITEM VALUE   sets an item (VALUE is the rest of the line)
//   save                   saves the QSO (the item "Command" becomes "Save")
//   quit                   ends
// It prints "ready" once it serves, and "done" after each command.
#include <iostream>
#include <sstream>
#include <string>

#include "fake_mixw.h"

int main() {
  zol::testing::FakeMixw mixw;
  if (!mixw.start()) {
    std::cerr << "fake_mixw: " << mixw.server.error() << "\n";
    return 1;
  }
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string verb, topic, item;
    in >> verb;
    if (verb == "quit") break;
    if (verb == "save") mixw.save();
    if (verb == "set" && in >> topic >> item) {
      std::string value;
      std::getline(in, value);
      if (!value.empty() && value[0] == ' ') value.erase(0, 1);
      mixw.server.set(topic, item, value);
    }
    std::cout << "done" << std::endl;
  }
  mixw.stop();
  return 0;
}

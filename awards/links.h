// The calls of the award tracking into the parts of the program above it. The program
// fills these links at start-up; an unlinked call does what is written beside it.
#pragma once

#include <functional>
#include <string>

namespace zol::awards {

struct Links {
  // PRINT.TXT of the Output folder printed under a title (PRINTTEXTFILE of the logbook
  // printing); unlinked: the report stays in the Output folder for the operator.
  std::function<void(const std::string& title)> printTextFile;
};
inline Links links;

}  // namespace zol::awards

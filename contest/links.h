// The calls of contest operation into the parts of the program above it. The program
// fills these links at start-up; an unlinked call does what is written beside it.
#pragma once

#include <functional>
#include <string>

namespace zol::contest {

struct Links {
  // Prints the report file Output/PRINT.TXT under a title (PRINTTEXTFILE); unlinked:
  // nothing is printed and the file stays in the Output folder.
  std::function<void(const std::string& title)> printTextFile;
};
inline Links links;

}  // namespace zol::contest

/*
 * Sets up contest mode from Contest/CONTEST.ID: its first line picks the definition file
 * CONTEST.nn, whose trimmed first line becomes the contest name, and both default exchanges become
 * ten blanks. The set-up screen only shows a message, the log set-up clears the multiplier state,
 * and the needed-multipliers display does nothing.
 */
#include <string>

#include "common/basic.h"
#include "common/files.h"
#include "contest/contest.h"
#include "platform/files/files.h"
#include "common/prompt.h"

namespace zol::contest {

namespace {

std::string firstLine(const std::string& path) {
  std::string content;
  // An unreadable file gives "", and without a line break the whole content is kept.
  if (!fs::readAll(path, content)) return {};
  const std::size_t end = content.find_first_of("\r\n");
  return TRIM(content.substr(0, end));
}

}  // namespace

void CONTESTINIT() {
  const std::string folder = programFolder() + "Contest/";
  std::int64_t number = VALINT(firstLine(folder + "CONTEST.ID"));
  // Any number outside 1 to 99, such as 0 or 150, falls back to contest 1.
  if (number < 1 || number > 99) number = 1;
  // A leading zero makes two digits: 7 gives "07", 12 gives "12".
  const std::string nn = (number < 10 ? "0" : "") + NUMTEXT(number);
  definition.DefinitionPath = folder + "CONTEST." + nn;
  definition.ContestName = firstLine(definition.DefinitionPath);
  definition.DefaultSentExchange = PADRIGHT("", 10);
  definition.DefaultRcvdExchange = PADRIGHT("", 10);
}

void CONTESTSETUP() {
  prompt::message("The contest set-up is not available in this version.\\n"
                  "Contest mode runs without exchanges or multipliers.",
                  mb::OK, " Contest set-up");
}

void CONTESTSETUPLOG() {
  definition.MultiplierKinds = 0;
  multipliers.MultiplierCount = 0;
  definition.MultiplierLabel.clear();
}

void SHOWNEEDEDMULTS() {}

}  // namespace zol::contest

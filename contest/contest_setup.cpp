#include <string>

#include "common/basic.h"
#include "common/files.h"
#include "contest/contest.h"
#include "platform/files/files.h"

namespace zol::contest {

void resetSetupState() {
  DefinitionPath.clear();
  ContestName.clear();
  DefaultSentExchange.clear();
  DefaultRcvdExchange.clear();
  RcvdExchangeFirst = SerialNumbersSent = TransmitterIdOption = 0;
  MultiplierKinds = 0;
  MultiplierLabel.clear();
  NeededMultPage = 1;
  TenTenSent.clear();
}

namespace {

std::string firstLine(const std::string& path) {
  std::string content;
  if (!fs::readAll(path, content)) return {};
  const std::size_t end = content.find_first_of("\r\n");
  return TRIM(content.substr(0, end));
}

}  // namespace

void CONTESTINIT() {
  const std::string folder = programFolder() + "Contest/";
  std::int64_t number = VALINT(firstLine(folder + "CONTEST.ID"));
  if (number < 1 || number > 99) number = 1;
  const std::string nn = (number < 10 ? "0" : "") + NUMTEXT(number);
  DefinitionPath = folder + "CONTEST." + nn;
  ContestName = firstLine(DefinitionPath);
  DefaultSentExchange = PADRIGHT("", 10);
  DefaultRcvdExchange = PADRIGHT("", 10);
}

void CONTESTSETUP() {
  if (showContestMessage)
    showContestMessage("The contest set-up is not available in this version.\\n"
                       "Contest mode runs without exchanges or multipliers.",
                       " Contest set-up");
}

void CONTESTSETUPLOG() {
  MultiplierKinds = 0;
  MultiplierCount = 0;
  MultiplierLabel.clear();
}

void SHOWNEEDEDMULTS() {}

}  // namespace zol::contest

#include "awards/entity.h"

#include <vector>

#include "awards/logscan.h"
#include "awards/state.h"
#include "common/basic.h"
#include "common/prompt.h"
#include "logbook/entitychoice.h"
#include "logbook/identify.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::awards {

std::int32_t findEntity(std::string_view key) {
  const std::string wanted = PADRIGHT(key, 8);
  const auto& table = logbook::library.EntityTable;
  std::int32_t low = 1;
  std::int32_t high = std::min<std::int32_t>(logbook::library.EntityCount, static_cast<std::int32_t>(table.size()) - 1);
  while (low <= high) {
    const std::int32_t middle = low + (high - low) / 2;
    const int c = table[static_cast<std::size_t>(middle)].rawKey().compare(wanted);
    if (c == 0) return middle;
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return 0;
}

bool askEntityChoices() { return shell::settings.DxccSkip != 0 && files.awardFromLogScreen == 0; }

void DXCCPOSSIBLE(const std::string& text) {
  std::string typed = UCASE(TRIM(text));
  if (typed.empty()) return;
  std::string first;
  logbook::DXCCPOSSIBLE(typed, first);
  shell::WAITKEY();
  shell::loop.cancelFlag = 0;
}

std::string chooseEntity(QsoRecord& qso, std::int32_t qsoNumber, bool ask, bool& cancelled,
                         EntityPass* pass) {
  logbook::EntityChoiceContext context;
  if (pass) context.notInLibraryLine = pass->notInLibraryLine;
  context.askChoices = ask;
  context.fromLogScreen = files.awardFromLogScreen != 0;
  context.noQuestion = dxcc.noQuestion != 0;
  context.recordNumber = qsoNumber;
  context.writeBack = [pass](std::int32_t n, const QsoRecord& q) {
    return pass ? pass->writeBack.put(n, q) : writeStoredQso(n, q);
  };
  std::string key;
  logbook::CHOOSEDXCCENTITY(qso.get(qso::callsign), key, qso, context);
  if (pass) pass->notInLibraryLine = context.notInLibraryLine;
  cancelled = context.cancelled;
  if (cancelled) shell::loop.cancelFlag = -1;
  return key;
}

std::string ownCountry() {
  const std::string call = TRIM(shell::settings.MyCall);
  if (call.empty()) return {};
  logbook::IdentifyRules rules;
  rules.firstRecord = true;
  const logbook::Identification id = logbook::identifyCall(call, rules);
  return id.identified ? TRIM(id.country()) : std::string();
}

}  // namespace zol::awards

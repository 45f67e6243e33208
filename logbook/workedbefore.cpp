#include "logbook/workedbefore.h"

#include <algorithm>
#include <cstring>

#include "logbook/logfiles.h"
#include "logbook/state.h"

namespace zol::logbook {

std::int32_t PRIORQSOBEFORE(std::string_view callsign, const DupeRule& rule, std::int32_t before) {
  char call[CallIndexEntry::CALL_WIDTH];
  std::memset(call, ' ', sizeof call);
  std::memcpy(call, callsign.data(), std::min(callsign.size(), sizeof call));
  if (std::all_of(call, call + sizeof call, [](char c) { return c == ' '; })) return 0;
  if (!finishLoad()) return 0;
  const std::int32_t last = std::min<std::int32_t>(book.QsoCount, static_cast<std::int32_t>(book.CallIndex.size()) - 1);
  for (std::int32_t n = std::min(before - 1, last); n >= 1; --n) {
    const CallIndexEntry& e = book.CallIndex[static_cast<std::size_t>(n)];
    if (std::memcmp(e.bytes.data(), call, sizeof call) != 0) continue;
    if (rule.on) {
      if (e.bandCode() != rule.bandCode) continue;
      if (!rule.anyMode && rule.modeCode.find(e.modeCode()) == std::string::npos) continue;
    }
    return n;
  }
  return 0;
}

}  // namespace zol::logbook

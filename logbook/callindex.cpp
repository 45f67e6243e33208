#include <algorithm>
#include <cstring>

#include "logbook/state.h"

namespace zol::logbook {

CallIndexEntry CallIndexEntry::make(std::string_view callsign12, char bandCode, std::string_view modeCode,
                                    char mark) {
  CallIndexEntry e;
  std::memcpy(e.bytes.data(), callsign12.data(), std::min(callsign12.size(), CALL_WIDTH));
  e.bytes[12] = bandCode;
  std::memcpy(e.bytes.data() + 13, modeCode.data(), std::min<std::size_t>(modeCode.size(), 2));
  e.bytes[15] = mark;
  return e;
}

CallIndexEntry CallIndexEntry::ofRecord(std::string_view recordImage) {
  CallIndexEntry e;
  if (!QsoRecord::isDeletedImage(recordImage)) {
    std::string_view call = QsoRecord::fieldOf(recordImage, qso::callsign);
    std::memcpy(e.bytes.data(), call.data(), call.size());
  }
  return e;
}

void resetState() {
  for (auto& slot : QsoBuffer) slot.blank();
  LastSavedQso.blank();
  LogFolder.clear();
  LogName = "LOGBOOK";
  QsoCount = 0;
  CallIndex.assign(1, CallIndexEntry());
  IndexEntryBuffer = CallIndexEntry();
  LastLogCallsign.clear();
  LogSortField = 0;
  TrackLabel = "TRACK";
  InfoLabel = "INFO";
  NoteCount = 0;
  NoteBuffer = NoteRecord();
}

void resizeCallIndex(std::int32_t count) { CallIndex.assign(static_cast<std::size_t>(std::max(count, 0)) + 1, CallIndexEntry()); }

std::int32_t FINDINCALLINDEX(std::string_view text) {
  if (text.empty()) return 0;
  if (text.size() > CallIndexEntry::SIZE) return 0;
  const std::int32_t last = std::min<std::int32_t>(QsoCount, static_cast<std::int32_t>(CallIndex.size()) - 1);
  for (std::int32_t i = 1; i <= last; ++i) {
    if (std::memcmp(CallIndex[i].bytes.data(), text.data(), text.size()) == 0) return i;
  }
  return 0;
}

}  // namespace zol::logbook

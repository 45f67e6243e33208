#include <algorithm>
#include <cstring>

#include "logbook/logfiles.h"
#include "logbook/state.h"

namespace zol::logbook {

CallIndexEntry CallIndexEntry::make(std::string_view callsign12, char bandCode, std::string_view modeCode,
                                    char mark) {
  CallIndexEntry e;
  e.setCallsign(callsign12);
  e.setBandCode(bandCode);
  e.setModeCode(modeCode);
  e.setMark(mark);
  return e;
}

namespace {
// Copies what fits and pads with blanks; no allocation, since a load does it per QSO.
void put(char* dest, std::size_t width, std::string_view text) {
  const std::size_t n = std::min(width, text.size());
  if (n > 0) std::memcpy(dest, text.data(), n);
  std::memset(dest + n, ' ', width - n);
}
}  // namespace

void CallIndexEntry::setCallsign(std::string_view callsign) { put(bytes.data(), CALL_WIDTH, callsign); }
void CallIndexEntry::setModeCode(std::string_view code) { put(bytes.data() + 13, 2, code); }

CallIndexEntry CallIndexEntry::ofRecord(std::string_view recordImage) {
  CallIndexEntry e;
  if (!QsoRecord::isDeletedImage(recordImage)) e.setCallsign(QsoRecord::fieldOf(recordImage, qso::callsign));
  return e;
}

void resetState() {
  stopLoad();
  book = OpenLogbook{};
  library = ReferenceLibrary{};
  found = LookupResults{};
  defaultReports = DefaultReportValues{};
}

namespace {
// Spare entries after a load: a quarter of the logbook, at least a few thousand QSOs of
// a session. Beyond them the index grows as a vector does, by doubling.
constexpr std::size_t MIN_SPARE_ENTRIES = 4096;
}  // namespace

std::size_t callIndexCapacityFor(std::int32_t count) {
  const auto entries = static_cast<std::size_t>(std::max(count, 0)) + 1;
  return entries + std::max(entries / 4, MIN_SPARE_ENTRIES);
}

void startCallIndex(std::int32_t count) {
  const std::size_t wanted = callIndexCapacityFor(count);
  CallIndexTable& index = book.CallIndex;
  index.clear();
  // A reload of about the same logbook keeps the memory it has; otherwise the old index
  // goes before the new one is taken, so that the two never stand side by side.
  if (index.capacity() < wanted || index.capacity() > 2 * wanted) {
    CallIndexTable().swap(index);
    index.reserve(wanted);
  }
  index.emplace_back();
}

void resizeCallIndex(std::int32_t count) {
  startCallIndex(count);
  book.CallIndex.resize(static_cast<std::size_t>(std::max(count, 0)) + 1);
}

std::int32_t FINDINCALLINDEX(std::string_view text) {
  if (text.empty() || !finishLoad()) return 0;
  if (text.size() > CallIndexEntry::SIZE) return 0;
  const std::int32_t last = std::min<std::int32_t>(book.QsoCount, static_cast<std::int32_t>(book.CallIndex.size()) - 1);
  for (std::int32_t i = 1; i <= last; ++i) {
    if (std::memcmp(book.CallIndex[i].bytes.data(), text.data(), text.size()) == 0) return i;
  }
  return 0;
}

}  // namespace zol::logbook

// HyperLog's log files (before its version 4): 256-byte records, one QSO each.
#include "common/basic.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/record_files.h"
#include "converter/state.h"
#include "converter/time_text.h"

namespace zol::converter {

namespace {

// City and state of the two address lines: the city stands after the character 30 of
// line B and before its first comma, or (line B without a comma) in line A up to its
// first comma; the state is up to 4 characters after that comma, when more than 4 follow
// it, and kept when it has at most 2.
void placeOf(const std::string& lineA, const std::string& lineB, std::string& city, std::string& state,
             bool& stateLeftOut) {
  state.clear();
  stateLeftOut = false;
  std::size_t comma = lineB.find(',');
  const std::string* line = &lineB;
  if (comma != std::string::npos) {
    const std::size_t mark = lineB.find('\x1e');
    const std::size_t from = mark != std::string::npos && mark < comma ? mark + 1 : 0;
    city = lineB.substr(from, comma - from);
  } else {
    line = &lineA;
    comma = lineA.find(',');
    city = lineA.substr(0, comma);
    if (comma == std::string::npos) return;
  }
  const std::string after = line->substr(comma + 1);
  if (after.size() > 4) {
    const std::string s = TRIM(after.substr(0, 4));
    if (s.size() <= 2) state = s;
    else stateLeftOut = true;
  }
}

}  // namespace

bool readHyperlog(const fs::RandomFile& source, ImportTally& tally, const QsoSink& sink) {
  const std::int64_t size = source.size();
  const std::int64_t records = size / static_cast<std::int64_t>(HyperlogRecord::SIZE);
  std::int64_t unused = 0, undated = 0, noCall = 0;
  std::string bytes;
  pipeline.dateFormat = 1;
  for (std::int64_t n = 1; n <= records; ++n) {
    showEntry(n, n == records, true);
    readPadded(source, (n - 1) * static_cast<std::int64_t>(HyperlogRecord::SIZE) + 1, HyperlogRecord::SIZE, bytes,
               '\0');
    const HyperlogRecord r = HyperlogRecord::read(bytes);
    ++tally.read;
    if (r.raw(hyperlog::inUse) != std::string_view("\0\0\0\0", 4)) {
      ++unused;
      continue;
    }
    std::string date(r.raw(hyperlog::date));
    for (char& c : date)
      if (c < '0' || c > '9') c = '0';
    if (VAL(date) == 0) {
      ++undated;
      continue;
    }
    const std::string call = UCASE(TRIM(plainText(r.raw(hyperlog::callsign))));
    if (!takeCallsign(call, noCall, tally)) continue;
    QsoRecord& q = newImportRecord();
    q.set(qso::noteNumber, "0");
    std::string monthFirst = date.substr(2, 2) + "-" + date.substr(4, 2) + "-" + date.substr(0, 2), stored;
    NORMALIZEDATE(monthFirst, stored);
    q.set(qso::qsoDate, stored);

    setQsoTime(plainText(r.raw(hyperlog::time)));

    putText(qso::callsign, call);
    putText(qso::reportSent, plainText(r.raw(hyperlog::reportSent)));
    putText(qso::reportRcvd, plainText(r.raw(hyperlog::reportRcvd)));
    putText(qso::frequency, plainText(r.raw(hyperlog::frequency)));
    putText(qso::mode, UCASE(plainText(r.raw(hyperlog::mode))));
    putText(qso::power, plainText(r.raw(hyperlog::power)));
    putText(qso::name, plainText(r.raw(hyperlog::name)));
    putText(qso::infoField, plainText(r.raw(hyperlog::comment)));
    // Line B keeps its character 30, which marks where the city begins.
    std::string lineB(r.raw(hyperlog::addressB));
    for (char& c : lineB)
      if (static_cast<unsigned char>(c) < 32 && c != '\x1e') c = ' ';
    std::string city, state;
    bool stateLeftOut = false;
    placeOf(plainText(r.raw(hyperlog::addressA)), lineB, city, state, stateLeftOut);
    putText(qso::qth, plainText(city));
    q.set(qso::state, state);
    // A state of more than two letters ("Mass") is not taken, and the box says so.
    if (stateLeftOut) noteLeftOut(qso::state);
    q.set(qso::qslSent, plainText(r.raw(hyperlog::qslSent)));
    q.set(qso::qslRcvd, plainText(r.raw(hyperlog::qslRcvd)));
    if (!wholeQso(q, tally)) continue;
    if (!sink(q)) return false;
    ++tally.written;
  }
  if (unused > 0) tally.notes.push_back("Records not in use skipped:" + STR(unused));
  if (undated > 0) tally.notes.push_back("Records without a date skipped:" + STR(undated));
  if (noCall > 0) tally.notes.push_back("Records without a callsign skipped:" + STR(noCall));
  noteJunk(tally);
  if (const std::int64_t rest = size - records * static_cast<std::int64_t>(HyperlogRecord::SIZE); rest > 0)
    tally.notes.push_back("The file ends inside a record: its last" + STR(rest) + " bytes were not read.");
  return true;
}

void IMPORTHYPERLOG(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  fs::RandomFile source;
  if (!source.open(sourcePath, 1, false)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  ImportTally tally;
  if (!importInto(sourcePath, targetPath, existingCount,
                  [&](const QsoSink& sink) { return readHyperlog(source, tally, sink); }, tally,
                  {"HyperLog records", "a HyperLog log file"}))
    return;
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter

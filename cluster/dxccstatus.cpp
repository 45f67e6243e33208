// The DXCC status of a spot: the award slot that decides the "NewDXonly" filter, and the
// band-by-mode grid of the spot's entity on the logging screen and in the cluster window.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "awards/records.h"
#include "awards/state.h"
#include "cluster/cluster.h"
#include "cluster/spots_internal.h"
#include "cluster/state.h"
#include "common/basic.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::cluster {

namespace {

using awards::AwardRecord;
using awards::AwardSlot;

// The DXCC award file as last read. The spot parser looks an entity up for every spot it
// accepts, so the file is read once and read again only when it changed (checked once
// per piece of cluster text, and at every grid drawn). A file changed within the last two
// seconds before it was read may change again unseen within the same clock step: it is
// read again at the next check.
struct AwardFileCopy {
  std::string path;
  fs::FileStamp stamp;  // size -1: no file
  std::string bytes;
  bool trusted = false;
  bool checkDue = true;
  // When a piece of cluster text last asked for a check, and the program's count of award
  // file changes then.
  std::optional<std::chrono::steady_clock::time_point> pieceCheck;
  std::uint64_t awardFileChanges = 0;
  // The path made last and what it was made of: the logbook (or the file named) changes,
  // the program folder does not while the copy lives (a reset forgets it).
  std::string pathFileName, pathLogName, madePath;
};
AwardFileCopy& copy() {
  static AwardFileCopy c;
  return c;
}

const std::string& awardFilePath() {
  AwardFileCopy& c = copy();
  if (c.madePath.empty() || c.pathFileName != awards::files.DxccFileName || c.pathLogName != logbook::book.LogName) {
    c.pathFileName = awards::files.DxccFileName;
    c.pathLogName = logbook::book.LogName;
    c.madePath = !c.pathFileName.empty() ? c.pathFileName : logbook::awardFolder() + c.pathLogName + ".DXC";
  }
  return c.madePath;
}

// The award file's bytes, or nothing when it does not exist.
const std::string* awardFile() {
  AwardFileCopy& c = copy();
  const std::string& path = awardFilePath();
  if (c.checkDue || path != c.path) {
    c.checkDue = false;
    const fs::FileStamp stamp = fs::fileStamp(path);
    if (path != c.path || stamp != c.stamp || !c.trusted) {
      c.path = path;
      c.stamp = stamp;
      c.bytes.clear();
      c.trusted = false;
      if (stamp.size >= 0 && fs::readAll(path, c.bytes)) {
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
        c.trusted = stamp.modifiedNs < now - 2'000'000'000LL;
      } else if (stamp.size < 0) {
        c.trusted = true;  // a missing file stays missing until its stamp says otherwise
      }
    }
  }
  return c.stamp.size >= 0 ? &c.bytes : nullptr;
}

// The record of an entity key (8 characters), by halving: its number, 0 when not found.
std::int32_t findRecord(const std::string& bytes, const std::string& key) {
  const std::int32_t count = static_cast<std::int32_t>(bytes.size() / AwardRecord::SIZE);
  std::int32_t lo = 1, hi = count, previous = 0;
  for (;;) {
    const std::int32_t mid = (lo + hi) / 2;
    if (mid < 1 || mid == previous) return 0;
    const std::string_view recordKey =
        std::string_view(bytes).substr(static_cast<std::size_t>(mid - 1) * AwardRecord::SIZE, 8);
    const int order = recordKey.compare(key);
    if (order == 0) return mid;
    if (order < 0) lo = mid + 1;
    else hi = mid - 1;
    previous = mid;
  }
}

AwardRecord recordAt(const std::string& bytes, std::int32_t n) {
  return AwardRecord::read(std::string_view(bytes).substr(static_cast<std::size_t>(n - 1) * AwardRecord::SIZE,
                                                          AwardRecord::SIZE));
}

std::string searchKey(const std::string& entity) {
  std::string key = entity;
  if (!key.empty() && key[0] == '*') key.erase(0, 1);
  return PADRIGHT(TRIM(key), 8);
}

// What a grid cell shows of a slot: "A" confirmed for the award, else the QSL letter,
// else "W" when worked, else a blank.
char cellMark(const AwardSlot& slot) {
  const char check = slot.check();
  if (check == 'Y' || check == 'A' || check == awards::CHECK_CHAR) return 'A';
  if (slot.letter() != ' ') return slot.letter();
  if (slot.hasCall()) return 'W';
  return ' ';
}

// The grid: a header row of the bands, a rule, the rows of the three mode groups and an
// empty row (box characters of code page 850).
std::string gridRow(int i) {
  static const char* const LABELS[] = {"     ", "", "Phone", " CW  ", "Other", "     "};
  if (i == 1) {
    std::string rule = std::string(5, '\xC4') + '\xC5';
    for (int b = 1; b <= awards::GRID_BANDS; ++b) rule += std::string(3, '\xC4') + (b < awards::GRID_BANDS ? '\xC5' : '\xB4');
    return rule;
  }
  static const char* const BANDS = "160 80 40 30 20 17 15 12 10 6  2+";
  std::string row = std::string(LABELS[i]) + '\xB3';
  for (int b = 0; b < awards::GRID_BANDS; ++b) row += (i == 0 ? std::string(BANDS + 3 * b, 3) : "   ") + '\xB3';
  return row;
}

}  // namespace

void checkAwardFileAgain() { copy().checkDue = true; }
void checkAwardFileForPiece() {
  // A busy node sends many pieces a second. A copy that can be trusted (a missing file,
  // or one unchanged for a while when it was read) is looked at again at once after this
  // program changed an award file (a saved QSO), else a few times a second (a change by
  // another program), not for each piece; a copy that cannot is looked at for each piece.
  constexpr auto PAUSE = std::chrono::milliseconds(250);
  AwardFileCopy& c = copy();
  const auto now = std::chrono::steady_clock::now();
  if (c.trusted && c.pieceCheck && now - *c.pieceCheck < PAUSE && c.awardFileChanges == awards::files.awardFileChanges)
    return;
  c.pieceCheck = now;
  c.awardFileChanges = awards::files.awardFileChanges;
  c.checkDue = true;
}
void forgetAwardFile() { copy() = AwardFileCopy{}; }

void SPOTAWARDSTATUS(int& band, int& modeGroup) {
  spots.awardRecordNumber = 0;
  spots.awardSlot = AwardSlot{};
  const std::string* bytes = awardFile();
  if (!bytes) return;
  const std::int32_t n = findRecord(*bytes, searchKey(logbook::found.SpotEntityKey));
  if (n == 0) return;
  spots.awardRecordNumber = n;
  band = std::min(band, awards::GRID_BANDS);
  if (band < 1 || modeGroup < 1 || modeGroup > awards::GRID_MODES) return;
  spots.awardSlot = recordAt(*bytes, n).slot(modeGroup, band);
}

void SHOWDXCCNEEDED(const std::string& entity) {
  const bool window = shell::loop.ScreenState > shell::SCREEN_LOGGING;
  const int base = window ? 30 : 28;
  const int colour = shell::colours.mainColor;
  checkAwardFileAgain();
  const std::string* bytes = awardFile();
  const std::string key = searchKey(entity);
  const std::int32_t n = bytes ? findRecord(*bytes, key) : 0;
  if (!bytes) {
    MHPRNTNT(PADRIGHT("NO FILE for " + UCASE(logbook::book.LogName) + ".DXC", 25), base + 2, 52, colour);
    MHPRNTNT(PADRIGHT("Go to DXCC award and view", 25), base + 3, 52, colour);
    MHPRNTNT(PADRIGHT("DXCC records to build it.", 25), base + 4, 52, colour);
  }
  if (n == 0) {
    logbook::found.SpotEntityKey.clear();
    logbook::found.SpotCountry.clear();
  }
  std::string label = window ? "THIS" : "LAST";
  std::string call = window ? spots.highlightedCall : MID(spots.LastSpotRecord, 11, 10);
  shell::BLANKCONTROLS(call);
  call = TRIM(call);

  for (int i = 0; i < 6; ++i) MHPRNTNT(gridRow(i), base + i, 1, colour);
  if (!call.empty()) {
    MHPRNTNT(LEFT(PADRIGHT(label + " DX SPOT: " + call, 25), 25), base + 1, 52, colour);
    identifySpot(call);
    MHPRNTNT(LEFT(PADRIGHT("DXCC PREFIX : " + logbook::found.SpotEntityKey, 25), 25), base + 2, 52, colour);
    MHPRNTNT(LEFT(PADRIGHT(logbook::found.SpotCountry, 25), 25), base + 3, 52, colour);
    MHPRNTNT(!entity.empty() && entity[0] == '*' ? "(?)" : "   ", base + 3, 77, colour);
  }
  if (n > 0) {
    const AwardRecord record = recordAt(*bytes, n);
    for (int g = 1; g <= awards::GRID_MODES; ++g)
      for (int b = 1; b <= awards::GRID_BANDS; ++b)
        MHPRNTNT(std::string(1, cellMark(record.slot(g, b))), base + 1 + g, 4 * b + 4, colour);
  }
  if (!window && !TRIM(spots.spotter).empty()) {
    std::string spotter = spots.spotter, text = LEFT(spots.LastSpotRecord, 59);
    shell::BLANKCONTROLS(spotter);
    shell::BLANKCONTROLS(text);
    const std::string line = "DX de: " + spotter + "  \x10" + text;
    MHPRNTNT(PADRIGHT(LEFT(line, 80), 80), base + 5, 1, colour);  // over the whole line of the spot before
  }
  const int band = std::min<int>(spots.lastBandNumber, awards::GRID_BANDS);
  const int group = spots.lastModeClass;
  if (band >= 1 && group >= 1 && group <= awards::GRID_MODES)
    SETCOLOR(base + 1 + group, 4 * band + 3, 3, shell::colours.highlightColor);
}

}  // namespace zol::cluster

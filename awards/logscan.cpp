/*
 * Gives the award updates the open logbook's QSO records by number: single reads, single writes
 * flushed at once, a write-back that stages a pass's changes, and a scan that reads the file in
 * chunks and hands each QSO to a caller's step under a progress box. Every function stops at the
 * smaller of the logbook's QSO count and the file's record count.
 */
#include "awards/logscan.h"

#include <algorithm>
#include <utility>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "platform/files/random_file.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::awards {

namespace {

// QSOs read from the disk at once in a pass over the logbook.
constexpr std::int32_t CHUNK = 2048;
// The screen and the keyboard are looked at every this many QSOs (and on the first and
// the last), so that a long logbook is not slowed by its progress display.
constexpr std::int32_t POLL_EVERY = 32;

}  // namespace

std::int32_t logbookCount() {
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (!log) return 0;
  // With QsoCount 500 and 480 stored records this gives 480, so no read passes the file's end.
  return std::min<std::int32_t>(logbook::book.QsoCount, static_cast<std::int32_t>(log->count()));
}

bool readStoredQso(std::int32_t n, QsoRecord& qso) {
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  std::string image;
  if (!log || n < 1 || !log->read(n, image)) return false;
  qso = QsoRecord::read(image);
  return true;
}

bool writeStoredQso(std::int32_t n, const QsoRecord& qso) {
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  // A number past logbookCount is refused, so a write never extends the file.
  if (!log || n < 1 || n > logbookCount() || !log->write(n, qso.write()) || !log->flush()) {
    prompt::error("Could not write QSO number " + NUMTEXT(static_cast<std::int64_t>(n)) + " back to the logbook." +
                  (log ? "\\n" + log->lastError() : std::string()));
    return false;
  }
  return true;
}

bool LogbookWriteBack::put(std::int32_t n, const QsoRecord& qso) {
  if (writer_.put(n, qso)) return true;
  told_ = true;
  prompt::error("Could not write QSO number " + NUMTEXT(static_cast<std::int64_t>(n)) + " back to the logbook.\\n" +
                writer_.lastError());
  return false;
}

bool LogbookWriteBack::finish() {
  if (writer_.finish()) return true;
  // std::exchange returns the old flag and sets it, so a failure that a put already told is not
  // told a second time here.
  if (std::exchange(told_, true)) return false;
  prompt::error("Could not write the changed QSOs back to the logbook.\\n" + writer_.lastError());
  return false;
}

void showScanProgress(const ScanScreen& screen, std::int32_t n, const QsoRecord& qso, const std::int32_t* updates) {
  const int colour = shell::colours.mainColor;
  MHPRNTNT("Reading QSO Number" + STR(static_cast<std::int64_t>(n)) + "  ", screen.row, screen.col, colour);
  MHPRNTNT("Callsign = " + qso.get(qso::callsign) + std::string(12, ' '), screen.row + 1, screen.col, colour);
  if (screen.countUpdates && updates)
    MHPRNTNT("Number of Updates =" + STR(static_cast<std::int64_t>(*updates)) + std::string(10, ' '), screen.row + 2,
             screen.col, colour);
}

std::int32_t scanLogbook(const ScanScreen& screen, const std::function<bool(std::int32_t n, const QsoRecord& qso)>& step,
                         const std::int32_t* updates) {
  const int colour = shell::colours.mainColor;
  if (screen.clearFirst) BOX("", 1, 80, 1, 25, colour, 0);
  BOX(screen.title, screen.left, screen.right, screen.top, screen.bottom, colour, 0);
  const std::int32_t count = logbookCount();
  // log is dereferenced only inside the loop, which needs a count of at least 1, and the count is
  // 0 when there is no logbook file.
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  // Each QSO is decoded into this shared slot and step gets a reference to it, valid only until
  // the next QSO is read.
  QsoRecord& buffer = logbook::book.QsoBuffer[logbook::fileSlot];
  std::string chunk;
  std::int32_t last = 0;
  for (std::int32_t first = 1; first <= count; first += CHUNK) {
    const std::int32_t inChunk = std::min(CHUNK, count - first + 1);
    // Positions are 1-based: with a count of 5000 the third chunk starts at byte 4096 x SIZE + 1
    // and holds 904 QSOs.
    if (!log->readBytes((first - 1) * static_cast<std::int64_t>(QsoRecord::SIZE) + 1,
                        static_cast<std::size_t>(inChunk) * QsoRecord::SIZE, chunk))
      break;
    for (std::int32_t i = 0; i < inChunk; ++i) {
      const std::size_t at = static_cast<std::size_t>(i) * QsoRecord::SIZE;
      // A short read ends the scan at the last complete QSO.
      if (at + QsoRecord::SIZE > chunk.size()) return last;
      const std::int32_t n = first + i;
      buffer = QsoRecord::read(std::string_view(chunk).substr(at, QsoRecord::SIZE));
      last = n;
      const bool go = step(n, buffer);
      // Progress and the keyboard are looked at only on these QSOs, so Esc may be seen up to 31
      // QSOs late; a false step is always drawn.
      if (n == 1 || n == count || n % POLL_EVERY == 0 || !go) {
        showScanProgress(screen, n, buffer, updates);
        if (!go || shell::loop.quitFlag || shell::READKEYNOWAIT() == "\x1b") return last;
      }
    }
  }
  return last;
}

}  // namespace zol::awards

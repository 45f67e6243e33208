// Loading a logbook, and reading and saving single QSOs.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/qso_record.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "common/version.h"
#include "logbook/logfiles.h"
#include "logbook/openlog_internal.h"
#include "logbook/datamode.h"
#include "logbook/links.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

// Records read at a time by a load: about 4.8 MB.
constexpr std::int64_t LOAD_BLOCK_RECORDS = 16384;

// Entity keys that were renamed: a QSO still holding the old key gets the new one.
constexpr std::pair<std::string_view, std::string_view> ENTITY_RENAMES[] = {
    {"ZK1/NC", "E51/NC"}, {"ZK1/SC", "E51/SC"}, {"YU6", "4O"}};

// A LoTW flag pair brought up to date: "L" in the QSL letter means LoTW, and the LoTW
// flag is "Y" or "N". True when the record changed.
bool repairLotw(QsoRecord& rec, qso::Field qslLetter, qso::Field lotwFlag) {
  bool changed = false;
  if (rec.raw(qslLetter) == "L" && rec.raw(lotwFlag) != "Y") {
    rec.set(lotwFlag, "Y");
    changed = true;
  }
  if (rec.raw(lotwFlag) != "Y" && rec.raw(lotwFlag) != "N") {
    rec.set(lotwFlag, "N");
    changed = true;
  }
  return changed;
}

// The load's repairs of one record; true when it is to be written back.
bool repairRecord(QsoRecord& rec) {
  bool rewrite = rec.raw(qso::recordEnd) != "\r\n";  // write() puts CR LF back
  rewrite |= repairLotw(rec, qso::qslSent, qso::lotwSent);
  rewrite |= repairLotw(rec, qso::qslRcvd, qso::lotwRcvd);
  const std::string_view prefix = rec.raw(qso::dxccPrefix);
  const std::size_t first = prefix.find_first_not_of(' ');
  if (first != std::string_view::npos) {
    const std::string_view key = prefix.substr(first, prefix.find_last_not_of(' ') - first + 1);
    for (const auto& [from, to] : ENTITY_RENAMES) {
      if (key == from) {
        rec.set(qso::dxccPrefix, to);
        rewrite = true;
        break;
      }
    }
  }
  return rewrite;
}

void askOperator() {
  if (!shell::settings.PromptOperator || book.QsoCount <= 0) return;
  std::string op(book.QsoBuffer[fileSlot].raw(qso::operatorCall));
  for (char& c : op)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  op = TRIM(op);
  if (op.empty() || op == book.QsoBuffer[screenSlot].get(qso::operatorCall)) return;
  const Answer answer = prompt::ask("Switch your OPERATOR CALLSIGN to " + op, 2, mb::ICONQUESTION);
  if (answer == Answer::Cancel) shell::loop.cancelFlag = -1;
  if (answer != Answer::Yes) return;
  book.QsoBuffer[screenSlot].set(qso::operatorCall, op);
  book.CurrentOperator = op;
  shell::editor.ActionCode = 9001;
}

}  // namespace

// A typing error in a date, or a record end the load repairs, leave the other of the two
// marks; a file of another kind whose size happens to fit the record length fails on its
// first record that has neither.
bool readsAsQso(std::string_view image) {
  const std::string_view date = QsoRecord::fieldOf(image, qso::qsoDate);
  const bool dated =
      date.size() == 8 && std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
  return dated || QsoRecord::fieldOf(image, qso::recordEnd) == "\r\n";
}

bool LOADLOGBOOK() {
  startCallIndex(book.QsoCount);
  MOUSEHOURGLASS();
  SPLASHBOX("Loading/refreshing logbook...", UCASE(book.LogName), "QSOs:" + STR(static_cast<std::int64_t>(book.QsoCount)));
  book.IndexEntryBuffer.setMark(' ');
  bool deletedSeen = false;
  book.NoteCount = 0;
  const bool inContest = shell::loop.contestMode != 0;
  const bool tracksMultipliers = inContest && links.startMultiplierCount && links.startMultiplierCount();
  shell::loop.tickHoldOff = 999999;

  // One pass reads every record: the call index, the multipliers, the notes in use, and
  // the records the repairs will change. Nothing is written before the whole file has
  // read as a logbook.
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  QsoRecord& rec = book.QsoBuffer[fileSlot];
  std::string block;
  std::string failure;
  std::int32_t loaded = 0;
  std::int32_t notALogbookAt = 0;
  std::vector<std::int32_t> toRepair;
  std::string codesFrequency, codesMode, codesModeExt;
  bool codesKnown = false;
  for (std::int32_t i = 1; log && i <= book.QsoCount && notALogbookAt == 0;) {
    const std::int64_t want = std::min<std::int64_t>(LOAD_BLOCK_RECORDS, book.QsoCount - i + 1);
    if (!log->readBytes(static_cast<std::int64_t>(i - 1) * QsoRecord::SIZE + 1,
                        static_cast<std::size_t>(want) * QsoRecord::SIZE, block) ||
        block.size() < QsoRecord::SIZE)
      break;
    for (std::size_t at = 0; at + QsoRecord::SIZE <= block.size(); at += QsoRecord::SIZE, ++i) {
      const std::string_view image(block.data() + at, QsoRecord::SIZE);
      if (!readsAsQso(image)) {
        notALogbookAt = i;
        break;
      }
      rec = QsoRecord::read(image);
      book.IndexEntryBuffer.setCallsign(rec.raw(qso::callsign));
      if (inContest) {
        // One QSO mostly has the frequency and mode of the one before (a run): their band
        // and mode codes are worked out again only when they change.
        if (!codesKnown || rec.raw(qso::frequency) != codesFrequency || rec.raw(qso::mode) != codesMode ||
            rec.raw(qso::modeExt) != codesModeExt) {
          const BandInfo band = GETBAND(rec.raw(qso::frequency), rec.fullMode());
          book.LastBandCode = band.bandLetter.empty() ? ' ' : band.bandLetter[0];
          book.LastModeCode = PADRIGHT(band.modeCode, 2);
          codesFrequency = rec.raw(qso::frequency);
          codesMode = rec.raw(qso::mode);
          codesModeExt = rec.raw(qso::modeExt);
          codesKnown = true;
        }
        book.IndexEntryBuffer.setBandCode(book.LastBandCode);
        book.IndexEntryBuffer.setModeCode(book.LastModeCode);
        if (tracksMultipliers && links.countMultiplier) links.countMultiplier(fileSlot);
      }
      const std::int32_t k = rec.noteRecordNumber();
      if (k > book.NoteCount && k <= book.QsoCount) book.NoteCount = k;
      if (rec.isDeleted()) {
        deletedSeen = true;
        book.IndexEntryBuffer.setCallsign("");
      }
      if (repairRecord(rec)) toRepair.push_back(i);
      book.CallIndex.push_back(book.IndexEntryBuffer);  // entry i
      loaded = i;
    }
  }
  if (notALogbookAt != 0) {
    shell::loop.tickHoldOff = 0;
    SplashBoxHide();
    MOUSEARROW();
    prompt::error("This is not a valid Win-ZOL* logbook.\\nRecord " + NUMTEXT(static_cast<std::int64_t>(notALogbookAt)) +
                  " of " + book.LogFolder + book.LogName + ".LOG holds neither a QSO date nor a record end.\\nThe file is left as it is.");
    book.QsoCount = 0;
    resizeCallIndex(0);
    return false;
  }
  // QSOs a failed read left out keep blank entries, as the count still holds them.
  if (book.CallIndex.size() < static_cast<std::size_t>(book.QsoCount) + 1)
    book.CallIndex.resize(static_cast<std::size_t>(book.QsoCount) + 1);

  // The repairs: a copy of the logbook as it was goes first.
  if (!toRepair.empty()) {
    const std::string path = book.LogFolder + book.LogName + ".LOG";
    std::string why;
    if (!fs::copyFile(path, book.LogFolder + book.LogName + ".BAK", true, &why)) {
      failure = "The copy " + book.LogName + ".BAK could not be made, so nothing was repaired.\\n" + why;
    } else {
      std::string image;
      for (std::int32_t i : toRepair) {
        if (!log->read(i, image)) continue;
        QsoRecord r = QsoRecord::read(image);
        if (repairRecord(r) && !log->write(i, r.write())) {
          failure = log->lastError();
          break;
        }
      }
      if (failure.empty() && !log->flush()) failure = log->lastError();
    }
  }
  if (!failure.empty())
    prompt::error("Could not repair the QSOs of " + book.LogFolder + book.LogName + "\\n" + failure);

  if (book.NoteCount > 0) COMPACTNOTEPAD();
  shell::loop.tickHoldOff = 0;
  book.LastLogCallsign = loaded > 0 ? std::string(rec.raw(qso::callsign)) : std::string();
  SplashBoxHide();
  MOUSEARROW();

  if (inContest) callLink(links.askNextSerial);
  if (deletedSeen) {
    std::string text = "NOTE: SORT logbook by DATE & TIME to PERMANENTLY remove deleted QSOs.";
    if (inContest)
      text += "\\n\\nMultiplier tracking will not be correct until logbook sort has been performed.";
    prompt::message(text, mb::ICONEXCLAMATION, PROGRAM_TITLE);
  }
  askOperator();
  callLink(links.openAwards);
  callLink(links.drawLogHeader);
  return true;
}

void READQSO(std::int32_t n) {
  QsoRecord& rec = book.QsoBuffer[fileSlot];
  std::string image;
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (!log || !log->read(n, image)) {
    rec.blank();
    return;
  }
  rec = QsoRecord::read(image);
  if (rec.isDeleted()) {
    rec.set(qso::callsign, "DELETED");
    for (qso::Field f : {qso::reportSent, qso::reportRcvd, qso::frequency, qso::mode, qso::name, qso::qth,
                         qso::state, qso::country})
      rec.clear(f);
  }
}

bool SAVEQSO(std::int32_t n) {
  QsoRecord& screen = book.QsoBuffer[screenSlot];
  if (shell::settings.StrictDateCheck) {
    const std::string_view date = screen.raw(qso::qsoDate);
    const int year = VALINT32(date.substr(0, 4));
    const int month = VALINT32(date.substr(4, 2));
    const int day = VALINT32(date.substr(6, 2));
    if (INVALIDDATE(year, month, day) != 0 &&
        prompt::ask("Please verify that the QSO date is a valid date.\r\n\r\nStore the QSO entry as-is", 2,
                    mb::ICONQUESTION) != Answer::Yes) {
      shell::loop.FullRedraw = true;
      return false;
    }
  }
  if (n < 1 || n > book.QsoCount + 1) return false;

  CallIndexEntry entry = book.IndexEntryBuffer;
  if (screen.isDeleted()) {
    entry.setCallsign("");
  } else {
    // A QSO without a mode, with a mode the program does not know, with a frequency that
    // is not a number or (while frequencies are asked for) without a frequency is not
    // stored: it stays on the screen to be completed.
    shell::loop.ScreenBusy = -1;
    std::string frequency(screen.raw(qso::frequency));
    const FrequencyCheck band = CHECKBAND(frequency, shell::settings.PromptFreq != 0);
    if (band == FrequencyCheck::Stored) screen.set(qso::frequency, frequency);
    std::string mode(screen.raw(qso::mode));
    const bool haveMode = CHECKMODE(mode);
    screen.set(qso::mode, mode);
    entry.setCallsign(screen.raw(qso::callsign));
    shell::loop.ScreenBusy = 0;
    if (band == FrequencyCheck::Refused) return false;  // told by the check
    if (!haveMode || (band == FrequencyCheck::Blank && shell::settings.PromptFreq)) {
      prompt::error(!haveMode ? "Please enter the MODE of this QSO before you log it."
                              : "Please enter the FREQUENCY of this QSO before you log it.");
      return false;
    }
    // The operator's own data modes (DATAMODE.ZOL) count as known too.
    const std::string fullMode = screen.fullMode();
    if (!isKnownMode(fullMode) && library.DataModeList.empty()) LOADDATAMODES();
    if (!isKnownMode(fullMode) && !ISDATAMODE(fullMode)) {
      prompt::error("The mode \"" + fullMode + "\" is not a mode Win-ZOL* knows.\\nPlease correct it before you log the QSO.");
      return false;
    }
  }
  entry.setBandCode(book.LastBandCode);
  entry.setModeCode(book.LastModeCode);
  book.IndexEntryBuffer = entry;

  // The record goes to the disk first; the count and the index follow only a write
  // that is there to stay, so that they always describe the file. A logbook that has
  // grown since it was loaded (another program wrote to it) is not written to: the save
  // could put this QSO over one that is not known here.
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (log && log->count() > book.QsoCount) {
    prompt::error("The logbook " + book.LogFolder + book.LogName + " now holds " + NUMTEXT(log->count()) + " QSOs, but " +
                  NUMTEXT(static_cast<std::int64_t>(book.QsoCount)) +
                  " were loaded: another program has written to it.\\nThis QSO was not saved and stays on the "
                  "screen. Open the logbook again to see what it holds.");
    return false;
  }
  if (!log || !log->write(n, screen.write()) || !log->flush()) {
    const std::string reason = log ? log->lastError() : std::string("The logbook is not open.");
    prompt::error("Could not save QSO in file " + book.LogFolder + book.LogName + "\\n" + reason);
    return false;
  }
  if (n > book.QsoCount) {
    book.QsoCount = n;
    book.CallIndex.resize(static_cast<std::size_t>(book.QsoCount) + 1);
    book.LogSortField = 0;
    book.LastLogCallsign = std::string(screen.raw(qso::callsign));
  }
  book.CallIndex[n] = entry;
  book.LastSavedQso = screen;
  if (book.QsoCount == 1) callLink(links.updateMenuStates);
  return true;
}

}  // namespace zol::logbook

// Loading a logbook, and reading and saving single QSOs.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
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
#include "logbook/writeback.h"
#include "platform/cpus/cpus.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

// Records read at a time by a load: about 150 KB, a buffer that stays in the processor's
// cache while its records are looked at.
constexpr std::size_t LOAD_BLOCK_RECORDS = 512;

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

// Whether the load's repairs would change a record, looked at in its image without a
// copy (the load asks this of every QSO; few need a repair).
bool needsRepair(std::string_view image) {
  if (QsoRecord::fieldOf(image, qso::recordEnd) != "\r\n") return true;
  const auto lotwStale = [&](qso::Field letter, qso::Field flag) {
    const char f = QsoRecord::fieldOf(image, flag)[0];
    return (f != 'Y' && f != 'N') || (f != 'Y' && QsoRecord::fieldOf(image, letter)[0] == 'L');
  };
  if (lotwStale(qso::qslSent, qso::lotwSent) || lotwStale(qso::qslRcvd, qso::lotwRcvd)) return true;
  const std::string_view prefix = QsoRecord::fieldOf(image, qso::dxccPrefix);
  const std::size_t first = prefix.find_first_not_of(' ');
  if (first == std::string_view::npos || (prefix[first] != 'Z' && prefix[first] != 'Y')) return false;
  QsoRecord r = QsoRecord::read(image);
  return repairRecord(r);
}

// What one part of the load's pass over the logbook found.
struct PassPart {
  std::int32_t first = 1;  // the part's QSOs, first to last
  std::int32_t last = 0;
  std::int32_t readUpTo = 0;       // the last QSO read and taken (first - 1: none)
  std::int32_t notALogbookAt = 0;  // the first record that is no QSO
  std::int32_t noteCount = 0;      // the highest note number up to the QSO count
  bool deletedSeen = false;
  std::vector<std::int32_t> toRepair;
  std::vector<NoteNumberField> noteNumbers;

  static PassPart of(std::int32_t first, std::int32_t last) {
    PassPart p;
    p.first = first;
    p.last = last;
    return p;
  }
};

// Reads QSOs part.first to part.last of a logbook of `count` QSOs in pieces and writes
// their call index entries into `index` (which holds room for them), made from `entry`.
// `eachInContest` works on each record besides, in order. Touches nothing but the part,
// its entries and the file's reads, so that parts can be read side by side, and behind
// the screen.
void readPart(const fs::RandomFile& log, PassPart& part, CallIndexEntry* index, std::int32_t count, CallIndexEntry entry,
              const std::function<void(std::string_view image, CallIndexEntry& entry)>& eachInContest = nullptr) {
  std::vector<char> block(LOAD_BLOCK_RECORDS * QsoRecord::SIZE);
  part.readUpTo = part.first - 1;
  for (std::int32_t i = part.first; i <= part.last;) {
    const std::size_t want = std::min<std::size_t>(LOAD_BLOCK_RECORDS, static_cast<std::size_t>(part.last - i + 1));
    const std::int64_t got =
        log.readInto(static_cast<std::int64_t>(i - 1) * QsoRecord::SIZE + 1, block.data(), want * QsoRecord::SIZE);
    if (got < static_cast<std::int64_t>(QsoRecord::SIZE)) return;
    const std::size_t records = static_cast<std::size_t>(got) / QsoRecord::SIZE;
    for (std::size_t r = 0; r < records; ++r, ++i) {
      const std::string_view image(block.data() + r * QsoRecord::SIZE, QsoRecord::SIZE);
      if (!readsAsQso(image)) {
        part.notALogbookAt = i;
        return;
      }
      if (eachInContest) eachInContest(image, entry);
      if (const std::int32_t k = noteNumberOfImage(image); k > 0) {
        if (k <= count) part.noteCount = std::max(part.noteCount, k);
        NoteNumberField f;
        f.record = i;
        f.number = k;
        const std::string_view note = QsoRecord::fieldOf(image, qso::noteNumber);
        std::copy(note.begin(), note.end(), f.field.begin());
        part.noteNumbers.push_back(f);
      }
      if (QsoRecord::isDeletedImage(image)) {
        part.deletedSeen = true;
        entry.setCallsign("");
      } else {
        entry.setCallsign(QsoRecord::fieldOf(image, qso::callsign));
      }
      if (needsRepair(image)) part.toRepair.push_back(i);
      index[i] = entry;
      part.readUpTo = i;
    }
  }
}

// The pass over the logbook: the QSOs it has read, what it found, and, for a pass that
// reads behind the first screen, its reader.
struct LoadPass {
  std::vector<PassPart> parts;
  std::vector<fs::RandomFile> files;  // a file of its own for each part
  std::thread reader;
  bool deferred = false;  // the rest of the load waits for finishLoad()
  bool recordAsOpened = false;  // the logbook goes into the recent list once it has loaded
};

// The pass of the load in progress. Only the load touches it; a pass that reads behind
// the screen must be waited for before the logbook, its call index or this is touched.
LoadPass pass;

// Divides a pass over `count` QSOs into parts read side by side, each through a file of
// its own opened on `path` (part 1 reads through `first` when given); a small logbook is
// one part, a large one a part for each processor the program may run on, four at most.
void planParts(LoadPass& p, std::int32_t count, const std::string& path, bool ownFileForFirst) {
  constexpr std::int32_t MIN_PART = 65536;
  const auto wanted = static_cast<std::int32_t>(cpus::workers(0, 1, 4));
  const std::int32_t n = std::clamp<std::int32_t>(count / MIN_PART, 1, wanted);
  const std::int32_t each = (count + n - 1) / n;
  p.parts.clear();
  for (std::int32_t first = 1; first <= count; first += each)
    p.parts.push_back(PassPart::of(first, std::min(count, first + each - 1)));
  p.files.clear();
  p.files.resize(p.parts.size());
  for (std::size_t k = ownFileForFirst ? 0 : 1; k < p.parts.size(); ++k) {
    // A part whose file cannot be opened counts as not read.
    if (!p.files[k].open(path, QsoRecord::SIZE, false)) p.parts[k].readUpTo = p.parts[k].first - 1;
  }
}

// Reads the planned parts side by side; part 1 through `first` unless it has a file of
// its own.
void readParts(LoadPass& p, const fs::RandomFile* first, CallIndexEntry* index, std::int32_t count,
               const CallIndexEntry& entry) {
  std::vector<std::thread> readers;
  for (std::size_t k = 1; k < p.parts.size(); ++k) {
    if (!p.files[k].isOpen()) continue;
    readers.emplace_back([&p, k, index, count, entry] { readPart(p.files[k], p.parts[k], index, count, entry); });
  }
  const fs::RandomFile* own = p.files.empty() || !p.files[0].isOpen() ? first : &p.files[0];
  if (!p.parts.empty() && own) readPart(*own, p.parts[0], index, count, entry);
  for (std::thread& t : readers) t.join();
}

// What the parts found together, in logbook order up to the first part that could not be
// read to its end.
struct PassResult {
  std::int32_t loaded = 0;
  std::int32_t notALogbookAt = 0;
  std::int32_t noteCount = 0;
  bool deletedSeen = false;
  std::vector<std::int32_t> toRepair;
  std::vector<NoteNumberField> noteNumbers;
};

PassResult merged(std::vector<PassPart>& parts) {
  PassResult r;
  for (PassPart& part : parts) {
    r.loaded = part.readUpTo;
    r.deletedSeen = r.deletedSeen || part.deletedSeen;
    r.noteCount = std::max(r.noteCount, part.noteCount);
    r.toRepair.insert(r.toRepair.end(), part.toRepair.begin(), part.toRepair.end());
    r.noteNumbers.insert(r.noteNumbers.end(), part.noteNumbers.begin(), part.noteNumbers.end());
    r.notALogbookAt = part.notALogbookAt;
    if (r.notALogbookAt != 0 || part.readUpTo < part.last) break;
  }
  return r;
}

void askOperator() {
  if (!shell::settings.PromptOperator || book.QsoCount <= 0 || book.LoadRepeatedNext) return;
  std::string op(book.QsoBuffer[fileSlot].raw(qso::operatorCall));
  for (char& c : op)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  op = TRIM(op);
  if (op.empty() || op == screenQso().get(qso::operatorCall)) return;
  const Answer answer = prompt::ask("Switch your OPERATOR CALLSIGN to " + op, 2, mb::ICONQUESTION);
  if (answer == Answer::Cancel) shell::loop.cancelFlag = -1;
  if (answer != Answer::Yes) return;
  setOperator(op);
  shell::editor.ActionCode = 9001;
}

}  // namespace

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

// A QSO holds a date of digits or a record end, and its date, time and callsign are plain
// text. A typing error in a date, or a record end the load repairs, leave the other of the
// two marks; a file of another kind whose size happens to fit the record length fails on
// its first record that has neither. Random bytes that happen to end in CR LF fail on
// the text: of the 26 bytes of date, time and callsign, some are control characters or
// bytes above 126, which no program writes there (a zero byte is taken as the blank that
// some programs padded fields with).
bool readsAsQso(std::string_view image) {
  const auto plainText = [](std::string_view field) {
    return std::all_of(field.begin(), field.end(), [](char c) { return c == '\0' || (c >= ' ' && c <= '~'); });
  };
  const std::string_view date = QsoRecord::fieldOf(image, qso::qsoDate);
  const bool dated =
      date.size() == 8 && std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
  return (dated || QsoRecord::fieldOf(image, qso::recordEnd) == "\r\n") && plainText(date) &&
         plainText(QsoRecord::fieldOf(image, qso::timeOn)) && plainText(QsoRecord::fieldOf(image, qso::callsign));
}

namespace {

// The box that refuses a logbook whose record `bad` is no QSO. When the QSOs outnumber
// such records, it says how to get them back: FILE-ZOL's clean-up copies them into a new
// logbook and puts the rest into ERROR.LOG.
std::string refusal(const fs::RandomFile* log, std::int32_t bad) {
  const std::string path = book.LogFolder + book.LogName + ".LOG";
  std::string text = "This is not a valid Win-ZOL* logbook.\\nRecord " + NUMTEXT(static_cast<std::int64_t>(bad)) + " of " +
                     path + "\\ndoes not read as a QSO (neither a QSO date nor a record end,\\nor a date, time or callsign"
                     " that is not text).\\nThe file is left as it is.";
  std::int64_t qsos = 0, junk = 0;
  std::string image;
  for (std::int64_t n = 1; log && n <= log->count() && log->read(n, image); ++n) ++(readsAsQso(image) ? qsos : junk);
  if (qsos < junk) return text;
  return text + "\\n\\nIts other " + NUMTEXT(qsos) + " QSO" + (qsos == 1 ? "" : "s") + " can be copied into a new logbook" +
         (junk > 1 ? " (" + NUMTEXT(junk) + " records are no QSO)" : std::string()) +
         ":\\nopen or create another logbook, then File, Import/Export log (FILE-ZOL):\\n"
         "convert from Win-ZOL* / Log-ZOL (" + book.LogName + ".LOG) to Win-ZOL* / Log-ZOL\\n"
         "(a new name) and press F1. What is no QSO goes into the logbook ERROR.LOG.";
}

// The rest of a load once its pass has read the logbook: the repairs, the notes, the
// deleted-QSO note. False (told) when a record is no QSO: the logbook is then empty here.
// `onScreen`: the logging screen already shows the logbook (its count, its last QSOs).
bool afterPass(PassResult r, bool inContest, bool onScreen) {
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (r.notALogbookAt != 0) {
    shell::loop.tickHoldOff = 0;
    SplashBoxHide();
    MOUSEARROW();
    // The refusal stands on a screen that shows nothing of the refused file, as at a
    // refusal before the first screen: not its count, not the bytes of the bad record
    // among the last QSOs, nor the clock of a logging screen that is gone.
    if (onScreen) {
      shell::CLEARSCREEN();
      shell::loop.loggingScreenShown = 0;
    }
    prompt::error(refusal(log, r.notALogbookAt));
    book.QsoCount = 0;
    resizeCallIndex(0);
    return false;
  }
  // A logbook after all: what waited for that (its notes file, the date warning) follows.
  createWaitingNotes();
  // QSOs a failed read left out keep blank entries, as the count still holds them.
  std::fill(book.CallIndex.begin() + 1 + r.loaded, book.CallIndex.end(), CallIndexEntry());
  if (r.loaded > 0) book.IndexEntryBuffer = book.CallIndex[static_cast<std::size_t>(r.loaded)];
  book.NoteCount = std::max(book.NoteCount, r.noteCount);

  // The repairs: a copy of the logbook as it was goes first.
  std::string failure;
  if (!r.toRepair.empty() && log) {
    const std::string path = book.LogFolder + book.LogName + ".LOG";
    std::string why;
    if (!fs::copyFile(path, book.LogFolder + book.LogName + ".BAK", true, &why)) {
      failure = "The copy " + book.LogName + ".BAK could not be made, so nothing was repaired.\\n" + why;
    } else {
      std::string image;
      QsoWriteBack repairs;
      bool repaired = true;
      for (std::int32_t i : r.toRepair) {
        if (!log->read(i, image)) continue;
        QsoRecord q = QsoRecord::read(image);
        if (repairRecord(q) && !(repaired = repairs.put(i, q))) break;
      }
      if (!repaired || !repairs.finish()) failure = repairs.lastError();
    }
  }
  if (!failure.empty())
    prompt::error("Could not repair the QSOs of " + book.LogFolder + book.LogName + "\\n" + failure);

  if (book.NoteCount > 0) compactNotepad(r.noteNumbers, r.loaded);
  shell::loop.tickHoldOff = 0;
  SplashBoxHide();
  MOUSEARROW();
  tellFirstDate();

  if (book.LoadRepeatedNext) return true;  // the load after this one asks and tells
  if (inContest) {
    // The tick stays off the screen while the serial number is asked.
    shell::loop.tickHoldOff = 999999;
    callLink(links.askNextSerial);
    shell::loop.tickHoldOff = 0;
  }
  if (r.deletedSeen) {
    std::string text = "NOTE: SORT logbook by DATE & TIME to PERMANENTLY remove deleted QSOs.";
    if (inContest)
      text += "\\n\\nMultiplier tracking will not be correct until logbook sort has been performed.";
    prompt::message(text, mb::ICONEXCLAMATION, PROGRAM_TITLE);
  }
  // The operator last: after the note, also where the load finished behind the first
  // screen.
  askOperator();
  return true;
}

// The last record of the logbook in the file slot, as a pass leaves it, and its callsign.
void takeLastRecord(std::int32_t loaded) {
  QsoRecord& rec = book.QsoBuffer[fileSlot];
  std::string image;
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (loaded > 0 && log && log->read(loaded, image)) rec = QsoRecord::read(image);
  book.LastLogCallsign = loaded > 0 ? std::string(rec.raw(qso::callsign)) : std::string();
}

}  // namespace

bool LOADLOGBOOK() {
  // A load still reading behind the screen is overtaken by this one.
  stopLoad();
  const bool inContest = shell::loop.contestMode != 0;
  // The first load of the program reads the logbook behind the first screen; the contest
  // counts its multipliers as it loads, so a contest logbook is read at once.
  const bool deferred = std::exchange(book.LoadBehindFirstScreen, false) && !inContest;
  ++book.IndexReads;
  startCallIndex(book.QsoCount);
  // Also over the first screen, until the load behind it is finished.
  MOUSEHOURGLASS();
  SPLASHBOX("Loading/refreshing logbook...", UCASE(book.LogName), "QSOs:" + STR(static_cast<std::int64_t>(book.QsoCount)));
  book.IndexEntryBuffer.setMark(' ');
  book.NoteCount = 0;
  const bool tracksMultipliers = inContest && links.startMultiplierCount && links.startMultiplierCount();
  shell::loop.tickHoldOff = 999999;

  // One pass reads every record: the call index, the multipliers, the notes in use, and
  // the records the repairs will change. Nothing is written before the whole file has
  // read as a logbook.
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  QsoRecord& rec = book.QsoBuffer[fileSlot];
  const CallIndexEntry entry = book.IndexEntryBuffer;
  const std::int32_t count = log ? std::max(book.QsoCount, 0) : 0;
  const std::size_t entries = static_cast<std::size_t>(std::max(book.QsoCount, 0)) + 1;
  pass = LoadPass{};
  if (count > 0 && !inContest && deferred) {
    // What the first screen needs comes first: the count, the last QSO, the operator, the
    // award files. The call index is made and read behind the screen, through files of
    // its own; nothing touches it until finishLoad() has waited for it.
    planParts(pass, count, log->path(), true);
    pass.deferred = true;
    pass.reader = std::thread([entries, count, entry] {
      book.CallIndex.resize(entries);
      readParts(pass, nullptr, book.CallIndex.data(), count, entry);
    });
    takeLastRecord(count);
    shell::loop.tickHoldOff = 0;
    callLink(links.openAwards);
    callLink(links.drawLogHeader);
    return true;
  }
  book.CallIndex.resize(entries);
  CallIndexEntry* index = book.CallIndex.data();
  if (count > 0 && inContest) {
    // The contest counts its multipliers QSO by QSO, in the file slot, in logbook order.
    pass.parts.push_back(PassPart::of(1, count));
    std::string codesFrequency, codesMode, codesModeExt;
    bool codesKnown = false;
    readPart(*log, pass.parts[0], index, count, entry, [&](std::string_view image, CallIndexEntry& e) {
      rec = QsoRecord::read(image);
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
      e.setBandCode(book.LastBandCode);
      e.setModeCode(book.LastModeCode);
      if (tracksMultipliers && links.countMultiplier) links.countMultiplier(fileSlot);
    });
  } else if (count > 0) {
    planParts(pass, count, log->path(), false);
    readParts(pass, log, index, count, entry);
  }
  const PassResult result = merged(pass.parts);
  pass = LoadPass{};
  // The file slot holds the last record read, as after a pass record by record.
  if (inContest) book.LastLogCallsign = result.loaded > 0 ? std::string(rec.raw(qso::callsign)) : std::string();
  else if (result.notALogbookAt == 0) takeLastRecord(result.loaded);
  if (!afterPass(result, inContest, false)) return false;
  callLink(links.openAwards);
  callLink(links.drawLogHeader);
  return true;
}

namespace {

// openLogbookToRead and openLogbookToChange: file 1 and its notes opened by `openFiles`,
// the whole records counted and indexed, nothing else done.
bool openLogbookAsIs(const std::string& name, const std::function<bool(const std::string&, const std::string&)>& openFiles) {
  stopLoad();
  closeCallNotes();
  CLOSEFILE(NOTES_FILE);
  book.NotesAvailable = false;
  book.NoteCount = 0;
  book.QsoCount = 0;
  book.LogName = name;
  resizeCallIndex(0);
  const std::string path = book.LogFolder + name + ".LOG";
  if (!settleFileSet(path) || !openFiles(path, notesFilePath())) return false;
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  // Whole records only: a last record cut short stays where it is, unread.
  const std::int32_t count = clampToInt32(static_cast<double>(log->count()));

  ++book.IndexReads;
  startCallIndex(count);
  book.CallIndex.resize(static_cast<std::size_t>(count) + 1);
  LoadPass reading;
  planParts(reading, count, log->path(), false);
  readParts(reading, log, book.CallIndex.data(), count, CallIndexEntry());
  const PassResult r = merged(reading.parts);
  if (r.notALogbookAt != 0) {
    CLOSEFILE(LOGBOOK_FILE);
    CLOSEFILE(NOTES_FILE);
    book.NotesAvailable = false;
    resizeCallIndex(0);
    return false;
  }
  // QSOs a failed read left out keep blank entries.
  std::fill(book.CallIndex.begin() + 1 + r.loaded, book.CallIndex.end(), CallIndexEntry());
  book.QsoCount = count;
  book.NoteCount = r.noteCount;
  return true;
}

}  // namespace

bool openLogbookToRead(const std::string& name) {
  return openLogbookAsIs(name, [](const std::string& path, const std::string& notes) {
    if (!openRandomToRead(LOGBOOK_FILE, path, QsoRecord::SIZE)) return false;
    if (fs::isFile(notes)) (void)openRandomToRead(NOTES_FILE, notes, NoteRecord::SIZE);  // without it, no notes
    return true;
  });
}

bool openLogbookToChange(const std::string& name, std::string& why) {
  why.clear();
  const bool opened = openLogbookAsIs(name, [&](const std::string& path, const std::string& notes) {
    if (!openLogbookFile(path, false, why)) return false;
    // Without its notes file the logbook's QSOs have no notes to change; none is made.
    book.NotesAvailable = fs::isFile(notes) && OPENRANDOM(NOTES_FILE, notes, NoteRecord::SIZE, false);
    return true;
  });
  if (!opened && why.empty()) why = "It does not read as a logbook.";
  return opened;
}

bool loadPending() { return pass.deferred; }

void recordWhenLoaded() { pass.recordAsOpened = true; }

void stopLoad() {
  if (pass.reader.joinable()) pass.reader.join();
  pass = LoadPass{};
}

bool finishLoad() {
  if (!pass.deferred) return true;
  if (pass.reader.joinable()) pass.reader.join();
  const bool record = pass.recordAsOpened;
  const PassResult result = merged(pass.parts);
  pass = LoadPass{};
  if (!afterPass(result, false, true)) {
    refuseLoadedLogbook();
    return false;
  }
  if (record) recordAsOpened();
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

bool SAVEQSO(QsoRecord& screen, std::int32_t n) {
  // The QSO goes into a logbook whose load is complete, and into a whole call index.
  if (!finishLoad()) return false;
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
  // The entry takes the band and mode of the QSO saved, whoever saves it (the QSO data
  // interface saves QSOs the logging screen never showed): the contest's dupe check reads them.
  const BandInfo codes = GETBAND(screen.raw(qso::frequency), screen.fullMode());
  entry.setBandCode(codes.bandLetter.empty() ? ' ' : codes.bandLetter[0]);
  entry.setModeCode(codes.modeCode);
  book.IndexEntryBuffer = entry;

  // The record goes to the disk first; the count, the index and LastSavedQso follow only
  // a write that is there to stay, so that they always describe the file (the label key
  // and the contest's copy of the previous QSO never take a QSO the logbook does not
  // hold; a QSO that failed to save stays on the screen instead). A logbook that has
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

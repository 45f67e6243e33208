// Logbooks into Junior logbooks of the older layout, and Junior logbooks back.
#include "converter/junior.h"

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/field_notes.h"
#include "converter/qso_checks.h"
#include "converter/state.h"
#include "converter/target.h"
#include "logbook/logfiles.h"
#include "logbook/oldlayout.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "platform/files/text_file.h"

namespace zol::converter {

namespace {

constexpr std::int64_t PROGRESS_EVERY_JUNIOR = 1024;

using logbook::OldQsoRecord;
namespace oldqso = logbook::oldqso;

// The field labels of a logbook (its .TRK file), which say what its comment and special
// field hold.
void readLabelsOf(const std::string& path) {
  std::string name = FILENAMEONLY(path);
  EXTREMOVE(name);
  logbook::book.LogFolder = FILEPATH(path);
  logbook::book.LogName = name;
  logbook::READTRACKLABELS();
}

std::string withoutZeros(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\0') c = ' ';
  return TRIM(out);
}

// The one QSL letter of the older layout for a QSO's two: the status letter that reads
// back as them (a card sent and none received is "S"), read back as the import reads it.
// Where no letter holds both, a card received is kept before what was sent: it never
// reads back as not received.
std::string oldQslLetter(const std::string& sent, const std::string& rcvd) {
  std::string letter = UCASE(GETQSLSTATUS(sent, rcvd));
  std::string sentBack, rcvdBack;
  PUTQSLSTATUS(letter, sentBack, rcvdBack);
  const auto given = [](const std::string& l) { return !l.empty() && l != "N"; };
  if (given(rcvd) && !given(rcvdBack)) letter = given(sent) ? "X" : "R";
  return letter;
}

// A stored time as HH:MM:SS, mended where the older layout could not hold it: a time
// without seconds gets 00, seconds, hours or minutes out of range become 00, a time
// without hours is midnight.
std::string oldTime(std::string_view stored) {
  std::string t = std::string(stored.substr(0, 2)) + ":" + std::string(stored.substr(2, 2)) + ":" +
                  std::string(stored.substr(4, 2));
  if (RTRIM(t).size() == 6) t = RTRIM(t) + "00";
  const std::string seconds = t.substr(6, 2);
  if (VAL(seconds) > 59 || seconds == "--") t.replace(6, 2, "00");
  if (VAL(t.substr(0, 2)) > 23) t.replace(0, 2, "00");
  if (VAL(t.substr(3, 2)) > 59) t.replace(3, 2, "00");
  if (TRIM(t.substr(0, 2)).empty()) t = "00:00:00";
  return t;
}

}  // namespace

bool upgradeOldLogbook(const std::string& path, std::string& why, std::string& leftOut) {
  readLabelsOf(path);
  std::vector<std::int64_t> records;
  switch (logbook::convertOldLogFile(path, why, &records)) {
    case logbook::OldLogConversion::Converted:
      leftOut = logbook::oldRecordsLeftOut(path, records);
      return true;
    case logbook::OldLogConversion::NotOldLayout:
      why = "It holds neither whole QSOs nor QSOs of the older layout.";
      return false;
    case logbook::OldLogConversion::Failed: return false;
  }
  return false;
}

bool upgradeIfOldLayout(const std::string& path) {
  if (!logbook::holdsOldLayout(path)) return true;
  std::string why, leftOut;
  if (!upgradeOldLogbook(path, why, leftOut)) {
    ERRORBOX(path + "\\nis not a valid Log-ZOL logbook\\n" + why);
    return false;
  }
  // Told now: the logbook has changed, whatever becomes of the conversion.
  if (!leftOut.empty()) MESSAGEBOX(leftOut, mb::TOPMOST, " Logbook converted");
  return true;
}

bool refusedAsOldLayout(const std::string& path) {
  if (!logbook::holdsOldLayout(path)) return false;
  ERRORBOX(path + "\\nis a logbook of the older layout (166-byte records, as Log-ZOL Junior keeps them).\\n"
                  "Choose Log-ZOL Junior (JR) to read it, or open it in Win-ZOL*, which converts it.\\n"
                  "Nothing was converted.");
  return true;
}

void EXPORTJUNIOR(const std::string& logbookPath, const std::string& targetPath) {
  if (refusedAsOldLayout(logbookPath)) return;
  SourceLogbook log;
  if (!log.open(logbookPath)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  fs::RandomFile notes;
  const bool notesEmpty = !notes.open(notesPathOf(logbookPath), NoteRecord::SIZE, false) || notes.count() == 0;
  const std::string targetNotes = notesPathOf(targetPath);
  fs::makeWritable(targetPath);
  fs::makeWritable(targetNotes);
  fs::TextFile out, outNotes;
  if (!out.open(targetPath, fs::TextFile::Mode::Output)) {
    reportWriteProblem(targetPath, out.lastError());
    return;
  }
  if (!outNotes.open(targetNotes, fs::TextFile::Mode::Output)) {
    out.discard();
    reportWriteProblem(targetNotes, outNotes.lastError());
    return;
  }
  const std::int64_t count = log.count();
  std::int64_t removed = 0, deleted = 0, written = 0;
  std::int32_t notesWritten = 0;
  // The older layout's fields; the QSL letters share one place. What the import reads
  // back of each record is held against the QSO.
  ExportedFields fields{qso::Number::callsign,  qso::Number::name,       qso::Number::qth,
                        qso::Number::state,     qso::Number::country,    qso::Number::reportSent,
                        qso::Number::reportRcvd, qso::Number::dateTime,  qso::Number::frequency,
                        qso::Number::mode,      qso::Number::power,      qso::Number::qslSent,
                        qso::Number::qslRcvd,   qso::Number::infoField,  qso::Number::trackField,
                        qso::Number::noteText};
  fields.carry(qso::timeOff);
  bool ok = true;
  for (std::int64_t i = 1; i <= count && ok; ++i) {
    if ((i - 1) % PROGRESS_EVERY_JUNIOR == 0) {
      PRINTAT("Entry =" + STR(i), 14, 34, 0);
      console::current().flush();
    }
    const QsoRecord qso = log.read(i);
    const std::string call = UCASE(RTRIM(withoutZeros(qso.raw(qso::callsign))));
    if (!call.empty() && call[0] == '\x01') {
      PRINTAT("EOF Encountered; STOP NOW (Y/N)?", 14, 34, 0);
      const int key = readOneKey();
      PRINTAT(std::string(32, ' '), 14, 34, 0);
      if (key == 'Y' || key == 'y') break;
    }
    if (!validCallsign(call) || call.size() <= 2 || qso.isDeleted()) {
      ++removed;
      if (qso.isDeleted()) ++deleted;
      continue;
    }
    OldQsoRecord old;
    old.set(oldqso::callsign, call);
    old.set(oldqso::name, withoutZeros(qso.raw(qso::name)));
    old.set(oldqso::qth, withoutZeros(qso.raw(qso::qth)));
    old.set(oldqso::state, UCASE(withoutZeros(qso.raw(qso::state))));
    old.set(oldqso::country, withoutZeros(qso.raw(qso::country)));
    old.set(oldqso::reportSent, withoutZeros(qso.raw(qso::reportSent)));
    old.set(oldqso::reportRcvd, withoutZeros(qso.raw(qso::reportRcvd)));
    old.set(oldqso::band, withoutZeros(qso.raw(qso::frequency)));
    old.set(oldqso::mode, UCASE(withoutZeros(qso.raw(qso::mode))));
    old.set(oldqso::power, withoutZeros(qso.raw(qso::power)));
    const std::string sent = withoutZeros(qso.raw(qso::qslSent));
    const std::string rcvd = withoutZeros(qso.raw(qso::qslRcvd));
    old.set(oldqso::qsl, oldQslLetter(sent, rcvd));
    old.set(oldqso::comment, withoutZeros(qso.raw(qso::infoField)));
    old.set(oldqso::special, withoutZeros(qso.raw(qso::trackField)));

    // A QSO without a date that is one takes today's, as one without any date does: the
    // older layout keeps the date as a day number, of the years 1900 to 2099 (a Junior
    // logbook with another would be read as no logbook at all).
    const std::string stored(qso.raw(qso::qsoDate));
    std::string date = stored.substr(4, 2) + "-" + stored.substr(6, 2) + "-" + stored.substr(0, 4);
    if (VAL(date) == 0 || !logbook::isOldLayoutSerial(DATETOSERIAL(date))) date = DATETODAY(6);
    const double day = DATETOSERIAL(date);
    old.setSerial(oldqso::dateTime, day + TIMETOSERIAL(oldTime(qso.raw(qso::timeOn))));
    old.setSerial(oldqso::timeOffSerial, day + TIMETOSERIAL(oldTime(qso.raw(qso::timeOff))));

    std::int32_t noteOut = 0;
    const double n = qso.number(qso::noteNumber);
    if (!notesEmpty && n >= 1 && n <= static_cast<double>(count)) {
      const std::string note = readNoteText(notes, static_cast<std::int64_t>(n));
      if (noteLooksWhole(note)) {
        noteOut = ++notesWritten;
        ok = outNotes.put(NoteRecord::read(note).write());
      }
    }
    old.setNoteNumber(noteOut);
    const QsoRecord back = logbook::convertOldQso(old, logbook::OldLabelRouting{}, "");
    fields.add(qso, &back, noteOut > 0);
    ok = ok && out.put(old.write());
    ++written;
  }
  // Both files whole on the disk before either takes its place, and then both in their
  // places as one: a program killed in between leaves a journal by which the next start
  // or opening of the logbook puts the second in place.
  ok = ok && out.flush() && outNotes.flush();
  if (!ok) {
    const bool logFailed = !out.lastError().empty();
    out.discard();
    outNotes.discard();
    reportWriteProblem(logFailed ? targetPath : targetNotes, logFailed ? out.lastError() : outNotes.lastError());
    return;
  }
  const std::string notesWork = outNotes.closeAside();
  if (notesWork.empty()) {
    out.discard();
    reportWriteProblem(targetNotes, outNotes.lastError());
    return;
  }
  const std::string logWork = out.closeAside();
  if (logWork.empty()) {
    static_cast<void>(fs::removeFile(notesWork));
    reportWriteProblem(targetPath, out.lastError());
    return;
  }
  std::string why;
  const fs::Moved moved = fs::moveTogether({{notesWork, outNotes.path()}, {logWork, out.path()}},
                                           fs::moveJournalPath(targetPath), fs::AfterKill::Complete, &why);
  if (moved != fs::Moved::All) {
    if (moved == fs::Moved::None) {
      for (const std::string& work : {notesWork, logWork}) static_cast<void>(fs::removeFile(work));
    }
    reportWriteProblem(targetPath, why);
    return;
  }
  if (removed > 0) PRINTAT("Removed" + STR(removed) + " QSOs", 16, 34, 0);
  run.summaryReport = " QSOs exported: " + NUMTEXT(written) + ", left out: " + NUMTEXT(removed) +
                      (deleted > 0 ? " (deleted: " + NUMTEXT(deleted) + ")" : std::string()) +
                      ", notes: " + NUMTEXT(static_cast<std::int64_t>(notesWritten)) + fields.report();
  CONVERSIONSUMMARY();
}

void IMPORTJUNIOR(const std::string& sourcePath, const std::string& targetPath) {
  // The Junior logbook is read as it is and never written: the new logbook is built from
  // its bytes beside the target and takes the target's place only when it is complete.
  std::string image, why;
  if (!fs::readAll(sourcePath, image, &why)) {
    ERRORBOX("The file could not be opened!\\n" + why);
    return;
  }
  if (!image.empty() && !logbook::readsAsOldLayout(image)) {
    refuseFile(sourcePath, "a valid Log-ZOL Junior logbook", "it does not hold whole QSOs of 166 bytes with their dates.");
    return;
  }
  std::string noteImage;
  const std::string sourceNotes = notesPathOf(sourcePath);
  if (fs::isFile(sourceNotes) && !fs::readAll(sourceNotes, noteImage, &why)) {
    ERRORBOX("The file could not be opened!\\n" + why);
    return;
  }
  readLabelsOf(sourcePath);
  const logbook::OldLabelRouting routing = logbook::oldLabelRouting(logbook::book.TrackLabel, logbook::book.InfoLabel);
  TargetLogbook target;
  if (!target.open(targetPath, false, &why)) {
    reportWriteProblem(targetPath, why);
    return;
  }
  const auto count = static_cast<std::int64_t>(image.size() / OldQsoRecord::SIZE);
  for (std::int64_t i = 1; i <= count; ++i) {
    if ((i - 1) % PROGRESS_EVERY_JUNIOR == 0) {
      PRINTAT("Entry =" + STR(i), 14, 34, 0);
      console::current().flush();
    }
    const OldQsoRecord old = OldQsoRecord::read(
        std::string_view(image).substr(static_cast<std::size_t>(i - 1) * OldQsoRecord::SIZE, OldQsoRecord::SIZE));
    if (!target.write(i, logbook::convertOldQso(old, routing, ""))) {
      reportWriteProblem(targetPath, target.lastError());
      return;
    }
  }
  // The notes as they are, so that the QSOs' note numbers still lead to them.
  std::int64_t notesCopied = 0;
  for (std::size_t at = 0; at < noteImage.size(); at += NoteRecord::SIZE) {
    if (!target.writeNote(++notesCopied, NoteRecord::read(std::string_view(noteImage).substr(at, NoteRecord::SIZE)))) {
      reportWriteProblem(targetPath, target.lastError());
      return;
    }
  }
  // The records a logbook cannot hold are counted apart (commitTarget).
  run.summaryReport = " QSOs imported: " + NUMTEXT(target.written()) + ", notes: " + NUMTEXT(notesCopied);
  if (!commitTarget(target, targetPath)) return;
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter

// The clean-up of a logbook into another: every good QSO is copied and repaired on the
// way, every QSO that cannot be accepted goes unchanged into the logbook ERROR.LOG.
#include <algorithm>

#include "common/basic.h"
#include "common/qso_record.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/qso_checks.h"
#include "converter/record_import.h"
#include "converter/state.h"
#include "converter/target.h"
#include "logbook/logfiles.h"
#include "platform/console/console.h"
#include "platform/files/random_file.h"

namespace zol::converter {

namespace {

void normalizeTime(QsoRecord& qso, qso::Field field) {
  std::string time = TRIM(qso.raw(field));
  if (time.size() == 4 || (time.size() >= 2 && time.compare(time.size() - 2, 2, "00") == 0)) {
    NORMALIZETIME(time);
    qso.set(field, time);
  }
}

}  // namespace

void CLEANLOG(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount,
              std::int32_t& highestNote) {
  const std::string errorLog = run.programFolder + "ERROR.LOG";
  SourceLogbook source;
  if (!source.open(sourcePath)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  // A file most of whose records are no QSO record at all (what Win-ZOL* refuses a
  // logbook for) is no logbook: nothing of it is copied, nor put into ERROR.LOG.
  std::int64_t notRecords = 0;
  for (std::int64_t n = 1; n <= source.count(); ++n)
    if (!logbook::readsAsQso(std::string_view(source.read(n).image().data(), QsoRecord::SIZE))) ++notRecords;
  if (refusedForJunk(sourcePath, "a valid Win-ZOL* logbook", notRecords, source.count() - notRecords)) return;
  fs::RandomFile sourceNotes;
  const bool notesOpen = sourceNotes.open(notesPathOf(sourcePath), NoteRecord::SIZE, false);
  const bool notesEmpty = !notesOpen || sourceNotes.count() == 0;
  TargetLogbook target, errors;
  std::string why;
  if (!openTarget(target, targetPath)) return;
  if (!errors.open(errorLog, false, &why)) {
    reportWriteProblem(errorLog, why);
    return;
  }

  const std::int64_t count = source.count();
  std::int64_t removed = 0;
  std::int32_t lastNote = highestNote;
  std::int64_t j = 1;
  for (; j <= count; ++j) {
    if (j % 1024 == 1 || j == count) {
      PRINTAT("Entry =" + STR(j) + " ", 14, 34, 0);
      console::current().flush();
    }
    QsoRecord qso = source.read(j);
    const QsoRecord original = qso;
    // Blanks before the callsign are no part of it: " CW" is no callsign of three characters.
    std::string call = UCASE(TRIM(qso.raw(qso::callsign)));
    if (!call.empty() && call[0] == '\x01') {
      PRINTAT("EOF Encountered; STOP NOW (Y/N)?", 14, 34, 0);
      const int key = readOneKey();
      PRINTAT(std::string(35, ' '), 14, 34, 0);
      if (key == 'Y' || key == 'y') break;
    }
    // A record that is no QSO at all (the record Win-ZOL* refuses the logbook for) goes as
    // it stands, whatever its callsign's place holds.
    const bool record = logbook::readsAsQso(std::string_view(qso.image().data(), QsoRecord::SIZE));
    normalizeTime(qso, qso::timeOn);
    normalizeTime(qso, qso::timeOff);
    if (record && validCallsign(call) && call.size() > 2 && !qso.isDeleted()) {
      qso.set(qso::mode, UCASE(qso.raw(qso::mode)));
      qso.set(qso::callsign, call);
      for (qso::Field f : {qso::callsign, qso::name, qso::qth, qso::state, qso::country, qso::reportSent,
                           qso::reportRcvd, qso::frequency, qso::mode, qso::power, qso::qslSent, qso::qslRcvd,
                           qso::qslVia, qso::infoField, qso::trackField, qso::dxccPrefix, qso::iota, qso::grid,
                           qso::tenTen, qso::wpxPrefix}) {
        std::string text(qso.raw(f));
        qso.set(f, BLANKCONTROLCHARS(text));
      }
      qso.set(qso::state, UCASE(qso.raw(qso::state)));
      const double n = qso.number(qso::noteNumber);
      if (notesEmpty || n > static_cast<double>(count)) {
        qso.set(qso::noteNumber, "0");
      } else if (n > 0) {
        const std::string note = readNoteText(sourceNotes, static_cast<std::int64_t>(n));
        if (!noteLooksWhole(note)) {
          qso.set(qso::noteNumber, "0");
        } else {
          ++lastNote;
          if (!target.writeNote(lastNote, NoteRecord::read(note))) {
            reportWriteProblem(targetPath, target.lastError());
            return;
          }
          qso.set(qso::noteNumber, std::to_string(lastNote));
        }
      }
      if (!target.write(existingCount + j - removed, qso)) {
        reportWriteProblem(targetPath, target.lastError());
        return;
      }
    } else {
      ++removed;
      if (!errors.writeAsFound(removed, original)) {
        reportWriteProblem(errorLog, errors.lastError());
        return;
      }
    }
  }
  // ERROR.LOG first: the removed QSOs are kept also when none is left to copy.
  if (!errors.commit(&why)) {
    reportWriteProblem(errorLog, why);
    return;
  }
  const std::int64_t read = std::min<std::int64_t>(j, count + 1) - 1;
  if (removed > 0) {
    PRINTAT("REMOVED QSOs are in logbook ERROR.LOG", 3, 23, 0);
    PRINTAT("Number of QSOs removed =" + STR(removed), 4, 23, 0);
  }
  run.summaryReport = " QSOs read:" + STR(read) + ", copied:" + STR(read - removed) + ", removed to ERROR.LOG:" + STR(removed);
  const std::string nothing =
      read > 0 && removed == read ? " Every QSO of " + sourcePath + " was removed to ERROR.LOG." : std::string();
  if (!commitTarget(target, targetPath, nothing)) return;
  highestNote = lastNote;
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter

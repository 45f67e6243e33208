// A range of a logbook's QSOs into an ADIF file, with the LoTW SENT mark written back
// into the logbook for every QSO the file holds.
#include <algorithm>
#include <vector>

#include "common/adif_record.h"
#include "common/basic.h"
#include "common/dates.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/field_notes.h"
#include "converter/junior.h"
#include "converter/state.h"
#include "converter/target.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "platform/files/text_file.h"

namespace zol::converter {

namespace {

constexpr std::int64_t PROGRESS_EVERY = 4096;

// The logbook's field labels: line 1 the TRACK field's, line 2 the INFO field's.
void readLabels(const std::string& logbookPath, std::string& trackLabel, std::string& infoLabel) {
  fs::TextFile labels;
  if (!labels.open(companionPathOf(logbookPath, ".TRK"), fs::TextFile::Mode::Input)) return;
  std::string line;
  if (labels.lineInput(line)) trackLabel = line;
  if (labels.lineInput(line)) infoLabel = line;
}

// The header's count of the records the file holds: written first with the most the
// range can give, and over it, once the records are in, the count of those written,
// blank-padded to the same length.
std::string countLine(std::int64_t count) { return " Exported" + STR(count) + " records / File-ZOL."; }

std::string header(const std::string& logbookPath, std::int64_t count) {
  const double now = NOW();
  const std::string date = SERIALTODATE(now);
  const std::string time = SERIALTOTIME(now);
  std::string h = adif::headerOpening("ADIF export of File-ZOL*, the log converter of Win-ZOL* for Linux");
  h += "\r\n";
  h += countLine(count) + "\r\n";
  h += " Logbook source: " + logbookPath + " on " + date.substr(4, 2) + "-" + date.substr(6, 2) + "-" +
       date.substr(0, 4) + " " + time.substr(0, 2) + ":" + time.substr(2, 2) + ":" + time.substr(4, 2) + "\r\n";
  h += "\r\n";
  h += " Written by File-ZOL*, the log converter of Win-ZOL* for Linux,\r\n";
  h += " the amateur radio logbook suite.\r\n";
  h += "\r\n";
  h += "<EOH>\r\n";
  h += "\r\n";
  return h;
}

// Ends the file with `line` over the header's bytes from `at` and puts it in the place
// of `target`; false, with the reason, leaves the old file as it was.
bool finishFile(fs::TextFile& out, std::size_t at, const std::string& line, const std::string& target,
                std::string& error) {
  const std::string written = out.closeAside();
  if (written.empty()) {
    error = out.lastError();
    return false;
  }
  fs::RandomFile file;
  const bool patched = file.open(written, 1, false) && file.writeBytes(static_cast<std::int64_t>(at) + 1, line) &&
                       file.flush();
  if (!patched) error = file.lastError();
  file.close();
  if (patched && fs::replaceFile(written, target, &error)) return true;
  static_cast<void>(fs::removeFile(written));
  return false;
}

}  // namespace

void EXPORTADIF(const std::string& logbookPath, const std::string& targetPath) {
  // The files are opened first, so that a target that cannot be written is told before
  // the range is asked for. The file is written beside the old one and takes its place
  // when it is complete. A logbook of the older layout is not read as QSOs it is not.
  if (refusedAsOldLayout(logbookPath)) return;
  fs::makeWritable(targetPath);
  fs::TextFile out;
  const bool targetOpen = out.open(targetPath, fs::TextFile::Mode::Output);
  const bool writeBack = prompt::yes(" Update LoTW SENT in LOGBOOK\\n for each QSO sent to ADIF", 2, 0);
  SourceLogbook log;
  if (!targetOpen || !log.open(logbookPath, writeBack)) {
    const std::string why = targetOpen ? log.lastError() : out.lastError();
    out.discard();
    ERRORBOX("Error Opening Files\\n" + why);
    return;
  }
  fs::RandomFile notes;
  static_cast<void>(notes.open(notesPathOf(logbookPath), NoteRecord::SIZE, false));
  std::string trackLabel, infoLabel;
  readLabels(logbookPath, trackLabel, infoLabel);
  const adif::AdifRecordRules rules = adif::AdifRecordRules::converter(trackLabel, infoLabel);

  std::int32_t first = 1;
  auto last = static_cast<std::int32_t>(std::min<std::int64_t>(log.count(), 2147483647));
  ASKRANGE(first, last);
  last = static_cast<std::int32_t>(std::min<std::int64_t>(last, log.count()));
  if (last < 1 || first > last) {
    out.discard();  // nothing to convert: the old file stays as it was
    CONVERSIONSUMMARY();
    return;
  }
  const std::int64_t most = static_cast<std::int64_t>(last) - first + 1;
  const std::string head = header(logbookPath, most);
  bool ok = out.put(head);
  std::vector<std::int64_t> exported;
  adif::Refusals refused;
  // The fields of QSOs written whose values ADIF has no form for: named in the box.
  ExportedFields notCarried;
  adif::AdifRecord record;  // one record at a time, its room kept
  for (std::int64_t i = first; i <= last && ok; ++i) {
    if ((i - first) % PROGRESS_EVERY == 0) {
      PRINTAT("Processing entry #" + STR(i - first + 1) + " ", 14, 34, 0);
      console::current().flush();
    }
    const QsoRecord qso = log.read(i);
    const std::int32_t noteNumber = qso.noteRecordNumber();
    const std::string note = noteNumber > 0 ? readNoteText(notes, noteNumber) : std::string();
    adif::buildRecord(qso, note, rules, record);
    if (record.refused) {
      refused.add(record.reason, i, qso);
      continue;
    }
    ok = out.put(record.text);
    if (ok) exported.push_back(i);
    if (record.notCarried != 0) {
      for (int n = qso::FIRST_NUMBER; n <= qso::LAST_NUMBER; ++n)
        if (!record.carries(static_cast<qso::Number>(n))) notCarried.noFormFor(static_cast<qso::Number>(n));
      for (const qso::Field f : adif::CONTEST_FIELDS)
        if (!record.carries(f)) notCarried.noFormFor(f);
    }
  }
  // The LoTW SENT marks go only to QSOs that are in the file on the disk.
  std::string error;
  const std::string counted = PADRIGHT(countLine(static_cast<std::int64_t>(exported.size())), countLine(most).size());
  if (!ok) {
    error = out.lastError();
    out.discard();
  }
  if (!ok || !finishFile(out, head.find(countLine(most)), counted, targetPath, error)) {
    reportWriteProblem(targetPath, error);
    return;
  }
  if (writeBack && !exported.empty() && !log.markLotwSent(exported)) {
    reportWriteProblem(logbookPath, log.lastError());
    return;
  }
  PRINTAT("Processing entry #" + STR(static_cast<std::int64_t>(last) - first + 1) + " ", 14, 34, 0);
  run.summaryReport = " QSOs exported: " + NUMTEXT(static_cast<std::int64_t>(exported.size()));
  if (refused.total() > 0)
    run.summaryReport += "\\n Not exported: " + NUMTEXT(refused.total()) + ":\\n   " + refused.text("\\n   ");
  run.summaryReport += refused.writeList(targetPath, " ");  // or an older list removed
  run.summaryReport += notCarried.report();
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter

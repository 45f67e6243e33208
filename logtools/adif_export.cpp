#include "logtools/adif_export.h"

#include "common/adif_record.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "logtools/state.h"
#include "platform/files/files.h"
#include "shell/state.h"

namespace zol::logtools {

namespace {

// The record builder's rules for WIN-ZOL's export: the TRACK tag the operator chose and
// the logbook's field labels. Made again only when one of them changed, not for every
// record of an export.
const adif::AdifRecordRules& exportRules() {
  struct Made {
    std::string trackExportAs, trackLabel, infoLabel;
    adif::AdifRecordRules rules;
    bool valid = false;
  };
  static Made made;
  if (!made.valid || made.trackExportAs != shell::settings.TrackExportAs || made.trackLabel != logbook::book.TrackLabel ||
      made.infoLabel != logbook::book.InfoLabel) {
    made.trackExportAs = shell::settings.TrackExportAs;
    made.trackLabel = logbook::book.TrackLabel;
    made.infoLabel = logbook::book.InfoLabel;
    const std::string tag = TRIM(made.trackExportAs);
    made.rules = adif::AdifRecordRules();
    made.rules.trackTag = tag.empty() ? "APP_ZOL_TRACK" : tag;
    made.rules.trackLabel = made.trackLabel;
    made.rules.infoLabel = made.infoLabel;
    made.valid = true;
  }
  return made.rules;
}

// The note of a QSO as the notes file holds it (480 bytes), empty when it has none or it
// cannot be read. The notes file is read only for a QSO that has a note; the text stays
// valid until the next call.
std::string_view noteOf(const QsoRecord& qso) {
  const std::int32_t number = qso.noteRecordNumber();
  if (number <= 0) return {};
  const fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  static std::string bytes;
  if (!notes || !notes->read(number, bytes)) return {};
  return bytes;
}

}  // namespace

bool WRITEADIFHEADER(const std::string& path, const std::string& subtitle) {
  std::string logName = FILENAMEONLY(logbook::book.LogName);
  EXTREMOVE(logName);
  const double now = NOW();
  const std::string date = TRIM(LEFT(DATEFORMAT(SERIALTODATE(now), shell::settings.DateFormatCode), 11));
  const std::string time = TIMEFORMAT(SERIALTOTIME(now));

  std::string h = adif::headerOpening("ADIF export of Win-ZOL* for Linux");
  h += "\r\n";
  h += " Logbook source: " + UCASE(logName) + ".LOG on " + date + "  " + time + " (local)\r\n";
  if (!subtitle.empty()) h += std::string(17, ' ') + subtitle + "\r\n";
  h += "\r\n";
  h += " Exported by Win-ZOL* for Linux, the amateur radio logbook suite,\r\n";
  h += " as ADIF 3.1.4 (adif.org): texts in Windows-1252, lengths in bytes.\r\n";
  h += "\r\n";
  h += "<EOH>\r\n";
  h += "\r\n";

  if (fs::isFile(path)) fs::makeWritable(path);
  std::string error;
  if (!fs::writeAtomic(path, h, &error)) {
    prompt::error("The ADIF file could not be written:\\n" + error);
    return false;
  }
  return true;
}

AdifAppend WRITEADIFRECORD(int fileNumber, std::int32_t qsoNumber) {
  const QsoRecord& qso = logbook::book.QsoBuffer[logbook::fileSlot];
  // One record at a time, its room kept for the next QSO of the export.
  static adif::AdifRecord record;
  adif::buildRecord(qso, noteOf(qso), exportRules(), record);
  if (record.refused) {
    search.adifRefusals.add(record.reason, qsoNumber, qso, search.SearchAllLogbooks ? TEXTFILENAME(logbook::book.LogName) : "");
    return AdifAppend::Skipped;
  }
  fs::TextFile* file = TEXTFILE(fileNumber);
  if (!file || !file->put(record.text)) {
    prompt::error("The ADIF file is incomplete: it could not be written" +
                  (file ? ".\\n" + file->lastError() : std::string(" (it is not open).")) +
                  "\\nThe export stops at QSO #" + NUMTEXT(static_cast<std::int64_t>(qsoNumber)) + ".");
    shell::loop.cancelFlag = -1;
    return AdifAppend::Failed;
  }
  ++search.AdifExportCount;
  search.adifNotCarried.add(record);
  return AdifAppend::Written;
}

}  // namespace zol::logtools

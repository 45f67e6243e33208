// Tabular ASCII: text files with one QSO per line (or per fixed-size block), every field
// at the column of a .TAB set-up. The set-up file, the reading of one line and the
// writing of one QSO, for the converters and for the tests and the fuzzer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/qso_record.h"
#include "converter/state.h"
#include "converter/text_formats.h"

namespace zol::converter {

// The fields of a set-up, numbered 1 to 25.
enum TabField : int {
  TF_CALLSIGN = 1, TF_NAME, TF_CITY, TF_STATE, TF_COUNTRY, TF_SENT, TF_RCVD, TF_DATE, TF_TIME_ON, TF_TIME_OFF,
  TF_FREQUENCY, TF_MODE, TF_POWER, TF_QSL_SENT, TF_QSL_RCVD, TF_INFO, TF_TRACK, TF_IOTA, TF_GRID, TF_TEN_TEN,
  TF_COUNTY, TF_WPX, TF_QSL_MANAGER, TF_CQ_ZONE, TF_DXCC_PREFIX
};
struct TabularFieldInfo {
  const char* name;
  std::int32_t column;  // of a new set-up
  std::int32_t length;
  qso::Field field;
};
const TabularFieldInfo& tabularField(int n);

// The date formats in the order F1 steps through them.
inline constexpr std::array<const char*, 15> DATE_FORMATS = {
    "mmddyy",   "ddmmyy",   "ddmmyyyy", "mm dd yy",   "yymmdd",     "ddmmm-yy",   "yyyymmdd",   "dd/mm/yy",
    "dd-mmm-yy", "ddmmmyy", "mm/dd/yyyy", "yy mm dd", "yyyy-mm-dd", "dd-mm-yyyy", "dd-mmm-yyyy"};

// The columns and lengths of a new set-up (the ignore text, date format and lines to
// skip are kept).
void defaultColumns(TabularSetup& setup);
// The .TAB file's text (28 lines), and a .TAB file's text read over a set-up.
std::string tabFileText(const TabularSetup& setup);
void readTabFile(std::string_view text, TabularSetup& setup);

// What the name of a .TAB file makes of the reading.
struct TabularPreset {
  bool dxbase = false;      // band codes for frequencies, mode codes 1 CW, 2 RTTY
  std::size_t block = 0;    // blocks of this many bytes instead of lines (0: lines)
  bool totalHam = false;    // QSL letters and the state on the lines after a QSO
};
TabularPreset presetOf(const std::string& tabPath);

// One tabular import: the set-up, the answers that stand for fields without a column,
// and the tab width (asked at the first line with a tab).
struct TabularImport {
  TabularSetup setup;
  TabularPreset preset;
  bool vhf = false;  // the source's name ends in .VHF: band codes are VHF bands
  std::string date, mode, frequency, sent, rcvd, info;  // the answers
  int tabWidth = 0;
  std::function<int()> askTabWidth;  // none: 8
};

// Fills pipeline.importRecord from one line or block (the entity look-ups not yet run);
// Take when it is a QSO.
LineVerdict readTabularLine(std::string_view line, TabularImport& import);
// What a line after a QSO is in the TOTALHAM preset: one of the QSO's QSL and state lines,
// the last of them (the sent QSL letter), or none of them (the next QSO's line, or another
// line read as lines are).
enum class TotalHamLine { Extra, Last, NotExtra };
// Reads such a line: its QSL letters and state go into pipeline.importRecord.
TotalHamLine readTotalHamLine(std::string_view line, const TabularImport& import);
// The import of a file with the set-up, answers and VHF switch of `import` (after the
// set-up screen and the questions): into the target logbook, ending with the summary box.
void importTabularFile(TabularImport& import, const std::string& sourcePath, const std::string& targetPath,
                       std::int32_t existingCount);
// The tabular date of a text in a format, as YYYYMMDD; today's for an empty date, and
// empty for a text of letters that are no month's name.
std::string tabularDate(const std::string& text, const std::string& format);

// The line of one QSO as the export writes it (empty when the QSO is not exported),
// before the code-page conversion and the cut.
std::string tabularLine(const QsoRecord& qso, const TabularSetup& setup, bool dxbase);

}  // namespace zol::converter

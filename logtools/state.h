// Shared state of the logbook search, sort and printing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/adif_record.h"

namespace zol::logtools {

// The label settings ([Labels] and [PrinterFonts]) as the settings loader leaves them. A
// routine that changes one writes its key and updates the value here.
struct LabelSettings {
  std::int16_t ManagerPrint = -1;
  std::string DedicatedLabelPrinter;
  std::int16_t LabelStyle = 5;
  std::int16_t LabelTopMargin = 0;
  std::int16_t LabelLeftMargin = 0;
  std::string LabelComment = std::string(34, ' ');  // 34 characters
  std::string SwlComment = std::string(34, ' ');    // 34 characters
  std::int16_t WinZolOnLabels = 0;
  std::int16_t MultiQsoLabels = 0;
  std::int16_t AddressLabelFirst = -1;
  std::int16_t KeepCommentLine = 0;
  std::int16_t KeepSwlCommentLine = 0;
  std::string QslSentUpdate = "P";
  std::int32_t LabelCallsignColor = 0;
  std::int32_t LabelCommentColor = 0;
  std::int16_t LandscapeLabels = 0;
  std::string LastFont = "Arial";
};
inline LabelSettings labelSettings;

struct ToolsState {
  // The words the sort shows after "by: " while it runs.
  std::string SortDescription;
  // What silent sorts hand on to the sort with the closing report that follows them (a
  // merge sorts by callsign without a report, then by date and time): the operator's
  // answers, so that the merge asks each question once, and what they did, so that the
  // closing report tells the merge whole.
  struct SilentSortCarry {
    bool held = false;                  // a silent sort ran since the last closing report
    bool forceSeconds = false;          // its answer to the time granularity question
    std::int16_t removeDuplicates = 0;  // its answer to the duplicates question: 1 yes, -1 no, 0 not asked
    std::int64_t initial = 0;           // QSOs before the first of them
    std::int64_t moved = 0;             // records they wrote to the dupe log
    std::int64_t merged = 0;            // QSOs they merged into another
    std::vector<std::string> events;    // their report lines
  };
  SilentSortCarry silentSortCarry;

  // Set while search results or labels are printed: the background tick then draws no
  // spot line, rig status or band-plan field and drives no band output.
  std::int16_t LabelPrinting = 0;

  // The logbook viewer shows, and log printing prints, the DETAIL view (else QUICK).
  std::int16_t DetailView = 0;
  // The edit by callsign looks for the whole callsign (else the text anywhere in it).
  std::int16_t ExactCallMatch = 0;
  // Address labels: 0 QSL labels only, 1 address labels only, 2 both.
  std::int16_t AddressLabelsMode = 0;

  // The print job settings STARTPRINTJOB leaves for the rest of the job and the next one.
  std::int16_t paperCode = 1;    // 1 Letter, 9 A4, 20 envelope #10, 31 envelope C6, -3 roll labels
  std::int16_t orientation = 0;  // 1 landscape
  std::int16_t previewFlag = 0;
  std::int16_t endOption = 5;    // 4 with preview, 5 without
  // The first page number of the last log printout; footers show "of" and the page
  // count only when it is "1".
  std::string firstPageText;
  // Where the last job went: the PDF kept in the Output folder.
  std::string lastPdfPath;

  // The label box and the label job: the SWL callsign, the station filter and the last
  // answer to the number of labels.
  std::string swlCallsign;
  std::string stationFilter;
  std::string labelCountAnswer;
  // The QSOs the last multi-QSO label gathered.
  std::int32_t multiQsoCount = 0;
};
inline ToolsState tools;

// The values of the logbook search that the list formats, the edit by number and the
// label printing read.
struct SearchState {
  // The option "<F2> Search ALL available LOGBOOKS? " is on.
  std::int16_t SearchAllLogbooks = 0;
  // The matches are listed without waiting at page ends.
  std::int16_t SearchNoPause = 0;
  // Where the matches go: 0 logbook file, 1 screen, 2 printer, 3 QSL labels, 4 text
  // file, 5 ADIF file.
  std::int16_t SearchOutput = 0;
  // The option "<F5> Fill in empty logbook fields?" is on.
  std::int16_t FillEmptyFields = 0;
  // The output the last search chose (1 logbook file ... 6 ADIF file), offered first.
  std::int16_t lastOutputChoice = 2;
  // The row of the field list the last search's first field was picked on.
  std::int16_t firstFieldRow = 6;
  // The field number (1 to 27) of the search's first pair; 0 outside a search.
  std::int16_t QsoFieldNumber = 0;
  // The QSOs the ADIF export wrote since the search set it to 0.
  std::int32_t AdifExportCount = 0;
  // The QSOs it refused since then, by reason.
  adif::Refusals adifRefusals;
  // The fields of the QSOs it wrote whose values ADIF has no form for, for the closing box.
  adif::NotCarried adifNotCarried;
};
inline SearchState search;

}  // namespace zol::logtools

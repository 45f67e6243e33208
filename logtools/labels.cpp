// QSL, SWL and address labels through the print layer's label sheets, and the label box
// of the logging screen.
#include <cmath>
#include <optional>

#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logtools/labelprinter.h"
#include "logtools/keptslot.h"
#include "logtools/labels.h"
#include "logtools/labeltext.h"
#include "logtools/logtools.h"
#include "logtools/printjob.h"
#include "logtools/state.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "platform/codepage/codepage.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::logtools {

namespace {

using logbook::book;

std::string utf8(const std::string& oem) { return codepage::toUtf8(oem); }

int labelType() { return logtools::labelSettings.LabelStyle; }
bool singleLabelType(int type) { return type == 1 || type == 2 || (type >= 16 && type <= 18); }

enum class Layout { Qsl, Swl, Multi, Address };

double baseSize(Layout layout) {
  const int t = labelType();
  if (logtools::labelSettings.LandscapeLabels && (t == 1 || t == 2)) return 12;
  if (t == 4 || t == 5) return 12;
  if (t == 8) return 9;
  switch (layout) {
    case Layout::Qsl: return t >= 14 && t <= 18 ? 10 : 11;
    case Layout::Swl: return t == 14 ? 10 : 11;
    case Layout::Multi: return t == 14 || t == 21 ? 10 : 11;
    case Layout::Address: return t >= 14 && t <= 17 ? 10 : 11;
  }
  return 11;
}
double smallSize(double base) { return base > 11 ? base : base - 1; }

print::Font labelFont(bool bold, double size, std::uint32_t colour = 0) {
  return kitFont(TRIM(logtools::labelSettings.LastFont), bold ? 1 : 0, size, colour);
}

void printedBy(print::LabelWriter& labels, int linesUsed) {
  const int lines = labels.linesPerLabel(10);
  if (!logtools::labelSettings.WinZolOnLabels || lines < 6 || linesUsed >= lines) return;
  labels.writeLine(lines, labelPrintedByLine(), labelFont(false, 5));
}

}  // namespace

void QSLLABEL(print::LabelWriter& labels) {
  const QsoRecord& q = logbook::slotQso(logbook::fileSlot);
  const auto& s = logtools::labelSettings;
  const double base = baseSize(Layout::Qsl), small = smallSize(base);
  labels.writeLine(1, utf8(labelCallsignLine(q, "")), labelFont(true, base, static_cast<std::uint32_t>(s.LabelCallsignColor)));
  std::string mode = "  MODE: " + labelModeText(q.fullMode());
  if (labelSatellite(q)) mode = "  MODE: SAT/" + labelModeText(labelTrackWord(q, 1));
  labels.writeLine(2, utf8("ON: " + labelDateText(q) + mode), labelFont(false, small));
  labels.writeLine(3, utf8("UTC: " + labelTimeText(q) + "       MHz: " + labelFrequencyText(q.get(qso::frequency))),
                   labelFont(false, small));
  std::string report = "REPORT: " + PADRIGHT(q.get(qso::reportSent), 10);
  if (labelSatellite(q)) report += UCASE(labelTrackWord(q, 0));
  labels.writeLine(4, utf8(RTRIM(report)), labelFont(false, small));
  std::string comment = RTRIM(s.LabelComment);
  expandLabelMacros(comment, logbook::fileSlot);
  comment = TRIM(comment);
  labels.writeLine(5, utf8(comment),
                   labelFont(false, comment.size() > 30 ? small - 1 : small, static_cast<std::uint32_t>(s.LabelCommentColor)));
  printedBy(labels, 5);
}

void SWLLABEL(print::LabelWriter& labels) {
  auto& t = tools;
  if (TRIM(t.swlCallsign).empty()) return;
  const QsoRecord& q = logbook::slotQso(logbook::fileSlot);
  const auto& s = logtools::labelSettings;
  const double base = baseSize(Layout::Swl), small = smallSize(base);
  std::string spaced;
  for (char c : LEFT(PADRIGHT(t.swlCallsign, 15), 15)) {
    spaced += c;
    spaced += ' ';
  }
  labels.writeLine(1, utf8(RTRIM("To SWL:   " + spaced)), labelFont(true, base, static_cast<std::uint32_t>(s.LabelCallsignColor)));
  labels.writeLine(2, utf8("Confirming my QSO with: " + q.get(qso::callsign)), labelFont(false, small));
  labels.writeLine(3, utf8(labelDateText(q) + "  " + labelTimeText(q) + " UTC"), labelFont(false, small));
  labels.writeLine(4, utf8(labelFrequencyText(q.get(qso::frequency)) + " MHz  " + q.fullMode()), labelFont(false, small));
  std::string comment;
  if (s.KeepSwlCommentLine) {
    comment = RTRIM(s.SwlComment);
    expandLabelMacros(comment, logbook::fileSlot);
  }
  labels.writeLine(5, utf8(TRIM(comment)), labelFont(false, small, static_cast<std::uint32_t>(s.LabelCommentColor)));
  printedBy(labels, 5);
  t.swlCallsign.clear();
}

void ADDRESSLABEL(print::LabelWriter& labels) {
  const double base = baseSize(Layout::Address);
  int line = 1;
  // A line no callbook source wrote holds NUL characters: it prints blank.
  for (std::string text : lookup::result.addressLines) {
    std::erase(text, '\0');
    labels.writeLine(line++, utf8(RTRIM(text)), labelFont(false, base));
  }
}

void MULTIQSOLABEL(std::int32_t first, std::int16_t printType, print::LabelWriter& labels) {
  auto& t = tools;
  const QsoRecord keptFile = logbook::slotQso(logbook::fileSlot);
  // The gathering reads through the scratch slot, which may hold the QSO being logged (a
  // search or an edit keeps it there): it gets it back whatever the label becomes.
  const KeptSlot keepScratch(logbook::scratchSlot);
  const std::string call = PADRIGHT(keptFile.get(qso::callsign), 12);
  const int most = labelType() == 21 ? 8 : 3;
  const bool courier = IEQUALS(TRIM(logtools::labelSettings.LastFont), "Courier New");
  const std::string sep = courier ? " - " : "   ";
  std::vector<std::string> lines;
  std::vector<std::int32_t> gathered;
  std::string manager;
  t.multiQsoCount = 0;
  for (std::int32_t n = first; n <= book.QsoCount; ++n) {
    const auto& entry = book.CallIndex[static_cast<std::size_t>(n)];
    if (entry.callsign() != call.substr(0, 12) || entry.mark() == 'P') continue;
    logbook::READQSO(n);
    logbook::slotQso(logbook::scratchSlot) = logbook::slotQso(logbook::fileSlot);
    const QsoRecord& q = logbook::slotQso(logbook::scratchSlot);
    if (q.isDeleted()) continue;
    if (printType == 4 && UCASE(q.get(qso::qslSent)) != "P") continue;
    if (labelSatellite(q)) {
      t.multiQsoCount = 1;
      lines.clear();
      break;
    }
    if (t.multiQsoCount + 1 > most) break;
    ++t.multiQsoCount;
    if (TRIM(q.get(qso::qslVia)).size() >= 3) manager = TRIM(q.get(qso::qslVia));
    std::string freq = labelFrequencyText(q.get(qso::frequency));
    if (!courier) freq = PADRIGHT(freq, 9);
    lines.push_back(TRIM(labelDateText(q)) + "   " + labelTimeText(q) + sep + freq + sep + LEFT(q.get(qso::reportSent), 3) + sep +
                    labelModeText(q.fullMode()));
    gathered.push_back(n);
  }
  logbook::slotQso(logbook::fileSlot) = keptFile;
  if (t.multiQsoCount <= 1) return;
  // Only the QSOs this label shows are done: those gathered before a satellite QSO ended
  // the gathering get labels of their own.
  for (std::int32_t n : gathered) book.CallIndex[static_cast<std::size_t>(n)].setMark('P');
  const auto& s = logtools::labelSettings;
  const double base = baseSize(Layout::Multi);
  labels.writeLine(1, utf8(labelCallsignLine(keptFile, manager)), labelFont(true, base, static_cast<std::uint32_t>(s.LabelCallsignColor)));
  labels.writeLine(2, courier ? "QSO DATE    UTC -   MHz  -  RST - MODE" : "QSO DATE      UTC     MHz         RST   MODE",
                   labelFont(true, base - 3));
  int line = 3;
  for (const std::string& l : lines) labels.writeLine(line++, utf8(l), labelFont(false, base - 3));
  std::string comment = RTRIM(s.LabelComment);
  expandLabelMacros(comment, logbook::scratchSlot);
  labels.writeLine(line++, utf8(TRIM(comment)), labelFont(false, base - 2, static_cast<std::uint32_t>(s.LabelCommentColor)));
  if (labels.linesPerLabel(10) >= t.multiQsoCount + 4) printedBy(labels, line - 1);
}

// ---- the comment line and the skip question ----

void CHOOSEQSLCOMMENT(std::int16_t) {
  auto& s = shell::settings;
  auto& loop = shell::loop;
  if (logtools::labelSettings.KeepCommentLine) {
    logtools::labelSettings.LabelComment = PADRIGHT(GETINI(s.SettingsPath, "Labels", "comment", RTRIM(logtools::labelSettings.LabelComment)), 34);
    return;
  }
  auto keyOf = [](int entry) {
    return entry == 1 ? std::string("comment") : "comment" + std::string(entry < 10 ? "0" : "") + std::to_string(entry);
  };
  std::vector<int> entries;
  std::vector<std::string> items;
  for (int entry = 0; entry <= 50; ++entry) {
    std::string text = TRIM(GETINI(s.SettingsPath, "Labels", keyOf(entry), ""));
    if (entry == 1 && text.empty()) text = "%K  73 de " + TRIM(s.MyCall);
    if (entry == 0 && text.empty()) text = "[ADD A NEW COMMENT TO LIST]";
    if (text.empty()) continue;
    entries.push_back(entry);
    items.push_back(text);
  }
  const int choice = prompt::choose("Select QSL COMMENT line to use or edit (macros OK)", " QSL COMMENT LINE", items);
  // The list gives the position of the entry chosen from 1, 0 when it was cancelled.
  if (choice < 1 || choice > static_cast<int>(items.size())) {
    loop.cancelFlag = -1;
    return;
  }
  int entry = entries[static_cast<std::size_t>(choice - 1)];
  const std::string start = entry == 0 ? std::string() : items[static_cast<std::size_t>(choice - 1)];
  const std::optional<std::string> edited =
      prompt::input(" Win-ZOL* QSL Label COMMENT Line", "COMMENT for bottom line of label:", start);
  if (!edited) {
    loop.cancelFlag = -1;
    return;
  }
  if (entry == 0) {
    entry = 2;
    while (entry < 50 && !TRIM(GETINI(s.SettingsPath, "Labels", keyOf(entry), "")).empty()) ++entry;
  }
  logtools::labelSettings.LabelComment = PADRIGHT(LEFT(*edited, 34), 34);
  if (!storeSetting(s.SettingsPath, "Labels", keyOf(entry), RTRIM(logtools::labelSettings.LabelComment)))
    prompt::error("The comment could not be stored in " + s.SettingsPath + ".");
}

void ASKSKIPLABELS(std::int32_t& count) {
  if (singleLabelType(labelType())) {
    count = 1;
    return;
  }
  const std::optional<std::string> answer =
      prompt::input(" Label Print - Skip over any labels?", " SKIP number of labels (numbered vertically):", "0");
  if (!answer) {
    shell::loop.cancelFlag = -1;
    return;
  }
  count = 1 + std::max(0, static_cast<int>(VAL(*answer)));
}

namespace {

void clearLabelMarks(std::int32_t first) {
  for (std::int32_t n = std::max<std::int32_t>(first, 1); n <= book.QsoCount; ++n)
    if (book.CallIndex[static_cast<std::size_t>(n)].mark() == 'P') book.CallIndex[static_cast<std::size_t>(n)].setMark(' ');
}

bool escWaitingForLabels() { return shell::READKEYNOWAIT() == "\x1b"; }

// Rounds half to the even whole number.
std::int32_t roundEven(double value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

}  // namespace

void PRINTLABELS(std::int16_t printType) {
  auto& loop = shell::loop;
  auto& t = tools;
  const auto& s = logtools::labelSettings;
  const std::int16_t keptState = loop.ScreenState;
  loop.ScreenState = shell::SCREEN_LABEL_PRINT;
  struct RestoreState {
    std::int16_t state;
    ~RestoreState() { shell::loop.ScreenState = state; }
  } restore{keptState};
  if (printType != 6 && printType != 7 && printType != 1006 && printType != 1007) {
    // The refresh leaves the logbook's last QSO in the file slot, where the label box
    // keeps the QSO being logged: the job of its station's QSOs gives it back.
    const KeptSlot box(logbook::fileSlot);
    if (!logbook::LOADLOGBOOK()) return;
  }
  if (printType > 999) {
    printOnLabelPrinter(printType);
    return;
  }

  const int type = labelType();
  const print::LabelSheet sheet = labelSheetOf(type);
  const std::string labelName = s.LandscapeLabels && type == 1 ? std::string("Seiko") : sheet.name;

  // Only the job's own boxes cancel it, not one left cancelled before it (the label box's
  // look-up whose login was cancelled).
  loop.cancelFlag = 0;
  std::int32_t skip = 1;
  ASKSKIPLABELS(skip);
  if (loop.cancelFlag) printType = 0;

  std::int32_t first = 1, last = book.QsoCount;
  std::string firstDate, lastDate;
  std::int32_t copies = 1;
  if (!loop.cancelFlag) {
    if (printType == 2) shell::ASKQSORANGE(first, last);
    if (printType == 3) shell::ASKDATERANGE(firstDate, lastDate);
    if (printType == 6) last = 0;
    if (printType == 7) {
      first = last = 1;
      if (t.AddressLabelsMode != 0) {
        const std::optional<std::string> answer = prompt::input(" Win-ZOL* Label Print - How many labels?",
                                                                "Number of labels to print:",
                                                                t.labelCountAnswer.empty() ? "1" : t.labelCountAnswer);
        if (!answer)
          loop.cancelFlag = -1;
        else
          t.labelCountAnswer = TRIM(*answer);
        copies = std::max(1, static_cast<int>(VAL(t.labelCountAnswer)));
      }
    }
  }
  firstDate = TRIM(firstDate);
  lastDate = TRIM(lastDate);
  if (t.AddressLabelsMode != 1 && !loop.cancelFlag && printType != 6) CHOOSEQSLCOMMENT(printType);

  if (!loop.cancelFlag) {
    shell::TIMEROFF();
    std::string error;
    auto job = STARTPRINTJOB("Win-ZOL Label Printing " + labelName, &error);
    if (!job) {
      // A job that cannot start says why, and nothing is marked as sent.
      prompt::error("The labels could not be printed:\\n" + error);
      loop.cancelFlag = -1;
    } else if (std::string undefined; !labelSheetDefined(type, &undefined)) {
      // Labels laid out for another sheet than the one chosen would be lost: the job ends
      // empty, nothing reaches the printer and nothing is marked as sent.
      prompt::error("Error initializing " + programFolder() + "DDOCML.INI Type: " + labelNameOf(type) + "\\n" +
                    undefined);
      loop.cancelFlag = -1;
    } else {
      print::LabelWriter labels(job->document, sheet);
      job->document.setFont(printerFont(0, 10));
      if (!sheet.single()) labels.select(skip);
      // Each label goes on the next free label; a layout that drew nothing leaves it free.
      bool advance = false;
      auto place = [&](auto&& draw) {
        if (advance) labels.next();
        advance = false;
        const int before = labels.labelsUsed();
        draw();
        advance = labels.labelsUsed() > before;
      };
      if (printType == 6) place([&] { SWLLABEL(labels); });
      if (printType == 5) {
        double perTest = sheet.perSheet() - 1;
        if (t.AddressLabelsMode > 0) perTest /= 2;
        last = std::max(1, roundEven(perTest));
      }
      bool cancelled = false;
      // The abort check: Esc ends the job; the labels placed so far are printed.
      auto aborted = [&] {
        if (!cancelled && escWaitingForLabels()) {
          loop.cancelFlag = -1;
          cancelled = true;
        }
        return cancelled;
      };
      std::int16_t barFirst = -1;
      const bool multi = s.MultiQsoLabels && t.swlCallsign.empty() && t.AddressLabelsMode != 1;
      for (std::int32_t n = first; n <= last && !cancelled; ++n) {
        const auto& entry = [&]() -> const logbook::CallIndexEntry* {
          return n >= 1 && n <= book.QsoCount ? &book.CallIndex[static_cast<std::size_t>(n)] : nullptr;
        };
        if (printType != 7) {
          if (book.QsoCount > 0) {
            logbook::READQSO(std::min(n, book.QsoCount));
          } else {
            QsoRecord sample;
            sample.set(qso::callsign, "N0CALL/TEST");
            sample.set(qso::qsoDate, "19950503");
            sample.set(qso::timeOn, "0123");
            sample.setFullMode("CW");
            sample.set(qso::reportSent, "599");
            logbook::slotQso(logbook::fileSlot) = sample;
          }
        }
        const QsoRecord& q = logbook::slotQso(logbook::fileSlot);
        bool take = true;
        if (printType == 3) take = q.get(qso::qsoDate) >= firstDate && q.get(qso::qsoDate) <= lastDate;
        if (printType == 4) take = UCASE(q.get(qso::qslSent)) == "P";
        // The label box's QSO is not one of the logbook's numbers: it is always taken.
        if (printType != 7 && (q.isDeleted() || (entry() && entry()->mark() == '*'))) take = false;
        if (n % 50 == 0) BARGRAPH(last, n, "Printing labels...", barFirst);
        bool qslDone = !take || t.AddressLabelsMode == 1;
        bool deferredMulti = false;
        if (take && printType != 7 && multi) {
          if (entry() && entry()->mark() == 'P') {
            // On an earlier multi-QSO label, whose QSO had the station's address label.
            qslDone = true;
            take = false;
          } else if (!s.AddressLabelFirst) {
            place([&] { MULTIQSOLABEL(n, printType, labels); });
            if (t.multiQsoCount > 1) qslDone = true;
          } else {
            deferredMulti = true;
          }
        }
        auto qslLabel = [&] {
          place([&] { QSLLABEL(labels); });
          if (printType != 7 && entry()) book.CallIndex[static_cast<std::size_t>(n)].setMark('P');
          const std::int32_t edited = shell::qsoEdit.editQsoNumber;
          if (printType == 7 && shell::qsoEdit.editingLoggedQso() && edited >= 1 && edited <= book.QsoCount)
            book.CallIndex[static_cast<std::size_t>(edited)].setMark('P');
        };
        if (!s.AddressLabelFirst && !qslDone) {
          qslLabel();
          qslDone = true;
        }
        if (aborted()) break;
        if (t.AddressLabelsMode > 0 && take && printType != 5) {
          if (printType != 7) {
            const std::string via = labelQslManager(q);
            const bool manager = !via.empty();
            lookup::state.lookupCall = PADRIGHT(manager ? via : q.get(qso::callsign), 12);
            lookup::state.labelMode = true;
            lookup::state.labelBatch = true;
            lookup::state.qslManagerCall = manager;
            lookup::lookUpWithinJob();
            lookup::state.labelMode = false;
            lookup::state.labelBatch = false;
            lookup::state.qslManagerCall = false;
          }
          if (printType == 7 || lookup::result.found)
            for (std::int32_t c = 0; c < (printType == 7 ? copies : 1); ++c) place([&] { ADDRESSLABEL(labels); });
        }
        if (printType == 5 && t.AddressLabelsMode > 0 && take) {
          place([&] {
            int line = 1;
            for (const std::string& text : LABEL_SAMPLE_ADDRESS) labels.writeLine(line++, text, labelFont(false, baseSize(Layout::Address)));
          });
        }
        if (s.AddressLabelFirst) {
          if (deferredMulti) {
            place([&] { MULTIQSOLABEL(n, printType, labels); });
            if (t.multiQsoCount > 1) qslDone = true;
          }
          if (!qslDone) qslLabel();
          if (aborted()) break;
        }
      }
      BARGRAPHHIDE();
      // An aborted job prints the labels it placed. One that placed none (no QSO waiting
      // for its card) sends no empty sheet to the printer, and nothing is updated.
      const bool none = labels.labelsUsed() == 0;
      if (none && !cancelled) prompt::error("Nothing to print!");
      if (!ENDPRINTJOB(*job, none) || none) loop.cancelFlag = -1;  // told; no update for a job that did not print
    }
    shell::TIMERON();
  }
  if (loop.cancelFlag) {
    loop.cancelFlag = 0;
    clearLabelMarks(first);
    return;
  }
  UPDATEQSLSENT(first, printType);
}

// ---- the label box of the logging screen ----

void LABELFORCALL() {
  auto& loop = shell::loop;
  auto& t = tools;
  auto& res = lookup::result;
  const auto& s = logtools::labelSettings;
  const int main = shell::colours.mainColor, box = shell::colours.boxColor;
  lookup::state.labelMode = true;
  // The identification that comes with the look-up fills the QSO only: nothing of it is
  // drawn over the box, no entity is asked for and the QSO's position stays.
  lookup::callbook.SuppressGridPosition = true;
  // The rig poll and the tick stay off while the box is up, so that nothing is drawn over
  // it; a box shown meanwhile gives the tick back, so the hold-off is set at each round.
  const std::int32_t keptPolling = loop.rigOffScreen;
  loop.rigOffScreen = -1;
  loop.tickHoldOff = 999999;
  loop.cancelFlag = 0;
  t.stationFilter.clear();
  // With a dedicated label printer the box is two rows longer to name it.
  const std::string dedicated = UCASE(TRIM(s.DedicatedLabelPrinter));
  const int lastRow = dedicated.empty() ? 20 : 22;
  BOX("LABELS", 16, 65, 3, lastRow, box, main);
  // Each question of the box gives the tick back when it closes: what the tick draws
  // (the band-plan field on row 14) stays off the box and its shadow all the same.
  const shell::BoxKeptFromTick kept(3, 16, lastRow + 1, 67);
  FILLIT(17, 64, 4, lastRow - 1, main);
  MHPRNTNT(" Stand by... searching ", 5, 30, main);

  QsoRecord& q = logbook::slotQso(logbook::fileSlot);
  const std::string savedCall = q.get(qso::callsign);
  const bool manager = !labelQslManager(q).empty();
  std::string lookupCall = manager ? LEFT(PADRIGHT(q.get(qso::qslVia), 12), 12) : PADRIGHT(savedCall, 12);
  // The manager whose address the box holds stays named above it.
  auto showManager = [&] {
    if (!manager) return;
    MHPRNTNT(" QSL Mgr: ", 4, 26, main);
    if (!lookup::callbook.AddressLabelCallsign) MHPRNTNT(TRIM(lookupCall) + " ", 4, 36, main);
  };
  showManager();
  lookup::state.lookupCall = lookupCall;
  lookup::state.qslManagerCall = manager;
  lookup::CALLLOOKUP();
  lookup::state.qslManagerCall = false;
  if (lookup::callbook.AddressLabelCallsign) {
    std::string first = res.addressLines[0];
    std::erase(first, '\0');
    if (TRIM(first) != TRIM(lookupCall))
      res.addressLines[0] = LEFT(PADRIGHT(TRIM(first).empty() ? TRIM(lookupCall) : TRIM(first) + ", " + TRIM(lookupCall), 35), 35);
  }
  for (std::string& line : res.addressLines) {
    std::erase(line, '\0');  // a line no callbook source wrote
    line = LEFT(PADRIGHT(line, 35), 35);
  }

  // The offer names the QSO's label once it has a report sent; F2 and F3 need only the
  // callsign.
  const bool canQsl = TRIM(savedCall).size() > 1 && !TRIM(q.get(qso::reportSent)).empty();
  // With a dedicated label printer the operator says whether the labels go to it.
  auto onDedicated = [&](const std::string& question) {
    if (dedicated.empty()) return false;
    std::int16_t ownCancel = 0, yes = 0;
    prompt::answer(question + dedicated, mb::YESNOCANCEL, mb::ICONQUESTION, ownCancel, yes);
    return yes != 0;
  };
  bool leave = false;
  while (!leave && !loop.quitFlag) {
    loop.tickHoldOff = 999999;
    FILLIT(17, 64, 4, lastRow - 1, main);
    showManager();
    for (int i = 0; i < 5; ++i) MHPRNTNT(" " + res.addressLines[static_cast<std::size_t>(i)] + " ", 5 + i, 23, box);
    if (canQsl) {
      MHPRNTNT("<F2> PRINT QSL LABEL FOR " + TRIM(savedCall), 14, 25, main);
      MHPRNTNT("<F3> PRINT LABEL FOR -SWL-", 16, 25, main);
    } else {
      MHPRNTNT("(No QSL LABEL info in logbook yet)", 14, 25, main);
    }
    MHPRNTNT("<ESC> CANCEL", 18, 25, main);
    if (!dedicated.empty()) MHPRNTNT(LEFT("(" + dedicated + " label printer available)", 38), 20, 25, main);

    // The five lines, one after the other, until a function key or Esc. They are one
    // block: Copy takes the five lines joined by CR LF, Cut blanks them, a pasted address
    // fills them line by line, and a right click opens no popup of the logging screen.
    int row = 5;
    int code = 0;
    std::string text;  // the line being edited
    const auto lineAt = [&](int r) { return r == row ? LEFT(PADRIGHT(text, 35), 35) : res.addressLines[static_cast<std::size_t>(r - 5)]; };
    const shell::LineBlockEdit block({[&] {
                                        std::string all = lineAt(5);
                                        for (int r = 6; r <= 9; ++r) all += "\r\n" + lineAt(r);
                                        return all;
                                      },
                                      [&] {
                                        for (std::string& line : res.addressLines) line.assign(35, ' ');
                                        text.assign(text.size(), ' ');
                                        for (int r = 5; r <= 9; ++r) MHPRNTNT(std::string(35, ' '), r, 24, box);
                                      },
                                      true});
    for (;;) {
      const bool third = !TRIM(res.addressLines[2]).empty();
      MHPRNTNT(PADRIGHT(third ? "<F1> PRINT ADDRESS LABEL(S)" : "(Enter address, 3-5 lines of text)", 36), 12, 25, main);
      text = res.addressLines[static_cast<std::size_t>(row - 5)];
      shell::editor.ActionCode = row;
      shell::EDITFIELD(row, 24, text);
      res.addressLines[static_cast<std::size_t>(row - 5)] = LEFT(PADRIGHT(text, 35), 35);
      if (loop.quitFlag) break;
      const int key = shell::fieldEnd().key;
      // Esc or any function key (F1 to F12) ends the editing.
      if (key == shell::exitcode::ESC || (key >= shell::exitcode::F12 && key <= shell::exitcode::fKey(1) && key % 100 == 0)) {
        code = key;
        break;
      }
      const int next = shell::editor.ActionCode;
      // A pasted address with more lines than the label has ends at its last line.
      if (next > 9 && shell::editor.pasteContinues) shell::LineBlockEdit::endPaste();
      row = next < 5 || next > 9 ? 5 : next;
    }
    if (loop.quitFlag) break;
    if (code == shell::exitcode::ESC) break;
    if (code == shell::exitcode::fKey(1) && !TRIM(res.addressLines[2]).empty()) {
      t.swlCallsign.clear();
      t.AddressLabelsMode = 1;
      PRINTLABELS(onDedicated("Print label(s) using dedicated label printer ") ? 1007 : 7);
      leave = true;
    } else if (code == shell::exitcode::fKey(3) && !TRIM(savedCall).empty()) {
      MHPRNTNT("  Enter the SWL's CALL:              ", 19, 26, main);
      std::string swl = PADRIGHT(t.swlCallsign, 12);
      shell::editor.editUpperCase = true;
      shell::editor.ActionCode = 19;
      shell::EDITFIELD(19, 51, swl);
      t.swlCallsign = UCASE(TRIM(swl));
      t.AddressLabelsMode = 0;
      if (shell::fieldEnd().key != shell::exitcode::ESC && !t.swlCallsign.empty())
        PRINTLABELS(onDedicated("Print label using dedicated label printer ") ? 1006 : 6);
      t.swlCallsign.clear();
      leave = true;
    } else if (code == shell::exitcode::fKey(2) && !TRIM(savedCall).empty()) {
      t.swlCallsign.clear();
      t.AddressLabelsMode = 0;
      bool go = true;
      if (lookup::addressLabelSource()) {
        const Answer a = prompt::ask(" Print ADDRESS labels too", mb::YESNOCANCEL, mb::ICONQUESTION);
        if (a == Answer::Cancel) go = false;
        if (a == Answer::Yes) t.AddressLabelsMode = 2;
      }
      std::int16_t printType = 7;
      if (go && onDedicated("Print label(s) using dedicated label printer ")) {
        printType = 1007;
        // The dedicated printer can instead take every QSO of the station still waiting
        // for a card.
        const std::string call = UCASE(TRIM(savedCall));
        if (t.AddressLabelsMode == 0 &&
            prompt::ask("Using the " + dedicated + ",\\nrather print ALL QSOs for " + call + "\\nhaving QSL SENT = P",
                        mb::YESNOCANCEL, mb::ICONQUESTION) == Answer::Yes) {
          t.stationFilter = call;
          printType = 1004;
        }
      }
      if (go) PRINTLABELS(printType);
      t.stationFilter.clear();
      leave = true;
    }
  }
  q.set(qso::callsign, savedCall);
  MHPRNTNT(" Stand by... ", 4, 30, main);
  if (manager) {
    lookup::state.lookupCall = PADRIGHT(savedCall, 12);
    lookup::CALLLOOKUP();
  }
  loop.cancelFlag = 0;
  loop.tickHoldOff = 0;
  loop.rigOffScreen = keptPolling;
  lookup::callbook.SuppressGridPosition = false;
  lookup::state.labelMode = false;
}

}  // namespace zol::logtools

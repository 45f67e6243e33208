// The contest set-up editor: the definition in use with its options on the left and the
// points per QSO of the 18 contest bands on the right; the chooser of the definition
// files; the list of the multiplier tables; and the Sweepstakes exchange form of the
// logging screen.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "contest/contest_internal.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/fieldend.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::contest {

namespace {

const std::string SEPARATOR = " \x10";
constexpr int FIRST_POINTS_FIELD = 15;
constexpr int LAST_POINTS_FIELD = 68;

std::string yesNo(bool flag) { return flag ? "Y" : "N"; }

// A points value as the grid shows it: a blank for the sign of a value that is not negative.
std::string pointsShown(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  const std::string text = buffer;
  return text[0] == '-' ? text : " " + text;
}

// Bonus points as a whole number of at least two digits, the sign in front ("03", "-03",
// "150").
std::string twoDigitPoints(float value) {
  const long points = std::lround(value);
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%s%02ld", points < 0 ? "-" : "", points < 0 ? -points : points);
  return buffer;
}

float pointsOf(const std::string& text) {
  const double v = VAL(text);
  return std::isfinite(v) && std::fabs(v) <= 1e6 ? static_cast<float>(v) : 0.0f;
}

std::int16_t smallNumber(const std::string& text) {
  const double v = VAL(text);
  return std::isfinite(v) ? static_cast<std::int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0)) : 0;
}

// Where an option field stands, and how wide its text is edited.
struct OptionField {
  int row, column;
  std::size_t width;
};

OptionField optionField(int field) {
  switch (field) {
    case 1: return {7, 19, 35};
    case 2: return {10, 31, 3};
    case 3: return {12, 47, 1};
    case 4: return {13, 51, 1};
    case 5: return {15, 31, 10};
    case 6: return {16, 45, 1};
    case 7: return {18, 39, 10};
    case 8: return {19, 36, 18};
    case 9: return {21, 24, 30};
    case 10: return {23, 51, 1};
    case 11: return {25, 8, 2};
    case 12: return {25, 48, 6};
    case 13: return {26, 8, 2};
    default: return {26, 48, 6};
  }
}

// The points cell of a field: its band, its table and its column.
struct PointsCell {
  int band;
  BandPoints* table;
  int column;
};

PointsCell pointsCell(int field) {
  const int k = (field - FIRST_POINTS_FIELD) % 3;
  const int band = (field - k - 12) / 3;
  ContestDefinition& d = definition;
  if (k == 0) return {band, &d.cwPoints, 65};
  if (k == 1) return {band, &d.digiPoints, 71};
  return {band, &d.phonePoints, 77};
}

class SetupEditor {
 public:
  void run();

 private:
  void shapeSweepstakesTemplates();
  void draw();
  void drawOptionLines();
  std::string optionText(int field) const;
  void editOption(int field);
  void editPoints(int field);
  void noteBox();

  bool newSetup_ = false;
  bool redraw_ = true;
  bool reload_ = true;
  bool lastWasPoints_ = false;
};

void SetupEditor::shapeSweepstakesTemplates() {
  ContestDefinition& d = definition;
  if (d.DefaultRcvdExchange.size() < 9) d.DefaultRcvdExchange = std::string(9, ' ');
  d.DefaultRcvdExchange[4] = '-';
  d.DefaultRcvdExchange[6] = '-';
  if (d.DefaultSentExchange.size() < 8) d.DefaultSentExchange = PADRIGHT(d.DefaultSentExchange, 8);
  d.DefaultSentExchange[1] = '-';
  d.DefaultSentExchange[4] = '-';
}

std::string SetupEditor::optionText(int field) const {
  const ContestDefinition& d = definition;
  switch (field) {
    case 1: return d.ContestName;
    case 2: return NUMTEXT(static_cast<std::int64_t>(d.qsosPerPage));
    case 3: return yesNo(d.separateBandModeDupes != 0);
    case 4: return yesNo(multipliers.MultPerBandMode != 0);
    case 5: return d.DefaultSentExchange;
    case 6: return yesNo(multipliers.NextSerial != 0);
    case 7: return d.DefaultRcvdExchange;
    case 8: return d.multiplierField;
    case 9: return d.multiplierTables;
    case 10: return yesNo(d.RcvdExchangeFirst == 0);
    case 11: return twoDigitPoints(d.bonusPoints1);
    case 12: return d.bonusPrefix1;
    case 13: return twoDigitPoints(d.bonusPoints2);
    default: return d.bonusPrefix2;
  }
}

void SetupEditor::drawOptionLines() {
  const int colour = shell::colours.mainColor;
  const auto at = [&](int line, const std::string& text) { MHPRNTNT(text, 9 + line, 4, colour); };
  at(1, "Number of QSO's PER PAGE " + SEPARATOR + optionText(2));
  at(3, "Keep Separate BAND/MODE DUPE SHEETS (Y/N)? " + optionText(3));
  at(4, "Keep Separate MULTIPLIERS for each BAND (Y/N)? " + optionText(4));
  at(6, "REPORT for SENT exchange " + SEPARATOR + optionText(5));
  at(7, "SERIAL NUMBER as part of exchange (Y/N)? " + optionText(6));
  at(9, "Default REPORT for RCVD exchange " + SEPARATOR + optionText(7));
  at(10, "MULTIPLIER FIELD, if required " + SEPARATOR + optionText(8));
  at(12, "MULTIPLIER TABLES " + SEPARATOR + optionText(9));
  at(14, "Show REPORT RCVD below MULTIPLIER field (Y/N)? " + optionText(10));
  at(16, "ADD " + optionText(11) + " POINTS for QSOs with country prefix: " + optionText(12));
  at(17, "ADD " + optionText(13) + " POINTS for QSOs with country prefix: " + optionText(14));
}

void SetupEditor::draw() {
  const shell::Colours& c = shell::colours;
  const ContestDefinition& d = definition;
  CONTESTHEADER(0);
  BOX("", 1, 54, 6, 27, c.mainColor, 0);
  MHPRNTNT("CONTEST NAME " + SEPARATOR + d.ContestName, 7, 4, c.mainColor);
  MHPRNTNT("\xC3" + std::string(52, '\xC4') + "\xB4", 8, 1, c.mainColor);
  drawOptionLines();

  BOX("", 55, 80, 6, 27, c.boxColor, 0);
  MHPRNTNT(std::string(5, '\xC4') + "POINTS PER QSO" + std::string(5, '\xC4'), 6, 56, c.boxColor);
  // The heading stays inside the frame: its words stand where the values below them do.
  MHPRNTNT("Band     CW  Digi  Phone", 7, 56, c.boxColor);
  for (int b = 1; b <= CONTEST_BANDS; ++b) {
    const std::size_t i = static_cast<std::size_t>(b);
    std::string label = d.contestBandNames[i];
    if (b == 1) label += " Mtr";
    if (b == 10) label += " MHz";
    if (b == CONTEST_BANDS) label += "+";
    const int row = 8 + b;
    MHPRNTNT(label, row, 56, c.boxColor);
    MHPRNTNT(pointsShown(d.cwPoints[i]), row, 64, c.boxColor);
    MHPRNTNT(pointsShown(d.digiPoints[i]), row, 70, c.boxColor);
    MHPRNTNT(pointsShown(d.phonePoints[i]), row, 76, c.boxColor);
  }

  FILLIT(20, 55, 29, 35, c.boxColor);
  MHPRNTNT("<F1>  Select ANOTHER Contest", 30, 22, c.boxColor);
  MHPRNTNT("<F2>  Make a NEW Contest Setup", 31, 22, c.boxColor);
  MHPRNTNT("<F3>  CABRILLO Entry Information", 32, 22, c.boxColor);
  MHPRNTNT("<Esc> EXIT Menu and SAVE Setup", 34, 22, c.boxColor);
}

void SetupEditor::noteBox() {
  const int colour = shell::colours.boxColor;
  BOX("", 1, 80, 28, 36, colour, 0);
  MHPRNTNT("NOTE:  Many contests have different multipliers", 30, 18, colour);
  MHPRNTNT("to be used, depending on your station location.", 31, 18, colour);
  MHPRNTNT("Please check the contest rules from the sponsor", 32, 18, colour);
  MHPRNTNT("to determine which multipliers YOU need to use.", 33, 18, colour);
}

void SetupEditor::editOption(int field) {
  ContestDefinition& d = definition;
  shell::EditorState& ed = shell::editor;
  if (field == 8) noteBox();
  if (field == 9) SHOWMULTTABLES();
  OptionField place = optionField(field);
  // A bonus prefix stands behind its points, which take a third character when negative;
  // it keeps to the left box all the same.
  const bool bonusPrefix = field == 12 || field == 14;
  if (bonusPrefix) {
    const int shift = static_cast<int>(optionText(field - 1).size()) - 2;
    place.column += shift;
    place.width = static_cast<std::size_t>(std::max(1, static_cast<int>(place.width) - shift));
  }
  std::string text = PADRIGHT(optionText(field), std::max(place.width, optionText(field).size()));
  ed.ActionCode = field;
  ed.editTypeOverMarks = field == 5 && text.find('?') != std::string::npos;
  ed.editHighlight = true;
  ed.editUpperCase = field == 3 || field == 4 || field == 6 || field == 8 || field == 9 || field == 10 ||
                     field == 12 || field == 14;
  shell::EDITFIELD(place.row, place.column, text);
  ed.editHighlight = false;
  if (bonusPrefix) MHPRNTNT("\xB3", place.row, 54, shell::colours.mainColor);
  const std::string upper = UCASE(TRIM(text));
  switch (field) {
    case 1:
      std::replace(text.begin(), text.end(), ',', '.');
      d.ContestName = RTRIM(text);
      break;
    case 2: d.qsosPerPage = smallNumber(text); break;
    case 3: d.separateBandModeDupes = FLAG(upper != "N"); break;
    case 4: multipliers.MultPerBandMode = FLAG(upper != "N"); break;
    case 5: d.DefaultSentExchange = RTRIM(text); break;
    case 6: multipliers.NextSerial = upper == "N" ? 0 : TRUE_FLAG; break;
    case 7:
      d.DefaultRcvdExchange = RTRIM(text);
      redraw_ = true;
      break;
    case 8:
      d.multiplierField = upper;
      if (d.multiplierField.empty()) d.RcvdExchangeFirst = 0;
      redraw_ = true;
      break;
    case 9:
      d.multiplierTables = upper;
      std::erase(d.multiplierTables, ' ');
      redraw_ = true;
      break;
    case 10: d.RcvdExchangeFirst = FLAG(upper == "N" && !d.multiplierField.empty()); break;
    case 11: d.bonusPoints1 = pointsOf(text); break;
    case 12: d.bonusPrefix1 = upper; break;
    case 13: d.bonusPoints2 = pointsOf(text); break;
    default: d.bonusPrefix2 = upper; break;
  }
  deriveDefinitionFlags();
  if (!redraw_) drawOptionLines();
}

void SetupEditor::editPoints(int field) {
  shell::EditorState& ed = shell::editor;
  const PointsCell cell = pointsCell(field);
  float& value = (*cell.table)[static_cast<std::size_t>(cell.band)];
  std::string text = PADRIGHT(LTRIM(pointsShown(value)), 4);
  const int row = 8 + cell.band;
  ed.ActionCode = field;
  ed.editHighlight = false;
  shell::EDITFIELD(row, cell.column, text);
  value = pointsOf(text);
  MHPRNTNT(pointsShown(value) + "  ", row, cell.column - 1, shell::colours.boxColor);
}

void SetupEditor::run() {
  namespace ex = shell::exitcode;
  shell::EditorState& ed = shell::editor;
  shell::TIMEROFF();
  // Each field takes no more than its width, also when the editor comes before the logging
  // screen has set up its fields (a start with /C, which leaves whole-line fields on).
  ed.editWholeLine = false;
  while (true) {
    if (shell::loop.quitFlag) return;
    ConsoleSleep(25);
    // A move below the lowest field stays on it: the name (field 1) is edited only in a
    // new set-up.
    const int lowest = newSetup_ ? 1 : 2;
    if (const shell::FieldEnd moved = shell::fieldEnd();
        (moved.key == ex::STAY || moved.key == ex::NEXT || moved.key == ex::PREVIOUS) && moved.field + moved.key < lowest)
      ed.ActionCode = lowest;
    if (redraw_) {
      redraw_ = false;
      if (reload_) {
        reload_ = false;
        if (MHFILEEXISTS(definition.DefinitionPath)) readContestDefinition(fs::resolve(definition.DefinitionPath));
      }
      if (definition.sweepstakes) shapeSweepstakesTemplates();
      if (newSetup_) definition.ContestName.clear();
      draw();
      if (newSetup_) {
        newSetup_ = false;
        MHPRNTNT("      NEW contest file " + FILENAMEONLY(definition.DefinitionPath), 31, 22,
                 shell::colours.boxColor);
      }
    }
    const shell::FieldEnd end = shell::fieldEnd();
    switch (end.key) {
      case ex::STAY:
      case ex::NEXT:
      case ex::PREVIOUS: {
        const int field = end.field + end.key;
        if (field >= 1 && field <= 14) lastWasPoints_ = false;
        else if (field < 100) lastWasPoints_ = true;
        if (field >= 1 && field <= 14) editOption(field);
        else if (field >= FIRST_POINTS_FIELD && field <= LAST_POINTS_FIELD) editPoints(field);
        else ed.ActionCode = 1;
        break;
      }
      case ex::ESC:
      case ex::REDRAW: {
        if (lastWasPoints_) {
          ed.ActionCode = 1;
          continue;
        }
        const std::string name = TRIM(definition.ContestName).empty() ? std::string("(NO NAME)") : definition.ContestName;
        // The operator came here to run a contest: Enter takes the set-up (a No would switch
        // contest mode off and drop what was chosen).
        const Answer a = prompt::ask(" Use and save contest setup for " + name, mb::YESNOCANCEL, mb::ICONQUESTION, true);
        if (a == Answer::Yes && holds(definition.DefaultSentExchange, "?")) {
          // A shipped set-up marks with "?" the part of the sent exchange that only the
          // operator knows: a log sent with it would be refused.
          prompt::message("The SENT exchange  " + definition.DefaultSentExchange +
                              "  is not complete.\\n\\n"
                              "Put your own part of it where the ? marks stand: your state or\\n"
                              "province, power, grid square, or precedence, check and section,\\n"
                              "as the rules of the contest ask.",
                          mb::OK | mb::ICONINFORMATION, "Win-ZOL* Contest Setup");
          ed.ActionCode = 5;
          ed.editStartAt = static_cast<int>(definition.DefaultSentExchange.find('?')) + 1;  // typed over the marks
          continue;
        }
        if (a == Answer::Yes) {
          (void)SAVECONTESTDEF();  // a failed write was told; the set-up stays in use for this run
          shell::TIMERON();
          return;
        }
        if (a == Answer::No) {
          shell::loop.contestMode = 0;
          definition.DefaultSentExchange.clear();
          definition.DefaultRcvdExchange.clear();
          definition.multiplierTables.clear();
          shell::TIMERON();
          return;
        }
        // Cancel: the editor starts over on the definition as its file holds it.
        shell::loop.cancelFlag = 0;
        redraw_ = reload_ = true;
        ed.ActionCode = 2;
        break;
      }
      case ex::fKey(2): {
        bool found = false;
        NEWCONTESTFILE(found);
        newSetup_ = found;
        redraw_ = true;
        ed.ActionCode = 1;
        break;
      }
      case ex::fKey(3):
        // The set-up comes back as the operator left it: what was typed and not yet saved
        // stays, to be saved or dropped at the question on leaving.
        CABRILLOINFO();
        redraw_ = true;
        ed.ActionCode = 1;
        break;
      case ex::fKey(1):  // and Ctrl-S; the other Ctrl keys and the keyer keys as well
      case ex::CTRL_A: case ex::CTRL_M: case ex::CTRL_H: case ex::CTRL_FN: case ex::CTRL_O:
      case ex::CTRL_P: case ex::CTRL_I: case ex::CTRL_J: case ex::CTRL_B: case ex::CTRL_Q:
      case ex::CTRL_G: case ex::CTRL_T: case ex::CTRL_R: case ex::CTRL_W: case ex::CTRL_K:
      case ex::CTRL_F: case ex::CTRL_L: case ex::CTRL_E: case ex::CTRL_D: case ex::KEYER:
        CHOOSECONTEST();
        redraw_ = reload_ = true;
        ed.ActionCode = 2;
        break;
      default:
        ed.ActionCode = 1;
        break;
    }
  }
}

}  // namespace

void CONTESTSETUP() {
  SetupEditor editor;
  editor.run();
}

void CHOOSECONTEST() {
  CursorOff();
  std::vector<std::string> lines;
  for (int k = 1; k <= 99; ++k) {
    const std::string path = detail::definitionFile(k);
    if (!MHFILEEXISTS(path)) break;
    WAGONWHEEL(3, 75);
    const std::string name = detail::definitionName(path);
    lines.push_back(detail::twoDigits(k) + std::string(10, ' ') + name);
  }
  MHPRNTNT(" ", 3, 75, 0);
  if (lines.empty()) {
    prompt::message("No contest definition files (CONTEST.01, CONTEST.02 ...) were found\\n"
                       "in the Contest folder of the program folder.\\n\\n"
                       "Please make sure the contest definition files have been downloaded\\n"
                       "from the Win-ZOL* web site into that folder.",
                       mb::OK, "No contest definition files found");
    return;
  }
  // The list opens on the contest in use.
  int current = 1;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].find(definition.ContestName) != std::string::npos) {
      current = static_cast<int>(k) + 1;
      break;
    }
  }
  const int chosen = prompt::chooseFrom("Choose the CONTEST:", " CONTEST NAME", lines, current);
  ConsoleToForeGround(1);
  if (chosen < 1 || chosen > static_cast<int>(lines.size())) return;
  const std::string number = LEFT(lines[static_cast<std::size_t>(chosen - 1)], 2);
  const std::string path = detail::contestFolder() + "CONTEST." + number;
  if (!MHFILEEXISTS(path)) return;
  definition.definitionNumber = number;
  definition.DefinitionPath = path;
  readContestDefinition(fs::resolve(path));
}

void SHOWMULTTABLES() {
  const int colour = shell::colours.boxColor;
  BOX("", 1, 80, 28, 36, colour, 0);
  MHPRNTNT("The box at right shows the existing tables of", 30, 18, colour);
  MHPRNTNT("MULTIPLIERS.  Enter one or two of these names", 31, 18, colour);
  MHPRNTNT("with commas between the names (or leave empty).", 32, 18, colour);
  MHPRNTNT("Win-ZOL* tracks only one set of mults, so if you", 33, 18, colour);
  MHPRNTNT("use 2 tables, only one match per QSO is possible.", 34, 18, colour);
  BOX("", 54, 80, 1, 27, colour, 0);
  MHPRNTNT(" MULTIPLIER TABLES ", 1, 58, colour);
  const std::vector<std::string> files = fs::listFolder(fs::resolve(detail::contestFolder()) + "*.MLT");
  for (std::size_t i = 0; i < files.size() && i < 46; ++i) {
    const std::string& file = files[i];
    const std::string name = UCASE(LEFT(LEFT(file, file.size() >= 4 ? file.size() - 4 : 0), 12));
    const int n = static_cast<int>(i);
    MHPRNTNT(name, n < 23 ? 3 + n : 3 + n - 23, n < 23 ? 56 : 69, colour);
  }
}

namespace {

// One part of a Sweepstakes exchange as the form edits it: its label, its text, its width,
// its column and whether it is typed in capitals.
struct ExchangePart {
  std::string label;
  std::string text;
  std::size_t width;
  int column;
  bool upper;
};

// The parts of the sent exchange (precedence, check, section) or of the received one
// (number, precedence, check) as the report field holds them.
std::array<ExchangePart, 3> exchangeParts(const std::string& report, bool received) {
  if (received)
    return {{{"NUM", MID(report, 1, 4), 4, 15, false},
             {"PRE", MID(report, 6, 1), 1, 20, true},
             {"CHK", MID(report, 8, 2), 2, 22, false}}};
  return {{{"PRE", MID(report, 1, 1), 1, 15, true},
           {"CHK", MID(report, 3, 2), 2, 17, false},
           {"SEC", MID(report, 6, 3), 3, 20, true}}};
}

}  // namespace

void SSEXCHANGE(std::int32_t row, std::int32_t which) {
  namespace ex = shell::exitcode;
  shell::EditorState& ed = shell::editor;
  // The logging screen's field that the form stands in.
  const std::int32_t returnField = ed.ActionCode;
  QsoRecord& q = logbook::screenQso();
  const qso::Field target = which == 0 ? qso::reportSent : qso::reportRcvd;
  std::array<ExchangePart, 3> parts = exchangeParts(std::string(q.raw(target)), which != 0);
  // Each part is edited as the logging screen's field, so that a key ends it for that
  // field; Enter and Up move between the parts, and past the first or the last on to the
  // field before or after.
  for (int part = 1;;) {
    if (shell::loop.menuRequest || shell::loop.quitFlag) return;
    ExchangePart& p = parts[static_cast<std::size_t>(part - 1)];
    MHPRNTNT(p.label, row - 1, p.column, shell::colours.mainColor);
    std::string text = PADRIGHT(p.text, p.width);
    ed.editUpperCase = p.upper;
    ed.ActionCode = returnField;
    shell::EDITFIELD(row, p.column, text);
    p.text = PADRIGHT(text, p.width);
    q.set(target, parts[0].text + "-" + parts[1].text + "-" + parts[2].text);
    MHPRNTNT(std::string(q.raw(target)), row, 15, shell::colours.mainColor);
    MHPRNTNT(std::string(10, '\xC4'), row - 1, 15, shell::colours.mainColor);
    const shell::FieldEnd end = shell::fieldEnd();
    switch (end.key) {
      case ex::NEXT:
      case ex::PREVIOUS:
        part += end.key;
        if (part < 1 || part > 3) return;
        break;
      case ex::STAY:  // the part again, unless another field was clicked
        if (end.field != returnField) return;
        break;
      default:
        ed.returnField = static_cast<std::int16_t>(std::clamp<std::int32_t>(returnField, -32768, 32767));
        return;
    }
  }
}

}  // namespace zol::contest

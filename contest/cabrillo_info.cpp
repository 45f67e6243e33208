// The Cabrillo entry information: the form on which the operator enters the Cabrillo
// header values, and its file Contest/CABRILLO.XXX (17 lines, each at its field's full
// width).
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "common/basic.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "contest/contest_internal.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::contest {

namespace {

// Drawn between every label and its value by drawLine.
const std::string SEPARATOR = " \x10";

// defaultCabrilloName returns the index here plus one. The help panel shows the first 26 names in
// one column and the other 10 in a second.
constexpr std::array<const char*, 36> CONTEST_NAMES = {
    "ARRL-FD",      "ARRL-10",      "ARRL-160",      "ARRL-DX-CW",   "ARRL-DX-SSB",   "ARRL-SS-CW",
    "ARRL-SS-SSB",  "ARRL-VHF-JAN", "ARRL-VHF-JUN",  "ARRL-VHF-SEP", "ARRL-RTTY",     "CA-QSO-PARTY",
    "PA-QSO-PARTY", "CQ-160-CW",    "CQ-160-SSB",    "CQ-WPX-CW",    "CQ-WPX-SSB",    "CQ-VHF",
    "CQ-WW-CW",     "CQ-WW-RTTY",   "CQ-WW-SSB",     "IARU-HF",      "NAQP-CW",       "NAQP-SSB",
    "NA-SPRINT-CW", "NA-SPRINT-SSB", "NE-QSO-PARTY", "RSGB-IOTA",    "HELVETIA",      "MAQP",
    "CANADA DAY",   "CANADA WINTER", "AL-QSO-PARTY", "CO-QSO-PARTY", "FL-QSO-PARTY",  "W7-QSO-PARTY"};
// Only shown in the help panel; none of these is set automatically.
constexpr std::array<const char*, 5> TEN_TEN_NAMES = {"10-10 WINTER PHONE", "10-10 SPRING CW/DG",
                                                      "10-10 SUMMER PHONE", "10-10 FALL CW/DG", "10-10 SPRINT"};

// The Cabrillo name of the set-up contest (its number in CONTEST_NAMES); 0 for none.
int defaultCabrilloName(const std::string& setupName) {
  // Keys are trimmed, upper-case set-up names; no set-up name maps to 25 or 26.
  static const std::map<std::string, int> names = {
      {"FIELD DAY", 1}, {"ARRL 10-METER", 2}, {"ARRL 160-METER", 3}, {"ARRL INTERNATIONAL DX - CW", 4},
      {"ARRL INTL DX - CW - DX ENTRY", 4}, {"ARRL INTERNATIONAL DX - PHONE", 5},
      {"ARRL INTL DX - PHONE - DX ENTRY", 5}, {"ARRL SWEEPSTAKES - CW", 6}, {"ARRL SWEEPSTAKES - PHONE", 7},
      {"ARRL VHF - JANUARY QSO PARTY", 8}, {"ARRL VHF - JUNE QSO PARTY", 9},
      {"ARRL VHF - SEPTEMBER QSO PARTY", 10}, {"ARRL RTTY", 11}, {"CALIFORNIA QSO PARTY", 12},
      {"PENNSYLVANIA QSO PARTY", 13}, {"CQ WW 160 METER CW", 14}, {"CQ WW 160 METER PHONE", 15},
      {"CQWW WPX - CW", 16}, {"CQWW WPX - PHONE", 17}, {"CQ VHF CONTEST", 18}, {"CQ WW DX CONTEST - CW", 19},
      {"CQ WW DX CONTEST - RTTY", 20}, {"CQ WW DX CONTEST - PHONE", 21}, {"IARU HF CONTEST", 22},
      {"NA QSO PARTY - CW", 23}, {"NA QSO PARTY - PHONE", 24}, {"NEW ENGLAND QSO PARTY", 27}, {"IOTA", 28},
      {"HELVETIA CONTEST", 29}, {"MID-ATLANTIC QSO PARTY", 30}, {"RAC CANADA DAY", 31},
      {"RAC CANADA WINTER", 32}, {"ALABAMA QSO PARTY", 33}, {"COLORADO QSO PARTY", 34},
      {"FLORIDA QSO PARTY", 35}, {"W7 QSO PARTY", 36}};
  // A note in parentheses after the name (a shipped contest whose score is an estimate
  // says so there) is no part of it.
  std::string name = UCASE(TRIM(setupName));
  const std::size_t note = name.rfind(" (");
  // Example: "CQWW WPX - CW (ESTIMATE)" is cut to "CQWW WPX - CW" and gives 16. Only the last " ("
  // counts, and only when the name ends with ')'.
  if (note != std::string::npos && name.back() == ')') name = TRIM(name.substr(0, note));
  const auto it = names.find(name);
  return it == names.end() ? 0 : it->second;
}

// The assisted category as the header writes it: "ASSISTED" for an answer that starts
// with "A", "NON-ASSISTED" for any other (a blank one included).
std::string assistedValue(const std::string& text) {
  // Only the first character is tested: "a" and "Assisted" give ASSISTED; "no", "" and " A" give
  // NON-ASSISTED.
  return !text.empty() && (text[0] == 'A' || text[0] == 'a') ? "ASSISTED" : "NON-ASSISTED";
}

// How an edited text is stored.
enum class Store { Clean, CleanKeep, Trim, AsTyped };

// Clean returns what CLEANCONTESTTEXT gives; CleanKeep calls it and returns the trimmed text; Trim
// only trims; AsTyped keeps the text whole.
std::string stored(std::string text, Store how) {
  switch (how) {
    case Store::Clean: return CLEANCONTESTTEXT(text);
    case Store::CleanKeep:
      CLEANCONTESTTEXT(text);
      return TRIM(text);
    case Store::Trim: return TRIM(text);
    case Store::AsTyped: break;
  }
  return text;
}

// The help panels beside the form.
enum class Help { None, Names, Location, Category, Assisted, Operators, Club, Score, Callsign, Address, Soapbox,
                  TenTenNumber, TenTenOperators, Chapter, OperatingQth };

// Where EDITFIELD edits a field (screen row and column), how the typed text is stored, whether
// typing is forced to upper case, and which help panel is shown.
struct FormField {
  int row = 0, column = 0;
  Store store = Store::AsTyped;
  bool upper = false;
  Help help = Help::None;
};

// Keeps the five category parts apart while editing and rebuilds the stored category after each
// change. value and store map form field numbers onto Cabrillo fields, and the layout depends on
// tenTen_.
class CabrilloForm {
 public:
  // Both flags are fixed from the set-up contest when the form is built.
  CabrilloForm() : tenTen_(detail::tenTenContest()), vhf_(definition.ContestName.find("VHF") != std::string::npos) {}

  void run();

 private:
  // The five category parts.
  std::string& part(int i) { return parts_[static_cast<std::size_t>(i)]; }
  void splitCategory();
  void rebuildCategory();
  void applyDefaultName();
  void drawForm();
  void drawLine(int line, const std::string& label, const std::string& value);
  void drawHelp(Help help);
  FormField field(int number) const;
  std::string value(int number);
  void store(int number, const std::string& text);
  // The first failing check when the operator leaves: its message and field; "" when all pass.
  std::string check(int& field);

  bool tenTen_;
  bool vhf_;
  std::array<std::string, 5> parts_;
};

// Splits at ';' into five pieces; pieces past the last ';' are empty. Each piece is cleaned and
// padded to its width: "SINGLE-OP;ALL" leaves parts 2 to 4 as blanks.
void CabrilloForm::splitCategory() {
  std::string line = std::string(cabrillo.raw(cab::category));
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const std::size_t semi = line.find(';');
    std::string piece = line.substr(0, semi);
    line = semi == std::string::npos ? std::string() : line.substr(semi + 1);
    parts_[i] = PADRIGHT(CLEANCONTESTTEXT(piece), cab::CATEGORY_PARTS[i]);
  }
}

void CabrilloForm::rebuildCategory() {
  std::string line;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (i > 0) line += ";";
    // Every part keeps its padded width, so the line always has four ';' at fixed places.
    line += PADRIGHT(parts_[i], cab::CATEGORY_PARTS[i]);
  }
  cabrillo.set(cab::category, line);
}

void CabrilloForm::applyDefaultName() {
  if (tenTen_) {
    // The bare "10-10" is a placeholder that check refuses, so the operator must pick a full
    // Ten-Ten name.
    if (cabrillo.get(cab::contestName).empty()) cabrillo.set(cab::contestName, "10-10");
    return;
  }
  const int entry = defaultCabrilloName(definition.ContestName);
  // A known set-up name always overwrites the contest name read from the file; an unknown one
  // leaves it as it was.
  if (entry > 0) cabrillo.set(cab::contestName, CONTEST_NAMES[static_cast<std::size_t>(entry - 1)]);
}

void CabrilloForm::drawLine(int line, const std::string& label, const std::string& value) {
  // The screen row is 8 plus the line number, and each field's edit row in field() is the same
  // row. Label plus separator reach the field's edit column, e.g. 5 + 13 + 2 = 20 for the contest
  // name.
  MHPRNTNT(label + SEPARATOR + value, 8 + line, 5, shell::colours.mainColor);
}

void CabrilloForm::drawForm() {
  const shell::Colours& c = shell::colours;
  BOX("", 2, 45, 6, 36, c.mainColor, 0);
  BOX("", 56, 79, 2, 4, c.boxColor, 0);
  MHPRNTNT("HIT <Esc> WHEN READY", 3, 58, c.boxColor);
  const auto raw = [](cab::Field f) { return std::string(cabrillo.raw(f)); };
  drawLine(1, "CONTEST NAME ", raw(cab::contestName));
  if (tenTen_) {
    drawLine(3, "TEN-TEN-NUMBER ", raw(cab::location));
    drawLine(5, "CATEGORY ", part(0));
    drawLine(7, "OPERATORS (CLUB ONLY) ", raw(cab::operators));
    drawLine(8, "CHAPTER ", raw(cab::club));
    drawLine(10, "OPERATING QTH (W0-W9 OR DX) ", raw(cab::operatingQth));
  } else {
    drawLine(2, "LOCATION     ", raw(cab::location));
    MHPRNTNT("CATEGORY... ", 12, 5, c.mainColor);
    drawLine(5, "  OPERATOR    ", part(0));
    drawLine(6, "  BAND        ", part(1));
    drawLine(7, "  POWER       ", part(2));
    drawLine(8, "  MODE        ", part(3));
    drawLine(9, "  TRANSMITTER ", part(4));
    drawLine(10, "  ASSISTED    ", raw(cab::assisted));
    drawLine(11, "OPS  ", raw(cab::operators));
    drawLine(12, "CLUB ", raw(cab::club));
  }
  drawLine(13, "CLAIMED SCORE ", raw(cab::claimedScore));
  drawLine(15, "CALLSIGN", raw(cab::stationCall));
  drawLine(17, "   NAME ", raw(cab::mailName));
  const cab::Field address[] = {cab::address1, cab::address2, cab::address3, cab::address4};
  const cab::Field soapbox[] = {cab::soapbox1, cab::soapbox2, cab::soapbox3, cab::soapbox4};
  for (int i = 0; i < 4; ++i) {
    drawLine(18 + i, "ADDRESS ", raw(address[i]));
    drawLine(23 + i, "SOAPBOX ", raw(soapbox[i]));
  }
  BOX("", 2, 51, 2, 4, c.boxColor, 0);
  MHPRNTNT("Win-ZOL* CONTEST CABRILLO INFORMATION ENTRY", 3, 6, c.boxColor);
}

void CabrilloForm::drawHelp(Help help) {
  // None keeps whatever panel is already shown; every other case clears the right-hand box first.
  if (help == Help::None) return;
  const shell::Colours& c = shell::colours;
  BOX("", 46, 80, 6, 36, c.mainColor, 0);
  const auto line = [&](const std::string& text, int row) { MHPRNTNT(text, row, 48, 0); };
  const auto list = [&](const std::vector<std::string>& items, int row, int col) {
    for (std::size_t i = 0; i < items.size(); ++i) MHPRNTNT(items[i], row + static_cast<int>(i), col, 0);
  };
  // Ten-Ten contests that are not VHF list the Ten-Ten operator classes; all others list the usual
  // Cabrillo ones.
  const std::vector<std::string> operatorList =
      tenTen_ && !vhf_ ? std::vector<std::string>{"INDIVIDUAL", "QRP", "CLUB"}
                       : std::vector<std::string>{"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
  switch (help) {
    case Help::Names: {
      MHPRNTNT(" CONTEST NAMES ", 6, 56, c.mainColor);
      if (tenTen_) {
        for (std::size_t i = 0; i < TEN_TEN_NAMES.size(); ++i)
          MHPRNTNT(TEN_TEN_NAMES[i], 9 + static_cast<int>(i), 49, 0);
      } else {
        for (std::size_t i = 0; i < CONTEST_NAMES.size(); ++i) {
          const int n = static_cast<int>(i);
          // Names 0 to 25 fill rows 9 to 34 at column 49; names 26 to 35 start again at row 9 in
          // column 65.
          MHPRNTNT(CONTEST_NAMES[i], n < 26 ? 9 + n : 9 + n - 26, n < 26 ? 49 : 65, 0);
        }
      }
      break;
    }
    case Help::Location:
      MHPRNTNT(" LOCATION ", 6, 58, c.mainColor);
      line("LOCATION: QTH you operated from.", 10);
      line("ARRL contests: W/VE stations    ", 12);
      line("list the standard two/three     ", 13);
      line("letter abbreviation for their   ", 14);
      line("ARRL/RAC section (e.g. CT, LAX).", 15);
      break;
    case Help::Category:
      MHPRNTNT(" CATEGORY ", 6, 58, c.mainColor);
      MHPRNTNT(" OPERATOR: ", 10, 47, c.mainColor);
      list(operatorList, 12, 48);
      if (!tenTen_) {
        // The band list has eight entries: the band, power and mode lists start at row 18
        // and the transmitter list below them at row 29, so that none is written over another
        // (from row 24 the transmitter heading covered 15M and its list the band LIMITED).
        MHPRNTNT(" BAND: ", 16, 47, c.mainColor);
        list(vhf_ ? std::vector<std::string>{"ALL", "LIMITED"}
                  : std::vector<std::string>{"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "LIMITED"},
             18, 48);
        MHPRNTNT(" POWER: ", 16, 60, c.mainColor);
        list({"HIGH", "LOW", "QRP"}, 18, 60);
        MHPRNTNT(" MODE: ", 16, 72, c.mainColor);
        list({"CW", "SSB", "RTTY", "DIGI", "MIXED"}, 18, 72);
        MHPRNTNT(" TRANSMITTER: ", 27, 47, c.mainColor);
        list({"ONE      ", "TWO      ", "LIMITED  ", "UNLIMITED", "SWL      "}, 29, 48);
      }
      break;
    case Help::Assisted:
      line("ASSISTED when spots, skimmers", 17);
      line("or other outside help were used;", 18);
      line("otherwise NON-ASSISTED.", 19);
      break;
    case Help::Operators:
      line("List all OPERATORS, with spaces", 17);
      line("entered between each callsign", 18);
      line("if there were multiple ops.", 19);
      break;
    case Help::Club: line("Your RADIO CLUB (if applicable)", 19); break;
    case Help::Score:
      line("Leave SCORE blank to have it", 20);
      line("estimated by Win-ZOL*, OR enter", 21);
      line("your own calculated score...", 22);
      break;
    case Help::Callsign: line("This Contest Station CALLSIGN", 22); break;
    case Help::Address: line("NAME & ADDRESS info for mailing", 23); break;
    case Help::Soapbox: line("SOAPBOX comments about contest.", 28); break;
    case Help::TenTenNumber: line("Enter your 10-10 number.", 11); break;
    case Help::TenTenOperators: line("CALL/10-10 for all CLUB ops.", 15); break;
    case Help::Chapter:
      line("Your score may be assigned to", 16);
      line("any chapter you are a member of.", 17);
      break;
    case Help::OperatingQth:
      line("US stations: W0-W9", 18);
      line("DX stations: ARRL Country", 19);
      break;
    case Help::None: break;
  }
}

FormField CabrilloForm::field(int n) const {
  // Ten-Ten changes only fields 2 to 6; any other number falls through to the normal layout.
  if (tenTen_) {
    switch (n) {
      case 2: return {11, 22, Store::Clean, false, Help::TenTenNumber};
      case 3: return {13, 16, Store::Clean, true, Help::Category};
      case 4: return {15, 29, Store::CleanKeep, true, Help::TenTenOperators};
      case 5: return {16, 15, Store::Trim, true, Help::Chapter};
      case 6: return {18, 35, Store::AsTyped, true, Help::OperatingQth};
      default: break;
    }
  }
  switch (n) {
    case 1: return {9, 20, Store::CleanKeep, true, Help::Names};
    case 2: return {10, 20, Store::Clean, true, Help::Location};
    case 3: return {13, 21, Store::Clean, true, Help::Category};
    case 4: return {14, 21, Store::Clean, true, Help::None};
    case 5: return {15, 21, Store::Clean, true, Help::None};
    case 6: return {16, 21, Store::Clean, true, Help::Category};
    case 7: return {17, 21, Store::Clean, true, Help::None};
    case 8: return {18, 21, Store::Clean, true, Help::Assisted};
    case 9: return {19, 12, Store::CleanKeep, true, Help::Operators};
    case 10: return {20, 12, Store::Trim, false, Help::Club};
    case 11: return {21, 21, Store::Clean, true, Help::Score};
    case 12: return {23, 15, Store::Clean, true, Help::Callsign};
    default: break;
  }
  // Fields 13 to 17 (name and four address lines) sit on rows 25 to 29; 18 to 21 (soapbox) on rows
  // 31 to 34.
  if (n >= 13 && n <= 17) return {12 + n, 15, Store::AsTyped, false, n == 13 || n == 17 ? Help::Address : Help::None};
  return {13 + n, 15, Store::AsTyped, false, n == 18 || n == 21 ? Help::Soapbox : Help::None};
}

// The fields of the form in the order of their numbers (the Ten-Ten layout differs in 2 to 6).
constexpr std::array<cab::Field, 22> NORMAL_FIELDS = {
    cab::FIELD_COUNT, cab::contestName, cab::location, cab::category, cab::category, cab::category,
    cab::category, cab::category, cab::assisted, cab::operators, cab::club, cab::claimedScore, cab::stationCall,
    cab::mailName, cab::address1, cab::address2, cab::address3, cab::address4, cab::soapbox1,
    cab::soapbox2, cab::soapbox3, cab::soapbox4};
// Index 0 is a filler so that field numbers index directly. The category entries (3 to 7 normally,
// 3 for Ten-Ten) are never read, since value and store handle them before indexing.
constexpr std::array<cab::Field, 7> TEN_TEN_FIELDS = {
    cab::FIELD_COUNT, cab::contestName, cab::location, cab::category, cab::operators, cab::club, cab::operatingQth};

std::string CabrilloForm::value(int n) {
  // Category numbers come from parts_, which is why the field shows the cleaned part and not the
  // raw category line.
  if (!tenTen_ && n >= 3 && n <= 7) return part(n - 3);
  if (tenTen_ && n == 3) return part(0);
  const cab::Field f = tenTen_ && n <= 6 ? TEN_TEN_FIELDS[static_cast<std::size_t>(n)] : NORMAL_FIELDS[static_cast<std::size_t>(n)];
  return std::string(cabrillo.raw(f));
}

void CabrilloForm::store(int n, const std::string& text) {
  const FormField f = field(n);
  const std::string s = stored(text, f.store);
  if (!tenTen_ && n >= 3 && n <= 7) {
    // Pads the edited part back to its width and rebuilds the whole category, so the other parts
    // keep their places.
    part(n - 3) = PADRIGHT(s, cab::CATEGORY_PARTS[static_cast<std::size_t>(n - 3)]);
    rebuildCategory();
    return;
  }
  if (tenTen_ && n == 3) {
    part(0) = PADRIGHT(s, cab::CATEGORY_PARTS[0]);
    // Ten-Ten keeps a single part, followed by one ';'.
    cabrillo.set(cab::category, part(0) + ";");
    return;
  }
  const cab::Field target = tenTen_ && n <= 6 ? TEN_TEN_FIELDS[static_cast<std::size_t>(n)] : NORMAL_FIELDS[static_cast<std::size_t>(n)];
  // The assisted answer is stored as ASSISTED or NON-ASSISTED, never as typed.
  if (target == cab::assisted) {
    cabrillo.set(target, assistedValue(s));
    return;
  }
  cabrillo.set(target, s);
}

std::string CabrilloForm::check(int& f) {
  // Checks run in a fixed order, and the first failure sets `f` to the field number the form
  // should go back to.
  const auto fewer = [](cab::Field field, std::size_t n) { return cabrillo.get(field).size() < n; };
  if (cabrillo.get(cab::contestName) == "10-10") {
    f = 1;
    return "Please enter EXACT contest NAME";
  }
  if (fewer(cab::location, 2)) {
    f = 2;
    return tenTen_ ? "Please enter your TEN-TEN NUMBER" : "Please enter an ARRL SECTION or DX";
  }
  const std::string category = cabrillo.get(cab::category);
  if (category.size() < 5) {
    f = 3;
    return "Please enter your Operating Category";
  }
  // Outside Ten-Ten and VHF, the stored category must hold at least two spaces.
  if (!tenTen_ && !vhf_ && std::count(category.begin(), category.end(), ' ') < 2) {
    f = 3;
    return "CATEGORY: " + std::string(cabrillo.raw(cab::category)) + " is INCORRECT... \\n\\n" +
           "The correct format is: OPERATOR BAND POWER MODE, \\n" +
           "A correct example is: SINGLE-OP ALL LOW MIXED \\n" +
           "(There is a space between each part of the category).";
  }
  if (!tenTen_ && fewer(cab::operators, 3)) {
    f = 9;
    return "Operator Callsign(s) missing...";
  }
  if (tenTen_ && fewer(cab::operatingQth, 2)) {
    f = 6;
    return "Please enter your OPERATING QTH";
  }
  if (fewer(cab::stationCall, 3)) {
    f = 12;
    return "CALLSIGN missing...";
  }
  if (fewer(cab::mailName, 4)) {
    f = 13;
    return "Please enter your NAME for mailing label";
  }
  if (fewer(cab::address1, 5) || fewer(cab::address2, 5)) {
    f = 14;
    return "Please enter mailing label ADDRESS";
  }
  return {};
}

void CabrilloForm::run() {
  shell::EditorState& ed = shell::editor;
  CONTESTHEADER(3);
  readCabrilloFile();
  splitCategory();
  applyDefaultName();
  // Normalises a value read from the file before the form first shows it.
  cabrillo.set(cab::assisted, assistedValue(cabrillo.get(cab::assisted)));
  drawForm();

  int errors = 0;
  // The form always starts on field 1 (contest name).
  ed.ActionCode = 1;
  while (!shell::loop.quitFlag) {
    std::int32_t n = ed.ActionCode;
    // Ten-Ten has no fields 7 to 9 or 10: moving forward past 6 goes to the score, and moving back
    // from 11 returns to 6.
    if (tenTen_ && n >= 7 && n <= 9) n = 11;
    if (tenTen_ && n == 10) n = 6;
    // Numbers below 1, or from 22 to 9000, wrap to field 1.
    if (n < 1 || (n >= 22 && n <= 9000)) n = 1;
    // Above 9000 means the operator wants to leave. Passing checks end the loop. After three
    // refused attempts a fourth leaves anyway, even with a missing callsign; otherwise the message
    // is shown and the form returns to the failing field.
    if (n > 9000) {
      int back = 1;
      const std::string message = check(back);
      if (message.empty() || errors >= 3) {
        ed.ActionCode = message.empty() ? 1 : back;
        break;
      }
      prompt::error(message);
      ++errors;
      ed.ActionCode = back;
      continue;
    }
    const FormField f = field(n);
    drawHelp(f.help);
    std::string text = value(n);
    ed.ActionCode = n;
    ed.editUpperCase = f.upper;
    shell::EDITFIELD(f.row, f.column, text);
    store(n, text);
    // The field shows what is kept (a first word, ":" for ";", "ASSISTED"), not what was typed.
    MHPRNTNT(value(n) + " ", f.row, f.column, shell::colours.mainColor);
  }
  // Quitting the program leaves without writing the file.
  if (shell::loop.quitFlag) return;
  (void)writeCabrilloFile();  // a failure was told; the values stay in memory for this run
}

}  // namespace

// ---- CABRILLO.XXX ------------------------------------------------------------------

void readCabrilloFile() {
  const std::string path = detail::contestFolder() + "CABRILLO.XXX";
  std::string content;
  // A missing or unreadable file leaves the values in memory untouched.
  if (!MHFILEEXISTS(path) || !fs::readAll(fs::resolve(path), content)) return;
  std::size_t at = 0;
  // Line i goes to field i, for at most FILE_LINES lines; a shorter file leaves the later fields
  // as they were.
  for (int line = 0; line < cab::FILE_LINES && at < content.size(); ++line) {
    std::size_t end = content.find_first_of("\r\n", at);
    if (end == std::string::npos) end = content.size();
    cabrillo.set(static_cast<cab::Field>(line), content.substr(at, end - at));
    at = end;
    // CRLF, a lone CR and a lone LF each end one line; "\r\r" therefore yields an empty line.
    if (at < content.size() && content[at] == '\r') ++at;
    if (at < content.size() && content[at] == '\n') ++at;
  }
}

bool writeCabrilloFile() {
  const std::string path = detail::contestFolder() + "CABRILLO.XXX";
  std::string text;
  // Writes every field in field order, one CRLF line each, so readCabrilloFile puts each back in
  // its own field.
  for (int line = 0; line < cab::FILE_LINES; ++line)
    text += std::string(cabrillo.raw(static_cast<cab::Field>(line))) + "\r\n";
  std::string error;
  if (!writeTextFile(path, text, &error)) {
    detail::reportWriteFailure(path, error);
    return false;
  }
  return true;
}

void CABRILLOINFO() {
  // A fresh form each call, so tenTen_ and vhf_ follow the contest set up at that moment.
  CabrilloForm form;
  form.run();
}

}  // namespace zol::contest

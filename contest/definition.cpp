// Contest definition files: the reader, the writer, the start of contest operation and
// the first free file number.
//
// A definition file has 27 lines. Line 1 holds 46 comma-separated fields: the contest
// name, an empty text, QSOs per page, two zeros, the dupe rule, the sent and received
// exchanges, the serial-number switch, the multiplier field and 18 pairs of CW and phone
// points. Lines 2 and 3 are the received-exchange-first and per-band-multiplier flags,
// line 4 the file's own path (never read), lines 5 to 22 the digital points, line 23 the
// multiplier tables, lines 24 to 27 the two bonus rules. Older files end early; the
// reader keeps what it holds for the lines they lack.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "common/console_kit.h"
#include "contest/contest.h"
#include "contest/contest_internal.h"
#include "platform/files/files.h"

namespace zol::contest {

namespace {

// Number conversions with range checks: a huge or malformed number never overflows.
std::int16_t toInt16(std::string_view text) {
  const double v = VAL(text);
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

std::int32_t toInt32(std::string_view text) {
  const double v = VAL(text);
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// Points are single-precision values; anything beyond a million points is taken as 0.
float toPoints(std::string_view text) {
  const double v = VAL(text);
  if (!std::isfinite(v) || std::fabs(v) > 1e6) return 0.0f;
  return static_cast<float>(v);
}

// " 1", " 1.5", "-2": a blank ahead of a value that is not negative.
std::string pointsText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  std::string text = buffer;
  if (text == "-0") text = "0";
  return text[0] == '-' ? text : " " + text;
}

std::string numberField(std::int64_t value) { return STR(value); }

// A text of line 1 as it is written: as it stands, or in double quotes when it holds a
// comma, starts with a quote or starts with a blank (the reader drops leading blanks of
// a field), so that it reads back whole. A quote inside a quoted text would end it early
// and becomes an apostrophe.
std::string textField(std::string text) {
  const std::string lead = LTRIM(text);
  const bool leadingBlank = !text.empty() && text[0] == ' ';
  if (text.find(',') == std::string::npos && !leadingBlank && (lead.empty() || lead[0] != '"')) return text;
  std::replace(text.begin(), text.end(), '"', '\'');
  return "\"" + text + "\"";
}

// The fields of line 1: a field ends at a comma or at the end of the line; its leading
// blanks are dropped; a field that begins with a double quote runs to the next double
// quote (what follows it up to the comma is skipped); trailing blanks stay.
std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  const std::size_t n = line.size();
  while (true) {
    while (at < n && line[at] == ' ') ++at;
    std::string field;
    if (at < n && line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      const std::size_t end = close == std::string::npos ? n : close;
      field = line.substr(at + 1, end - at - 1);
      at = close == std::string::npos ? n : close + 1;
      const std::size_t comma = line.find(',', at);
      at = comma == std::string::npos ? n : comma;
    } else {
      const std::size_t comma = line.find(',', at);
      const std::size_t end = comma == std::string::npos ? n : comma;
      field = line.substr(at, end - at);
      at = end;
    }
    fields.push_back(field);
    if (at >= n) break;
    ++at;  // the comma
  }
  return fields;
}

// Every line of the text file open under `number`, from where it stands to its end.
std::vector<std::string> remainingLines(int number) {
  std::vector<std::string> lines;
  fs::TextFile* file = TEXTFILE(number);
  if (!file) return lines;
  std::string line;
  while (file->lineInput(line)) lines.push_back(line);
  return lines;
}

}  // namespace

// ---- Shared helpers ----------------------------------------------------------------

namespace detail {

std::string contestFolder() { return programFolder() + "Contest/"; }

std::string twoDigits(int number) {
  const std::string digits = NUMTEXT(static_cast<std::int64_t>(number));
  return digits.size() < 2 ? "0" + digits : digits;
}

std::string definitionFile(int number) { return contestFolder() + "CONTEST." + twoDigits(number); }

bool tenTenContest() { return UCASE(definition.ContestName) == "TEN-TEN CONTEST"; }

bool tracksMultipliers() { return definition.multAny != 0; }

std::string definitionName(const std::string& path) {
  std::string content;
  if (!fs::readAll(fs::resolve(path), content)) return {};
  const std::string line = content.substr(0, content.find_first_of("\r\n"));
  return splitFields(line).front();
}

void reportWriteFailure(const std::string& path, const std::string& error) {
  prompt::error("Could not write " + path + "\\n" + error + "\\nThe file was left as it was.");
}

}  // namespace detail

// ---- Reading -----------------------------------------------------------------------

void deriveDefinitionFlags() {
  ContestDefinition& d = definition;
  const std::string& field = d.multiplierField;
  d.multCountry = FLAG(holds(field, "COUNTRY"));
  d.multGrid = FLAG(holds(field, "GRID"));
  d.multState = FLAG(holds(field, "STATE"));
  d.multPrefix = FLAG(holds(field, "PREFIX"));
  d.multTenTen = FLAG(holds(field, "TEN"));
  d.multIota = FLAG(holds(field, "IOT"));
  d.multItu = FLAG(holds(field, "ITU"));
  d.multAny = FLAG(!field.empty());
  d.sweepstakes = FLAG(holds(d.ContestName, "stakes"));
  int kinds = 0;
  for (std::int16_t flag : {d.multCountry, d.multGrid, d.multState, d.multPrefix, d.multTenTen, d.multIota, d.multItu})
    if (flag) ++kinds;
  if (kinds == 0 && d.multAny) kinds = 1;
  d.MultiplierKinds = static_cast<std::int16_t>(kinds);
  d.MultiplierLabel = d.multAny ? TRIM(field) : std::string();
  d.SerialNumbersSent = FLAG(multipliers.NextSerial != 0);
}

void READCONTESTDEF(int& fileNumber) {
  ContestDefinition& d = definition;
  d.multiplierTables.clear();
  d.DefaultSentExchange.clear();
  d.DefaultRcvdExchange.clear();
  d.bonusPrefix1.clear();
  d.bonusPrefix2.clear();
  d.bonusPoints1 = d.bonusPoints2 = 0;

  const std::vector<std::string> lines = remainingLines(fileNumber);
  if (!lines.empty()) {
    std::vector<std::string> f = splitFields(lines[0]);
    const auto has = [&](std::size_t i) { return i < f.size(); };
    if (has(0)) d.ContestName = f[0];
    if (has(2)) d.qsosPerPage = toInt16(f[2]);
    if (has(5)) d.separateBandModeDupes = toInt16(f[5]);
    if (has(6)) d.DefaultSentExchange = f[6];
    if (has(7)) d.DefaultRcvdExchange = f[7];
    if (has(8)) multipliers.NextSerial = toInt32(f[8]);
    if (has(9)) d.multiplierField = f[9];
    for (std::size_t i = 1; i <= CONTEST_BANDS; ++i) {
      const std::size_t at = 10 + 2 * (i - 1);
      if (has(at)) d.cwPoints[i] = toPoints(f[at]);
      if (has(at + 1)) d.phonePoints[i] = toPoints(f[at + 1]);
    }
  }
  std::size_t next = 1;
  const auto more = [&] { return next < lines.size(); };
  if (more()) d.RcvdExchangeFirst = toInt16(lines[next++]);
  if (more()) multipliers.MultPerBandMode = toInt16(lines[next++]);
  if (more()) ++next;  // the file's own path
  for (std::size_t i = 1; i <= CONTEST_BANDS && more(); ++i) d.digiPoints[i] = toPoints(lines[next++]);
  if (more()) d.multiplierTables = lines[next++];
  if (more()) d.bonusPoints1 = toPoints(lines[next++]);
  if (more()) d.bonusPrefix1 = lines[next++];
  if (more()) d.bonusPoints2 = toPoints(lines[next++]);
  if (more()) d.bonusPrefix2 = lines[next++];
  deriveDefinitionFlags();
}

bool readContestDefinition(const std::string& path) {
  const int number = FREEFILE();
  if (number == 0 || !OPENTEXT(number, path, fs::TextFile::Mode::Input)) return false;
  int f = number;
  READCONTESTDEF(f);
  (void)CLOSEFILE(number);  // an input file has nothing to lose on closing
  return true;
}

// ---- Writing -----------------------------------------------------------------------

std::string definitionText() {
  const ContestDefinition& d = definition;
  std::string line1 = textField(d.ContestName) + "," + "," + numberField(d.qsosPerPage) + "," +
                      numberField(0) + "," + numberField(0) + "," + numberField(d.separateBandModeDupes) + "," +
                      textField(d.DefaultSentExchange) + "," + textField(d.DefaultRcvdExchange) + "," +
                      numberField(multipliers.NextSerial) + "," + textField(d.multiplierField);
  for (std::size_t i = 1; i <= CONTEST_BANDS; ++i)
    line1 += "," + pointsText(d.cwPoints[i]) + "," + pointsText(d.phonePoints[i]);

  std::vector<std::string> lines;
  lines.push_back(line1);
  lines.push_back(numberField(d.RcvdExchangeFirst));
  lines.push_back(numberField(multipliers.MultPerBandMode));
  // The file's own path, as the program folder sees it ("Contest/CONTEST.01"): the same
  // line wherever the program folder lies.
  const std::string home = programFolder();
  lines.push_back(d.DefinitionPath.rfind(home, 0) == 0 && !home.empty() ? d.DefinitionPath.substr(home.size())
                                                                        : d.DefinitionPath);
  for (std::size_t i = 1; i <= CONTEST_BANDS; ++i) lines.push_back(pointsText(d.digiPoints[i]));
  lines.push_back(d.multiplierTables);
  lines.push_back(pointsText(d.bonusPoints1));
  lines.push_back(d.bonusPrefix1);
  lines.push_back(pointsText(d.bonusPoints2));
  lines.push_back(d.bonusPrefix2);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool SAVECONTESTDEF() {
  if (TRIM(definition.ContestName).empty()) return true;
  const std::string text = definitionText();
  for (const std::string& path : {detail::contestFolder() + "CONTEST.ID", definition.DefinitionPath}) {
    if (path.empty()) continue;
    std::string error;
    if (!writeTextFile(path, text, &error)) {
      detail::reportWriteFailure(path, error);
      return false;
    }
  }
  return true;
}

// ---- Contest mode starts -----------------------------------------------------------

void CONTESTINIT() {
  ContestDefinition& d = definition;
  for (int i = 1; i <= CONTEST_BANDS; ++i) {
    const int code = i <= 9 ? 12 - i : i + 2;  // 11 ... 3, then 12 ... 20
    d.contestBandNames[static_cast<std::size_t>(i)] = BANDDISPLAY(code);
  }
  d.cwPoints = d.phonePoints = d.digiPoints = defaultPoints();
  ConsoleColor(7, 0);
  ConsoleCls();
  multipliers.MultPerBandMode = 0;

  const std::string id = detail::contestFolder() + "CONTEST.ID";
  const bool haveId = MHFILEEXISTS(id) != 0;
  if (haveId) readContestDefinition(id);

  d.DefinitionPath.clear();
  for (int i = 1; i <= 99; ++i) {
    const std::string path = detail::definitionFile(i);
    if (!MHFILEEXISTS(path)) continue;
    const std::string name = detail::definitionName(path);
    if (!name.empty() && name == d.ContestName) {
      d.DefinitionPath = path;
      d.definitionNumber = detail::twoDigits(i);
      break;
    }
  }
  if (d.DefinitionPath.empty()) {
    d.DefinitionPath = detail::definitionFile(1);
    d.definitionNumber = "01";
    // A CONTEST.ID that names no set-up (damaged, or its file gone) is replaced at the
    // next save: it is kept aside first, and the operator told once.
    std::string text;
    if (haveId && fs::readAll(fs::resolve(id), text) && text != d.keptAsideId) {
      std::string aside = id + ".BAD";
      for (int n = 2; fs::exists(aside); ++n) aside = id + ".BAD" + std::to_string(n);
      std::string why;
      const bool kept = fs::copyFile(fs::resolve(id), aside, false, &why);
      d.keptAsideId = text;
      prompt::message(id + " names no contest set-up of the Contest folder: contest 01 (" + FILENAMEONLY(d.DefinitionPath) +
                          ") is taken." + (kept ? "\\nThe file as it was is kept as " + aside + "." : "\\nIt could not be kept: " + why),
                      mb::OK | mb::ICONINFORMATION, "Win-ZOL* Contest");
    }
  }
}

void NEWCONTESTFILE(bool& found) {
  found = false;
  for (int i = 1; i <= 99; ++i) {
    const std::string path = detail::definitionFile(i);
    if (!MHFILEEXISTS(path)) {
      definition.DefinitionPath = path;
      definition.definitionNumber = detail::twoDigits(i);
      found = true;
      return;
    }
  }
  prompt::error("All 99 CONTEST SETUP files are used! \\n\\nUse <F1> to pick an existing file \\n\\n"
                "and EDIT it to create a new contest.");
}

}  // namespace zol::contest

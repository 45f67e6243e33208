#include "common/radio.h"

#include "common/prompt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "common/adif.h"
#include "common/basic.h"
#include "platform/files/files.h"

#if __has_include("common/files.h")
#include "common/files.h"
#define ZOL_RADIO_HAS_PROGRAM_FOLDER 1
#endif

namespace zol {

namespace {

// ---------------------------------------------------------------------------------
// Bands. One row per amateur band: its edges in MHz, the names each caller knows it
// by, its award band and its letter. The rows stand in frequency order.

struct Band {
  double low;
  double high;
  const char* name;       // GETBAND's band name
  char letter;            // GETCONTESTBAND's band letter, ' ' none
  char code;              // GETBAND's band code: one of its own for every band
  int awardBand;          // 1..11, 0 none
  int number;             // GETBAND's band number: the award band, 12.. above 2 m, 0 none
  const char* adif;       // ADIF 2.2.7 band
  const char* cabrillo;   // Cabrillo band designator above 30 MHz, nullptr below
};

// Edges are those of the widest allocation of the three IARU regions.
constexpr Band BANDS[] = {
    {0.1357, 0.1378, "2190", ' ', '0', 0, 0, "2190m", nullptr},
    {0.472, 0.479, "630", ' ', '1', 0, 0, "630m", nullptr},
    {0.501, 0.504, "560", ' ', '2', 0, 0, "560m", nullptr},
    {1.8, 2.0, "160", 'A', 'A', 1, 1, "160m", nullptr},
    {3.5, 4.0, "80", 'B', 'B', 2, 2, "80m", nullptr},
    {5.06, 5.45, "60", ' ', '3', 0, 0, "60m", nullptr},
    {7.0, 7.3, "40", 'C', 'C', 3, 3, "40m", nullptr},
    {10.1, 10.15, "30", 'D', 'D', 4, 4, "30m", nullptr},
    {14.0, 14.35, "20", 'E', 'E', 5, 5, "20m", nullptr},
    {18.068, 18.168, "17", 'F', 'F', 6, 6, "17m", nullptr},
    {21.0, 21.45, "15", 'G', 'G', 7, 7, "15m", nullptr},
    {24.89, 24.99, "12", 'H', 'H', 8, 8, "12m", nullptr},
    {28.0, 29.7, "10", 'I', 'I', 9, 9, "10m", nullptr},
    {50.0, 54.0, "6", 'J', 'J', 10, 10, "6m", "50"},
    {70.0, 71.0, "4", ' ', '4', 0, 0, "4m", "70"},
    {144.0, 148.0, "2", 'K', 'K', 11, 11, "2m", "144"},
    {222.0, 225.0, "220", 'L', 'L', 0, 12, "1.25m", "222"},
    {420.0, 450.0, "432", 'M', 'M', 0, 13, "70cm", "432"},
    {902.0, 928.0, "902", 'N', 'N', 0, 14, "33cm", "902"},
    {1240.0, 1300.0, "1296", 'O', 'O', 0, 15, "23cm", "1.2G"},
    {2300.0, 2450.0, "2300", 'P', 'P', 0, 16, "13cm", "2.3G"},
    {3300.0, 3500.0, "3400", 'Q', 'Q', 0, 17, "9cm", "3.4G"},
    {5650.0, 5925.0, "5700", 'R', 'R', 0, 18, "6cm", "5.7G"},
    {10000.0, 10500.0, "10000", 'R', 'S', 0, 19, "3cm", "10G"},
    {24000.0, 24250.0, "24000", 'R', 'T', 0, 20, "1.25cm", "24G"},
    {47000.0, 47200.0, "47000", 'R', 'U', 0, 21, "6mm", "47G"},
    {75500.0, 81000.0, "76000", 'R', 'V', 0, 22, "4mm", "75G"},
    {119980.0, 120020.0, "120000", 'R', 'W', 0, 23, "2.5mm", "122G"},
    {142000.0, 149000.0, "142000", 'R', 'X', 0, 24, "2mm", "134G"},
    {241000.0, 250000.0, "241000", 'R', 'Y', 0, 25, "1mm", "241G"},
};

static_assert(std::size(BANDS) < 99, "two digits order the bands");

// Labels of the band codes of BANDDISPLAY (index = code).
constexpr std::array<const char*, 23> BAND_LABELS = {{
    "", "2", "6", "10", "12", "15", "17", "20", "30", "40", "80", "160",
    "50", "144", "220", "432", "902", "1296", "2300", "3400", "5700", "10G", "SAT"}};

// Contest bands: letters "A" to "R" with the band-code label of each; the last band is
// open upwards.
constexpr std::array<int, 18> CONTEST_BAND_CODES = {11, 10, 9, 8, 7, 6, 5, 4, 3,
                                                    12, 13, 14, 15, 16, 17, 18, 19, 20};
constexpr double CONTEST_LAST_BAND_LOW = 5650.0;

const Band* bandOf(double mhz) {
  for (const Band& b : BANDS) {
    if (mhz >= b.low && mhz <= b.high) return &b;
  }
  return nullptr;
}

const Band* bandOfText(std::string_view frequency) {
  const double v = frequencyValue(frequency);
  return v > 0.0 ? bandOf(v) : nullptr;
}

// ---------------------------------------------------------------------------------
// Modes. One row per mode of the program's own: its code and its class. Any other mode
// ADIF names is a digital (OTHER) mode; ADIF's forms are in adif_modes.cpp.

struct Mode {
  std::string_view name;
  const char* code;
  int modeClass;
};

constexpr Mode MODES[] = {
    {"CW", "CW", MODE_CW},      {"CWR", "CW", MODE_CW},     {"CW-R", "CW", MODE_CW},   {"CWN", "CW", MODE_CW},
    {"SSB", "PH", MODE_PHONE},  {"USB", "PH", MODE_PHONE},  {"LSB", "PH", MODE_PHONE}, {"PHONE", "PH", MODE_PHONE},
    {"PHON", "PH", MODE_PHONE}, {"AM", "AM", MODE_PHONE},   {"FM", "FM", MODE_PHONE},  {"RTTY", "RY", MODE_OTHER},
    {"FSK", "RY", MODE_OTHER},  {"AFSK", "RY", MODE_OTHER}, {"RTTYM", "RY", MODE_OTHER}, {"SAT", "SA", MODE_OTHER},
    {"DATA", "DG", MODE_OTHER}, {"DIGI", "DG", MODE_OTHER}, {"PSK", "DG", MODE_OTHER}, {"BPSK", "DG", MODE_OTHER},
    {"FT8", "DG", MODE_OTHER},  {"FT4", "DG", MODE_OTHER},  {"JT9", "DG", MODE_OTHER}, {"PKT", "DG", MODE_OTHER},
    {"SSTV", "DG", MODE_OTHER}, {"OTHER", "DG", MODE_OTHER},
    // Digital voice is voice: DXCC and the contests count it as phone. The award grids read
    // four characters of a mode, so the longer names stand here in that form too.
    {"DIGITALVOICE", "DV", MODE_PHONE}, {"DIGIT", "DV", MODE_PHONE}, {"C4FM", "DV", MODE_PHONE},
    {"DMR", "DV", MODE_PHONE}, {"DSTAR", "DV", MODE_PHONE}, {"DSTA", "DV", MODE_PHONE},
    {"FREEDV", "DV", MODE_PHONE}, {"FREED", "DV", MODE_PHONE}, {"FREE", "DV", MODE_PHONE},
    {"M17", "DV", MODE_PHONE},
};

const Mode* modeOf(std::string_view upper) {
  for (const Mode& m : MODES) {
    if (upper == m.name) return &m;
  }
  return nullptr;
}

bool isAdifMode(std::string_view upper) { return !adifModeForm(upper).mode.empty(); }

std::string modeKey(std::string_view mode) { return UCASE(TRIM(mode)); }

// ---------------------------------------------------------------------------------
// Files of the program folder.

std::string programFolderPath() {
#ifdef ZOL_RADIO_HAS_PROGRAM_FOLDER
  return programFolder();
#else
  std::string home = fs::environment("WINZOL_HOME");
  if (home.empty()) home = fs::homeDirectory() + ".local/share/win-zol/";
  if (home.back() != '/') home += '/';
  return home;
#endif
}

}  // namespace

// -------------------------------------------------------------------------------------

BandInfo GETBAND(std::string_view frequency, std::string_view mode) {
  BandInfo r;
  if (const Band* b = bandOfText(frequency)) {
    r.bandName = b->name;
    r.bandLetter = std::string(1, b->code);
    const auto row = static_cast<int>(b - BANDS);
    r.bandOrder = {static_cast<char>('0' + row / 10), static_cast<char>('0' + row % 10)};
    r.bandNumber = b->number;
  } else {
    r.bandName = "??";
    r.bandLetter = " ";
    r.bandOrder = "99";
  }
  std::string key = modeKey(mode);
  r.modeText = key;
  if (key.empty()) {
    r.modeCode = "??";
    r.modeClass = MODE_NONE;
  } else if (const Mode* m = modeOf(key)) {
    r.modeCode = m->code;
    r.modeClass = m->modeClass;
  } else if (isAdifMode(key)) {
    r.modeCode = "DG";
    r.modeClass = MODE_OTHER;
  } else {
    r.modeCode = "??";
    r.modeClass = MODE_OTHER;
  }
  return r;
}

void GETBAND(std::string_view frequency, std::string_view mode, std::string& bandName,
             std::string& bandLetter, std::string& modeCode, std::string& modeText, int& modeClass,
             int& bandNumber) {
  BandInfo r = GETBAND(frequency, mode);
  bandName = r.bandName;
  bandLetter = r.bandLetter;
  modeCode = r.modeCode;
  modeText = r.modeText;
  modeClass = r.modeClass;
  bandNumber = r.bandNumber;
}

int GETBANDNUM(std::string_view frequency) {
  const Band* b = bandOfText(frequency);
  return b ? b->awardBand : 0;
}

int GETMODENUM(std::string_view mode) {
  std::string key = modeKey(mode);
  if (key.empty()) return MODE_NONE;
  if (const Mode* m = modeOf(key)) return m->modeClass;
  return MODE_OTHER;
}

std::string BANDDISPLAY(int code) {
  if (code < 1 || code >= static_cast<int>(BAND_LABELS.size())) return {};
  return BAND_LABELS[static_cast<std::size_t>(code)];
}

bool CHECKFREQ(std::string_view bandText, double& lowMhz, double& highMhz) {
  std::string key = UCASE(TRIM(bandText));
  // Accept "20M", "20 M", "432MHZ" as well as the bare names.
  for (std::string_view suffix : {"MHZ", "M"}) {
    if (key.size() > suffix.size() && key.ends_with(suffix)) {
      key = TRIM(key.substr(0, key.size() - suffix.size()));
      break;
    }
  }
  lowMhz = 0.0;
  highMhz = 10000.0;
  if (key.empty() || key == "ALL") return false;
  for (const Band& b : BANDS) {
    if (key == b.name || (b.cabrillo && key == b.cabrillo)) {
      lowMhz = b.low;
      highMhz = b.high;
      return true;
    }
  }
  if (key == "10G") {
    const Band* b = bandOf(10000.0);
    lowMhz = b->low;
    highMhz = b->high;
    return true;
  }
  return false;
}

double frequencyValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // The digits as one whole number and the count of those after the decimal point: the
  // digits and the power of ten are both exact, so the division rounds once.
  std::uint64_t digits = 0;
  int count = 0, decimals = 0, points = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (count == 18) break;  // more digits than a frequency has
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++count;
      if (points > 0) ++decimals;
    } else if (c == '.' || c == ',') {
      // The decimal point; a second point after three decimals (the kHz) groups the
      // digits of the program's own form; any other point ends the number.
      if (points == 2 || (points == 1 && (c != '.' || decimals != 3))) break;
      ++points;
    } else {
      break;
    }
  }
  if (count == 0) return 0.0;
  static constexpr double POWERS[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  return static_cast<double>(digits) / POWERS[decimals];
}

bool isFrequencyText(std::string_view text) {
  const std::string_view t = trimmedView(text);
  // Up to three groups of digits: whole MHz, then after a decimal point or comma the
  // fraction, and in the program's own form (three digits of kHz) after a second point
  // the hundreds and tens of hertz.
  std::size_t groups = 1, digits = 0, inGroup = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      ++inGroup;
    } else if ((c == '.' || c == ',') && groups == 1) {
      ++groups;
      inGroup = 0;
    } else if (c == '.' && groups == 2 && inGroup == 3) {
      ++groups;
      inGroup = 0;
    } else {
      return false;
    }
  }
  return digits > 0 && (groups < 3 || inGroup > 0);
}

FrequencyCheck CHECKBAND(std::string& frequency, bool askBand) {
  // A field read from a record keeps its width; a typed text comes back trimmed.
  const bool padded = !frequency.empty() && (frequency.front() == ' ' || frequency.back() == ' ');
  const std::size_t width = frequency.size();
  std::string t = TRIM(frequency);
  if (t.empty()) return FrequencyCheck::Blank;
  // Satellite QSOs carry the band word in place of a frequency.
  if (UCASE(t) == "SAT") {
    frequency = padded && t.size() < width ? PADRIGHT(UCASE(t), width) : UCASE(t);
    return FrequencyCheck::Stored;
  }
  if (!isFrequencyText(t)) {
    prompt::error("The frequency \"" + t + "\" is not a number.\\nPlease correct it before you log the QSO.");
    return FrequencyCheck::Refused;
  }
  std::replace(t.begin(), t.end(), ',', '.');
  const double v = frequencyValue(t);
  if (askBand && !bandOf(v)) {
    if (v > 0.0 && bandOf(v / 1000.0)) {
      const std::string mhz = NUMTEXT(v / 1000.0);
      if (!prompt::yes("The frequency " + t + " lies in no amateur band.\\n\\nStore it as " + mhz + " MHz?", mb::YESNO,
                       mb::ICONQUESTION, true))
        return FrequencyCheck::Refused;
      t = mhz;
    } else if (!prompt::yes("The frequency " + t + " MHz lies in no amateur band.\\n\\nStore the QSO with it as it is?",
                            mb::YESNO, mb::ICONQUESTION)) {
      return FrequencyCheck::Refused;
    }
  }
  frequency = padded && t.size() < width ? PADRIGHT(t, width) : t;
  return FrequencyCheck::Stored;
}

bool isKnownMode(std::string_view fullMode) {
  const std::string key = modeKey(fullMode);
  return !key.empty() && (modeOf(key) || isAdifMode(key));
}

bool CHECKMODE(std::string& mode) {
  const std::size_t width = mode.size();
  std::string t = UCASE(TRIM(mode));
  mode = width > t.size() ? PADRIGHT(t, width) : t;
  return !t.empty();
}

void GETCONTESTBAND(std::string_view frequency, std::string& bandText, std::string& bandLetter,
                    std::string_view mode, std::string& modeGroup) {
  bandText.clear();
  bandLetter.clear();
  if (const double v = frequencyValue(frequency); v > 0.0) {
    char letter = ' ';
    if (v >= CONTEST_LAST_BAND_LOW) {
      letter = 'R';
    } else if (const Band* b = bandOf(v)) {
      letter = b->letter;
    }
    if (letter != ' ') {
      bandLetter = std::string(1, letter);
      bandText = BANDDISPLAY(CONTEST_BAND_CODES[static_cast<std::size_t>(letter - 'A')]);
    }
  }
  switch (GETMODENUM(mode)) {
    case MODE_PHONE: modeGroup = "Phone"; break;
    case MODE_CW: modeGroup = "CW"; break;
    default: modeGroup = "Digital"; break;
  }
}

std::string CABRILLOFREQ(std::string_view frequency) {
  const double v = frequencyValue(frequency);
  if (v <= 0.0) return {};
  if (v < 30.0) return NUMTEXT(static_cast<std::int64_t>(std::llround(v * 1000.0)));
  if (const Band* b = bandOf(v); b && b->cabrillo) return b->cabrillo;
  return NUMTEXT(static_cast<std::int64_t>(std::llround(v * 1000.0)));
}

std::string ADIFBAND(std::string_view frequency) {
  const Band* b = bandOfText(frequency);
  return b ? b->adif : std::string();
}

std::string ADIFBANDFREQ(std::string_view adifBand) {
  const std::string name = TRIM(adifBand);
  for (const Band& b : BANDS)
    if (IEQUALS(name, b.adif)) return NUMTEXT(b.low);
  return {};
}

std::string ADIFMODE(std::string_view mode) { return adifModeForm(mode).mode; }

// -------------------------------------------------------------------------------------
// ADIF entity numbers.

namespace {
struct AdifEntity {
  std::int32_t number;
  std::string key;
  std::string name;
};
std::vector<AdifEntity> adifEntities;
// The entity of each key, for the look-ups of every exported QSO, and of each number,
// for those of every imported one.
std::unordered_map<std::string, std::size_t> adifEntityOfKey;
std::unordered_map<std::int32_t, std::size_t> adifEntityOfNumber;

// An entity key as the table keeps it and the look-ups compare it: trimmed, without the
// leading "*" that marks a key shared in the prefix library.
std::string plainEntityKey(std::string_view key) {
  std::string plain(key);
  for (;;) {
    std::string next = TRIM(plain);
    if (!next.empty() && next[0] == '*') next.erase(0, 1);
    if (next == plain) return plain;
    plain = std::move(next);
  }
}

bool adifEntitiesLoaded = false;

void ensureAdifEntities() {
  if (!adifEntitiesLoaded) loadAdifEntities(programFolderPath() + "DXCCNUM.LIB");
}
}  // namespace

bool loadAdifEntities(const std::string& path) {
  adifEntities.clear();
  adifEntityOfKey.clear();
  adifEntityOfNumber.clear();
  adifEntitiesLoaded = true;
  std::string content;
  if (!fs::readAll(path, content)) return false;
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = TRIM(std::string_view(content).substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    std::size_t a = line.find(';');
    std::size_t b = a == std::string::npos ? a : line.find(';', a + 1);
    if (b == std::string::npos) continue;
    AdifEntity e{VALINT32(line.substr(0, a)),
                 plainEntityKey(line.substr(a + 1, b - a - 1)), TRIM(line.substr(b + 1))};
    if (e.number <= 0 || e.key.empty()) continue;
    // A number or a key given again is passed over (the first line wins): an entity
    // exported under a number must be imported as the same entity.
    if (adifEntityOfKey.contains(e.key) || adifEntityOfNumber.contains(e.number)) continue;
    adifEntityOfKey.emplace(e.key, adifEntities.size());
    adifEntityOfNumber.emplace(e.number, adifEntities.size());
    adifEntities.push_back(std::move(e));
  }
  return true;
}

void resetAdifEntities() {
  adifEntities.clear();
  adifEntityOfKey.clear();
  adifEntityOfNumber.clear();
  adifEntitiesLoaded = false;
}

void ADIFCOUNTRY(std::int32_t& number, std::string& entityKey, std::string& entityName) {
  ensureAdifEntities();
  if (number > 0) {
    if (const auto it = adifEntityOfNumber.find(number); it != adifEntityOfNumber.end()) {
      entityKey = adifEntities[it->second].key;
      entityName = adifEntities[it->second].name;
    } else {
      entityKey.clear();
      entityName.clear();
    }
    return;
  }
  const std::string key = plainEntityKey(entityKey);
  if (auto it = adifEntityOfKey.find(key); it != adifEntityOfKey.end()) {
    number = adifEntities[it->second].number;
    entityName = adifEntities[it->second].name;
  }
}

std::int32_t adif::adifEntityNumber(std::string_view entityKey) {
  if (entityKey.empty()) return 0;
  ensureAdifEntities();
  // A plain key (no blank or "*" around it, as the logbook's are once trimmed) is looked
  // up as it stands.
  const bool plain = !entityKey.empty() && entityKey.front() != ' ' && entityKey.front() != '*' && entityKey.back() != ' ';
  const std::string key = plain ? std::string(entityKey) : plainEntityKey(entityKey);
  if (key.empty()) return 0;
  const auto it = adifEntityOfKey.find(key);
  return it == adifEntityOfKey.end() ? 0 : adifEntities[it->second].number;
}

// -------------------------------------------------------------------------------------
// Band plans.

namespace {
struct PlanSegment {
  double lowKhz;
  double highKhz;
  std::string mode;
  std::string label;
  // The edges in Hz, rounded once when the plan is read (a look-up per spot compares
  // against every segment).
  double lowHz = 0, highHz = 0;
};
std::map<std::string, std::vector<PlanSegment>> bandPlans;

// A label has 21 columns on the logging screen (row 14, between the field labels and the
// DXCC prefix field); a longer one is cut there when the plan is read.
constexpr std::size_t PLAN_LABEL_WIDTH = 21;

// Reads a plan file: "<low kHz> <high kHz> <mode> <label...>", ";" starts a comment.
std::vector<PlanSegment> parsePlan(const std::string& content) {
  std::vector<PlanSegment> plan;
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line(content, pos, end - pos);
    pos = end + 1;
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\t', ' ');
    if (std::size_t c = line.find(';'); c != std::string::npos) line.erase(c);
    std::vector<std::string> words;
    std::size_t i = 0;
    for (int w = 0; w < 3; ++w) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
      std::size_t s = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      if (s < i) words.emplace_back(line, s, i - s);
    }
    if (words.size() < 3) continue;
    PlanSegment seg{VAL(words[0]), VAL(words[1]), words[2] == "-" ? std::string() : UCASE(words[2]),
                    RTRIM(LEFT(TRIM(line.substr(std::min(i, line.size()))), PLAN_LABEL_WIDTH))};
    if (seg.highKhz < seg.lowKhz || seg.highKhz <= 0.0) continue;
    seg.lowHz = std::round(seg.lowKhz * 1e3);
    seg.highHz = std::round(seg.highKhz * 1e3);
    plan.push_back(std::move(seg));
  }
  return plan;
}

// The region asked for last, as it was written, and its plan: spots ask for the same
// one again and again. Forgotten with the plans.
std::string lastRegion;
const std::vector<PlanSegment>* lastPlan = nullptr;

const std::vector<PlanSegment>* readPlan(std::string_view region);

const std::vector<PlanSegment>* planOf(std::string_view region) {
  if (lastPlan && region == lastRegion) return lastPlan;
  const std::vector<PlanSegment>* plan = readPlan(region);
  if (plan) {
    lastRegion = region;
    lastPlan = plan;
  }
  return plan;
}

const std::vector<PlanSegment>* readPlan(std::string_view region) {
  std::string name = TRIM(region);
  if (name.empty() || IEQUALS(name, "NONE")) return nullptr;
  std::string key = UCASE(name);
  if (auto it = bandPlans.find(key); it != bandPlans.end()) return &it->second;
  std::string file = name;
  if (file.find('.') == std::string::npos) file += ".BPL";
  const std::string folder = programFolderPath() + "Bandplans/";
  std::string content;
  bool found = fs::readAll(folder + file, content);
  if (!found && IEQUALS(name, "North America")) found = fs::readAll(folder + "IARU Region 2.BPL", content);
  if (!found) return nullptr;
  return &bandPlans.emplace(key, parsePlan(content)).first->second;
}
}  // namespace

void GETPLAN(std::string_view region, std::string_view frequency, std::string& text, std::string& mode) {
  text.clear();
  mode.clear();
  const std::vector<PlanSegment>* plan = planOf(region);
  if (!plan) return;
  const double v = frequencyValue(frequency);
  if (v <= 0.0) return;
  // Compare in Hz, so that an edge typed in kHz with decimals matches exactly.
  const double hz = std::round(v * 1e6);
  for (const PlanSegment& s : *plan) {
    if (hz >= s.lowHz && hz <= s.highHz) {
      text = s.label;
      mode = s.mode;
      return;
    }
  }
  text = "OUT OF BAND";
}

void resetBandPlans() {
  bandPlans.clear();
  lastRegion.clear();
  lastPlan = nullptr;
}

// -------------------------------------------------------------------------------------
// QSL status.

std::string GETQSLSTATUS(std::string_view qslSent, std::string_view qslRcvd) {
  const char sent = qslSent.empty() ? ' ' : static_cast<char>(UCASE(qslSent.substr(0, 1))[0]);
  const char rcvd = qslRcvd.empty() ? ' ' : static_cast<char>(UCASE(qslRcvd.substr(0, 1))[0]);
  if (sent == '-') return "-";
  switch (rcvd) {
    case 'A': return "A";
    case 'C': return "C";
    case 'M': return "M";
    case 'Y':
    case 'E':
      if (sent == 'P') return "p";
      if (std::string_view("YSBDMOE").find(sent) != std::string_view::npos) return "X";
      return "R";
    default: break;
  }
  switch (sent) {
    case 'Y':
    case 'S':
    case 'M': return "S";
    case 'B':
    case 'D':
    case 'O':
    case 'E':
    case 'P':
    case 'I': return std::string(1, sent);
    default: return "W";
  }
}

void PUTQSLSTATUS(std::string_view status, std::string& qslSent, std::string& qslRcvd) {
  const char s = status.empty() ? ' ' : status[0];
  std::string sent = "N";
  std::string rcvd = "N";
  switch (s) {
    case 'A': sent = "Y"; rcvd = "A"; break;
    case 'C': sent = "Y"; rcvd = "C"; break;
    case 'M': sent = "Y"; rcvd = "M"; break;
    case 'X':
    case 'Y': sent = "Y"; rcvd = "Y"; break;
    case 'R': sent = "N"; rcvd = "Y"; break;
    case 'p': sent = "P"; rcvd = "Y"; break;
    case 'S': sent = "Y"; break;
    case 'B':
    case 'D':
    case 'O':
    case 'E':
    case 'P':
    case 'I':
    case '-': sent = std::string(1, s); break;
    default: break;  // "W", blank and unknown letters: nothing sent, nothing received
  }
  qslSent = sent;
  qslRcvd = rcvd;
}

int QSLRANK(std::string_view letter) {
  std::string l = UCASE(TRIM(letter.substr(0, std::min<std::size_t>(1, letter.size()))));
  if (l.empty()) return 0;
  if (l == "A" || l == "C" || l == "M") return 5;
  if (l == "X") return 4;
  if (QSL_GROUP_RECEIVED.find(l) != std::string_view::npos) return 3;
  if (QSL_GROUP_SENT.find(l) != std::string_view::npos) return 2;
  return 1;
}

}  // namespace zol

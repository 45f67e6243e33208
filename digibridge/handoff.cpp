#include "digibridge/handoff.h"

#include <random>

#include "common/basic.h"
#include "common/ini.h"
#include "platform/files/files.h"

namespace zol::digibridge {

namespace {

// How often a new name is drawn when the one drawn is taken.
constexpr int NAME_DRAWS = 25;

// A field as its one line of the file: each line break in it (CR LF, CR or LF), which
// would move every later field onto the line of the next, becomes a blank.
std::string oneLine(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      out += text[i];
      continue;
    }
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += ' ';
  }
  return out;
}

std::string joined(const HandOff& q, const std::string& end) {
  std::string out;
  for (const std::string* line : {&q.myCall, &q.callsign, &q.name, &q.qth, &q.reportSent, &q.reportRcvd, &q.frequency,
                                  &q.mode, &q.date, &q.timeOn, &q.timeOff, &q.notes, &q.power, &q.track, &q.iota,
                                  &q.locator, &q.qslSent})
    out += oneLine(*line) + end;
  return out;
}

}  // namespace

std::string missingItem(const HandOff& q) {
  std::string item;
  if (q.callsign.size() < 3) item = "CALLSIGN";
  if (q.reportSent.size() < 2 || q.reportRcvd.size() < 2) item = "RST SENT/RECEIVED";
  if (q.frequency.size() < 3) item = "FREQUENCY";
  if (q.mode.size() < 2) item = "MODE";
  if (q.date.size() < 8) item = "QSO DATE";
  if (q.timeOn.size() < 6) item = "QSO TIME ON";
  return item;
}

std::string randomName(const std::string& prefix, int n) {
  // Seeded once: a generator seeded from the clock at every call draws the same name
  // twice within one tick of the clock.
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> letter('A', 'Z');
  std::string name = prefix;
  for (int i = 0; i < n; ++i) name += static_cast<char>(letter(generator));
  return name;
}

std::string translateMode(const std::string& iniFile, const std::string& mode) {
  return UCASE(LEFT(GETINI(iniFile, "MODETRANSLATIONS", mode, mode), 5));
}

std::string qsoChecksum(std::string_view text) {
  long sum = CHECKSUM_ADDEND;
  for (unsigned char c : text) sum += c;
  return std::to_string(sum);
}

std::string handOffText(const HandOff& qso) {
  return joined(qso, "\r\n") + qsoChecksum(joined(qso, "")) + "\r\n";
}

std::string writeHandOff(const std::string& folder, const HandOff& qso, std::string& error) {
  error.clear();
  if (!fs::isDirectory(folder)) {
    error = "The folder " + folder + " does not exist.";
    return {};
  }
  for (int draw = 0; draw <= NAME_DRAWS; ++draw) {
    const std::string name = randomName("MixW_", 8) + ".QSO";
    const std::string path = folder + name;
    if (fs::exists(path)) continue;
    // WIN-ZOL takes no hidden file: the QSO is complete before it carries its name.
    const std::string hidden = folder + "." + name;
    if (!fs::writeAtomic(hidden, handOffText(qso), &error)) return {};
    if (fs::renameNoReplace(hidden, path, &error)) return path;
    std::string ignored;
    (void)fs::removeFile(hidden, &ignored);
    if (!fs::exists(path)) return {};  // not a name taken meanwhile: the folder refuses the file
  }
  error = "No free file name was found in " + folder + ".";
  return {};
}

}  // namespace zol::digibridge

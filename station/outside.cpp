// The outside rig-control programs of the Kachina and Pegasus rigs: WIN-ZOL reads and
// writes the data files those programs keep in their folder.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/fixed_record.h"
#include "common/screen.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "shell/state.h"
#include "station/cat.h"
#include "station/station.h"
#include "station/state.h"

namespace zol::station {

namespace {

// Record 1 of the Kachina program's data file: 22 bytes, little-endian.
struct KachinaRecord {
  static constexpr std::size_t SIZE = 22;
  std::int16_t busy = 0;
  std::int32_t frequencyHz = 0;
  std::string spare1 = std::string(4, '\0');
  std::int16_t modeCode = 0;
  std::int32_t newFrequencyHz = 0;
  std::string spare2 = std::string(4, '\0');
  std::int16_t newModeCode = 0;

  static KachinaRecord read(std::string_view bytes) {
    std::string image(bytes.substr(0, SIZE));
    image.resize(SIZE, '\0');
    KachinaRecord r;
    r.busy = static_cast<std::int16_t>(le(image, 0, 2));
    r.frequencyHz = static_cast<std::int32_t>(le(image, 2, 4));
    r.spare1 = image.substr(6, 4);
    r.modeCode = static_cast<std::int16_t>(le(image, 10, 2));
    r.newFrequencyHz = static_cast<std::int32_t>(le(image, 12, 4));
    r.spare2 = image.substr(16, 4);
    r.newModeCode = static_cast<std::int16_t>(le(image, 20, 2));
    return r;
  }
  std::string write() const {
    std::string image;
    put(image, static_cast<std::uint16_t>(busy), 2);
    put(image, static_cast<std::uint32_t>(frequencyHz), 4);
    image += spare1;
    put(image, static_cast<std::uint16_t>(modeCode), 2);
    put(image, static_cast<std::uint32_t>(newFrequencyHz), 4);
    image += spare2;
    put(image, static_cast<std::uint16_t>(newModeCode), 2);
    return image;
  }

 private:
  static std::uint32_t le(const std::string& image, std::size_t at, std::size_t width) {
    std::uint32_t v = 0;
    for (std::size_t i = width; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(image[at + i]);
    return width == 2 && (v & 0x8000u) ? (v | 0xFFFF0000u) : v;
  }
  static void put(std::string& image, std::uint32_t v, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) image += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
};

constexpr std::int32_t DAY_TICKS = 1573040;

bool due(std::int32_t& last) {
  if (last >= 0) {
    std::int32_t d = PDQTIMER() - last;
    if (d < 0) d += DAY_TICKS;
    if (d < rigDescription.pollTicks) return false;
  }
  return true;
}


// The rig's frequency and mode onto the screen QSO and the logging screen.
void showReading(const std::string& frequency, const std::string& mode) {
  RigPoll& p = poll;
  if (shell::loop.ScreenState != shell::SCREEN_LOGGING) return;
  QsoRecord& qso = logbook::screenQso();
  if (station::rig.RigPollRefresh) {  // the screen asks for what the rig is on again
    station::rig.RigPollRefresh = 0;
    p.lastShownFreq.clear();
    p.lastShownMode.clear();
  }
  // Every reading goes into the QSO, and the screen shows it wherever it is not what the
  // QSO held: a mode typed that the rig cannot take is replaced by the rig's on the screen
  // as in the QSO. A field the operator is in is left to the field editor.
  const bool autoLogging = shell::settings.autoLogging != 0;
  takeRigFrequency(frequency, autoLogging && shell::editor.ActionCode == 8);
  if (!station::rig.NoRigMode && (!mode.empty() || !p.unknownModeCode.empty())) {
    if (p.unknownModeCode.empty()) {
      const std::string held = qso.fullMode();
      qso.set(qso::mode, logbookMode(mode));
      if (qso.fullMode() != held) p.lastShownMode.clear();
    }
    takeRigMode(mode, autoLogging && shell::editor.ActionCode == 9);
  }
}

std::string sixDecimals(double mhz) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", mhz);
  std::string s = text;
  if (mhz < 1 && mhz > -1 && s.rfind("0.", 0) == 0) s.erase(0, 1);
  return s;
}

std::string kachinaPath() { return fs::resolve(rigDescription.dataFile); }

}  // namespace

void pollKachina(bool now) {
  RigPoll& p = poll;
  if (p.notRespondingAsked) return;  // the silence it found waits for the operator's answer
  if (rigCommandWaiting()) {
    if (InsideTimer()) return;  // the request left for later goes first, when its time comes
    sendWaitingRigCommand();
  }
  if (p.needsInit) {
    RIGNOTRESPONDING(false);
    p.needsInit = false;
  } else if (!now && (!due(p.lastKachinaTick) || shell::loop.rigOffScreen || !shell::settings.autoLogging)) {
    return;
  }
  p.lastKachinaTick = PDQTIMER();
  fs::RandomFile file;
  std::string image;
  if (fs::exists(kachinaPath()) && file.open(kachinaPath(), KachinaRecord::SIZE, false) && file.read(1, image)) {
    p.kachinaRecord = image;
    const KachinaRecord r = KachinaRecord::read(image);
    if (r.busy == 0) {
      static const char* const MODES[] = {"", "AM", "CW", "FM", "USB", "LSB"};
      const bool known = r.modeCode >= 1 && r.modeCode <= 5;
      p.rigModeText = known ? MODES[r.modeCode] : "";
      p.unknownModeCode = known ? std::string() : std::to_string(r.modeCode);
      p.rigFreqText = r.frequencyHz > 0 ? sixDecimals(r.frequencyHz / 1e6) : "";
      if (r.frequencyHz > 0) {
        showReading(p.rigFreqText, p.rigModeText);
        RIGNOTRESPONDING(true);
      }
    }
  }
  RIGNOTRESPONDING(false);
}

void pollPegasus(bool now) {
  RigPoll& p = poll;
  if (p.notRespondingAsked) return;  // the silence it found waits for the operator's answer
  if (rigCommandWaiting()) {
    if (InsideTimer()) return;  // the request left for later goes first, when its time comes
    sendWaitingRigCommand();
  }
  if (p.needsInit) {
    RIGNOTRESPONDING(false);
    p.needsInit = false;
  } else if (!now && (!due(p.lastPegasusTick) || shell::loop.rigOffScreen || !shell::settings.autoLogging)) {
    return;
  }
  p.lastPegasusTick = PDQTIMER();
  std::string content;
  if (fs::readAll(fs::resolve(rigDescription.dataFile + "OUT"), content)) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < content.size() && lines.size() < 2) {
      std::size_t end = content.find('\n', pos);
      if (end == std::string::npos) end = content.size();
      std::string line = content.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      pos = end + 1;
    }
    const double mhz = lines.empty() ? 0.0 : VAL(lines[0]);
    p.rigModeText = lines.size() > 1 ? TRIM(lines[1]) : std::string();
    p.unknownModeCode.clear();  // the program names its mode in words
    p.rigFreqText = sixDecimals(std::isfinite(mhz) ? mhz : 0.0);
    // A file that holds no frequency leaves the QSO's as it was.
    if (std::isfinite(mhz) && mhz > 0) showReading(p.rigFreqText, LEFT(p.rigModeText, 4));
  }
  RIGNOTRESPONDING(false);
}

void writeKachinaRequest(std::string& frequency, std::string& mode) {
  RigPoll& p = poll;
  KachinaRecord r = KachinaRecord::read(p.kachinaRecord);
  std::int16_t code = r.newModeCode;
  if (!station::rig.NoRigMode) {
    const std::string m = TRIM(mode);
    if (m == "AM") code = 1;
    else if (m == "CW") code = 2;
    else if (m == "FM") code = 3;
    else if (m == "USB") code = 4;
    else if (m == "LSB") code = 5;
  }
  r.modeCode = r.newModeCode = code;
  REALVALUE(frequency);
  const double hz = std::round(frequencyValue(frequency) * 1e6);
  if (hz > 0 && hz <= 2147483647.0) r.newFrequencyHz = static_cast<std::int32_t>(hz);
  r.frequencyHz = r.newFrequencyHz;
  fs::RandomFile file;
  if (!file.open(kachinaPath(), KachinaRecord::SIZE, true)) return;
  r.busy = 1;
  if (!file.write(1, r.write())) return;
  r.busy = 0;
  if (!file.write(1, r.write()) || !file.flush()) return;
  p.kachinaRecord = r.write();
}

void writePegasusRequest(const std::string& frequency, const std::string& mode) {
  RigPoll& p = poll;
  // A request for the mode alone keeps the frequency, and one for the frequency alone
  // the mode: the other line carries the last value.
  const bool noFrequency = frequency.empty() || frequency[0] == '\0';
  const bool noMode = mode.empty() || mode[0] == '\0';
  if (!noFrequency) p.pegasusFrequency = frequency;
  if (!noMode) p.pegasusMode = TRIM(mode);
  const double mhz = frequencyValue(!noFrequency                  ? frequency
                                    : frequencyValue(p.rigFreqText) > 0 ? p.rigFreqText
                                                                     : p.pegasusFrequency);
  std::string line1;
  if (mhz > 0) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", mhz);
    line1 = text;
  }
  std::string line2;
  if (!station::rig.NoRigMode) {
    line2 = !noMode ? TRIM(mode) : !TRIM(p.rigModeText).empty() ? TRIM(p.rigModeText) : p.pegasusMode;
  }
  (void)fs::writeAtomic(fs::resolve(rigDescription.dataFile + "IN"), line1 + "\r\n" + line2 + "\r\n");
}

}  // namespace zol::station

// The rig poll collecting a rig's bytes of any content from its serial port, as the tick
// drives it on the logging screen: echo bytes skipped before an acknowledge, answers
// taken once their length has come, frequency and mode answers from one reply or two,
// the not-responding watch and a new cycle when the rig falls silent. The first six
// bytes choose the description (echo length, acknowledge, text or BCD or binary, answer
// lengths and places, the mode in the frequency answer or its own, the OMNI-V family, a
// transverter offset, a Kenwood-type rig identified or to be identified); the rest is
// what the rig sends, in pieces separated by FF FE, one piece before each poll. No fault, and only the shown forms of a frequency and the rig's
// mode names reach the screen QSO.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fileio.h"
#include "common/timing.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"
#include "testsupport/pty_pair.h"

namespace {

using namespace zol;

// Empties what the poll sent to the rig.
void drain(const testing::PtyPair& line) {
  while (!line.read(0).empty()) {
  }
}

bool onlyNumberCharacters(const std::string& text) {
  return text.find_first_not_of("0123456789.- ") == std::string::npos;
}

void check() {
  const std::string& mode = station::poll.rigModeText;
  if (!mode.empty() && mode != "CW" && mode != "LSB" && mode != "USB" && mode != "FM" && mode != "AM" && mode != "FSK" &&
      mode != "RTTY" && mode != "PKT")
    fuzzing::fail("a mode of \"" + mode + "\" from the rig");
  if (!onlyNumberCharacters(station::poll.rigFreqText))
    fuzzing::fail("a frequency of \"" + station::poll.rigFreqText + "\" from the rig");
  const QsoRecord& qso = logbook::screenQso();
  if (!onlyNumberCharacters(qso.get(qso::frequency))) fuzzing::fail("a screen frequency of \"" + qso.get(qso::frequency) + "\"");
  const std::string shownMode = qso.get(qso::mode);
  if (!shownMode.empty() && shownMode != "CW" && shownMode != "LSB" && shownMode != "USB" && shownMode != "FM" &&
      shownMode != "AM" && shownMode != "FSK" && shownMode != "RTTY" && shownMode != "PKT")
    fuzzing::fail("a screen mode of \"" + shownMode + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const testing::PtyPair rigLine;  // one line for the run: the program opens it anew for each input
  const std::string& home = fuzzing::freshProgram();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::uint8_t b[6] = {};
  for (std::size_t i = 0; i < 6 && i < input.size(); ++i) b[i] = static_cast<std::uint8_t>(input[i]);
  input.remove_prefix(std::min<std::size_t>(6, input.size()));

  fuzzing::writeFile(home + "WIN-ZOL.INI", "[Serial Devices]\r\nCOM1=" + rigLine.devicePath() + "\r\n");
  station::DeviceSettings& device = station::devices.DeviceTable[station::RIG1];
  device = {"FUZZ", "1", "4800", "8", "1", "N", (b[4] & 0x10) ? "116" : "0", "ON", "ON"};
  station::devices.RigOn = -1;
  station::devices.CurrentStation = 1;
  std::int16_t rig = station::RIG1;
  station::OPENCOMPORT(rig);
  if (station::rig.RigPortUnavailable) fuzzing::fail("the rig's line did not open");

  station::RigDescription& d = station::rigDescription;
  d = station::RigDescription{};
  d.rigName = "FUZZ RIG";
  d.echoLength = b[0] & 7;
  d.hasAckCommand = (b[0] & 0x08) != 0;
  d.ackCommand = d.hasAckCommand ? "A" : "";
  d.textMode = (b[0] & 0x10) != 0;
  d.modeInFreqAnswer = (b[0] & 0x20) != 0;
  d.hasModeCommand = (b[0] & 0x40) != 0 || d.modeInFreqAnswer;
  d.manualRead = (b[0] & 0x80) != 0;
  d.readFreqCommand = "F";
  d.readModeCommand = d.modeInFreqAnswer ? d.readFreqCommand : "M";
  d.freqAnswerLength = b[1] & 63;
  d.freqBcd = !d.textMode && (b[1] & 0x40) != 0;
  d.freqOneDigitPerByte = d.freqBcd && (b[1] & 0x80) != 0;
  d.freqStart = b[2] & 15;
  d.freqLength = (b[2] >> 4) + 1;
  d.modeStart = b[3] & 63;
  d.modeAnswerLength = b[5] & 63;
  d.modeLength = 1 + (b[4] >> 7);
  d.omniV = (b[4] & 0x01) != 0;
  d.freqLowFirst = (b[4] & 0x02) != 0;
  static const std::int32_t SCALES[] = {1, 10, 100, 1000};
  d.freqScale = SCALES[(b[4] >> 2) & 3];
  d.modeMask = (b[4] & 0x20) ? "0F" : "";
  for (int i = 1; i < station::RIG_MODE_COUNT; ++i) d.modeAnswerCodes[static_cast<std::size_t>(i)] = "0" + std::to_string(i);
  // A Kenwood-type rig: identified before, or identified from the pieces; its answers
  // give the VFOs and the other VFO's frequency is asked for.
  station::rig.RigIdNumber = 0;
  if (b[5] & 0x40) d.rigName = "FUZZ KENWOOD";
  station::rig.RigName = d.rigName;
  station::poll = station::RigPoll{};
  if (b[5] & 0x40) {
    if (b[5] & 0x80) station::poll.needsInit = true;
    else station::rig.RigIdNumber = 19;
  }

  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::settings.autoLogging = -1;
  drain(rigLine);  // what an earlier input left on the line
  station::POLLRIG();  // the first read command goes out; the pieces answer it
  check();
  std::size_t polls = 0;
  for (std::string_view piece : fuzzing::splitInput(input, "\xFF\xFE")) {
    if (++polls > 64) break;
    serial::Port* port = SERIALPORT(station::devices.RigPortFile);
    if (port == nullptr) break;  // the not-responding watch let the port go
    const int before = port->bytesWaiting();
    if (!piece.empty() && !rigLine.write(piece)) fuzzing::fail("the rig's bytes did not go out");
    // The line hands the bytes over a moment later: the poll sees them all at once.
    for (int i = 0; i < 50 && port->bytesWaiting() < before + static_cast<int>(piece.size()); ++i) DELAYMILLISEC(1);
    station::POLLRIG();
    check();
    drain(rigLine);
  }
  // A rig that then falls silent: the waits run out and a new cycle starts.
  for (int i = 0; i < 20; ++i) {
    station::POLLRIG();
    check();
  }
  CLOSEALLFILES();
  return 0;
}

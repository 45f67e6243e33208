// The CAT engine and the rig poll: tuning the rig by the commands of its description,
// and reading its frequency and mode onto the logging screen without ever blocking it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "platform/clock/realtime.h"
#include "shell/state.h"
#include "station/cat.h"
#include "station/links.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::station {

namespace {

// PDQTIMER counts this many ticks a day, from midnight.
constexpr std::int32_t TICKS_PER_DAY = 1573040;
// A read command's reply is waited for this many ticks (the port's 500 ms read time-out)
// before the poll may send the next command.
constexpr std::int32_t REPLY_TICKS = 10;

serial::Port* rigPort() { return devices.RigPortFile > 0 ? SERIALPORT(devices.RigPortFile) : nullptr; }
bool catEnabled() { return devices.RigOn != 0; }
bool catSuspended() { return rig.RigPortUnavailable != 0; }
std::size_t currentStation() { return devices.CurrentStation == 2 ? 2 : 1; }
double transverterOffset() { return VAL(devices.DeviceTable[currentStation()].offset); }
bool onLoggingScreen() { return shell::loop.ScreenState == shell::SCREEN_LOGGING; }

bool has(const std::string& text, std::string_view what) { return text.find(what) != std::string::npos; }
bool kenwoodType(const std::string& name) {
  return has(name, "K2") || has(name, "KENW") || has(name, "K3") || has(name, "KX3");
}

std::int32_t ticksSince(std::int32_t then) {
  if (then < 0) return TICKS_PER_DAY;
  std::int32_t d = PDQTIMER() - then;
  if (d < 0) d += TICKS_PER_DAY;
  return d;
}

// Up to `significant` digits, no leading blank, no exponent.
std::string decimalText(double value, int significant = 9) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", significant, value);
  std::string s = text;
  if (s.find('e') != std::string::npos) {
    std::snprintf(text, sizeof text, "%.6f", value);
    s = text;
  }
  return s;
}

const char* const READ_BACK_NAMES[RIG_MODE_COUNT] = {"", "CW", "LSB", "USB", "FM", "AM", "FSK", "RTTY", "PKT", "CW"};

unsigned hexValue(std::string_view text) {
  unsigned value = 0;
  for (char c : text) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0) break;
    value = (value * 16 + static_cast<unsigned>(d)) & 0xFFFFFFu;
  }
  return value;
}

std::string hexText(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}


void drawMode() {
  const QsoRecord& qso = logbook::screenQso();
  MHPRNTNT(std::string(qso.raw(qso::mode)) + std::string(qso.raw(qso::modeExt)), 13, 8, 0);
}

// Beside the MODE field (up to the antenna switch's text at column 26): the code of a rig
// mode the description does not know, or blanks.
constexpr int UNKNOWN_MODE_COLUMN = 14;
constexpr std::size_t UNKNOWN_MODE_WIDTH = 12;
void drawUnknownMode(const std::string& code) {
  if (code.empty()) MHPRNTNT(std::string(UNKNOWN_MODE_WIDTH, ' '), 13, UNKNOWN_MODE_COLUMN, 0);
  else MHPRNTNT(LEFT("RIG MODE " + code + "?", UNKNOWN_MODE_WIDTH), 13, UNKNOWN_MODE_COLUMN, shell::colours.warningColor);
}

// Writes one command byte by byte or whole, and shows it while the debug display is on.
void writeCommand(serial::Port& port, const std::string& command) {
  const RigDescription& d = rigDescription;
  if (d.charDelayMs <= 0) {
    (void)port.write(command.data(), command.size(), 500 + static_cast<int>(command.size()));
    return;
  }
  for (char c : command) {
    if (!port.write(&c, 1, 500)) return;
    DELAYMILLISEC(d.charDelayMs);
  }
}

// The debug line holds a command 9 seconds for the operator to read. The poll's own
// commands wait for that; a command the operator caused (a frequency, a mode) shows at
// once. Nothing waits meanwhile.
constexpr std::int32_t DEBUG_HOLD_TICKS = 164;

void showDebugCommand(const std::string& command, bool pollCommand) {
  if (pollCommand && command != poll.lastDebugCommand && poll.debugShownTick >= 0 &&
      ticksSince(poll.debugShownTick) < DEBUG_HOLD_TICKS)
    return;
  std::string shown;
  if (rigDescription.textMode) {
    shown = command;
  } else {
    for (unsigned char c : command) {
      char pair[4];
      std::snprintf(pair, sizeof pair, "%02X", c);
      shown += pair;
    }
    shown += " (hex) ";
  }
  MHPRNTNT(" Rig Command: " + PADRIGHT(shown, 30) + " ", 1, 1, shell::colours.highlightColor);
  if (command != poll.lastDebugCommand) {
    poll.lastDebugCommand = command;
    poll.debugShownTick = PDQTIMER();
  }
}

void sendCommand(const std::string& command, bool pollCommand) {
  if (catSuspended() || command.empty()) return;
  if (serial::Port* port = rigPort()) writeCommand(*port, command);
  if (rig.RigDebug) showDebugCommand(command, pollCommand);
}

// A command of the poll itself (a read, the acknowledge, the initialisation, an exchange).
void sendPollCommand(const std::string& command) { sendCommand(command, true); }

// Bytes from the rig as a line of a box: printable characters as they are, any other as
// its two hex digits in angle brackets; a long answer is cut.
std::string readableBytes(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    if (shown.size() > 56) return shown + "...";
    if (c >= 32 && c < 127 && c != '<' && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", c);
      shown += hex;
    }
  }
  return shown;
}

}  // namespace

// ---- digits and texts -----------------------------------------------------------------

std::string logbookMode(std::string_view rigMode) {
  const std::string m = UCASE(TRIM(rigMode));
  const int index = rigModeIndex(m);
  return index == 1 || index == 9 ? "CW" : m;
}

int rigModeIndex(std::string_view mode) {
  const std::string m = UCASE(TRIM(mode));
  if (m == "CW" || m == "CWW" || m == "CWF") return 1;
  if (m == "LSB") return 2;
  if (m == "USB") return 3;
  if (m == "FM") return 4;
  if (m == "AM") return 5;
  if (m == "FSK") return 6;
  if (m == "RTTY") return 7;
  if (m == "PKT") return 8;
  if (m == "CWN" || m == "CWR") return 9;
  return 0;
}

void SPLITFREQDIGITS(const std::string& digits, std::string& mhz, std::string& khz, std::string& tens) {
  mhz.clear();
  khz.clear();
  tens.clear();
  const std::string hz = RIGHT(std::string(digits.size() < 11 ? 11 - digits.size() : 0, '0') + digits, 11);
  // "E" and "F" are what a BCD answer that is no number gives; anything else that is not
  // a digit is a garbled answer, which must not reach the QSO either.
  if (hz.find_first_not_of("0123456789") != std::string::npos) return;
  mhz = hz.substr(0, 5);
  ZEROTRIM(mhz);
  khz = hz.substr(5, 3);
  tens = hz.substr(8, 2);
}

std::string shownFrequency(std::string_view digits) {
  std::string mhz, khz, tens;
  SPLITFREQDIGITS(std::string(digits), mhz, khz, tens);
  return mhz + "." + khz + "." + tens;
}

bool buildSetFrequency(const std::string& frequency, std::string& command) {
  const RigDescription& d = rigDescription;
  command.clear();
  double mhz = frequencyValue(frequency);
  if (const double offset = transverterOffset(); offset != 0) mhz -= offset;
  if (!(mhz > 0) || mhz >= 1e7) return false;
  const std::int64_t count = d.setFreqCount;
  const std::int64_t c = d.textMode ? count : 2 * count;
  if (c <= 0 || c > 64) return false;

  // The value in the units the command counts: hertz, tens of hertz with the "." mark,
  // and the reversed layout counts one place higher again.
  std::uint64_t value = static_cast<std::uint64_t>(std::llround(mhz * 1e6));
  if (d.setFreqTenHz) value /= 10;
  if (d.reversed) value /= 10;
  std::string digits;
  if (d.setFreqBinary) {
    char text[32];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    digits = text;
  } else {
    digits = std::to_string(value);
  }
  if (static_cast<std::int64_t>(digits.size()) > c) return false;  // does not fit the command
  digits.insert(0, static_cast<std::size_t>(c) - digits.size(), '0');
  if (d.textMode && has(d.rigName, "PARA") && c >= 7) {
    // This family takes the decimal point as a "W" after the MHz units.
    const std::size_t units = static_cast<std::size_t>(d.setFreqTenHz ? c - 5 : c - 6);
    digits.insert(units, "W");
    digits.resize(static_cast<std::size_t>(c));
  }

  std::string parameter;
  if (d.textMode) {
    parameter = digits;
  } else {
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) pairs.push_back(digits.substr(i, 2));
    if (d.reversed) std::reverse(pairs.begin(), pairs.end());
    for (const std::string& pair : pairs) {
      const char byte = static_cast<char>(hexValue(pair) & 0xFF);
      if (!d.setFreqBinary && d.freqLowFirst && !d.reversed) parameter.insert(parameter.begin(), byte);
      else parameter += byte;
    }
  }

  command = d.setFreqTemplate;
  if (d.textMode && kenwoodType(d.rigName) && rig.RigIdNumber > 0 && command.size() >= 2 && !rig.ReceiveVfoText.empty())
    command[1] = rig.ReceiveVfoText.back();
  const std::int64_t position = d.reversed ? 1 : d.setFreqPosition;
  if (!command.empty() && position > 0 && position <= static_cast<std::int64_t>(command.size())) {
    const std::size_t at = static_cast<std::size_t>(position - 1);
    const std::size_t n = std::min({parameter.size(), static_cast<std::size_t>(std::max<std::int64_t>(count, 0)), command.size() - at});
    command.replace(at, n, parameter.substr(0, n));
  }
  return true;
}

std::string buildSetMode(int index) {
  const RigDescription& d = rigDescription;
  if (index < 1 || index >= RIG_MODE_COUNT) return {};
  const std::string& text = d.setModeCodes[static_cast<std::size_t>(index)];
  std::string code;
  if (d.textMode) {
    code = text;
  } else if (d.setModeCodeBytes > 0) {
    const std::string walk = LEFT(text, static_cast<std::size_t>(2 * d.setModeCodeBytes));
    for (std::size_t i = 0; i < walk.size(); i += 2) {
      const std::string pair = walk.substr(i, 2);
      if (!TRIM(pair).empty()) code += static_cast<char>(hexValue(pair) & 0xFF);
    }
  }
  std::string command = d.setModeTemplate;
  const std::int64_t position = d.reversed ? static_cast<std::int64_t>(command.size()) - d.setModePosition + 1 : d.setModePosition;
  if (!command.empty() && position > 0) {
    if (static_cast<std::int64_t>(command.size()) < position) {
      command += code;
    } else {
      const std::size_t at = static_cast<std::size_t>(position - 1);
      const std::size_t n = std::min({code.size(), static_cast<std::size_t>(std::max(d.setModeCodeBytes, 0)), command.size() - at});
      command.replace(at, n, code.substr(0, n));
    }
  }
  return command;
}

// ---- waiting on the rig ------------------------------------------------------------------

namespace {

// A rig that does not answer makes the framed exchange wait for seconds. Its waits pass
// in the console's sleep with the tick held to its cluster and TNC link service, so that
// the link is not left unread meanwhile while the rig stays the exchange's.
class TickHeldToTheLinks {
 public:
  TickHeldToTheLinks() : was_(shell::loop.tickBusy) { shell::loop.tickBusy = -1; }
  ~TickHeldToTheLinks() { shell::loop.tickBusy = was_; }
  TickHeldToTheLinks(const TickHeldToTheLinks&) = delete;
  TickHeldToTheLinks& operator=(const TickHeldToTheLinks&) = delete;

 private:
  std::int32_t was_;
};

constexpr int WAIT_STEP_MS = 5;

// Waits `ms` with the tick going on. The time passes on the wall clock too: a scripted
// console's sleep takes none, and what it leaves is slept here.
void waitBeside(int ms) {
  const std::int64_t until = sysclock::monotonicMillis() + ms;
  for (std::int64_t left = ms; left > 0; left = until - sysclock::monotonicMillis()) {
    const int step = static_cast<int>(std::min<std::int64_t>(left, WAIT_STEP_MS));
    const std::int64_t from = sysclock::monotonicMillis();
    ConsoleSleep(step);
    const std::int64_t spent = sysclock::monotonicMillis() - from;
    if (spent < step) DELAYMILLISEC(static_cast<std::int32_t>(step - spent));
  }
}

// The rig's port after a wait: none once it was closed meanwhile (the program is being
// closed from the tick's key wait), and the exchange ends.
serial::Port* portAfterWait() { return shell::loop.quitFlag ? nullptr : rigPort(); }

// Pauses `ms`; the port, or none when the exchange is to end.
serial::Port* pauseBeside(int ms) {
  waitBeside(ms);
  return portAfterWait();
}

// Collects the rig's answer until `want` bytes have come or `ms` has passed (the bytes are
// not looked at); the port, or none when the exchange is to end.
serial::Port* collectBeside(std::size_t want, int ms) {
  const std::int64_t until = sysclock::monotonicMillis() + ms;
  std::size_t got = 0;
  for (;;) {
    serial::Port* port = portAfterWait();
    if (!port) return nullptr;
    char buffer[256];
    const long n = got < want ? port->read(buffer, std::min(sizeof buffer, want - got), 0) : 0;
    if (n > 0) got += static_cast<std::size_t>(n);
    const std::int64_t left = until - sysclock::monotonicMillis();
    if (got >= want || n < 0 || left <= 0) return port;
    waitBeside(static_cast<int>(std::min<std::int64_t>(left, WAIT_STEP_MS)));
  }
}

}  // namespace

// ---- sending ---------------------------------------------------------------------------

void PURGERIGINPUT(serial::Port* port) {
  if (port) (void)port->purge(serial::Port::Purge::Input);
}

void SENDRIGCOMMAND(const std::string& command) { sendCommand(command, false); }

void SENDFRAMEDCOMMAND(const std::string& command) {
  serial::Port* port = rigPort();
  if (catSuspended() || !port) return;
  const TickHeldToTheLinks held;
  const std::string frames[3] = {std::string(5, '\0'), LEFT(command, 5), std::string("\0\0\0\x01\0", 5)};
  const int tickMs = 55;
  for (int f = 0; f < 3; ++f) {
    (void)port->write(frames[f].data(), frames[f].size(), 500);
    if (!pauseBeside(5) || !collectBeside(5, 5 * tickMs) || !(port = pauseBeside(5))) return;
    if (!rigDescription.ackCommand.empty())
      (void)port->write(rigDescription.ackCommand.data(), rigDescription.ackCommand.size(), 500);
    const std::size_t want = f == 1 ? 5 : static_cast<std::size_t>(std::clamp(rigDescription.freqAnswerLength, 0, 255));
    if (!pauseBeside(5) || !collectBeside(want, (f == 1 ? 5 : 27) * tickMs) || !(port = pauseBeside(50))) return;
    PURGERIGINPUT(port);
  }
}

void SENDOMNIBAND(const std::string& frequency) {
  const BandInfo band = GETBAND(frequency, "");
  char byte = 0;
  const char letter = band.bandLetter.empty() ? ' ' : band.bandLetter[0];
  if (letter >= 'A' && letter < 'I') {
    byte = static_cast<char>(letter - 17);
  } else {
    const double mhz = frequencyValue(frequency);
    byte = mhz < 28.51 ? '8' : mhz < 29.0001 ? '9' : mhz < 29.5 ? ':' : ';';
  }
  SENDRIGCOMMAND(std::string(1, byte));
  DELAYMILLISEC(50);
  READRIGNOW();
}

namespace {

// A follow-up command goes out this long after its mode command; an outside rig-control
// program is given this long before it is asked for a new mode.
constexpr int FOLLOW_UP_MS = 50;
constexpr int OUTSIDE_PROGRAM_MS = 300;

// Leaves a command of a mode change for the tick to send once `ms` have passed.
void leaveForLater(int ms, const std::string& command, bool outside, const std::string& mode) {
  RigPoll& p = poll;
  p.laterDueMs = ConsoleMillis() + ms;
  p.laterCommand = command;
  p.laterOutside = outside;
  p.laterMode = mode;
}

// Sends what a mode change left for later, now.
void sendLater() {
  RigPoll& p = poll;
  if (p.laterDueMs < 0) return;
  p.laterDueMs = -1;
  if (catSuspended() || !catEnabled()) return;  // the rig was let go meanwhile
  if (p.laterOutside) {
    std::string frequency(1, '\0'), mode = p.laterMode;
    QSYRIG(frequency, mode);
  } else {
    SENDRIGCOMMAND(p.laterCommand);  // the framed family's commands go after the tick whole
  }
}

// The mode command and its follow-up, FOLLOW_UP_MS apart.
void sendModeCommands(const std::string& command, const std::string& followUp) {
  if (rigDescription.framed) SENDFRAMEDCOMMAND(command);
  else SENDRIGCOMMAND(command);
  if (followUp.empty()) return;
  if (InsideTimer()) {
    leaveForLater(FOLLOW_UP_MS, followUp, false, std::string());
    return;
  }
  DELAYMILLISEC(FOLLOW_UP_MS);
  if (rigDescription.framed) SENDFRAMEDCOMMAND(followUp);
  else SENDRIGCOMMAND(followUp);
}

}  // namespace

bool rigCommandWaiting() { return poll.laterDueMs >= 0; }

void sendRigCommandDue() {
  if (poll.laterDueMs >= 0 && ConsoleMillis() >= poll.laterDueMs) sendLater();
}

void sendWaitingRigCommand() {
  RigPoll& p = poll;
  if (p.laterDueMs < 0) return;
  // Outside the timer its time is waited out, as the mode change itself once did.
  if (!InsideTimer()) DELAYMILLISEC(static_cast<std::int32_t>(std::max<std::int64_t>(0, p.laterDueMs - ConsoleMillis())));
  sendLater();
}

void SETRIGFREQ(const std::string& frequency) {
  rig.RigFrequencySet = frequency;
  if (catSuspended() || !catEnabled()) return;
  sendWaitingRigCommand();
  const RigDescription& d = rigDescription;
  if (d.kachina || d.pegasus) {
    std::string f = frequency, mode(1, '\0');
    QSYRIG(f, mode);
    return;
  }
  std::string command;
  const bool built = buildSetFrequency(frequency, command);
  const double mhz = frequencyValue(frequency) - transverterOffset();
  // The OMNI-V family has no set-frequency command: its band command takes the rig there.
  if (d.omniV ? !(mhz > 0) : !built) {
    prompt::message("The frequency " + decimalText(mhz) + " MHz cannot be set on the " + d.rigName + ".",
                    mb::ICONINFORMATION, " Win-ZOL* - Rig");
    return;
  }
  if (d.omniV) {
    SENDOMNIBAND(decimalText(mhz));
  } else if (d.framed) {
    SENDFRAMEDCOMMAND(command);
  } else {
    SENDRIGCOMMAND(command);
  }
  poll.restartPoll = true;  // the next poll reads the frequency the rig has now
}

void SETRIGMODE(const std::string& mode) {
  rig.RigModeSet = mode;
  if (catSuspended() || !catEnabled() || station::rig.NoRigMode) return;
  sendWaitingRigCommand();
  const RigDescription& d = rigDescription;
  if (d.kachina || d.pegasus) {
    // Asked by the tick, the request goes once the tick finds its time come.
    if (InsideTimer()) {
      leaveForLater(OUTSIDE_PROGRAM_MS, std::string(), true, mode);
      return;
    }
    DELAYMILLISEC(OUTSIDE_PROGRAM_MS);
    std::string f(1, '\0'), m = mode;
    QSYRIG(f, m);
    return;
  }
  const int index = rigModeIndex(mode);
  if (index == 0) return;
  poll.modeHoldOff = 10;
  if (onLoggingScreen()) {
    logbook::screenQso().set(qso::mode, logbookMode(mode));
    drawMode();
  }
  const std::string command = buildSetMode(index);
  std::string followUp;
  if (!d.cwFollowUp.empty() && has(UCASE(mode), "CW")) followUp = d.cwFollowUp;
  else if (!d.otherFollowUp.empty()) followUp = d.otherFollowUp;
  if (d.framed && InsideTimer()) {
    // The framed exchange waits seconds for a rig's answers: asked by the tick, it runs
    // once the tick has returned, as one the operator starts does (the tick kept to the
    // cluster and TNC link meanwhile).
    AfterTimer([command, followUp] { sendModeCommands(command, followUp); });
    return;
  }
  sendModeCommands(command, followUp);
}

void QSYRIG(std::string& frequency, std::string& mode) {
  if (devices.CurrentStation <= 0) return;
  sendWaitingRigCommand();
  const RigDescription& d = rigDescription;
  if (d.kachina) {
    writeKachinaRequest(frequency, mode);
    return;
  }
  if (d.pegasus) {
    writePegasusRequest(frequency, mode);
    return;
  }
  if (station::rig.RigModeSetLast) {
    SETRIGFREQ(frequency);
    if (!station::rig.NoRigMode) {
      DELAYMILLISEC(500);
      SETRIGMODE(mode);
    }
  } else {
    if (!station::rig.NoRigMode) {
      SETRIGMODE(mode);
      DELAYMILLISEC(500);
    }
    SETRIGFREQ(frequency);
  }
}

// ---- Kenwood-type exchange ------------------------------------------------------------

namespace {

// The answer of an exchange comes within four timer ticks.
constexpr std::int32_t EXCHANGE_TICKS = 4;

}  // namespace

void KENWOODEXCHANGE(const std::string& command) {
  RigPoll& p = poll;
  p.exchangeTick = PDQTIMER();
  const std::string sent = command + ";";
  p.exchangeLength = sent == "AI0;" ? 4 : sent == "ID;" ? 6 : sent == "IF;" ? 38 : 14;
  if (!catEnabled()) return;
  PURGERIGINPUT(rigPort());
  sendPollCommand(sent);
}

bool kenwoodAnswer(std::string& answer) {
  answer.clear();
  serial::Port* port = rigPort();
  if (port && port->bytesWaiting() >= static_cast<int>(poll.exchangeLength)) {
    std::string bytes(static_cast<std::size_t>(port->bytesWaiting()), '\0');
    bytes.resize(port->readExact(bytes.data(), bytes.size(), 50));
    answer = bytes;
    return true;
  }
  return !port || ticksSince(poll.exchangeTick) >= EXCHANGE_TICKS;
}

bool KENWOODIDENTIFY() {
  RigPoll& p = poll;
  if (!p.identifying) {
    p.identifying = true;
    p.idTries = 0;
  } else {
    std::string answer;
    if (!kenwoodAnswer(answer)) return false;
    const std::size_t semi = INSTR(answer, ";");
    if (semi >= 3) {
      rig.RigIdNumber = VALINT32(answer.substr(semi - 3, 2));
      p.identifying = false;
      return true;
    }
  }
  // The next try; an offline rig is not asked, and its tries run out as silent ones.
  if (p.idTries >= 10) {
    p.identifying = false;
    return true;
  }
  ++p.idTries;
  if (catSuspended()) p.exchangeTick = PDQTIMER();
  else KENWOODEXCHANGE("ID");
  return false;
}

void PARSEKENWOODIF() {
  if (shell::loop.rigOffScreen || catSuspended()) return;
  const std::string& answer = poll.kenwoodIfAnswer;
  rig.RigLastStatus = answer;
  if (MID(answer, 31, 1) == "1") {
    rig.ReceiveVfoText = "VFO B";
    rig.OtherVfoLetter = "A";
  } else {
    rig.ReceiveVfoText = "VFO A";
    rig.OtherVfoLetter = "B";
  }
  poll.otherVfoWanted = true;  // "F" + the other VFO's letter, once this answer is done with
  if (rig.RigTransmitting > 0) --rig.RigTransmitting;
  if (MID(answer, 29, 1) == "1") rig.RigTransmitting = 2;
}

namespace {

// The other VFO's frequency, asked for after an "IF;" answer: false while its answer may
// still come.
bool otherVfoRead() {
  RigPoll& p = poll;
  if (p.otherVfoWanted) {
    if (!p.cycleDone) return true;  // asked once the rig has given the rest of this cycle
    p.otherVfoWanted = false;
    p.awaitingOtherVfo = true;
    KENWOODEXCHANGE("F" + rig.OtherVfoLetter);
    return false;
  }
  if (!p.awaitingOtherVfo) return true;
  std::string other;
  if (!kenwoodAnswer(other)) return false;
  p.awaitingOtherVfo = false;
  if (other.size() > 13) rig.OtherVfoFrequency = PADRIGHT(shownFrequency(MID(other, 3, 11)), 11);
  return true;
}

}  // namespace

void drawRigFrequency(const std::string& frequency, int colour) {
  MHPRNTNT(PADRIGHT(frequency, 9) + " ", 12, 13, colour);
  if (!ADIFBAND(frequency).empty()) MHPRNTNT("     ", 12, 22, shell::colours.mainColor);
}

// ---- not responding --------------------------------------------------------------------

bool RIGNOTRESPONDING(bool answered) {
  RigPoll& p = poll;
  if (answered || rig.RigDebug) {
    p.notRespondingCount = 0;
    return false;
  }
  if (!catEnabled() || !shell::settings.autoLogging || !onLoggingScreen()) {
    p.notRespondingCount = 0;
  } else if (p.needsInit) {
    p.notRespondingCount = 0;
    p.notRespondingInhibited = false;
  } else if (p.notRespondingInhibited) {
    p.notRespondingCount = 0;
  } else if ((p.rigModeText + p.rigFreqText).size() < 6) {
    ++p.notRespondingCount;
  } else {
    p.notRespondingCount = 0;
  }
  if (p.notRespondingCount <= 3) return false;

  p.notRespondingCount = 0;
  drawRigFrequency(std::string(logbook::screenQso().raw(qso::frequency)), shell::colours.warningColor);
  closePortFile(devices.RigPortFile);
  // A description that did not load has no name: the rig is called by its type.
  std::string name = rigDescription.rigName;
  if (name.empty()) name = TRIM(devices.DeviceTable[currentStation()].type);
  std::string first = "The " + name + " is not responding.";
  if (!p.garbledAnswer.empty())
    first = "The " + name + " answers, but what it sends is no frequency:\\n" + readableBytes(p.garbledAnswer) +
            "\\n\\nCheck the rig's speed (baud rate) and its description Rigs/" +
            TRIM(devices.DeviceTable[currentStation()].type) + ".RIG.";
  p.garbledAnswer.clear();
  const std::string text = first + "\\n\\n" + "Logging screen FREQUENCY and MODE displays may be wrong.\\n\\n" +
                           "Click RETRY to resume automatic rig operation, or\\n" +
                           "click CANCEL to inhibit any future error reports.";
  // Found by the tick's poll, the question waits for its key once the tick has returned,
  // so that the clock and the keys go on beside it; the poll rests until it is answered.
  p.notRespondingAsked = true;
  AfterTimer([text] {
    RigPoll& asked = poll;
    if (prompt::message(text, mb::RETRYCANCEL | mb::ICONEXCLAMATION, " Win-ZOL* - Rig Not Responding") == mb::IDRETRY) {
      // The poll starts again from the rig's initialisation.
      asked.needsInit = true;
      asked.pollsWaiting = 0;
    } else {
      asked.notRespondingInhibited = true;
    }
    drawRigFrequency(std::string(logbook::screenQso().raw(qso::frequency)), 0);
    std::int16_t device = static_cast<std::int16_t>(currentStation());
    OPENCOMPORT(device);
    asked.notRespondingAsked = false;
  });
  // Asked outside the tick, the question has its answer already (the watch found no
  // silence with a restart due, so only Retry asks for one).
  return !p.notRespondingAsked && p.needsInit;
}

// ---- the poll ----------------------------------------------------------------------------

void OMNIFREQCORRECT(double f, int code) {
  static constexpr double ADDEND[12] = {16.3, 18, 21.5, 24.5, 18, 32.5, 25, 28.5, 32, 32.5, 33, 33.5};
  double value = f + (code >= 0 && code < 12 ? ADDEND[code] : 0.0) - 9;
  if (code == 5 || code < 4) value -= 10.5;
  poll.rigFreqText = decimalText(value, 7);
}

bool decodeFrequencyAnswer() {
  RigPoll& p = poll;
  const RigDescription& d = rigDescription;
  const std::string previous = p.freqDigits;
  const std::size_t start = static_cast<std::size_t>(std::max(d.freqStart, 1));
  const std::string field = d.freqStart >= 1 ? MID(p.freqAnswer, start, static_cast<std::size_t>(std::max(d.freqLength, 0))) : std::string();
  p.freqDigits = field;
  if (kenwoodType(d.rigName) && rig.RigIdNumber > 0) {
    // An answer of another length, or one whose frequency is no number, is no answer of
    // the rig's: nothing of it is taken, neither the VFOs nor the mode in it.
    if (static_cast<std::int64_t>(p.freqAnswer.size()) != d.freqAnswerLength) {
      p.freqDigits = previous;
      return false;
    }
    if (!field.empty() && field.find_first_not_of("0123456789") == std::string::npos) {
      p.kenwoodIfAnswer = p.freqAnswer;
      PARSEKENWOODIF();
    }
  } else if (d.textMode) {
    // the characters are the digits
  } else if (d.freqBcd) {
    std::string digits;
    for (unsigned char byte : field) {
      if (byte > 0x99) return false;
      char pair[4];
      std::snprintf(pair, sizeof pair, d.freqOneDigitPerByte ? "%X" : "%02X", d.freqOneDigitPerByte ? byte & 0x0F : byte);
      if (d.freqLowFirst) digits.insert(0, pair);
      else digits += pair;
    }
    digits.append(static_cast<std::size_t>(std::clamp(d.freqScale / 10, 0, 11)), '0');
    p.freqDigits = digits;
  } else {
    // An unsigned number, the first byte most significant; wider than 64 bits is no
    // frequency at all.
    std::uint64_t number = 0;
    std::size_t significant = 0;
    for (unsigned char byte : field) {
      if (significant > 0 || byte != 0) ++significant;
      number = (number << 8) | byte;
    }
    const std::uint64_t scale = static_cast<std::uint64_t>(std::max(d.freqScale, 1));
    if (significant > 8 || number > UINT64_MAX / scale) return false;
    p.freqDigits = std::to_string(number * scale);
  }
  if (const std::size_t point = p.freqDigits.find('.'); point != std::string::npos && point >= 1)
    p.freqDigits.erase(point);
  return true;
}

void decodeModeAnswer() {
  RigPoll& p = poll;
  const RigDescription& d = rigDescription;
  std::string field = d.modeStart >= 1 ? MID(p.modeAnswer, static_cast<std::size_t>(d.modeStart), static_cast<std::size_t>(std::max(d.modeLength, 0))) : std::string();
  if (!d.textMode) {
    unsigned sum = 0;
    for (unsigned char c : field) sum += c;
    const unsigned mask = d.modeMask.empty() ? 0xFF : hexValue(d.modeMask);
    field = hexText(sum & mask);
  }
  const std::string code = RIGHT("0" + field, 2);
  for (int index = 1; index < RIG_MODE_COUNT; ++index) {
    if (d.modeAnswerCodes[static_cast<std::size_t>(index)] == code) {
      p.rigModeText = READ_BACK_NAMES[index];
      p.unknownModeCode.clear();
      return;
    }
  }
  // The rig has left the mode it was in for one the description has no code for: the last
  // mode read is no longer the rig's.
  p.rigModeText.clear();
  p.unknownModeCode = code;
}

void takeRigFrequency(const std::string& frequency, bool inFrequencyField) {
  RigPoll& p = poll;
  QsoRecord& qso = logbook::screenQso();
  const std::string held = qso.get(qso::frequency);
  qso.set(qso::frequency, frequency);
  if (qso.get(qso::frequency) != held) p.lastShownFreq.clear();
  if (inFrequencyField || frequency == p.lastShownFreq) return;
  drawRigFrequency(frequency, 0);
  p.lastShownFreq = frequency;
}

void takeRigMode(const std::string& mode, bool inModeField) {
  RigPoll& p = poll;
  if (rig.NoRigMode) return;
  // What the rig was last seen in: its mode, or "?" and the code of an unknown one.
  const std::string seen = p.unknownModeCode.empty() ? mode : "?" + p.unknownModeCode;
  if (seen == p.lastShownMode || TRIM(seen).empty()) return;
  QsoRecord& qso = logbook::screenQso();
  qso.set(qso::mode, p.unknownModeCode.empty() ? logbookMode(mode) : std::string());
  qso.set(qso::modeExt, " ");
  if (!inModeField) drawMode();
  drawUnknownMode(p.unknownModeCode);
  p.lastShownMode = seen;
  // The reports follow the mode the QSO now holds, also while the cursor is in the MODE
  // field: left untouched, that field keeps the rig's mode; a mode typed there brings its
  // own reports when it is left.
  if (links.rigModeTaken) links.rigModeTaken();
}

namespace {

void startCycle(serial::Port* port) {
  RigPoll& p = poll;
  const RigDescription& d = rigDescription;
  if (!p.keepWaitCount) p.pollsWaiting = 0;
  p.keepWaitCount = false;
  PURGERIGINPUT(port);
  sendPollCommand(d.readFreqCommand);
  p.sentTick = p.lastPollTick = PDQTIMER();
  p.freqAnswer.clear();
  p.awaitingFreq = true;
  p.freqArrived = p.awaitingMode = p.modeArrived = false;
  p.awaitingEcho = d.hasAckCommand;
  p.cycleDone = false;
}

// All bytes waiting, or exactly `count` when given.
std::string readWaiting(serial::Port& port, int count = -1) {
  const int waiting = count >= 0 ? count : std::max(port.bytesWaiting(), 0);
  std::string bytes(static_cast<std::size_t>(waiting), '\0');
  const std::size_t n = port.readExact(bytes.data(), bytes.size(), 50);
  bytes.resize(n);
  return bytes;
}

void endCycle() {
  poll.cycleDone = true;
}

// One more wait for a reply. A reply is taken as soon as it is there, but the waits are
// counted once per poll interval: the silence that makes a rig "not responding" is so
// many intervals long, not so many calls of the poll, which come much faster.
void countWait() {
  RigPoll& p = poll;
  const std::int32_t interval = rigDescription.pollTicks;
  if (interval > 0 && p.lastWaitTick >= 0 && ticksSince(p.lastWaitTick) < interval) return;
  p.lastWaitTick = PDQTIMER();
  ++p.pollsWaiting;
}

}  // namespace

namespace {

// The rest of a restart once a Kenwood-type rig is identified: the initialisation, a new
// cycle. True when the call ends here (a full restart ends with the not-responding check).
bool finishRestart() {
  RigPoll& p = poll;
  const RigDescription& d = rigDescription;
  if (p.needsInit && !TRIM(d.initCommand).empty()) sendPollCommand(d.initCommand);
  p.cycleDone = true;
  p.awaitingEcho = p.awaitingFreq = p.awaitingMode = p.freqArrived = p.modeArrived = false;
  p.otherVfoWanted = p.awaitingOtherVfo = false;
  p.freqAnswer.clear();
  p.modeAnswer.clear();
  p.freqDigits.clear();
  p.lastShownFreq.clear();
  p.lastShownMode.clear();
  p.pollsWaiting = 0;
  p.keepWaitCount = false;
  p.lastPollTick = -1;
  if (!p.needsInit) return false;
  RIGNOTRESPONDING(false);
  p.needsInit = false;
  return true;
}

// A frequency answer that is no frequency: nothing of it is taken (neither the mode in it
// nor the VFOs), the displayed texts are cleared as for silence, and the waits go on
// counting, so that a rig that keeps sending such bytes gets the not-responding box.
void garbledFrequencyAnswer() {
  RigPoll& p = poll;
  p.garbledAnswer = p.freqAnswer;
  if (!rigDescription.manualRead) {
    p.rigFreqText.clear();
    if (rigDescription.modeInFreqAnswer) p.rigModeText.clear();
  }
  p.otherVfoWanted = false;
  p.keepWaitCount = true;
  endCycle();
}

}  // namespace

void POLLRIG() {
  RigPoll& p = poll;
  const RigDescription& d = rigDescription;
  if (d.noPolling || p.notRespondingAsked) return;
  // Nothing goes between a mode command and what it left for later: the tick sends that
  // once its time has come.
  if (rigCommandWaiting()) {
    if (InsideTimer()) return;
    sendWaitingRigCommand();
  }
  if (rig.RigPollRefresh) {
    rig.RigPollRefresh = 0;
    p.lastShownFreq.clear();
    p.lastShownMode.clear();
  }
  if (p.needsInit && !p.identifying) {
    p.restartPoll = true;
    rig.RigPortUnavailable = 0;
    // A full restart brings the not-responding box back after a Cancel, also when the rig
    // then does not answer its identification (which ends the restart without the check).
    p.notRespondingInhibited = false;
  }
  serial::Port* port = rigPort();
  if (p.identifying) {
    // The identification goes on over the calls; the rest of the restart follows it.
    if (shell::loop.quitFlag || !catEnabled()) return;
    if (!KENWOODIDENTIFY()) return;
    if (rig.RigIdNumber == 0) p.needsInit = false;
    if (finishRestart()) return;
  } else if (!p.restartPoll) {
    if (shell::loop.rigOffScreen || catSuspended() || !catEnabled() || !port || shell::loop.quitFlag) return;
    // The other VFO's frequency, asked for after the last answer, is read before anything
    // else is sent.
    if (!otherVfoRead()) return;
    // The interval spaces the read commands; a reply on its way is taken at once.
    if (p.cycleDone && d.pollTicks > 0 && ticksSince(p.lastPollTick) < d.pollTicks) return;
  } else {
    p.restartPoll = false;
    if (p.needsInit && kenwoodType(d.rigName)) {
      (void)KENWOODIDENTIFY();  // the first "ID;" goes out; its answer comes with a later call
      return;
    }
    if (finishRestart()) return;
  }
  if (!port) return;

  // A new cycle, but never while a reply to the last command may still be on its way.
  const bool awaiting = p.awaitingEcho || p.awaitingFreq || p.awaitingMode;
  if ((p.cycleDone && !(awaiting && ticksSince(p.sentTick) < REPLY_TICKS)) || p.pollsWaiting > 15) {
    if (p.pollsWaiting > 15 && RIGNOTRESPONDING(false)) {
      p.needsInit = true;
      p.pollsWaiting = 0;
      return;
    }
    if (p.notRespondingAsked) return;  // the rig's port is closed until the question is answered
    if (p.pollsWaiting > 15) p.keepWaitCount = false;
    startCycle(rigPort());
    port = rigPort();
    if (!port) return;
  }

  p.screenUpdate = onLoggingScreen() && (p.readNowActive || shell::settings.autoLogging);

  if (p.awaitingEcho) {
    countWait();
    if (port->bytesWaiting() < d.echoLength) return;
    (void)readWaiting(*port, std::max(d.echoLength, 0));
    if (!d.ackCommand.empty()) sendPollCommand(d.ackCommand);
    p.awaitingEcho = false;
  } else if (p.awaitingFreq) {
    countWait();
    const int waiting = port->bytesWaiting();
    if (waiting >= d.freqAnswerLength && waiting > 0) {
      p.freqAnswer = readWaiting(*port);
      p.freqArrived = true;
      p.awaitingFreq = false;
    } else if (waiting <= 0 && !d.manualRead) {
      p.rigFreqText.clear();
      if (d.modeInFreqAnswer) p.rigModeText.clear();
    }
  }

  if (p.freqArrived) {
    p.freqArrived = false;
    std::string mhz, khz, tens;
    if (decodeFrequencyAnswer()) SPLITFREQDIGITS(p.freqDigits, mhz, khz, tens);
    if (mhz.empty()) {
      garbledFrequencyAnswer();
      return;
    }
    p.pollsWaiting = 0;
    p.garbledAnswer.clear();
    RIGNOTRESPONDING(true);
    if (d.omniV) {
      OMNIFREQCORRECT(VAL(mhz + "." + khz + tens), p.freqAnswer.size() >= 12 ? static_cast<unsigned char>(p.freqAnswer[11]) : 0);
    } else {
      p.rigFreqText = mhz + "." + khz + "." + tens;
    }
    if (const double offset = transverterOffset(); offset != 0 && frequencyValue(p.rigFreqText) > 0)
      p.rigFreqText = decimalText(offset + frequencyValue(p.rigFreqText));
    if (p.screenUpdate && VAL(p.rigFreqText) > 0.1) {
      RIGNOTRESPONDING(true);
      takeRigFrequency(p.rigFreqText, shell::settings.autoLogging && shell::editor.ActionCode == 8);
    }
    if (d.modeInFreqAnswer) {
      p.modeAnswer = p.freqAnswer;
      p.modeArrived = true;
    } else if (d.hasModeCommand) {
      p.awaitingMode = true;
      PURGERIGINPUT(port);
      sendPollCommand(d.readModeCommand);
      p.sentTick = PDQTIMER();
      p.awaitingEcho = d.hasAckCommand;
      return;  // the answer comes with a later call
    } else {
      endCycle();
    }
  }

  if (p.awaitingMode && !p.awaitingEcho) {
    countWait();
    const int waiting = port->bytesWaiting();
    if (waiting >= d.modeAnswerLength && waiting > 0) {
      p.modeAnswer = readWaiting(*port);
      p.awaitingMode = false;
      p.modeArrived = true;
      p.pollsWaiting = 0;
      RIGNOTRESPONDING(true);
    } else if (waiting <= 0 && !d.manualRead) {
      p.rigModeText.clear();
    }
  }

  if (p.modeArrived) {
    p.modeArrived = false;
    decodeModeAnswer();
    // The mode just set on the rig holds for the next answers, which may still be the old one.
    if (p.screenUpdate && p.modeHoldOff < 1)
      takeRigMode(p.rigModeText, shell::settings.autoLogging && shell::editor.ActionCode == 9);
    if (p.modeHoldOff > 0) --p.modeHoldOff;
    // An emptied MODE field takes the rig's mode again, unless the rig's mode is the
    // unknown one that emptied it.
    if (TRIM(logbook::screenQso().raw(qso::mode)).size() < 2 && p.unknownModeCode.empty()) p.lastShownMode.clear();
    endCycle();
  }
  // The other VFO's question goes out at once, while the rig is not asked anything else.
  if (p.otherVfoWanted) (void)otherVfoRead();
}

void READRIGNOW() {
  RigPoll& p = poll;
  const RigDescription& d = rigDescription;
  p.readNowActive = true;
  if (d.kachina) {
    pollKachina(true);
  } else if (d.pegasus) {
    pollPegasus(true);
  } else {
    p.needsInit = true;
    p.modeHoldOff = 0;
    p.rigModeText.clear();
    p.unknownModeCode.clear();
    for (int n = 0; n < 7; ++n) {
      POLLRIG();
      DELAYMILLISEC(250);
      // Done once the mode is read (or found unknown to the description) and the other
      // VFO's question, if any, is answered.
      if ((p.rigModeText.size() > 1 || !p.unknownModeCode.empty()) && !p.otherVfoWanted && !p.awaitingOtherVfo) break;
    }
  }
  p.readNowActive = false;
}

}  // namespace zol::station

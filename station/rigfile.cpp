#include "station/rigfile.h"

#include <algorithm>
#include <cmath>

#include "common/basic.h"

namespace zol::station {

namespace {

// A number field: the decimal number at the start of the text, kept within what the
// engine counts with, so that no sum of two fields can overflow.
std::int32_t number(std::string_view text) {
  return std::clamp<std::int32_t>(VALINT32(text), -32768, 32767);
}

// A hex digit's value, or -1.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A pair (or a single character) read as hexadecimal as far as it is hex.
unsigned char hexByte(std::string_view piece) {
  unsigned value = 0;
  for (char c : piece) {
    const int d = hexDigit(c);
    if (d < 0) break;
    value = value * 16 + static_cast<unsigned>(d);
  }
  return static_cast<unsigned char>(value);
}

// The comma-separated codes 6 to 9 within the first 25 characters of a line.
void codesSixToNine(const std::string& line, std::array<std::string, RIG_MODE_COUNT>& codes) {
  const std::string head = LEFT(line, 25);
  std::size_t pos = 0;
  for (int index = 6; index <= 9; ++index) {
    if (pos > head.size()) break;
    std::size_t comma = head.find(',', pos);
    if (comma == std::string::npos) comma = head.size();
    codes[static_cast<std::size_t>(index)] = TRIM(head.substr(pos, comma - pos));
    pos = comma + 1;
  }
}

bool contains(const std::string& text, std::string_view what) { return text.find(what) != std::string::npos; }

}  // namespace

std::string prepareRigLine(std::string_view line) {
  // A "!" after a line's first character starts a comment, also on a line that begins
  // with "!" (a text command); a line without one counts with its first 80 characters.
  const std::size_t bang = line.find('!', 1);
  std::string_view kept = line.substr(0, bang != std::string_view::npos ? bang : 80);
  return UCASE(TRIM(kept));
}

std::string ENCODERIGCOMMAND(std::string_view text, bool textMode, bool reversed) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const std::string_view step = text.substr(i, 2);
    const std::string piece = textMode ? std::string(step) : std::string(1, static_cast<char>(hexByte(step)));
    if (reversed) result.insert(0, piece);
    else result += piece;
  }
  if (textMode) std::replace(result.begin(), result.end(), '^', '\r');
  return result;
}

RigDescription parseRigDescription(std::string_view text, const std::string& comPort) {
  std::array<std::string, RIG_FILE_LINES + 1> line{};  // 1-based; a missing line is empty
  std::size_t pos = 0;
  for (std::size_t n = 1; n <= RIG_FILE_LINES && pos < text.size(); ++n) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    line[n] = prepareRigLine(raw);
    pos = end + 1;
  }

  RigDescription d;
  d.rigName = line[1];
  d.framed = contains(d.rigName, "[");
  d.omniV = contains(d.rigName, "OMNI-V") && !contains(d.rigName, "OMNI-VI");
  d.kachina = contains(d.rigName, "KACH");
  d.pegasus = contains(d.rigName, "PEGA");

  const std::string& poll = line[2];
  d.manualRead = !poll.empty() && poll[0] == 'M';
  d.noPolling = !poll.empty() && poll[0] == 'N';
  const double seconds = VAL(poll);
  d.pollTicks = std::isfinite(seconds) ? static_cast<std::int32_t>(std::clamp(std::round(seconds * 18.0), -32768.0, 32767.0)) : 0;
  if (const std::size_t comma = poll.find(','); comma != std::string::npos)
    d.charDelayMs = std::max<std::int32_t>(0, number(poll.substr(comma + 1, 1)));

  d.echoLength = number(line[4]);
  d.textMode = line[6] == "S";
  d.reversed = line[7] == "R";
  const auto encode = [&](std::size_t n) { return ENCODERIGCOMMAND(line[n], d.textMode, d.reversed); };

  if (d.kachina || d.pegasus) {
    d.programFolder = line[3];
    d.dataFile = d.kachina ? d.programFolder + "KC505_0" + TRIM(comPort) + ".DAT" : d.programFolder + "\\PEGASUS.";
  } else {
    d.ackCommand = encode(3);
    d.hasAckCommand = !d.ackCommand.empty();
  }
  d.initCommand = encode(5);
  d.readFreqCommand = encode(9);
  d.freqAnswerLength = number(line[10]);
  d.freqStart = number(line[11]);
  d.freqLength = number(line[12]);
  d.freqLowFirst = line[13] == "R";
  const std::string& coding = line[14];
  d.freqBcd = !coding.empty() && (coding[0] == 'B' || coding[0] == 'S');
  d.freqOneDigitPerByte = !coding.empty() && coding[0] == 'S';
  d.freqScale = number(MID(coding, 3, 4));
  if (d.freqScale == 0) d.freqScale = 1;

  d.readModeCommand = encode(16);
  d.modeInFreqAnswer = d.readModeCommand == d.readFreqCommand;
  d.hasModeCommand = !d.readModeCommand.empty();
  d.modeAnswerLength = number(line[17]);
  d.modeStart = number(line[18]);
  d.modeLength = number(line[19]);
  d.modeMask = line[20];
  for (int index = 1; index <= 5; ++index) d.modeAnswerCodes[static_cast<std::size_t>(index)] = line[20 + static_cast<std::size_t>(index)];
  codesSixToNine(line[26], d.modeAnswerCodes);
  for (int index = 1; index < RIG_MODE_COUNT; ++index) {
    std::string& code = d.modeAnswerCodes[static_cast<std::size_t>(index)];
    code = RIGHT("0" + code, 2);
  }

  d.setFreqTemplate = encode(28);
  d.setFreqPosition = number(line[29]);
  std::string count = line[30];
  d.setFreqTenHz = contains(count, ".");
  if (const std::size_t b = count.find(",B"); b != std::string::npos) {
    d.setFreqBinary = true;
    count.erase(b);
  }
  d.setFreqCount = number(count);

  d.setModeTemplate = encode(32);
  d.setModePosition = number(line[33]);
  d.setModeCodeBytes = number(line[34]);
  for (int index = 1; index <= 5; ++index) d.setModeCodes[static_cast<std::size_t>(index)] = line[34 + static_cast<std::size_t>(index)];
  codesSixToNine(line[40], d.setModeCodes);
  d.cwFollowUp = encode(42);
  d.otherFollowUp = encode(44);

  // Without a separate acknowledge the echo comes ahead of the answer in the same read.
  if (!d.hasAckCommand) {
    d.freqAnswerLength += d.echoLength;
    d.freqStart += d.echoLength;
    d.modeAnswerLength += d.echoLength;
    d.modeStart += d.echoLength;
  }
  return d;
}

}  // namespace zol::station

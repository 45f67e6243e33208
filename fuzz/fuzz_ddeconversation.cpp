// What MixW's side of a conversation sends DigiBridge, as any bytes (the first byte sets
// how many come at a time): read whole or as they trickle in, they are the same
// messages; each message written back reads as itself; and the values they carry, as
// the fields of a QSO, give a hand-off file of exactly its 18 lines that WIN-ZOL reads
// whole.
#include <cstdint>
#include <string>
#include <vector>

#include "digibridge/handoff.h"
#include "fuzz/fuzz_support.h"
#include "platform/codepage/codepage.h"
#include "platform/dde/dde.h"
#include "program/datainterface.h"

namespace {

using Message = std::vector<std::string>;

std::vector<Message> messagesOf(std::string& input) {
  std::vector<Message> out;
  while (auto message = zol::dde::takeMessage(input)) out.push_back(*message);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  if (size < 1) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  const std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string whole = stream;
  const std::vector<Message> messages = messagesOf(whole);
  std::string trickled;
  std::vector<Message> pieces;
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    trickled.append(stream, at, piece);
    for (Message& m : messagesOf(trickled)) pieces.push_back(std::move(m));
  }
  if (pieces != messages || trickled != whole) fuzzing::fail("the messages depend on how the bytes came");

  for (const Message& message : messages) {
    if (message.empty()) fuzzing::fail("a message without fields");
    std::string line = dde::messageLine(message);
    const auto back = dde::takeMessage(line);
    if (!back || *back != message || !line.empty()) fuzzing::fail("a message does not read back as itself");
  }

  // The values of the items, in turn, as DigiBridge's fields of the QSO.
  digibridge::HandOff qso;
  std::string* fields[] = {&qso.myCall, &qso.callsign,  &qso.name,    &qso.qth,   &qso.reportSent, &qso.reportRcvd,
                           &qso.frequency, &qso.mode,   &qso.date,    &qso.timeOn, &qso.timeOff,   &qso.notes,
                           &qso.power,  &qso.track,     &qso.iota,    &qso.locator, &qso.qslSent};
  std::size_t next = 0;
  for (const Message& message : messages)
    if ((message[0] == "CHANGE" || message[0] == "DATA") && message.size() >= 3)
      *fields[next++ % std::size(fields)] = codepage::fromUtf8(message[2]);
  const std::string text = digibridge::handOffText(qso);
  std::size_t lineEnds = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) fuzzing::fail("a line end without its CR");
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) fuzzing::fail("a CR inside a line");
    lineEnds += text[i] == '\n';
  }
  if (lineEnds != 18) fuzzing::fail("the hand-off file has " + std::to_string(lineEnds) + " lines");
  if (!program::readHandOff(text).complete) fuzzing::fail("WIN-ZOL does not read the hand-off file whole");
  return 0;
}

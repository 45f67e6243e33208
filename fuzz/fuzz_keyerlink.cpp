// The keyer library's reader takes whatever bytes come from the keyer (status, speed-pot
// and echo bytes in any order, line noise included): each byte is sorted by its top bits,
// the stored values stay in their ranges, and the echo ring holds the newest sixteen
// unread echoes in order, never fewer than it was given.
#include <cstdint>
#include <deque>
#include <string>

#include "fuzz/fuzz_support.h"
#include "keyerlink/rings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol::keyerlink;
  if (size < 2) return 0;
  const std::uint8_t potMinimum = data[0];
  // The caller reads the echoes after every `readEvery` bytes (never when 0).
  const std::size_t readEvery = data[1] % 32;
  KeyerReplies replies;
  std::deque<std::uint8_t> unread;  // what the ring should hold
  bool breakIn = false;
  for (std::size_t i = 2; i < size; ++i) {
    const std::uint8_t byte = data[i];
    const Report r = sortReply(replies, byte, potMinimum);
    if (byte >= 0xC0) {
      if (r.kind != 1 || r.value != (byte & 0x3F) || replies.status.load() != r.value)
        zol::fuzzing::fail("a status byte was not kept as status");
      breakIn = breakIn || (byte & 0x02) != 0;
    } else if (byte >= 0x80) {
      if (r.kind != 2 || replies.potValue.load() != static_cast<std::uint8_t>((byte & 0x7F) + potMinimum))
        zol::fuzzing::fail("a pot byte was not read relative to the pot minimum");
    } else {
      if (r.kind != 3 || r.value != byte || replies.lastEcho.load() != byte)
        zol::fuzzing::fail("an echo was not kept");
      unread.push_back(byte);
      if (unread.size() > static_cast<std::size_t>(EchoRing::SIZE)) unread.pop_front();
    }
    if (replies.status.load() > 0x3F) zol::fuzzing::fail("status beyond six bits");
    if (replies.breakIn.load() != breakIn) zol::fuzzing::fail("break-in not as the status bytes said");
    if (replies.echoes.size() != static_cast<int>(unread.size())) zol::fuzzing::fail("echo ring lost count");
    if (readEvery != 0 && (i - 1) % readEvery == 0) {
      while (!unread.empty()) {
        if (replies.echoes.pop() != unread.front()) zol::fuzzing::fail("echoes out of order");
        unread.pop_front();
      }
      if (replies.echoes.pop() != 0) zol::fuzzing::fail("an empty echo ring gave a character");
    }
  }
  return 0;
}

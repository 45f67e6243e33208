// The key and mouse decoder takes any bytes the terminal sends: it never fails, it keeps
// no byte longer than a sequence needs, and after a time-out it holds nothing.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/console/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  zol::console::Decoder decoder;
  // Fed in pieces, as reads from the terminal arrive.
  for (std::size_t at = 0; at < input.size();) {
    const std::size_t piece = 1 + static_cast<unsigned char>(input[at]) % 7;
    decoder.feed(input.substr(at, piece));
    at += piece;
    while (decoder.next()) {
    }
  }
  decoder.timeout();
  while (decoder.next()) {
  }
  if (decoder.incomplete()) zol::fuzzing::fail("bytes left in the decoder after the time-out");
  return 0;
}

// The data terminal's receive path on bytes of any content from a node, cut into pieces
// at each "\x01\x02": the telnet commands refused and stripped, escape sequences taken
// out, BEL, CR and LF handled, the scroll-back buffer kept. No fault; only refusals go
// back to the node; no BEL is left, every CR stands before a LF and (without "Add LF at
// end of line") every LF after a CR; the text reads the same whatever the pieces it came
// in; the scroll-back buffer keeps its size.
#include <cstdint>
#include <string>
#include <string_view>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "cluster/telnet.h"
#include "cluster/terminal.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  cluster::TelnetFilter filter;
  int escapes = 0;
  const bool addLf = size % 2 == 1;
  bool afterCr = false;
  std::string filtered, shown;
  for (std::string_view piece : fuzzing::splitInput(input, "\x01\x02")) {
    std::string replies;
    std::string text = filter.take(piece, replies);
    if (replies.size() % 3 != 0) fuzzing::fail("a refusal cut short");
    for (std::size_t i = 0; i < replies.size(); i += 3)
      if (replies[i] != '\xFF' || (replies[i + 1] != '\xFC' && replies[i + 1] != '\xFE'))
        fuzzing::fail("something other than a refusal goes back to the node");
    text = cluster::withoutEscapes(text, escapes);
    std::string captured = text;
    cluster::cleanReceived(captured, addLf);
    if (captured.find('\a') != std::string::npos) fuzzing::fail("a BEL left in the capture");
    filtered += text;
    text = cluster::screenText(text, addLf, afterCr);
    shown += text;
    if (text.find('\a') != std::string::npos) fuzzing::fail("a BEL left in the text");
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) fuzzing::fail("a CR without its LF");
      if (!addLf && text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) fuzzing::fail("a LF without its CR");
    }
    cluster::appendScrollBack(text);
    if (cluster::terminal.scrollBack.size() != cluster::SCROLL_BACK) fuzzing::fail("the scroll-back buffer changed size");
  }
  bool whole = false;
  if (cluster::screenText(filtered, addLf, whole) != shown) fuzzing::fail("the text read otherwise in pieces");
  return 0;
}

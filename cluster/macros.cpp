// The terminal macro files: n.KEY of the program folder sent line by line over the
// telnet link or the TNC, with the markup for control characters, a parameter typed when
// the line is sent, and the %-macros of the QSO on the logging screen.
#include <string>
#include <utility>

#include "common/prompt.h"
#include "cluster/cluster.h"
#include "cluster/state.h"
#include "cluster/telnet.h"
#include "cluster/terminal.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/screen.h"
#include "logbook/macros.h"
#include "logbook/state.h"
#include "platform/files/text_file.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"
#include "station/keyerscreen.h"

namespace zol::cluster {

namespace {

constexpr std::size_t KEEP_AFTER = 80;

// Replaces each occurrence of `token` (any case) by `by`, keeping at most 80 characters
// of the text after it; `each` gives the replacement for each occurrence in turn.
template <typename Each>
std::string replaceToken(std::string line, const std::string& token, Each each) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = UCASE(line).find(token, from);
    if (at == std::string::npos) return line;
    const std::string by = each();
    const std::string after = line.substr(at + token.size(), KEEP_AFTER);
    line = line.substr(0, at) + by + after;
    from = at + by.size();
  }
}

}  // namespace

std::string expandMacroLine(std::string line, bool tncOpen, bool& hasCr,
                            const std::function<std::string()>& parameter) {
  hasCr = UCASE(line).find("<CR>") != std::string::npos;
  line = replaceToken(line, "<ESC>", [] { return std::string(1, '\x1b'); });
  line = replaceToken(line, "<TAB>", [] { return std::string(1, '\t'); });
  line = replaceToken(line, "<CR>", [&] { return tncOpen ? std::string(1, '\r') : std::string(); });
  // "^" and a character: the control character of that character (a caret and C give 3).
  // A letter in lower case is taken as its capital; a "^" that ends the line stays.
  for (std::size_t at = 0; (at = line.find('^', at)) != std::string::npos;) {
    if (at + 1 >= line.size()) break;
    const unsigned char c = static_cast<unsigned char>(UCASE(line.substr(at + 1, 1))[0]);
    const char control = static_cast<char>((c - 64) & 0xFF);
    line = line.substr(0, at) + control + line.substr(at + 2, KEEP_AFTER);
    at += 1;
  }
  line = replaceToken(line, "<?>", [&] { return parameter ? parameter() : std::string(); });
  return line;
}

void SENDMACRO(std::int32_t n, std::string& rest) {
  rest.clear();
  const std::string path = programFolder() + std::to_string(n) + ".KEY";
  fs::TextFile file;
  if (!file.open(path, fs::TextFile::Mode::Input)) {
    prompt::error(" ERROR: Could not find a macro file called " + path);
    return;
  }
  const bool viaTelnet = cluster::settings.TelnetOn != 0;
  const bool tnc = !viaTelnet && tncPortOpen();
  const auto askParameter = [] {
    const std::int32_t busy = shell::loop.tickBusy;
    const std::int32_t action = shell::editor.ActionCode;
    shell::loop.tickBusy = -1;
    MHPRNTNT(" Enter Parameter:" + std::string(16, ' '), 34, 1, shell::colours.boxColor);
    // The parameter has the place the prompt clears (to column 33, the last of them for
    // the mark of a full field): empty, it grew over what the row shows beside it.
    std::string value(14, ' ');
    const bool wholeLine = std::exchange(shell::editor.editWholeLine, false);
    shell::EDITFIELD(34, 19, value);
    shell::editor.editWholeLine = wholeLine;
    shell::loop.tickBusy = busy;
    shell::editor.ActionCode = action;
    return TRIM(value);
  };
  std::string line;
  while (file.lineInput(line)) {
    bool hasCr = false;
    line = expandMacroLine(line, tnc, hasCr, askParameter);
    logbook::EXPANDMACROS(line, logbook::screenSlot, station::macroNumbers());
    rest = line;
    if (hasCr) {
      SPLASHBOX("Sending macro:", line, "");
      if (viaTelnet) {
        std::string out = line + "\r";
        if (!TELNETSEND(out)) {
          // The line stays as the input line, the rest of the macro is not sent.
          SplashBoxHide();
          noteUnsent(line);
          break;
        }
      } else if (tnc) {
        tncSend(line);
      }
      rest.clear();
      SplashBoxHide();
    }
    // Esc stops the macro after the line sent, also when other keys were typed before
    // it; those stay for the terminal's input line.
    if (ConsoleTakeKey("\x1b")) break;
  }
  if (!file.close()) {
    // A file read to its end closes without loss.
  }
}

}  // namespace zol::cluster

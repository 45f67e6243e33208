#include "backup/library/backupzol.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup.h"
#include "common/basic.h"
#include "common/msgbox.h"
#include "common/prompt.h"
#include "platform/console/console.h"
#include "shell/console_prompts.h"

namespace {

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Without a terminal the boxes' texts go to standard error, line by line, so that a
// caller run from a script or a service still learns how its call ended.
class TextPrompts final : public zol::PromptService {
 public:
  void error(const std::string& text) override { tell(" Win-ZOL* ERROR!", text); }
  int message(const std::string& text, int style, const std::string& title) override {
    tell(title, text);
    return (style & 0xF) == zol::mb::YESNO || (style & 0xF) == zol::mb::YESNOCANCEL ? zol::mb::IDNO : zol::mb::IDOK;
  }
  zol::Answer ask(const std::string& question, int, int, bool) override {
    tell("", question + "\\n(answered No: there is no terminal to ask on)");
    return zol::Answer::No;
  }
  std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  int choose(const std::string&, const std::string&, const std::vector<std::string>&) override { return 0; }

 private:
  static void tell(const std::string& title, std::string text) {
    for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
    std::cerr << (zol::TRIM(title).empty() ? "" : zol::TRIM(title) + ": ") << text << std::endl;
  }
};

// The functions that tell their result in a box and draw a progress bar do so in the
// caller's program too: on the terminal when it has one (taken for the call and given
// back), else as text on standard error. A program that installed boxes of its own keeps them.
class CallersScreen {
 public:
  CallersScreen() {
    if (zol::console::hasInstalledConsole()) return;
    std::unique_ptr<zol::console::Backend> terminal = zol::console::makeTerminalBackend(nullptr, "backup");
    if (terminal) {
      zol::console::install(std::move(terminal));
      zol::setPrompts(&zol::shell::consolePrompts());
      ownsConsole_ = true;
    } else {
      zol::setPrompts(&text_);
    }
    ownsPrompts_ = true;
  }
  ~CallersScreen() {
    if (ownsPrompts_) zol::setPrompts(nullptr);
    if (ownsConsole_) zol::console::uninstall();
  }
  CallersScreen(const CallersScreen&) = delete;
  CallersScreen& operator=(const CallersScreen&) = delete;

 private:
  TextPrompts text_;
  bool ownsConsole_ = false;
  bool ownsPrompts_ = false;
};

// Copies as much of `value` as fits, always ending the buffer with its zero.
void giveText(const std::string& value, char* out, size_t size) {
  if (!out || size == 0) return;
  const size_t n = std::min(value.size(), size - 1);
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
}

}  // namespace

extern "C" {

void ZIPLOG(const char* zipPath, const char* logFolder, const char* logName) {
  const CallersScreen screen;
  zol::backup::ZIPLOG(text(zipPath), text(logFolder), text(logName));
}

void ZIPLOGQUIET(const char* zipPath, const char* logFolder, const char* logName, char* result,
                 size_t resultSize) {
  std::string line;
  zol::backup::ZIPLOGQUIET(text(zipPath), text(logFolder), text(logName), line);
  giveText(line, result, resultSize);
}

void UNZIPNAME(const char* zipPath, char* name, size_t nameSize) {
  std::string found;
  zol::backup::UNZIPNAME(text(zipPath), found);
  giveText(found, name, nameSize);
}

// The result is told in the box; a caller of the library has nothing more to act on.
void UNZIPLOG(const char* zipPath, const char* logFolder) {
  const CallersScreen screen;
  (void)zol::backup::UNZIPLOG(text(zipPath), text(logFolder));
}

void UNZIPINI(const char* zipPath, const char* unused) {
  const CallersScreen screen;
  (void)zol::backup::UNZIPINI(text(zipPath), text(unused));
}

int WINMAIN(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(text(argv[i]));
  const int code = zol::backup::WINMAIN(args, std::cout);
  std::cout.flush();
  return code;
}

}  // extern "C"

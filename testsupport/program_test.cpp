#include "testsupport/program_test.h"

#include <cstdlib>
#include <functional>
#include <memory>

#include "common/console_kit.h"
#include "platform/clipboard/clipboard.h"
#include "platform/console/console.h"
#include "platform/secret/secret.h"
#include "program/state.h"
#include "program/winmain.h"
#include "shell/console_prompts.h"
#include "shell/state.h"

namespace zol::testing {

namespace {

// No keyring: a test never reaches the desktop's keyring, so the passwords stay in the
// settings file unless the test installs a keyring of its own.
class NoKeyring final : public secret::Keyring {
 public:
  bool available() override { return false; }
  std::optional<std::string> load(const secret::Place&) override { return std::nullopt; }
  bool store(const secret::Place&, const std::string&, const std::string&) override { return false; }
  bool erase(const secret::Place&) override { return false; }
};

// Looks at the screen at the program's next wait, and again at each one after until it
// finds what it looks for. A millisecond passes after each look, so that one wait makes
// one look (a wait that finds only steps would run them all at once).
void watchScreen(console::HeadlessBackend& script, const std::function<bool()>& found) {
  script.then([&script, found] {
    if (found()) return;
    script.pause(1);
    watchScreen(script, found);
  });
}

}  // namespace

void ProgramTest::SetUp() {
  static NoKeyring noKeyring;
  secret::setKeyring(&noKeyring);
  auto backend = std::make_unique<console::HeadlessBackend>();
  script = backend.get();
  script->setIdleLimit(2000);
  console::install(std::move(backend));
  program::resetProgramState();
  setPrompts(&prompts);
  shell::settings.SettingsPath = folder / "WIN-ZOL.INI";
  // Only the program's own clipboard.
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("DISPLAY");
  clipboard::reset();
}

void ProgramTest::TearDown() {
  program::resetProgramState();
  clipboard::reset();
  console::uninstall();
}

void ProgramTest::useConsolePrompts() {
  consolePrompts_ = true;
  setPrompts(&shell::consolePrompts());
}

void ProgramTest::wireProgram() {
  program::wireProgram();
  // Start-up installs the console's boxes; the test keeps the service it chose.
  if (!consolePrompts_) setPrompts(&prompts);
}

std::string ProgramTest::shown() const {
  std::string all;
  for (int r = 1; r <= console::ROWS; ++r) all += console::current().shownRow(r) + "\n";
  return all;
}

std::shared_ptr<bool> ProgramTest::watchScreenFor(const std::string& text) {
  auto seen = std::make_shared<bool>(false);
  watchScreen(*script, [this, text, seen] { return *seen = shown().find(text) != std::string::npos; });
  return seen;
}

std::string ProgramTest::row(int r) const { return console::current().shownRow(r); }

std::string ProgramTest::text(int r, int c, int n) const { return console::current().text(r, c, n); }

}  // namespace zol::testing

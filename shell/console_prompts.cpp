#include "shell/console_prompts.h"

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/screen.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::shell {

namespace {

const std::string FIELD_SEP(1, '\0');

// A message box is a layer above the page the tick draws on: the tick goes on while it
// waits (the clock, the rig poll, the link), and what it draws stays under the box. Held
// off while the box was up, the tick stood still for as long as the operator read it.
// A hold-off a routine set before its box ends with the box, as it always has.
void boxClosed() { loop.tickHoldOff = 0; }

// A box that only tells (its one button OK) asked for while the tick runs (a port that the
// band output cannot reach, port lines that do not open) waits for its key once the tick
// has returned: inside the tick it would stop the clock, the rig poll and the keys for as
// long as it stood. What asks a question there asks it after the tick itself.
bool onlyTells(int style) { return (style & 0xF) == mb::OK; }

class ConsolePrompts final : public PromptService {
 public:
  void error(const std::string& text) override {
    if (InsideTimer()) {
      AfterTimer([this, text] { error(text); });
      return;
    }
    SplashBoxHide();
    ConsoleMessageBox(text, 16, " Win-ZOL* ERROR!", mb::ICON_STOP);
    boxClosed();
  }

  int message(const std::string& text, int style, const std::string& title) override {
    if (InsideTimer() && onlyTells(style)) {
      AfterTimer([this, text, style, title] { (void)message(text, style, title); });
      return mb::IDOK;
    }
    const std::int32_t result = ConsoleMessageBox(text, style, title, mb::ICON_NONE);
    boxClosed();
    return result;
  }

  Answer ask(const std::string& question, int style, int icon, bool yesFocused) override {
    std::int16_t cancelled = 0;
    std::int16_t answer = yesFocused ? -1 : 0;
    GETANSWER(question, style, icon, cancelled, answer);
    boxClosed();
    if (cancelled) return Answer::Cancel;
    return answer ? Answer::Yes : Answer::No;
  }

  std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                   const std::string& start) override {
    return inputBox(title, prompt, start, 0, 0);
  }

  std::optional<std::string> inputUpTo(const std::string& title, const std::string& prompt, const std::string& start,
                                       std::size_t length) override {
    return inputBox(title, prompt, start, 0, length);
  }

  std::optional<std::string> inputCapitals(const std::string& title, const std::string& prompt, const std::string& start,
                                           std::size_t length) override {
    return inputBox(title, prompt, start, INPUT_BOX_CAPITALS, length);
  }

  std::optional<std::string> inputSecret(const std::string& title, const std::string& prompt,
                                         const std::string& start) override {
    return inputBox(title, prompt, start, INPUT_BOX_SECRET, 0);
  }

  int choose(const std::string& prompt, const std::string& title, const std::vector<std::string>& items) override {
    return chooseFrom(prompt, title, items, 1);
  }
  int pickButton(const std::string& text, const std::string& title, const std::vector<std::string>& buttons) override {
    TIMEROFF();
    const int chosen = ConsoleButtonBox(text, title, buttons);
    TIMERON();
    return chosen;
  }
  int chooseFrom(const std::string& prompt, const std::string& title, const std::vector<std::string>& items,
                 int start) override {
    TIMEROFF();
    const std::string chosen = ConsoleListBox(items, prompt, title, 0, 0x7FFF, start);
    TIMERON();
    const std::int64_t position = VALINT(chosen);
    if (position < 1 || position > static_cast<std::int64_t>(items.size())) return 0;
    return static_cast<int>(position);
  }

 private:
  // The console's input box with OK and CANCEL, the tick held while it stands; none when
  // it was cancelled. `limit` 0 sets no limit of its own.
  static std::optional<std::string> inputBox(const std::string& title, const std::string& prompt,
                                             const std::string& start, int style, std::size_t limit) {
    TIMEROFF();
    const std::string answer =
        ConsoleInputBox(title + FIELD_SEP + "OK" + FIELD_SEP + "CANCEL", prompt, start, style, 0x7FFF, limit);
    const bool cancelled = ConsoleInputBoxCancel() != 0;
    TIMERON();
    if (cancelled) return std::nullopt;
    return answer;
  }
};

}  // namespace

PromptService& consolePrompts() {
  static ConsolePrompts console;
  return console;
}

}  // namespace zol::shell

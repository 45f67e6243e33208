// The one prompt service: every box a routine shows to tell the operator something or
// to ask (an error, a message, a yes/no question, an input box, a choice from a list)
// goes through it. Start-up installs the console's boxes; tests install a scripted
// service that records what was shown and plays the answers.
//
// Texts are code page 850; "\n" (backslash and n) breaks a line. An input box of several
// fields takes its prompts and start values, and gives its answer, as the fields joined
// by NUL characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/msgbox.h"

namespace zol {

// The answer to a yes/no question (the values the support library's GETANSWER leaves).
enum class Answer { Cancel = -1, No = 0, Yes = 1 };

class PromptService {
 public:
  virtual ~PromptService() = default;
  // The error box.
  virtual void error(const std::string& text) = 0;
  // A message box in a style (buttons and icon bits) with a title; the button chosen.
  virtual int message(const std::string& text, int style, const std::string& title) = 0;
  // A yes/no question; `yesFocused` puts the focus on Yes so that Enter agrees.
  virtual Answer ask(const std::string& question, int style, int icon, bool yesFocused) = 0;
  // An input box with OK and CANCEL; nothing when it was cancelled.
  virtual std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                           const std::string& start) = 0;
  // An input box whose field takes at most `length` characters. A service without such a
  // box shows the plain one and keeps the first `length` characters of the answer.
  virtual std::optional<std::string> inputUpTo(const std::string& title, const std::string& prompt,
                                               const std::string& start, std::size_t length) {
    std::optional<std::string> answer = input(title, prompt, start);
    if (answer && answer->size() > length) answer->resize(length);
    return answer;
  }
  // An input box as inputUpTo whose field turns the small letters typed into capitals as
  // they are typed. A service without such a box gives the answer in capitals.
  virtual std::optional<std::string> inputCapitals(const std::string& title, const std::string& prompt,
                                                   const std::string& start, std::size_t length) {
    std::optional<std::string> answer = inputUpTo(title, prompt, start, length);
    if (answer)
      for (char& c : *answer)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return answer;
  }
  // An input box for a password: what it offers and what is typed show only as mask
  // characters. A service without such a box shows the plain one.
  virtual std::optional<std::string> inputSecret(const std::string& title, const std::string& prompt,
                                                 const std::string& start) {
    return input(title, prompt, start);
  }
  // A list to choose from: the position (1-based) of the item chosen, 0 when cancelled.
  virtual int choose(const std::string& prompt, const std::string& title,
                     const std::vector<std::string>& items) = 0;
  // The same list opened with item `start` (1-based) selected.
  virtual int chooseFrom(const std::string& prompt, const std::string& title,
                         const std::vector<std::string>& items, int start) {
    (void)start;
    return choose(prompt, title, items);
  }
  // A question answered by one of a few buttons of its own captions, each of which its
  // first character chooses at once; the position (1-based) of the button chosen, 0 when
  // the box was left. A service without such a box offers the captions as a list.
  virtual int pickButton(const std::string& text, const std::string& title,
                         const std::vector<std::string>& buttons) {
    return choose(text, title, buttons);
  }
};

// The service installed; until one is, a silent one that shows nothing, answers No and
// cancels every input and choice.
PromptService& prompts();
// Installs a service (not owned; it must outlive its use), or the silent one for nullptr.
void setPrompts(PromptService* service);

// The calls the routines make.
namespace prompt {
inline void error(const std::string& text) { prompts().error(text); }
inline int message(const std::string& text, int style = mb::OK, const std::string& title = "") {
  return prompts().message(text, style, title);
}
inline Answer ask(const std::string& question, int style = mb::OK, int icon = mb::ICONQUESTION,
                  bool yesFocused = false) {
  return prompts().ask(question, style, icon, yesFocused);
}
inline bool yes(const std::string& question, int style = mb::OK, int icon = mb::ICONQUESTION,
                bool yesFocused = false) {
  return ask(question, style, icon, yesFocused) == Answer::Yes;
}
inline std::optional<std::string> input(const std::string& title, const std::string& text,
                                        const std::string& start = "") {
  return prompts().input(title, text, start);
}
inline std::optional<std::string> inputSecret(const std::string& title, const std::string& text,
                                              const std::string& start = "") {
  return prompts().inputSecret(title, text, start);
}
inline std::optional<std::string> inputUpTo(const std::string& title, const std::string& text, const std::string& start,
                                            std::size_t length) {
  return prompts().inputUpTo(title, text, start, length);
}
inline std::optional<std::string> inputCapitals(const std::string& title, const std::string& text,
                                                const std::string& start, std::size_t length) {
  return prompts().inputCapitals(title, text, start, length);
}
inline int choose(const std::string& text, const std::string& title, const std::vector<std::string>& items) {
  return prompts().choose(text, title, items);
}
inline int chooseFrom(const std::string& text, const std::string& title, const std::vector<std::string>& items,
                      int start) {
  return prompts().chooseFrom(text, title, items, start);
}
inline int pickButton(const std::string& text, const std::string& title, const std::vector<std::string>& buttons) {
  return prompts().pickButton(text, title, buttons);
}
// The yes/no question with the contract of the support library's GETANSWER, for the
// routines written to it: `answer` becomes -1 for Yes and 0 otherwise, Cancel also sets
// `cancelFlag` to -1; a nonzero `answer` on entry puts the focus on Yes.
template <typename Int>
int answer(const std::string& question, int style, int icon, std::int16_t& cancelFlag, Int& answer) {
  const Answer a = ask(question, style, icon, answer != 0);
  answer = a == Answer::Yes ? -1 : 0;
  if (a == Answer::Cancel) cancelFlag = -1;
  return static_cast<int>(answer);
}
}  // namespace prompt

}  // namespace zol

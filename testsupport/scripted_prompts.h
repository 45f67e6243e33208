// A prompt service for tests: it records every box a routine shows and plays the
// answers the test queued. A question with no answer queued is answered No, an input or
// a choice with none is cancelled; all are still recorded.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/prompt.h"

namespace zol::testing {

class ScriptedPrompts final : public PromptService {
 public:
  // What was shown, in order.
  std::vector<std::string> errors, messages, messageTitles, questions, inputTitles, inputPrompts, choiceTitles;
  // The text of every box (the title of an input or a choice), in the order shown.
  std::vector<std::string> shownInOrder;
  // The style of each message, the value each input box offered, and the titles of the
  // inputs that were masked and of those that typed in capitals.
  std::vector<int> messageStyles;
  std::vector<std::string> inputStarts;
  std::vector<std::string> maskedTitles;
  std::vector<std::string> capitalTitles;
  std::vector<std::vector<std::string>> choiceItems;
  // The item each list opened on (1 when the routine named none).
  std::vector<int> choiceStarts;
  // Whether the focus was on Yes for each question.
  std::vector<bool> yesFocused;
  // The answers to play.
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> inputs;
  std::deque<int> choices;
  // The buttons pressed in the next message boxes (mb::IDYES ...); OK when none is queued.
  std::deque<int> buttons;

  void error(const std::string& text) override {
    errors.push_back(text);
    shownInOrder.push_back(text);
  }
  int message(const std::string& text, int style, const std::string& title) override {
    messages.push_back(text);
    shownInOrder.push_back(text);
    messageTitles.push_back(title);
    messageStyles.push_back(style);
    if (buttons.empty()) return mb::IDOK;
    const int b = buttons.front();
    buttons.pop_front();
    return b;
  }
  Answer ask(const std::string& question, int, int, bool focusYes) override {
    questions.push_back(question);
    shownInOrder.push_back(question);
    yesFocused.push_back(focusYes);
    if (answers.empty()) return Answer::No;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                   const std::string& start) override {
    inputTitles.push_back(title);
    shownInOrder.push_back(title);
    inputPrompts.push_back(prompt);
    inputStarts.push_back(start);
    if (inputs.empty()) return std::nullopt;
    std::optional<std::string> a = inputs.front();
    inputs.pop_front();
    return a;
  }
  std::optional<std::string> inputSecret(const std::string& title, const std::string& prompt,
                                         const std::string& start) override {
    maskedTitles.push_back(title);
    return input(title, prompt, start);
  }
  // Typed in capitals: the answer queued comes back in capitals, as the box shows it.
  std::optional<std::string> inputCapitals(const std::string& title, const std::string& prompt,
                                           const std::string& start, std::size_t length) override {
    capitalTitles.push_back(title);
    return PromptService::inputCapitals(title, prompt, start, length);
  }
  int choose(const std::string& prompt, const std::string& title, const std::vector<std::string>& items) override {
    return chooseFrom(prompt, title, items, 1);
  }
  int chooseFrom(const std::string&, const std::string& title, const std::vector<std::string>& items,
                 int start) override {
    choiceStarts.push_back(start);
    choiceTitles.push_back(title);
    shownInOrder.push_back(title);
    choiceItems.push_back(items);
    if (choices.empty()) return 0;
    const int a = choices.front();
    choices.pop_front();
    return a;
  }

  // Queues the answer to the next question: true for Yes, false for No.
  void answer(bool yes) { answers.push_back(yes ? Answer::Yes : Answer::No); }
  // Queues the text typed into the next input box (fields joined by NUL).
  void type(const std::string& text) { inputs.emplace_back(text); }
  // Queues a Cancel of the next input box.
  void cancelInput() { inputs.emplace_back(std::nullopt); }
  // Queues the button pressed in the next message box.
  void press(int button) { buttons.push_back(button); }
};

}  // namespace zol::testing

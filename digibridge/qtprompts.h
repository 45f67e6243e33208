// The prompt service of the windowed programs: the boxes as Qt message and input boxes.
#pragma once

#include "common/prompt.h"

class QWidget;

namespace zol::digibridge {

class QtPrompts final : public PromptService {
 public:
  // The boxes belong to `parent` (may be null).
  explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  void error(const std::string& text) override;
  int message(const std::string& text, int style, const std::string& title) override;
  Answer ask(const std::string& question, int style, int icon, bool yesFocused) override;
  std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                   const std::string& start) override;
  int choose(const std::string& prompt, const std::string& title, const std::vector<std::string>& items) override;

 private:
  QWidget* parent_;
};

}  // namespace zol::digibridge

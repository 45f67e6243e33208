#include "gearcodes/qtprompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

#include "common/msgbox.h"

namespace zol::gearcodes {

namespace {

// A text as the box shows it: "\n" (backslash and n) breaks the line.
QString shown(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).replace("\\n", "\n");
}

QMessageBox::Icon iconOf(int style) {
  switch (style & 0x70) {
    case mb::ICONSTOP: return QMessageBox::Critical;
    case mb::ICONQUESTION: return QMessageBox::Question;
    case mb::ICONEXCLAMATION: return QMessageBox::Warning;
    case mb::ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

class QtPrompts final : public PromptService {
 public:
  explicit QtPrompts(QWidget* parent) : parent_(parent) {}

  void error(const std::string& text) override { message(text, mb::OK | mb::ICONSTOP, " Error"); }

  int message(const std::string& text, int style, const std::string& title) override {
    struct Button {
      QMessageBox::StandardButton button;
      int id;
    };
    std::vector<Button> buttons;
    switch (style & 0x0F) {
      case mb::OKCANCEL: buttons = {{QMessageBox::Ok, mb::IDOK}, {QMessageBox::Cancel, mb::IDCANCEL}}; break;
      case mb::YESNOCANCEL:
        buttons = {{QMessageBox::Yes, mb::IDYES}, {QMessageBox::No, mb::IDNO}, {QMessageBox::Cancel, mb::IDCANCEL}};
        break;
      case mb::YESNO: buttons = {{QMessageBox::Yes, mb::IDYES}, {QMessageBox::No, mb::IDNO}}; break;
      default: buttons = {{QMessageBox::Ok, mb::IDOK}}; break;
    }
    QMessageBox box(iconOf(style), shown(title), shown(text), QMessageBox::NoButton, parent_);
    box.setTextFormat(Qt::PlainText);
    for (const Button& b : buttons) box.addButton(b.button);
    const std::size_t initial = (style & mb::DEFBUTTON3) ? 2 : (style & mb::DEFBUTTON2) ? 1 : 0;
    box.setDefaultButton(buttons[std::min(initial, buttons.size() - 1)].button);
    box.exec();
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const Button& b : buttons)
      if (b.button == pressed) return b.id;
    return buttons.size() > 1 ? buttons.back().id : mb::IDOK;  // closed: No or Cancel
  }

  Answer ask(const std::string& question, int style, int, bool yesFocused) override {
    const bool withCancel = (style & 0x0F) == mb::YESNOCANCEL;
    const int chosen = message(question, (withCancel ? mb::YESNOCANCEL : mb::YESNO) | mb::ICONQUESTION |
                                             (yesFocused ? 0 : mb::DEFBUTTON2),
                               QApplication::applicationName().toStdString());
    return chosen == mb::IDYES ? Answer::Yes : chosen == mb::IDNO ? Answer::No : Answer::Cancel;
  }

  std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                   const std::string& start) override {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent_, shown(title), shown(prompt), QLineEdit::Normal, shown(start), &ok);
    if (!ok) return std::nullopt;
    return text.toStdString();
  }

  int choose(const std::string& prompt, const std::string& title, const std::vector<std::string>& items) override {
    QStringList list;
    for (const std::string& item : items) list << shown(item);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent_, shown(title), shown(prompt), list, 0, false, &ok);
    return ok ? static_cast<int>(list.indexOf(chosen)) + 1 : 0;
  }

 private:
  QWidget* parent_;
};

}  // namespace

std::unique_ptr<PromptService> makeQtPrompts(QWidget* parent) { return std::make_unique<QtPrompts>(parent); }

}  // namespace zol::gearcodes

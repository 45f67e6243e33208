/*
 * Shows the program's prompts as Qt dialogs: message boxes for messages, errors and yes/no
 * questions, an input dialog for typed text (plain or hidden) and a pick list for choices. Every
 * text goes through shown on its way into a dialog and through stored on its way back, converting
 * between code page 850 and UTF-8 when the service was made with Texts::CodePage850. makeQtPrompts
 * builds the service, and every dialog opens over the parent widget given there.
 */
#include "qtkit/qtprompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "common/msgbox.h"
#include "platform/codepage/codepage.h"

namespace zol::qtkit {

namespace {

// The icon comes from the style's bits 0x70; icon bits that match none of the four cases give a
// box without an icon.
QMessageBox::Icon iconOf(int style) {
  switch (style & 0x70) {
    case mb::ICONSTOP: return QMessageBox::Critical;
    case mb::ICONQUESTION: return QMessageBox::Question;
    case mb::ICONEXCLAMATION: return QMessageBox::Warning;
    case mb::ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

struct Button {
  QMessageBox::StandardButton button;
  int id;
};

// The buttons come from the style's low four bits, in the order the box adds them, each paired
// with the id that message returns for it; any other value gives OK alone.
std::vector<Button> buttonsOf(int style) {
  switch (style & 0x0F) {
    case mb::OKCANCEL: return {{QMessageBox::Ok, mb::IDOK}, {QMessageBox::Cancel, mb::IDCANCEL}};
    case mb::ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, mb::IDABORT}, {QMessageBox::Retry, mb::IDRETRY}, {QMessageBox::Ignore, mb::IDIGNORE}};
    case mb::YESNOCANCEL:
      return {{QMessageBox::Yes, mb::IDYES}, {QMessageBox::No, mb::IDNO}, {QMessageBox::Cancel, mb::IDCANCEL}};
    case mb::YESNO: return {{QMessageBox::Yes, mb::IDYES}, {QMessageBox::No, mb::IDNO}};
    case mb::RETRYCANCEL: return {{QMessageBox::Retry, mb::IDRETRY}, {QMessageBox::Cancel, mb::IDCANCEL}};
    default: return {{QMessageBox::Ok, mb::IDOK}};
  }
}

class QtPrompts final : public PromptService {
 public:
  QtPrompts(QWidget* parent, Texts texts) : parent_(parent), texts_(texts) {}

  void error(const std::string& text) override { message(text, mb::OK | mb::ICONSTOP, " Error"); }

  int message(const std::string& text, int style, const std::string& title) override {
    const std::vector<Button> buttons = buttonsOf(style);
    QMessageBox box(iconOf(style), shown(title), shown(text), QMessageBox::NoButton, parent_);
    box.setTextFormat(Qt::PlainText);  // a server's reply may hold "<...>"
    for (const Button& b : buttons) box.addButton(b.button);
    // DEFBUTTON3 is tested first, and the index is clamped to the last button: YESNO with
    // DEFBUTTON3 asks for index 2 and gets 1, so No is focused.
    const std::size_t initial = (style & mb::DEFBUTTON3) ? 2 : (style & mb::DEFBUTTON2) ? 1 : 0;
    box.setDefaultButton(buttons[std::min(initial, buttons.size() - 1)].button);
    box.exec();
    // The pressed Qt button is mapped back to its id through the same list that built the box.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const Button& b : buttons)
      if (b.button == pressed) return b.id;
    return buttons.back().id;  // closed: the last button (No or Cancel)
  }

  // The third argument is ignored. Only a YESNOCANCEL style keeps Cancel; any other style asks
  // Yes/No. The title passes through stored because message converts it back with shown.
  Answer ask(const std::string& question, int style, int, bool yesFocused) override {
    const bool withCancel = (style & 0x0F) == mb::YESNOCANCEL;
    const int chosen = message(question, (withCancel ? mb::YESNOCANCEL : mb::YESNO) | mb::ICONQUESTION |
                                             (yesFocused ? 0 : mb::DEFBUTTON2),
                               stored(QApplication::applicationName()));
    // Cancel can only come from a box that has a Cancel button, since a closed Yes/No box returns
    // No.
    return chosen == mb::IDYES ? Answer::Yes : chosen == mb::IDNO ? Answer::No : Answer::Cancel;
  }

  std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                   const std::string& start) override {
    return askText(title, prompt, start, QLineEdit::Normal);
  }

  std::optional<std::string> inputSecret(const std::string& title, const std::string& prompt,
                                         const std::string& start) override {
    return askText(title, prompt, start, QLineEdit::Password);
  }

  int choose(const std::string& prompt, const std::string& title, const std::vector<std::string>& items) override {
    QStringList list;
    for (const std::string& item : items) list << shown(item);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent_, shown(title), shown(prompt), list, 0, false, &ok);
    // Returns the 1-based position of the choice, or 0 when the list is cancelled; indexOf finds
    // the first equal text, so of two identical items the first one's position is returned.
    return ok ? static_cast<int>(list.indexOf(chosen)) + 1 : 0;
  }

 private:
  // A prompt text as the box shows it: "\n" (backslash and n) breaks the line.
  QString shown(const std::string& text) const {
    const std::string utf8 = texts_ == Texts::CodePage850 ? codepage::toUtf8(text) : text;
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).replace("\\n", "\n");
  }
  // What the operator typed, in the program's own texts.
  std::string stored(const QString& text) const {
    const std::string utf8 = text.toStdString();
    return texts_ == Texts::CodePage850 ? codepage::fromUtf8(utf8) : utf8;
  }

  std::optional<std::string> askText(const std::string& title, const std::string& prompt, const std::string& start,
                                     QLineEdit::EchoMode mode) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(shown(title));
    dialog.setLabelText(shown(prompt));
    dialog.setTextEchoMode(mode);
    dialog.setTextValue(shown(start));
    // A rejected dialog gives nullopt, which is distinct from accepted empty text.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return stored(dialog.textValue());
  }

  QWidget* parent_;
  Texts texts_;
};

}  // namespace

std::unique_ptr<PromptService> makeQtPrompts(QWidget* parent, Texts texts) {
  return std::make_unique<QtPrompts>(parent, texts);
}

}  // namespace zol::qtkit

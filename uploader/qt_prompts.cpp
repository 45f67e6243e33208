// The prompt service of LogSender's window: Qt message boxes and input dialogs.
#include <QInputDialog>
#include <algorithm>
#include <vector>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "common/msgbox.h"
#include "uploader/mainwindow.h"

namespace zol::uploader {

namespace {

// A prompt text for Qt: the service's line break ("\n" written as backslash and n) as a
// real one.
QString shown(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

class QtPrompts final : public PromptService {
 public:
  explicit QtPrompts(QWidget* parent) : parent_(parent) {}

  void error(const std::string& text) override { message(text, mb::OK | mb::ICONSTOP, " Error"); }

  int message(const std::string& text, int style, const std::string& title) override {
    QMessageBox box(parent_);
    box.setWindowTitle(shown(title));
    box.setTextFormat(Qt::PlainText);  // a server's reply may hold "<...>"
    box.setText(shown(text));
    switch (style & 0xF0) {
      case mb::ICONSTOP: box.setIcon(QMessageBox::Critical); break;
      case mb::ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case mb::ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
      case mb::ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    struct Button {
      QMessageBox::StandardButton button;
      int id;
    };
    std::vector<Button> buttons;
    switch (style & 0x0F) {
      case mb::OKCANCEL: buttons = {{QMessageBox::Ok, mb::IDOK}, {QMessageBox::Cancel, mb::IDCANCEL}}; break;
      case mb::ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, mb::IDABORT}, {QMessageBox::Retry, mb::IDRETRY}, {QMessageBox::Ignore, mb::IDIGNORE}};
        break;
      case mb::YESNOCANCEL:
        buttons = {{QMessageBox::Yes, mb::IDYES}, {QMessageBox::No, mb::IDNO}, {QMessageBox::Cancel, mb::IDCANCEL}};
        break;
      case mb::YESNO: buttons = {{QMessageBox::Yes, mb::IDYES}, {QMessageBox::No, mb::IDNO}}; break;
      case mb::RETRYCANCEL: buttons = {{QMessageBox::Retry, mb::IDRETRY}, {QMessageBox::Cancel, mb::IDCANCEL}}; break;
      default: buttons = {{QMessageBox::Ok, mb::IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const Button& b : buttons) all |= b.button;
    box.setStandardButtons(all);
    const std::size_t initial = (style & mb::DEFBUTTON3) ? 2 : (style & mb::DEFBUTTON2) ? 1 : 0;
    box.setDefaultButton(buttons[std::min(initial, buttons.size() - 1)].button);
    box.exec();
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const Button& b : buttons)
      if (b.button == pressed) return b.id;
    return buttons.size() > 1 ? mb::IDCANCEL : mb::IDOK;
  }

  Answer ask(const std::string& question, int style, int icon, bool yesFocused) override {
    (void)icon;
    const bool withCancel = (style & 0x0F) == mb::YESNOCANCEL;
    const int result = message(question, (withCancel ? mb::YESNOCANCEL : mb::YESNO) | mb::ICONQUESTION |
                                             (yesFocused ? 0 : mb::DEFBUTTON2),
                               "");
    if (result == mb::IDYES) return Answer::Yes;
    if (result == mb::IDCANCEL) return Answer::Cancel;
    return Answer::No;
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
    for (const std::string& item : items) list << QString::fromStdString(item);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent_, shown(title), shown(prompt), list, 0, false, &ok);
    if (!ok) return 0;
    return static_cast<int>(list.indexOf(chosen)) + 1;
  }

 private:
  std::optional<std::string> askText(const std::string& title, const std::string& prompt, const std::string& start,
                                     QLineEdit::EchoMode mode) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(shown(title));
    dialog.setLabelText(shown(prompt));
    dialog.setTextEchoMode(mode);
    dialog.setTextValue(QString::fromUtf8(start.data(), static_cast<qsizetype>(start.size())));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
  }

  QWidget* parent_;
};

}  // namespace

std::unique_ptr<PromptService> makeQtPrompts(QWidget* parent) { return std::make_unique<QtPrompts>(parent); }

}  // namespace zol::uploader

#include "digibridge/qtprompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

#include "platform/codepage/codepage.h"

namespace zol::digibridge {

namespace {

// A prompt text (code page 850, "\n" written as backslash and n) as the box shows it.
QString shown(const std::string& text) {
  return QString::fromStdString(codepage::toUtf8(text)).replace("\\n", "\n");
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

}  // namespace

void QtPrompts::error(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), shown(text), QMessageBox::Ok, parent_);
  box.exec();
}

int QtPrompts::message(const std::string& text, int style, const std::string& title) {
  const bool cancel = (style & 0x0F) == mb::OKCANCEL;
  QMessageBox box(iconOf(style), shown(title), shown(text), cancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                  parent_);
  return box.exec() == QMessageBox::Cancel ? mb::IDCANCEL : mb::IDOK;
}

Answer QtPrompts::ask(const std::string& question, int, int, bool yesFocused) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), shown(question),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
  box.setDefaultButton(yesFocused ? QMessageBox::Yes : QMessageBox::No);
  const int chosen = box.exec();
  return chosen == QMessageBox::Yes ? Answer::Yes : chosen == QMessageBox::No ? Answer::No : Answer::Cancel;
}

std::optional<std::string> QtPrompts::input(const std::string& title, const std::string& prompt,
                                            const std::string& start) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, shown(title), shown(prompt), QLineEdit::Normal, shown(start), &ok);
  if (!ok) return std::nullopt;
  return codepage::fromUtf8(text.toStdString());
}

int QtPrompts::choose(const std::string& prompt, const std::string& title, const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list << shown(item);
  bool ok = false;
  const QString chosen = QInputDialog::getItem(parent_, shown(title), shown(prompt), list, 0, false, &ok);
  return ok ? static_cast<int>(list.indexOf(chosen)) + 1 : 0;
}

}  // namespace zol::digibridge

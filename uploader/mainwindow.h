// LogSender's window (Qt Widgets): the menu, the "Quick LoTW Settings" and "LoTW
// Commands" groups and the status line. It shows uploader/state.h, hands the menu
// commands and buttons to MAINFORMCOMMAND, and fills the window links and the prompt
// service with its own dialogs while it lives.
#pragma once

#include <QMainWindow>
#include <map>
#include <memory>

#include "common/prompt.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zol::uploader {

class MainWindow final : public QMainWindow {
 public:
  // Builds the controls (CREATEMAINCONTROLS) and runs MAINFORMCREATE. With
  // `ownDialogs` the window installs its Qt boxes as the prompt service and its file
  // dialogs in the links; tests leave both to their own.
  explicit MainWindow(bool ownDialogs = true);
  ~MainWindow() override;

  // Shows the state: title, status line, Exit caption, greyed commands, controls.
  void showState();
  // Hands the controls' values to the state.
  void readControls();

  // For tests and the screenshot.
  QPushButton* signButton() const { return sign_; }
  QPushButton* exitButton() const { return exit_; }
  QCheckBox* useDefaultBox() const { return useDefault_; }
  QCheckBox* suppressBox() const { return suppress_; }
  QCheckBox* minimizedBox() const { return minimized_; }
  QCheckBox* tqslUploadBox() const { return tqslUpload_; }
  QComboBox* locationBox() const { return location_; }
  QAction* action(int id) const;
  QString statusText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CREATEMAINCONTROLS();
  void command(int id);

  QCheckBox* useDefault_ = nullptr;
  QComboBox* location_ = nullptr;
  QCheckBox* suppress_ = nullptr;
  QCheckBox* minimized_ = nullptr;
  QCheckBox* tqslUpload_ = nullptr;
  QPushButton* sign_ = nullptr;
  QPushButton* exit_ = nullptr;
  QLabel* status_ = nullptr;
  std::map<int, QAction*> actions_;
  std::unique_ptr<PromptService> prompts_;
  bool ownDialogs_ = true;
  bool closing_ = false;  // the settings are written; the close goes through
  bool telling_ = false;  // a box of tellWhatOpened is up
  int waiting_ = 0;       // LogSender waits for TQSL or a server (the hourglass is up)
};

}  // namespace zol::uploader

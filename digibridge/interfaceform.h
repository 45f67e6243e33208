// The window of DigiBridge: it follows the QSO that the digital-modes program MixW is
// logging, over a conversation with MixW's service (topics "Info" and "QSO"), shows its
// fields, and, while forwarding is on, hands every QSO saved in MixW to WIN-ZOL as a
// hand-off file.
#pragma once

#include <QDialog>

#include <map>
#include <memory>
#include <string>

#include "digibridge/handoff.h"
#include "platform/dde/dde.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSocketNotifier;
class QSystemTrayIcon;

namespace zol::digibridge {

class InterfaceForm : public QDialog {
  Q_OBJECT

 public:
  // The program folder holds DigiBridge.INI and the Interface folder; the service is
  // the one MixW offers.
  explicit InterfaceForm(std::string programFolder, std::string service = "MixW", QWidget* parent = nullptr);
  ~InterfaceForm() override;

  // The edit of a field by its name ("txtCallsign"), the check boxes and buttons.
  QLineEdit* edit(const std::string& name) const;
  QGroupBox* qsoData() const { return grbQSOData_; }
  QCheckBox* forwardData() const { return cbForwardData_; }
  QCheckBox* systemTray() const { return cbSystemTray_; }
  QCheckBox* balloonHint() const { return cbBalloonHint_; }
  QPushButton* connectButton() const { return btnReInit_; }
  QPushButton* quitButton() const { return btnQuit_; }
  bool linked() const { return info_.connected() && qso_.connected(); }

  // Answers every change that has come from MixW.
  void pump();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Esc works as the Quit button.
  void reject() override;
  // Whether the desktop shows tray icons; without one the window is only minimised.
  virtual bool trayAvailable() const;
  // A balloon message of the tray icon.
  virtual void showBalloon(const QString& text, bool error, int milliseconds);

 private:
  void btnReInitClick();
  void btnQuitClick();
  void cbForwardDataClick();
  void cbSystemTrayClick();
  void openWindow();
  void itemChange(const std::string& topic, const dde::Change& change);
  void timeChange(const std::string& value, bool timeOff);
  void commandChange(const std::string& value);
  void handOff();
  void closeLinks();
  void request(dde::Conversation& conversation, const std::string& item, const std::string& editName);
  bool minimisedToTray() const;
  HandOff fields() const;
  std::string iniFile() const;

  std::string programFolder_;
  std::string service_;
  dde::Conversation info_;
  dde::Conversation qso_;
  int qsoTag_ = 0;  // -1 from Connect until the first change of "Command"
  std::unique_ptr<QSocketNotifier> infoNotifier_, qsoNotifier_;
  std::map<std::string, QLineEdit*> edits_;
  QGroupBox* grbQSOData_ = nullptr;
  QCheckBox* cbForwardData_ = nullptr;
  QCheckBox* cbSystemTray_ = nullptr;
  QCheckBox* cbBalloonHint_ = nullptr;
  QPushButton* btnReInit_ = nullptr;
  QPushButton* btnQuit_ = nullptr;
  QSystemTrayIcon* triTray_ = nullptr;
  bool pumping_ = false;
};

}  // namespace zol::digibridge

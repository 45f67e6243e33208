/*
 * Routes the logbook routines' dialogs, messages, progress bars and screen updates to the console
 * shell, or, for each one whose hook is set in logfileHooks, to that hook instead. Each function
 * checks its own hook on every call, so hooks can be installed or cleared at any time. Several
 * fall back on shared shell state: cancelFlag, ActionCode, tickHoldOff, ScreenBusy and
 * SettingsPath.
 */
#include "logbook/logfiles_ui.h"

#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/files.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "shell/tick.h"

namespace zol::logbook::ui {

void showError(const std::string& text) {
  if (logfileHooks.showError)
    logfileHooks.showError(text);
  else
    shell::SHOWERROR(text);
}

void showMessage(const std::string& text, int style, const std::string& title) {
  if (logfileHooks.showMessage)
    logfileHooks.showMessage(text, style, title);
  else
    shell::SHOWMESSAGE(text, style, title);
}

// Answers fold into one int: -1 when cancelled (which wins over the answer), 1 for a non-zero
// answer, 0 otherwise.
int getAnswer(const std::string& question, int style, int icon) {
  if (logfileHooks.getAnswer) return logfileHooks.getAnswer(question, style, icon);
  std::int16_t cancelled = 0;
  std::int16_t answer = 0;
  GETANSWER(question, style, icon, cancelled, answer);
  return cancelled ? -1 : answer ? 1 : 0;
}

bool inputBox(const std::string& title, const std::string& prompt, std::string& answer) {
  if (logfileHooks.inputBox) return logfileHooks.inputBox(title, prompt, answer);
  // The shell timer stays off while the input box waits, and is turned back on before either
  // return.
  shell::TIMEROFF();
  // The title text also carries the two button captions, each joined by a NUL character.
  const std::string typed = ConsoleInputBox(title + std::string(1, '\0') + "OK" + std::string(1, '\0') + "CANCEL",
                                            prompt, answer);
  const bool cancelled = ConsoleInputBoxCancel() != 0;
  shell::TIMERON();
  if (cancelled) return false;
  // On cancel `answer` keeps the text it came in with.
  answer = typed;
  return true;
}

bool askQsoRange(std::int32_t& start, std::int32_t& end) {
  if (logfileHooks.askQsoRange) return logfileHooks.askQsoRange(start, end);
  // cancelFlag is cleared first so that a flag already set is not read as this dialog's cancel. On
  // success the earlier value is put back; on cancel the flag stays as the dialog left it.
  const std::int16_t before = shell::cancelFlag;
  shell::cancelFlag = 0;
  shell::ASKQSORANGE(start, end);
  const bool ok = shell::cancelFlag == 0;
  if (ok) shell::cancelFlag = before;
  return ok;
}

bool chooseLogbookFile(const std::string& caption, const std::string& fileName, const std::string& folder,
                       std::string& chosen) {
  if (logfileHooks.chooseLogbookFile) return logfileHooks.chooseLogbookFile(caption, fileName, folder, chosen);
  std::string file = fileName;
  const int picked = OPENFILEDIALOG(hConsoleWindow(), caption, file, folder,
                                    "Win-ZOL* logbook files (*.LOG)|*.LOG|All files (*.*)|*.*|", "LOG", 0x200004);
  if (picked == 0) return false;
  chosen = file;
  return true;
}

void splash(const std::string& title, const std::string& line1, const std::string& line2) {
  if (logfileHooks.splash) {
    logfileHooks.splash(title, line1, line2);
    return;
  }
  MOUSEHOURGLASS();
  SPLASHBOX(title, line1, line2);
}

void closeSplash() {
  if (logfileHooks.splash) {
    // A splash hook called with three empty strings closes the splash.
    logfileHooks.splash({}, {}, {});
    return;
  }
  SplashBoxHide();
  MOUSEARROW();
}

void progress(const std::string& text, std::int64_t done, std::int64_t total) {
  if (logfileHooks.progress) {
    logfileHooks.progress(text, done, total);
    return;
  }
  // firstCall is kept between calls; a call with total zero or less resets it to -1 and draws
  // nothing.
  static std::int32_t firstCall = -1;
  if (total <= 0) {
    firstCall = -1;
    return;
  }
  // total and done are narrowed to 32 bits for BARGRAPH.
  BARGRAPH(static_cast<std::int32_t>(total), static_cast<std::int32_t>(done), text, firstCall);
}

void drawLogHeader() {
  if (logfileHooks.drawLogHeader)
    logfileHooks.drawLogHeader();
  else if (shell::screenLinks.drawLogHeader)
    shell::screenLinks.drawLogHeader();
}

void updateMenuStates() {
  if (logfileHooks.updateMenuStates) logfileHooks.updateMenuStates();
}

void setActionCode(int code) {
  if (logfileHooks.setActionCode)
    logfileHooks.setActionCode(code);
  else
    shell::ActionCode = code;
}

bool convertOldLog(std::string& path) {
  // Without a hook no conversion is done, and the result is false.
  return logfileHooks.convertOldLog ? logfileHooks.convertOldLog(path) : false;
}

void holdTick(std::int64_t ticks) { shell::tickHoldOff = ticks; }

// The shell keeps ScreenBusy as -1 for busy and 0 for not busy.
void setScreenBusy(bool busy) { shell::ScreenBusy = busy ? -1 : 0; }

std::string settingsFile() {
  // An empty SettingsPath falls back to WIN-ZOL.INI in the program folder.
  return shell::SettingsPath.empty() ? programFolder() + "WIN-ZOL.INI" : shell::SettingsPath;
}

}  // namespace zol::logbook::ui

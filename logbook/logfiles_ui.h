// What the logbook-file routines use of the console and the shell, in one place: each
// call goes to the wired hook (logfiles.h) or gives the neutral answer.
#pragma once

#include <cstdint>
#include <string>

namespace zol::logbook::ui {

void showError(const std::string& text);
void showMessage(const std::string& text, int style, const std::string& title);
// 1 yes, 0 no, -1 cancelled.
int getAnswer(const std::string& question, int style, int icon);
// The timer is held off around the box. False when cancelled.
bool inputBox(const std::string& title, const std::string& prompt, std::string& answer);
bool askQsoRange(std::int32_t& start, std::int32_t& end);
bool chooseLogbookFile(const std::string& caption, const std::string& fileName, const std::string& folder,
                       std::string& chosen);
void splash(const std::string& title, const std::string& line1, const std::string& line2);
void closeSplash();
void progress(const std::string& text, std::int64_t done, std::int64_t total);
void drawLogHeader();
void updateMenuStates();
void setActionCode(int code);
bool convertOldLog(std::string& path);
void holdTick(std::int64_t ticks);
void setScreenBusy(bool busy);

// The settings file (WIN-ZOL.INI in the program folder).
std::string settingsFile();

}  // namespace zol::logbook::ui

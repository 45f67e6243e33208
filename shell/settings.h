// The settings file WIN-ZOL.INI: the loader that turns it into the shared values of
// shell/state.h (and of the station and look-up states), and the default reports form.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zol::shell {

// What an identification of a callsign leaves for the loader.
struct IdentifiedStation {
  std::string continent;    // continent field of the prefix record
  std::string entityKey;    // trimmed
  std::string countryName;  // trimmed
  std::string latitude;     // 5-character fields of the record, as text
  std::string longitude;
};

// The routines of other parts of the program that the loader and the default reports
// form call. The program wires them at start-up; an unwired one does nothing (the
// first-run prompt then counts as cancelled, the identification finds nothing).
struct SettingsLinks {
  // The first-run input box (title, prompt, OK and CANCEL, empty text, centred): the
  // answer, or nothing when the box was cancelled.
  std::function<std::optional<std::string>(const std::string& title, const std::string& prompt)>
      inputBox;
  std::function<void()> timerOff;
  std::function<void()> timerOn;
  // IDENTIFYSTATION in its spot mode, with what it leaves in the prefix record buffer.
  std::function<IdentifiedStation(const std::string& callsign)> identifyStation;
  // Derives the colour scheme from "Color1" and "Color2".
  std::function<void(int color1, int color2)> deriveColourScheme;
  // Places the console window (left, top, maximised).
  std::function<void(int left, int top, bool maximized)> placeWindow;
  // DEFAULTREPORTS(force): the screen QSO gets the default reports of its mode.
  std::function<void(bool force)> defaultReports;
  // Clears the flag that keeps the screen QSO's sent report from being replaced.
  std::function<void()> clearSentReportTyped;

  // The screens of the settings: the field editor and the drawing calls.
  // Edits `text` at (row, column) with ActionCode `actionCode` (the field number); gives
  // the ActionCode the ending key leaves (field number + exit code).
  std::function<int(int actionCode, int row, int column, std::string& text, bool wholeLine,
                    bool upperCase)>
      editField;
  // A box over rows top..bottom, columns left..right, with an optional title.
  std::function<void(int left, int top, int right, int bottom, int colour, int style,
                     const std::string& title)>
      box;
  // Text at (row, column) in a colour (0 = the current one).
  std::function<void(int row, int column, const std::string& text, int colour)> print;
  // Recolours `count` cells from (row, column).
  std::function<void(int row, int column, int count, int colour)> recolour;
  // Sets and clears the flag that keeps the background tick off the screen.
  std::function<void(bool busy)> setScreenBusy;
  // Makes console page 1 the one written to and shown.
  std::function<void()> usePageOne;
  // The colours of the scheme: main and box.
  std::function<int()> mainColor;
  std::function<int()> boxColor;
};
inline SettingsLinks settingsLinks;

// Reads every setting, writes back the defaults of the keys found empty, derives the
// shared values and sets up the station devices. Creates the file when it is missing
// (readable by its owner only, as it holds the callbook passwords) and asks for the own
// callsign on the first run.
void LOADSETTINGS();

// The form "DEFAULT REPORTS and VALUES for LOG FIELDS": edits the nine values of
// [Default Reports]; F1 writes them, Esc puts them back. Changed values reach the QSO on
// the logging screen at once.
void SETUPDEFAULTREPORTS();

// The display name of a date format code 1 to 7 ("dd-mm-yyyy"), 10 characters; blanks
// for any other code.
std::string dateFormatName(int code);

// The default contest calendar address written when the setting is empty.
inline constexpr const char* DEFAULT_CONTEST_CALENDAR_URL = "http://www.hornucopia.com/contestcal/weeklycont.php";

}  // namespace zol::shell

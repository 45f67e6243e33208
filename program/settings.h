// The settings file WIN-ZOL.INI: the loader that turns it into the settings values of
// the folders' states (by the table of program/settings_table.h), and the default
// reports form.
#pragma once

#include <array>
#include <string>
#include <utility>

namespace zol::program {

// What an identification of a callsign leaves for the loader.
struct IdentifiedStation {
  std::string continent;    // continent field of the prefix record
  std::string entityKey;    // trimmed
  std::string countryName;  // trimmed
  std::string latitude;     // 5-character fields of the record, as text
  std::string longitude;
};

// Reads every setting, writes back the defaults of the keys found empty, derives the
// shared values and sets up the station devices. Creates the file when it is missing
// (readable by its owner only, as it holds the callbook passwords) and asks for the own
// callsign on the first run.
void LOADSETTINGS();

// "Last Frequency", "Last Mode" and "Last Rig" as the program holds them now (the QSO of
// the logging screen, the rig in use): what the exit keeps in WIN-ZOL.INI.
std::array<std::pair<const char*, std::string>, 3> lastValuesInUse();

// The form "DEFAULT REPORTS and VALUES for LOG FIELDS": edits the nine values of
// [Default Reports]; F1 writes them, Esc puts them back. Changed values reach the QSO on
// the logging screen at once.
void SETUPDEFAULTREPORTS();

// The display name of a date format code 1 to 7 ("dd-mm-yyyy"), 10 characters; blanks
// for any other code.
std::string dateFormatName(int code);

// The default contest calendar address written when the setting is empty.
inline constexpr const char* DEFAULT_CONTEST_CALENDAR_URL = "http://www.hornucopia.com/contestcal/weeklycont.php";

}  // namespace zol::program

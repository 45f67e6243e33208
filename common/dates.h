// Dates and times of the support library.
// Stored forms: dates "YYYYMMDD", times "HHMMSS". A day serial counts days from
// 1899-12-30 (serial 0; 1970-01-01 is 25569) with the time of day as the fraction.
//
// Display forms by date-format code (the [General] "date format" setting, 1 to 7, and 10
// for QSL labels); month names are upper case so that an upper-cased field reads back:
//    1 MM-DD-YY    2 DD-MM-YY    3 DD-MMM-YY (14-DEC-26)    4 YY-MM-DD
//    5 YYYY-MM-DD  6 MM-DD-YYYY  7 DD-MM-YYYY              10 DD-MMM-YYYY (14-DEC-2026)
// A negated code gives the short form of at most 8 characters: the same order with a
// two-digit year ("DDMMMYY" for the month-name forms). Any other code is taken as 7.
// Two-digit years 00-49 are read as 2000-2049, 50-99 as 1950-1999.
#pragma once

#include <string>
#include <string_view>

namespace zol {

// The current local date and time as a day serial (add GETTIMEZONE's hours / 24 for UTC).
double NOW();
// NOW cut to its whole second. Every clock the program stamps or shows reads this, so that
// one second is never shown or stamped as two (NOW's serial rounds to the nearer second).
double nowToTheSecond();
// Hours to add to local time to get UTC, as a number text ("-2" two hours east of UTC,
// "5" five hours west, "-5.5" for India), daylight saving included.
std::string GETTIMEZONE();
void GETTIMEZONE(std::string& hours);

// Day serial of a date "YYYYMMDD" or "MM-DD-YYYY"; 0 when it is not a valid date.
int DATETOSERIAL(std::string_view date);
// Fraction of a day of a time "HHMMSS", "HHMM", "HH:MM:SS" or "HH:MM"; 0 when unreadable.
double TIMETOSERIAL(std::string_view time);
// "YYYYMMDD" of a day serial, to the nearest second (so that it agrees with
// SERIALTOTIME); empty for a serial outside the years 1 to 9999 or not a number.
std::string SERIALTODATE(double serial);
// "HHMMSS" of the fraction of a day serial, to the nearest second; empty as SERIALTODATE.
std::string SERIALTOTIME(double serial);

// 0 for a valid calendar date (years 1 to 9999, Gregorian leap years), -1 otherwise.
int INVALIDDATE(int year, int month, int day);
// The same for a stored date; anything but eight digits (blanks around allowed) is invalid.
int INVALIDDATE(std::string_view yyyymmdd);

// Display form of a stored date for a date-format code, without padding. A blank date
// gives an empty text; a text that is not eight digits of a month 1 to 12 comes back
// trimmed as it stands, so that nothing stored is hidden.
std::string DATEFORMAT(std::string_view stored, int formatCode);
void DATEFORMAT(std::string_view stored, std::string& shown, int formatCode);
// Reads a date typed in the display form of `formatCode` into `stored` ("YYYYMMDD").
// Any character but a letter or digit separates ("-", "/", "."...); separators may be
// left out ("141226", "14DEC26"). Month names (any case) are read in every format, day
// and month may have one digit. A field holding only blanks and separators (an emptied
// date mask) clears `stored`. A date that cannot be read or does not exist leaves
// `stored` unchanged and gives false.
bool GETFORMDATE(std::string_view typed, std::string& stored, int formatCode);

// Today's local date in the display form of `formatCode`.
std::string DATETODAY(int formatCode);

// Display form "HH:MM:SS" of a stored time "HHMMSS" ("HHMM" gives "HH:MM:00"). A blank
// time gives an empty text; any other text comes back trimmed as it stands.
std::string TIMEFORMAT(std::string_view stored);
// Reads a typed time ("HH:MM:SS", "HH:MM", "HHMMSS", "HHMM"; one-digit parts allowed with
// separators) into `stored` ("HHMMSS"). Blanks and separators only clear `stored`;
// a time that cannot be read leaves `stored` unchanged and gives false.
bool GETFORMTIME(std::string_view typed, std::string& stored);

}  // namespace zol

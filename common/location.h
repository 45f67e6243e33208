// Support-library calls about where a station is: its WPX prefix, its Canadian province,
// whether a state code lies in the United States entity, and the Maidenhead locator of
// a position.
#pragma once

#include <string>
#include <string_view>

namespace zol {

// The WPX prefix of a callsign: the letters and digits in front of its suffix, up to the
// last digit of the first run of digits after the first character ("K1ABC" -> "K1",
// "2E0ABC" -> "2E0", "OE250X" -> "OE250"); a call without any digit gets a 0 after its
// first two letters ("XEFTJW" -> "XE0"). A portable designator becomes the prefix as it
// stands, on either side of the stroke ("K2ZZ/VP2E" and "VP2E/K2ZZ" -> "VP2E",
// "N8BJQ/KH9" -> "KH9"); one without a digit gets a 0 after its second letter
// ("PA/N8BJQ" -> "PA0"); a single digit after the stroke replaces the call area
// ("W1AW/4" -> "W4"). /P, /M, /MM, /AM, /A, /E, /J, /QRP and the like are ignored.
// Empty for an empty call. The result may be longer than the 4 characters a QSO record
// keeps of it.
std::string GETWPX(std::string_view call);
inline void GETWPX(std::string_view call, std::string& prefix) { prefix = GETWPX(call); }

// The province or territory code of a Canadian callsign from its prefix ("VE3ABC" ->
// "ON", "VO1AA" -> "NF", "VY0A" -> "NU"); a Canadian portable designator counts first
// ("VE3ABC/VE7" -> "BC"). Empty for any other call.
std::string GETPROVINCE(std::string_view call);

// -1 when the state code (blanks around it allowed) is one of the states of the United
// States entity (the 48 contiguous states and DC), 0 otherwise. Alaska and Hawaii are
// entities of their own.
int STATEISUSA(std::string_view state);

// The six-character Maidenhead locator of a position in degrees (north and east
// positive), upper case ("FN31PR"); empty for a position outside the globe.
std::string LATLON2GRID(float latitude, float longitude);

// True for a locator of two letters A-R and two digits, optionally followed by two
// letters A-X (either case).
bool validGrid(std::string_view grid);

}  // namespace zol

// Callsign look-up services used by the settings loader: the password scrambler of the
// stored credentials and the set-up of the QSL-manager database path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zol::lookup {

// The key texts of the services whose passwords are stored.
inline constexpr std::string_view QRZ_KEY_TEXT = "QRZ.COM-XML";
inline constexpr std::string_view HAMQTH_KEY_TEXT = "HAMQTH.COM-XML";
inline constexpr std::string_view HAMCALL_KEY_TEXT = "HAMCALL.NET-ONLINE";

// Scrambles a password with a key text, and unscrambles it with the same call: each
// printable character other than the blank and the double quote is mirrored within
// those characters around the key's character at the same position (the key
// repeating), so the stored text stays a one-line settings value that reads back as
// written. Other bytes pass unchanged.
std::string SCRAMBLEPASSWORD(std::string_view text, std::string_view keyText);

// Shows an error box; wired to the console by the program shell.

// Sets up the QSL-manager database on a drive (1 = "A:", 2 = "B:", ...; 0 = none): the
// database folder is the drive's "GOLIST" folder; a drive without it gives the error
// "Valid GOLIST not found in " + folder. The GOLIST program path is kept only when the
// folder holds GOWIN.EXE. In every case the number becomes the current one and is
// written back to [GOLIST] "drivenum" of the settings file.
void SETGOLISTPATH(std::int32_t driveNumber);

// Empties the six stored online credentials ([Callsigndb] user and password keys of QRZ,
// HamQTH and Hamcall) and switches every callbook source off.
void CLEARLOGINS();
// Ask the user name and password of the QRZ, HamQTH or Hamcall online service and store
// them in [Callsigndb], the password scrambled. The box shows the stored user name but
// never the stored password: a password left empty keeps the stored one.
void ASKQRZLOGIN();
void ASKHAMQTHLOGIN();
void ASKHAMCALLLOGIN();

// Looks up result.lookupCall in the callbook sources that are switched on and fills
// result.addressLines and result.found. No callbook source answers in this version: the
// address lines are emptied and the station is not found.
void CALLLOOKUP();

}  // namespace zol::lookup

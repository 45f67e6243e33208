// Callsign look-up: the look-up driver and its callbook sources (the online services,
// the CD-ROM callbooks, the operator's MASTER.LOG), the stored credentials of the online
// services, and the GOLIST QSL-manager database.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zol::lookup {

// ---- The look-up driver ----------------------------------------------------------------

// Looks up state.lookupCall (set by the caller) in the configured callbook source, after
// offering a match from MASTER.LOG: fills `result` and completes the state, country,
// DXCC and WPX prefixes of the QSO on the screen. A call of fewer than 3 characters
// changes nothing.
void CALLLOOKUP();
// CALLLOOKUP for a job that looks many calls up (the address labels of a label job or a
// search, a search that fills empty fields): what its boxes leave in the shared cancel
// flag (a login box cancelled, the flag cleared before it) is the look-up's, and the
// job's own cancel stays as it was.
void lookUpWithinJob();

// How a typed callsign is looked up: the longer side of a prefix or suffix split at the
// first "/" (the part after it when both are equally long), unless the call ends in
// "/M", "/P", "/R", "/MM" or "/QRP", which are cut off instead. `plain` tells whether the
// call counts as one without "/" (a /QRP call does).
struct CleanedCall {
  std::string call;
  bool plain = true;
};
CleanedCall cleanLookupCall(const std::string& call);

// The status text of a finished look-up (19 characters of code page 850); `failed`: the
// look-up could not be made.
std::string lookupStatusText(bool found, bool failed = false);
// The status text while the look-up runs: a CD-ROM is searched, or an online service is
// asked.
std::string lookupBusyText();
// A callbook source is chosen (any of them, the online services too): the look-ups give
// the addresses of address labels.
bool anyCallbookSource();
// A source that address labels are asked for with: HamCall, QRZ, RAC or SAM. HamQTH does
// not count: with it alone every label job (the Print menu's QSL-label items, the label
// box's F2, the search's label output) prints QSL labels only, without asking about
// address labels.
bool addressLabelSource();

// ---- Online services (QRZ, HamQTH, HamCall) ------------------------------------------

void QRZWEBLOOKUP();
void HAMQTHWEBLOOKUP();
void HAMCALLWEBLOOKUP();
// The text of the first element of that name in an XML reply, in code page 850, blanks
// trimmed; empty when there is none.
std::string XMLTAGVALUE(const std::string& xml, const std::string& tag);
// Fill `result` from a look-up reply.
void PARSEQRZREPLY(const std::string& reply);
void PARSEHAMQTHREPLY(const std::string& reply);

// ---- HamCall records, the CD-ROM callbooks and MASTER.LOG ----------------------------

void HAMCALLCDLOOKUP();
// Reads a field-coded HamCall record into `result`.
void PARSEHAMCALLRECORD(const std::string& text);
void RACLOOKUP();
void QRZCDLOOKUP();
void SAMLOOKUP();
// Offers the last record of MASTER.LOG (in the logbook folder) with this callsign (12
// characters) for pasting into the QSO on the screen.
void MASTERLOGLOOKUP(const std::string& call);

// The fields of a Radio Amateur Callbook record (the 500-byte text of its library).
struct RacRecord {
  std::string nameText, streetText, city, postalText, state, licenceClass, longitude, latitude, county, birthYear;
};
RacRecord readRacRecord(std::string_view buffer);
// What a RAC record gives the look-up result (its name, address and position).
void applyRacRecord(RacRecord record, bool labelMode);

// The fields of a SAM record (the 300-byte text of its library); `found` tells nothing
// here: the library's result does.
struct SamRecord {
  std::string birthYear, licenceClass, name, city, state;
  std::string line2, line3, line4;
  bool hasLine2 = false, hasLine3 = false, hasLine4 = false;
};
SamRecord readSamRecord(std::string_view buffer);

// ---- Credentials ---------------------------------------------------------------------

// The key texts of the services whose passwords are stored (3, 6 and 7 characters).
inline constexpr std::string_view QRZ_KEY_TEXT = "QZ#";
inline constexpr std::string_view HAMQTH_KEY_TEXT = "HQ*TH6";
inline constexpr std::string_view HAMCALL_KEY_TEXT = "BUK+HC7";

// Scrambles a password with a key text, and unscrambles it with the same call: each
// character is combined (XOR) with the key's character at the same place, the key
// repeating. A character whose result would be a control character, a blank, an
// apostrophe, a double quote or past the ASCII letters stays as it is, and so does a
// character that is one of those itself: the stored text stays a one-line settings
// value that reads back as written, and every password comes back whole.
std::string SCRAMBLEPASSWORD(std::string_view text, std::string_view keyText);

// The password of a service as the settings file stores it ([Callsigndb] "QRZpassword",
// "HamQTHpassword" or "BUKpassword"): the file's value unscrambled when it holds one,
// else what the desktop's keyring keeps for it.
std::string recallPassword(const std::string& passwordKey, const std::string& storedValue);

// Empties the six stored online credentials ([Callsigndb] user and password keys of QRZ,
// HamQTH and Hamcall, and the keyring's passwords) and switches every callbook source off.
void CLEARLOGINS();
// Ask the user name and password of the QRZ, HamQTH or Hamcall online service and store
// them: the user name in [Callsigndb], the password in the desktop's keyring where one
// runs, else scrambled in [Callsigndb] (the file then readable by its owner only). The
// box shows the stored user name but never the stored password: a password left empty
// keeps the stored one. Cancel, or a user name or password still empty, stores nothing
// and sets the cancel flag.
void ASKQRZLOGIN();
void ASKHAMQTHLOGIN();
void ASKHAMCALLLOGIN();

// ---- GOLIST ----------------------------------------------------------------------------

// Sets up the QSL-manager database on a drive (n-th letter of DRIVELETTERS(), 0 = none,
// a number past the letters = the program folder): the database folder is the drive's
// "GOLIST" folder, handed to the GOLIST library; a folder it refuses gives the error
// "Valid GOLIST not found in " + folder. The GOLIST program is kept only when the folder
// holds GOWIN.EXE and it can be run. In every case the number becomes the current one
// and is written back to [GOLIST] "drivenum" of the settings file.
void SETGOLISTPATH(std::int32_t driveNumber);

// Looks the callsign (trimmed in place) up in the GOLIST database and puts the QSL
// manager, a short note and the IOTA reference into the QSO on the screen, with the
// LoTW and OQRS notices; with `showMore` a longer report is shown in a box.
void GOLISTLOOKUP(std::string& call, std::int32_t showMore);

// What the GOLIST library answered for a call: the manager result with its reply, and
// the full report (asked for only when there was a result and no contest runs).
struct GolistAnswer {
  std::int32_t result = 0;
  std::string manager, full;
};
// The part of GOLISTLOOKUP after the library's answer: the answer for the (trimmed) call
// put into the QSO on the screen and shown.
void showGolistAnswer(const std::string& call, std::int32_t showMore, const GolistAnswer& answer);

}  // namespace zol::lookup

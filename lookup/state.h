// Shared state of the callsign look-up: which callbook sources are on, the stored
// credentials of the online services, the QSL-manager database, the callsign being
// looked up and what the last look-up found. The settings loader fills the settings; the
// look-up reads them.
#pragma once

#include <array>
#include <map>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zol::lookup {

// The callbook sources, in the order of their flags.
enum CallbookSource : int { SOURCE_RAC = 0, SOURCE_SAM, SOURCE_HAMCALL, SOURCE_QRZ, SOURCE_HAMQTH,
                            SOURCE_COUNT };

// Width of the callsign being looked up and of each address line.
constexpr std::size_t LOOKUP_CALL_WIDTH = 12;
constexpr std::size_t ADDRESS_LINE_WIDTH = 35;

struct CallbookSettings {
  std::array<std::int16_t, SOURCE_COUNT> CallbookSourceFlags{};

  std::string QrzUser, QrzPassword;
  std::string HamQthUser, HamQthPassword;
  std::string HamCallUser, HamCallPassword;
  // What the online services gave at the last login (emptied to make the next look-up
  // log in again).
  std::string QrzLoginKey, HamQthLoginId;
  std::string CallbookDrive = "D:\\     ";  // [Callsigndb] "drive", 8 characters
  std::int16_t LookupWhen = 2;              // 1 on F5, 2 when the callsign is entered
  std::int16_t MasterLogOn = 0;

  // The online services' host names ([Callsigndb] "QRZ host", "HamQTH host", "HAMCALL
  // host"; a port may follow after a colon), always reached over https.
  std::string QrzHost = "xmldata.qrz.com";
  std::string HamQthHost = "www.hamqth.com";
  std::string HamCallHost = "hamcall.net";
  // Time-outs in milliseconds: the login's connection ([Callsigndb] "login timeout")
  // and a look-up's.
  std::int32_t LoginTimeoutMs = 6000;
  std::int32_t LookupTimeoutMs = 6000;

  // The Linux shared libraries that stand in for the callbook CD-ROMs' libraries and
  // the GOLIST library ([Callsigndb] "RAC library", "QRZ CD library", "SAM library",
  // "HAMCALL CD library"; [GOLIST] "library"); empty when none is set.
  std::string RacLibrary, QrzCdLibrary, SamLibrary, HamCallCdLibrary, GolistLibrary;

  // The QSL-manager database: the drive number, the library's answer to the folder
  // (non-zero when it took it), the folder and the GOLIST program in it.
  std::int32_t GolistDriveNumber = 0;
  std::int16_t GolistAvailable = 0;
  std::string GolistFolder;
  std::string GolistProgramPath;
  // The issue number of the database, from the last manager reply that named it.
  std::string GolistIssue;

  // [Labels] "callsign" and "country": the look-up puts the callsign into the first line
  // and the country into the last line of the label address.
  std::int16_t AddressLabelCallsign = 0;
  std::int16_t AddressLabelCountry = 0;

  // Set by the label printing around its look-up: the grid leaves the QSO's position
  // as it is.
  bool SuppressGridPosition = false;

  // Time of the last login to an online callbook service (a day serial); 0 (the first
  // day of the calendar) makes the first look-up log in.
  double CallbookLoginTime = 0.0;
};
inline CallbookSettings callbook;

// What the last callsign look-up found. The country is the identification's country
// result (logbook::found.CurrentCountry).
struct CallbookResult {
  std::int16_t found = 0;  // -1 when a callbook source found the call
  std::string name, city, state, licenceClass, birthYear, county;
  // The grid: the identification takes the QSO's position from it.
  std::string grid;
  // The IOTA reference and the LoTW mark of the call (emptied at each look-up), and the
  // position a source gives (kept until a source sets it).
  std::string iota, lotwUser, latitude, longitude;
  // The label address: 1 callsign, 2 name, 3 street, 4 city, state and postal code,
  // 5 country. A line that no source wrote holds NUL characters.
  std::array<std::string, 5> addressLines{};

  // The look-up could not be made: the online service was not reached (or is resting
  // after it was not), or a key ended the wait. The status line says so.
  bool failed = false;
  // The result waits for the logging screen to take it over (never the result of a
  // batch look-up, which is for a logged QSO and not the one on the screen).
  bool pending = false;
  // The last look-up was made for a QSL manager's callsign: the screen QSO takes nothing.
  bool forQslManager = false;
};
inline CallbookResult result;

// The look-up in progress and what the sources keep between look-ups.
struct LookupState {
  // The callsign to look up (12 characters): the caller stores it; the look-up replaces
  // it with the cleaned call, and a "Changed to" record with the new one.
  std::string lookupCall;
  // Set by the label functions around their look-ups: the label form of the name, and
  // (for a batch) no MASTER.LOG.
  bool labelMode = false;
  bool labelBatch = false;
  // Set by the label functions around the look-up of a QSO's QSL manager: what is found
  // is the manager's, and nothing of it goes into the QSO.
  bool qslManagerCall = false;

  // The Radio Amateur Callbook: the drive root and database folder of the last format
  // check, and the value handed to each check.
  std::string racRoot, racPath;
  std::int32_t racCheckValue = 0;
  // The QRZ CD-ROM: the drive letter of the last initialisation and whether it worked.
  char qrzLetter = 0;
  bool qrzReady = false;
  std::int16_t qrzSearchOption = 0, qrzFieldOption = 0;
  // SAM was chosen without its library, and the operator has been told so.
  bool samMissingTold = false;
  // The HamCall mark characters (codes 181 to 222).
  std::string hamcallMarks;
  // Each online service (by its host) that could not be reached is not tried again before
  // its time, and the operator has been told (once, until a look-up there gets through).
  struct ServiceRest {
    double until = 0.0;  // a day serial of the program's clock
    bool told = false;
  };
  std::map<std::string, ServiceRest> serviceRests;
  // Each online service (by its name) whose login refused the account the operator then
  // went on without: a print of that account, so that it is not tried again until the
  // user name or password changes or the credentials box is answered.
  std::map<std::string, std::size_t> refusedAccounts;
};
inline LookupState state;

}  // namespace zol::lookup

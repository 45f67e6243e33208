/*
 * Loads the settings file into the shared values of the shell, station and look-up states, and
 * resetSettingsState puts those values back to fixed starting values. LOADSETTINGS binds one
 * Reader to SettingsPath and calls the section readers in a set order. Each reader reads keys with
 * defaults, writes defaults back for some blank keys and sets the globals. Calls to other parts of
 * the program go through settingsLinks, and each call is skipped when its routine is unwired.
 */
#include "shell/settings.h"

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "common/textcodepage.h"
#include "logbook/state.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "platform/files/files.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::shell {

namespace {

// The spot file is counted in 68-byte records, and above 32000 records it is deleted. For example,
// 6800 bytes make 100 records, while 2,176,068 bytes make 32001 records and drop the file.
constexpr int SPOT_RECORD_LENGTH = 68;
constexpr std::int64_t MAX_SPOT_RECORDS = 32000;

// One pass of the loader: reads and writes keys of the settings file.
class Reader {
 public:
  // Every call passes the stored path to GETINI or SETINI; the Reader holds nothing else, so one
  // Reader can serve all the section readers.
  explicit Reader(std::string path) : path_(std::move(path)) {}

  std::string get(const std::string& section, const std::string& key, const std::string& def = {}) const {
    return GETINI(path_, section, key, def);
  }
  void put(const std::string& section, const std::string& key, const std::string& value) const {
    SETINI(path_, section, key, value);
  }
  // exact "X"
  std::int16_t exact(const std::string& section, const std::string& key, const std::string& def,
                     const std::string& word) const {
    // The comparison is exact and case-sensitive, so with word "ON" a stored "on" or " ON" reads
    // as off; the default text is compared the same way as a stored value.
    return FLAG(get(section, key, def) == word);
  }
  // not "X"
  std::int16_t notWord(const std::string& section, const std::string& key, const std::string& def,
                       const std::string& word) const {
    // On for anything but exactly the word, including blank or lower-case text: "off" reads as on.
    return FLAG(get(section, key, def) != word);
  }
  // trim-upper "ON", writing `blankWrite` back (and giving `blankValue`) when empty.
  std::int16_t switchWithDefault(const std::string& section, const std::string& key,
                                 const std::string& blankWrite, bool blankValue) const {
    // Trims and upper-cases before comparing, so " on " is on. blankWrite and blankValue are
    // separate arguments, so the written default and this run's value could differ, though every
    // call in this file passes a matching pair.
    std::string t = TRIM(get(section, key));
    if (t.empty()) {
      put(section, key, blankWrite);
      return FLAG(blankValue);
    }
    return FLAG(UCASE(t) == "ON");
  }
  // exact "ON", writing `blankWrite` back when empty.
  std::int16_t exactWithDefault(const std::string& section, const std::string& key,
                                const std::string& blankWrite) const {
    // Unlike switchWithDefault, this neither trims nor ignores case: a stored " ON" is not blank,
    // so nothing is written and it reads as off.
    std::string v = get(section, key);
    if (v.empty()) {
      put(section, key, blankWrite);
      return FLAG(blankWrite == "ON");
    }
    return FLAG(v == "ON");
  }
  std::int64_t number(const std::string& section, const std::string& key, const std::string& def) const {
    return VALINT(get(section, key, def));
  }
  std::int16_t int16(const std::string& section, const std::string& key, const std::string& def) const {
    // The cast narrows without any range check, so an out-of-range number does not become the
    // nearest 16-bit value.
    return static_cast<std::int16_t>(number(section, key, def));
  }
  std::int32_t int32(const std::string& section, const std::string& key, const std::string& def) const {
    return static_cast<std::int32_t>(number(section, key, def));
  }

 private:
  std::string path_;
};

// The QSO on the logging screen; readOwnStation and readScreen write into it.
QsoRecord& screenQso() { return logbook::QsoBuffer[logbook::screenSlot]; }

// Fills the display marks and the QSL group names. Both LOADSETTINGS and resetSettingsState call
// it, so the marks exist whether or not a load has happened.
void setConstants() {
  EmptyText.clear();
  PointerMark = std::string(" ") + '\x10';
  EnterKeyMark = std::string("\x11") + "-" + '\xD9';
  ArrowsHint = std::string("<") + '\x18' + '\x19' + ">";
  CheckMark = std::string(1, '\xFB');
  QslGroupSent = QSL_GROUP_SENT;
  QslGroupReceived = QSL_GROUP_RECEIVED;
  QslGroupX = QSL_GROUP_X;
  QslGroupArrl = QSL_GROUP_ARRL;
}

// Creates a missing settings file with its comment line. The file holds the callbook
// passwords, so only its owner may read it.
void prepareFile(const Reader& ini) {
  // Only a missing file is created, but the owner-only permission below is applied on every load,
  // whether the file existed or not.
  if (!MHFILEEXISTS(SettingsPath)) {
    fs::writeAtomic(SettingsPath, ";;;;;; Win-ZOL* ;;;;;;;;\r\n");
  }
  fs::makePrivate(SettingsPath);
  (void)ini;
}

void readOwnCallsign(const Reader& ini) {
  MyCall = ini.get("General", "Mycall");
  // A stored callsign skips the prompt; only the first run, or a blank Mycall, reaches it.
  if (!MyCall.empty()) return;
  if (settingsLinks.timerOff) settingsLinks.timerOff();
  std::optional<std::string> answer;
  if (settingsLinks.inputBox) {
    answer = settingsLinks.inputBox(" Win-ZOL* - OPERATOR'S CALLSIGN", "Enter your CALLSIGN:");
  }
  if (settingsLinks.timerOn) settingsLinks.timerOn();
  // A cancelled box, an unwired one or an empty answer all give "MYCALL"; an answer such as
  // "k1abc" is stored upper-cased as "K1ABC".
  MyCall = (!answer || answer->empty()) ? std::string("MYCALL") : UCASE(*answer);
  // Seeds the operator list with a placeholder first entry and the own callsign second, and stores
  // Mycall so that the prompt is not repeated.
  ini.put("Operators", "Call01", "[NEW OPERATOR]");
  ini.put("Operators", "Call02", MyCall);
  ini.put("General", "Mycall", MyCall);
}

void readOwnStation(const Reader& ini) {
  screenQso().set(qso::operatorCall, MyCall);
  IdentifiedStation own, usa;
  if (settingsLinks.identifyStation) {
    own = settingsLinks.identifyStation(MyCall);
    // Identifying "W3" yields the USA entity's key and name, and a fallback position.
    usa = settingsLinks.identifyStation("W3");
  }
  // Padded to three characters, so a two-letter continent gets a trailing space.
  OwnContinent = PADRIGHT(own.continent, 3);
  UsaEntityKey = TRIM(usa.entityKey);
  UsaEntityName = TRIM(usa.countryName);
  // Until the operator sets the station position, the own callsign's entity gives it;
  // the USA record's position serves only when the own callsign is not identified.
  const bool ownKnown = !TRIM(own.entityKey).empty() && !TRIM(own.latitude).empty();
  // mylat and mylon take these values only as defaults, so a stored position wins. With
  // identifyStation unwired, both records are empty and so is the default position.
  MyLatitude = ini.get("General", "mylat", ownKnown ? own.latitude : usa.latitude);
  MyLongitude = ini.get("General", "mylon", ownKnown ? own.longitude : usa.longitude);
}

void readTime(const Reader& ini) {
  std::string hours;
  AutoUtc = ini.exact("General", "Auto UTC", "ON", "ON");
  if (AutoUtc) {
    GETTIMEZONE(hours);
  } else {
    hours = ini.get("General", "timediff", "-2");
  }
  // Hours become a fraction of a day added to NOW(). For example, "-2" gives -2/24, about -0.0833
  // days, so ProgramUtc is two hours behind NOW().
  UtcOffsetDays = VAL(hours) / 24.0;
  ProgramUtc = NOW() + UtcOffsetDays;
}

void readCallbook(const Reader& ini) {
  namespace lk = lookup;
  std::string type = ini.get("Callsigndb", "type");
  // A blank type is written back as "NONE" but stays blank in `type`, so no source flag is set
  // this run.
  if (type.empty()) ini.put("Callsigndb", "type", "NONE");
  lk::CallbookSourceFlags = {};
  const char* words[lk::SOURCE_COUNT] = {"RAC", "SAM", "HAMCALL", "QRZ", "HAMQTH"};
  // Sets one flag per recognised word, by exact case-sensitive match. "QRZ" sets the fourth flag,
  // while "qrz", "NONE" or any other text leaves all flags clear.
  for (int i = 0; i < lk::SOURCE_COUNT; ++i) {
    if (type == words[i]) lk::CallbookSourceFlags[static_cast<std::size_t>(i)] = TRUE_FLAG;
  }
  lk::QrzUser = ini.get("Callsigndb", "QRZuser");
  // Each stored password goes through SCRAMBLEPASSWORD with its own service's key text before it
  // is kept.
  lk::QrzPassword = lk::SCRAMBLEPASSWORD(ini.get("Callsigndb", "QRZpassword"), lk::QRZ_KEY_TEXT);
  lk::HamQthUser = ini.get("Callsigndb", "HamQTHuser");
  lk::HamQthPassword = lk::SCRAMBLEPASSWORD(ini.get("Callsigndb", "HamQTHpassword"), lk::HAMQTH_KEY_TEXT);
  lk::HamCallUser = ini.get("Callsigndb", "BUKuser");
  lk::HamCallPassword = lk::SCRAMBLEPASSWORD(ini.get("Callsigndb", "BUKpassword"), lk::HAMCALL_KEY_TEXT);
  lk::CallbookDrive = PADRIGHT(ini.get("Callsigndb", "drive", "D:\\"), 8);
  lk::LookupWhen = ini.int16("Callsigndb", "lookup", "2");
  // On unless the stored text is exactly "OFF".
  lk::MasterLogOn = ini.notWord("Callsigndb", "master", "OFF", "OFF");
  lk::SETGOLISTPATH(ini.int32("GOLIST", "drivenum", "0"));
}

void readLabelsAndSwitches(const Reader& ini) {
  ManagerPrint = ini.switchWithDefault("LABELS", "ManagerPrint", "ON", true);
  DedicatedLabelPrinter = TRIM(ini.get("Labels", "DedicatedLabelPrinter"));
  LabelStyle = ini.int16("Labels", "style", "0");
  // A style of 0, which is also the default for a missing key, becomes 5, and 5 is written back.
  if (LabelStyle == 0) {
    ini.put("Labels", "style", "5");
    LabelStyle = 5;
  }
  LabelTopMargin = ini.int16("Labels", "topmargin", "0");
  // Writing "0" back only makes the key appear in the file; the value stays 0.
  if (LabelTopMargin == 0) ini.put("Labels", "topmargin", "0");
  LabelLeftMargin = ini.int16("Labels", "leftmargin", "0");
  if (LabelLeftMargin == 0) ini.put("Labels", "leftmargin", "0");
  // The defaults take effect at the next load; this run keeps the blank comment.
  LabelComment = PADRIGHT(ini.get("Labels", "comment"), 34);
  if (TRIM(LabelComment).empty()) ini.put("Labels", "comment", "TNX & 73 de %U");
  SwlComment = PADRIGHT(ini.get("Labels", "SWLcomment"), 34);
  if (TRIM(SwlComment).empty()) ini.put("Labels", "SWLcomment", "TNX SWL RPRT. 73 DE %U");
  {
    std::string t = TRIM(ini.get("Labels", "WinZOLOnLabels"));
    if (t.empty()) ini.put("Labels", "WinZOLOnLabels", "0");
    // Any non-blank value other than "0" is on, so "1" and "YES" both enable it. A blank value
    // writes "0" and reads as off.
    WinZolOnLabels = FLAG(!t.empty() && t != "0");
  }
  F8OldStyle = ini.switchWithDefault("General", "F8OldStyle", "OFF", false);
  KeepTrackInfo = ini.switchWithDefault("General", "KeepTrackInfo", "OFF", false);
  ShortIdTime = ini.switchWithDefault("General", "ShortIDTime", "OFF", false);
  AutoIdTimer = ini.switchWithDefault("General", "AutoIDTimer", "OFF", false);
  // An enabled auto ID timer is both requested to start and marked running at load.
  if (AutoIdTimer) {
    IdTimerStartRequest = TRUE_FLAG;
    IdTimerRunning = TRUE_FLAG;
  }
  StoreQslSentDate = ini.switchWithDefault("General", "StoreQSLSentDate", "OFF", false);
  {
    std::string t = ini.get("General", "TrackExportAs");
    // A blank value leaves TrackExportAs empty in memory but writes a single space to the file.
    // The trimmed space is blank again, so this repeats at every load.
    if (TRIM(t).empty()) {
      TrackExportAs.clear();
      ini.put("General", "TrackExportAs", " ");
    } else {
      TrackExportAs = t;
    }
  }
  StoreRecentLogs = ini.switchWithDefault("General", "StoreRecentLogs", "ON", true);
  {
    std::string t = TRIM(ini.get("General", "CodePage"));
    // A code page is applied only when the trimmed text has two or more characters: "850" is
    // applied, "8" is not.
    if (t.size() >= 2) SETTEXTCODEPAGE(static_cast<int>(VALINT(t)));
    std::string s = TRIM(ini.get("General", "StrictDateCheck"));
    StrictDateCheck = FLAG(s.size() >= 2 && UCASE(s) == "ON");
  }
  // These label switches take any non-zero number as on; "address first" defaults to on.
  AddressLabelCallsign = FLAG(ini.number("Labels", "callsign", "0") != 0);
  AddressLabelCountry = FLAG(ini.number("Labels", "country", "0") != 0);
  MultiQsoLabels = FLAG(ini.number("Labels", "multiQSO", "0") != 0);
  AddressLabelFirst = FLAG(ini.number("Labels", "address first", "1") != 0);
  KeepCommentLine = FLAG(ini.number("Labels", "Keep comment line", "0") != 0);
  KeepSwlCommentLine = FLAG(ini.number("Labels", "Keep SWL comment line", "0") != 0);
  LandscapeLabels = FLAG(ini.number("Labels", "Landscape Labels", "0") != 0);
  // Only the first character is kept, with "P" as the default.
  QslSentUpdate = LEFT(ini.get("Labels", "QSL Sent Update", "P"), 1);
  LabelCallsignColor = ini.int32("Labels", "callsign color", "0");
  LabelCommentColor = ini.int32("Labels", "comment color", "0");
  PrintPreview = ini.exact("General", "Print Preview", "ON", "ON");
  LastFont = ini.get("PrinterFonts", "Last Font");
  // A blank last font becomes Arial both in the file and in this run, and Font01 is filled the
  // same way, so Font01 is never blank after a load.
  if (LastFont.empty()) {
    ini.put("PrinterFonts", "Last Font", "Arial");
    LastFont = "Arial";
  }
  if (ini.get("PrinterFonts", "Font01").empty()) ini.put("PrinterFonts", "Font01", "Arial");
}

void readDevice(const Reader& ini, const std::string& section, int device, bool rig,
                const std::string& defType, const std::string& defBaud, const std::string& defStop) {
  // `device` indexes DeviceTable, and each field falls back to its default text: a blank port, 8
  // data bits and parity N. Offset, DTR and RTS are read only for rigs.
  auto& d = station::DeviceTable[static_cast<std::size_t>(device)];
  d.type = ini.get(section, "type", defType);
  d.com = ini.get(section, "com", " ");
  d.baud = ini.get(section, "baud", defBaud);
  d.data = ini.get(section, "data", "8");
  d.stop = ini.get(section, "stop", defStop);
  d.parity = ini.get(section, "parity", "N");
  if (rig) {
    d.offset = ini.get(section, "offset", "0");
    d.dtr = ini.get(section, "DTR", "ON");
    d.rts = ini.get(section, "RTS", "ON");
  }
}

void loadRig(const std::string& type) {
  namespace st = station;
  st::PortsReopenRequest = TRUE_FLAG;
  st::CurrentRigType = type;
  st::LOADRIGFILE(programFolder() + "Rigs/" + type + ".RIG");
  // A rig port file is reserved only when none is held yet and neither KachinaRig nor PegasusRig
  // is set. Both flags are tested after LOADRIGFILE has run.
  if (!st::KachinaRig && !st::PegasusRig && st::RigPortFile == 0) st::RigPortFile = st::reservePortFile();
}

void readStations(const Reader& ini) {
  namespace st = station;
  // Rig 1.
  readDevice(ini, "Rig1", st::RIG1, true, "NONE", "4800", "2");
  const std::string& rig1 = st::DeviceTable[st::RIG1].type;
  // Rig 1 counts as present for any type other than exactly "NONE"; station 1 is the default.
  st::RigOn = FLAG(rig1 != "NONE");
  st::CurrentStation = 1;
  if (st::RigOn) loadRig(rig1);
  // Rig 2 and the station in use.
  readDevice(ini, "Rig2", st::RIG2, true, "NONE", "4800", "2");
  bool rig2Present = st::DeviceTable[st::RIG2].type != "NONE";
  st::StationTwoFlag = 0;
  // A stored Last Rig of "2" forces station 2 even when Rig 1 is set up. Otherwise station 2 is
  // chosen only when Rig 1 is "NONE" and Rig 2 is not. With both rigs set and Last Rig "0",
  // station 1 stays in use.
  if (ini.get("General", "Last Rig", "0") == "2") {
    rig2Present = true;
    st::RigOn = 0;
  }
  if (!st::RigOn && rig2Present) {
    st::CurrentStation = 2;
    st::StationTwoFlag = TRUE_FLAG;
    st::RigOn = TRUE_FLAG;
    loadRig(st::DeviceTable[st::RIG2].type);
  }
  // Rotators. The device in use is worked out anew at each load.
  st::RotorDevice = 0;
  const struct {
    const char* section;
    int device;
    int station;
  } rotors[] = {{"Rotor1", st::ROTOR1, 1}, {"Rotor2", st::ROTOR2, 2}};
  for (const auto& r : rotors) {
    readDevice(ini, r.section, r.device, false, "NONE", "9600", "1");
    st::RotatorOffset[static_cast<std::size_t>(r.station)] = ini.int16(r.section, "offset", "0");
    // Rotor1 belongs to station 1 and Rotor2 to station 2. Both are read and both offsets are
    // kept, but only the current station's rotator is loaded and gets a port file. RotorDevice
    // stays 0 when that rotator is "NONE".
    const bool forThisStation = (r.station == 2) == (st::StationTwoFlag != 0);
    const std::string& type = st::DeviceTable[static_cast<std::size_t>(r.device)].type;
    if (forThisStation && type != "NONE") {
      st::PortsReopenRequest = TRUE_FLAG;
      st::LOADROTORFILE(programFolder() + "Rotors/" + type + ".ROT");
      st::RotorPortFile = st::reservePortFile();
      st::RotorDevice = static_cast<std::int16_t>(r.device);
    }
  }
  // Antenna switches.
  for (int s = 1; s <= 2; ++s) {
    const std::string section = "Antenna" + std::to_string(s);
    const auto i = static_cast<std::size_t>(s);
    st::AntennaPort[i] = ini.int32(section, "port", "0");
    st::AntennaType[i] = ini.int32(section, "type", "0");
    // Type 0 with a port above 0 becomes type 2 in memory only; the file is not changed.
    if (st::AntennaPort[i] > 0 && st::AntennaType[i] == 0) st::AntennaType[i] = 2;
  }
  // Keyers: the choice of the station in use is worked out anew at each load.
  st::KeyerPortChoice = 0;
  for (int s = 1; s <= 2; ++s) {
    const std::string section = "CW" + std::to_string(s);
    const auto i = static_cast<std::size_t>(s);
    // Keyers occupy DeviceTable entries 6 and 7, for CW1 and CW2.
    auto& d = st::DeviceTable[i + 5];
    d.type = ini.get(section, "model", "NONE");
    d.com = ini.get(section, "com", "1");
    st::KeyerPortAddress[i] = ini.get(section, "port", "0");
    // A keyer with a port address but no model is the built-in one (the address is the
    // one just read, so a keyer set up by hand works from the first start).
    if (d.type == "NONE" && VAL(st::KeyerPortAddress[i]) > 0) d.type = "Built-In Keyer";
    if (st::CurrentStation == s) {
      // Only the current station's keyer counts. A WinKey selects choice 6 or 7, its own device
      // entry, and drops the port address; any other keyer with a port above 0 selects choice 1 or
      // 2. WinKeyInUse is set on every load, because the current station is always 1 or 2.
      if (d.type == "WinKey") {
        st::KeyerPortChoice = static_cast<std::int16_t>(s + 5);
        st::KeyerPortAddress[i].clear();
      } else if (VAL(st::KeyerPortAddress[i]) > 0) {
        st::KeyerPortChoice = static_cast<std::int16_t>(s);
      }
      st::WinKeyInUse = FLAG(d.type == "WinKey");
    }
  }
  // [CW KEYER]
  st::WinKeyDefaults = FLAG(TRIM(ini.get("CW KEYER", "WinKey Defaults", "ON")) == "ON");
  st::WinKeySoftwareSpeed = ini.switchWithDefault("CW KEYER", "WinKeySWSpeed", "OFF", false);
  // With software speed on, the pending WinKey speed is reset to 0.
  if (st::WinKeySoftwareSpeed) st::WinKeyNewSpeed = 0;
  st::KeyerWeight = ini.int16("CW KEYER", "weight", "0");
  st::KeyerCalibration = ini.int16("CW KEYER", "cal", "0");
  {
    std::string priority = ini.get("CW KEYER", "Priority", "OFF");
    st::KeyerPriority = FLAG(priority == "ON");
    // The value read, default included, is written back unchanged.
    ini.put("CW KEYER", "Priority", priority);
  }
  // Called with 999 before the CW memories are loaded; WinKeyInUse decides which keyer routine
  // runs.
  if (st::WinKeyInUse) {
    st::WINKEYKEYER(999);
  } else {
    st::BUILTINKEYER(999);
  }
  st::LOADCWMEMORIES();
  // The stored speed, default 22, is used unless a WinKey sets its own speed, that is, a WinKey
  // without software speed.
  if (!st::WinKeyInUse || st::WinKeySoftwareSpeed) st::KeyerSpeed = ini.int16("CW KEYER", "speed", "22");
  NumericKeypad = ini.exact("General", "Numeric Keypad", "ON", "ON");
  // Voice keyers: worked out anew at each load.
  st::VoiceKeyerStation = 0;
  st::VoicePortAddress[1] = ini.get("VOICE1", "port", "0");
  // Station 1's voice port counts whatever station is in use. Station 2's port counts only on
  // station 2, and then it wins. On station 2 with only VOICE1 set, VoiceKeyerStation is still 1.
  if (VAL(st::VoicePortAddress[1]) > 0) st::VoiceKeyerStation = 1;
  st::VoicePortAddress[2] = ini.get("VOICE2", "port", "0");
  if (st::CurrentStation == 2 && VAL(st::VoicePortAddress[2]) > 0) st::VoiceKeyerStation = 2;
  // TNC.
  readDevice(ini, "TNC", st::TNC, false, "OFF", "4800", "2");
  // Only a type of exactly "ON" turns the TNC on; it then gets a port file, and its COM port is
  // opened at once.
  if (st::DeviceTable[st::TNC].type == "ON") {
    st::TncOn = TRUE_FLAG;
    st::TncPortFile = st::reservePortFile();
    std::int16_t device = st::TNC;
    st::OPENCOMPORT(device);
  } else {
    st::TncOn = 0;
  }
}

void readTerminalAndCluster(const Reader& ini) {
  // WWV info is on only for the trimmed text "1".
  WwvInfo = FLAG(TRIM(ini.get("TNC", "WWVInfo", "0")) == "1");
  for (auto [key, flag] : {std::pair{"10 Minute Wakeup", &TenMinuteWakeup},
                           std::pair{"Control-C Wakeup", &ControlCWakeup},
                           std::pair{"Add LF at end of line", &AddLfAtLineEnd}}) {
    // Each of the three switches is on only for exactly "ON", and its value is written back
    // unchanged.
    std::string v = ini.get("TNC", key, "OFF");
    *flag = FLAG(v == "ON");
    ini.put("TNC", key, v);
  }
  DxTelnetStatus = ini.exact("DXTELNET", "status", "OFF", "ON");
  {
    std::string status = ini.get("INTERNET TELNET", "status");
    // DX telnet and internet telnet exclude each other: with DX telnet on, TelnetOn stays off
    // whatever its status.
    TelnetOn = FLAG(status == "ON" && !DxTelnetStatus);
    if (status.empty()) ini.put("INTERNET TELNET", "status", "OFF");
    TelnetLastSite = ini.get("INTERNET TELNET", "last site");
    // Blank status and last site get "OFF" and "NONE" in the file, while this run keeps
    // TelnetLastSite blank.
    if (TelnetLastSite.empty()) ini.put("INTERNET TELNET", "last site", "NONE");
  }
  TelnetPromptAtLogin = ini.exact("INTERNET TELNET", "Prompt At Login", "OFF", "ON");
  TelnetAutoConnect = ini.exact("INTERNET TELNET", "Auto Connect", "OFF", "ON");
  ClusterSounds = ini.exactWithDefault("Cluster", "Sounds", "ON");
  NewDxOnly = ini.exactWithDefault("Cluster", "NewDXonly", "OFF");
  MyContinentOnly = ini.exactWithDefault("Cluster", "My continent", "OFF");
  FilterDigital = ini.get("Cluster", "Filter Digital", "11111111111");
  FilterPhone = ini.get("Cluster", "Filter Phone", "11111111111");
  ClusterAutoLog = ini.exact("Cluster", "Auto Log", "OFF", "ON");
  const std::string spotFile = programFolder() + "WIN-ZOL.SPT";
  EraseOldSpots = ini.exact("Cluster", "Erase Old Spots", "OFF", "ON");
  // Erasing old spots deletes the spot file on every load, and the next step recreates it empty.
  if (EraseOldSpots && MHFILEEXISTS(spotFile)) fs::removeFile(spotFile);
  UseShowDx = ini.exact("Cluster", "Use ShowDX", "ON", "ON");
  // The spot file: created empty when missing, dropped when it has grown too long.
  if (!MHFILEEXISTS(spotFile)) fs::writeAtomic(spotFile, {});
  fs::makeWritable(spotFile);
  // A negative size is treated as 0. Only whole records are counted and a trailing partial record
  // is ignored, so 150 bytes give 2.
  std::int64_t records = std::max<std::int64_t>(fs::fileSize(spotFile), 0) / SPOT_RECORD_LENGTH;
  if (records > MAX_SPOT_RECORDS) {
    // The oversized file is deleted and not recreated in this load, and SpotCount becomes 0.
    fs::removeFile(spotFile);
    records = 0;
  }
  // The count is at most 32000 here, so it fits in the 16-bit SpotCount.
  SpotCount = static_cast<std::int16_t>(records);
}

void readScreen(const Reader& ini) {
  // On only for exactly "Details"; the default "One-LINE" gives the one-line view.
  PriorQsoDetails = ini.exact("General", "Prior QSO View", "One-LINE", "Details");
  AwardView = ini.int16("Screen", "Award view", "1");
  BottomWindowMode = ini.int16("Screen", "Bottom window", "3");
  // Mode 2 turns both spot panel flags on; any other mode clears only the first flag and leaves
  // the second as it was.
  if (BottomWindowMode == 2) {
    LastDxSpotPanel = {TRUE_FLAG, TRUE_FLAG};
  } else {
    LastDxSpotPanel[0] = 0;
  }
  // With any terminal connection on (internet telnet, TNC or DX telnet) and award view 1, bottom
  // mode 6 is replaced by 3, in memory only.
  if ((TelnetOn || station::TncOn || DxTelnetStatus) && AwardView == 1 && BottomWindowMode == 6) {
    BottomWindowMode = 3;
  }
  autoLogging = ini.int16("Screen", "AUTO", "-1");
  // Paper size "LETTER", in any letter case, gives 50; anything else gives 55.
  LabelPaperCode = UCASE(ini.get("General", "Paper Size", "A4")) == "LETTER" ? 50 : 55;
  Color1 = ini.int16("Screen", "Color1", "31");
  Color2 = ini.int16("Screen", "Color2", "159");
  if (settingsLinks.deriveColourScheme) settingsLinks.deriveColourScheme(Color1, Color2);
  NotepadPerCallsign = ini.exact("Notepads", "For Callsign", "NO", "YES");
  DefaultReports.sentDigi = ini.get("Default Reports", "SENT Digi", "");
  DefaultReports.sentPhone = ini.get("Default Reports", "SENT Phone", "59");
  DefaultReports.power = ini.get("Default Reports", "Power", "100");
  DefaultReports.track = ini.get("Default Reports", "Track", "");
  DefaultReports.info = ini.get("Default Reports", "Info", "");
  DefaultReports.qslSent = ini.get("Default Reports", "QSL Sent", "P");
  DefaultReports.qslRcvd = ini.get("Default Reports", "QSL Rcvd", "N");
  DefaultReports.qslAwards = ini.get("Default Reports", "QSL Awards", "N");
  DefaultReports.notepad = ini.get("Default Reports", "NotePad", "");
  AutoModeSet = ini.int16("General", "Auto Mode Set", "0");
  NoRigMode = ini.exact("General", "No Rig Mode", "NO", "YES");
  RigModeSetLast = ini.exact("General", "Rig Mode Set Last", "NO", "YES");
  // The last frequency and mode, unless the rig is about to give them.
  if (!(autoLogging != 0 && station::RigOn && !station::KachinaRig)) {
    screenQso().set(qso::frequency, LEFT(ini.get("General", "Last Frequency"), 9));
    screenQso().setFullMode(ini.get("General", "Last Mode"));
  }
  HideLotw = ini.exact("General", "Hide LOTW", "NO", "YES");
  keyboardAction = ini.int16("General", "Keyboard Action", "0");
  capitalizeMode = ini.int16("General", "Capitalization", "0");
  PromptClearScreen = ini.exact("General", "Prompt for Clear Screen", "NO", "YES");
  PromptQsy = ini.exact("General", "Prompt for QSY", "YES", "YES");
  PromptFreq = ini.exact("General", "Prompt for freq", "YES", "YES");
  PromptOperator = ini.exact("General", "Prompt for Operator", "NO", "YES");
  SoundsOn = ini.notWord("General", "Sounds", "OFF", "OFF");
  WindowLeft = ini.int32("Screen", "Window Left", "89");
  // A negative position is replaced by 1, not by the default.
  if (WindowLeft < 0) WindowLeft = 1;
  WindowTop = ini.int32("Screen", "Window Top", "15");
  if (WindowTop < 0) WindowTop = 1;
  WindowMaximized = ini.exact("Screen", "Window Maximized", "NO", "YES");
  if (settingsLinks.placeWindow) settingsLinks.placeWindow(WindowLeft, WindowTop, WindowMaximized != 0);
}

void readAwardsAndLast(const Reader& ini) {
  // Bands and modes are kept upper-cased, so "all" becomes "ALL".
  DxccBand = UCASE(ini.get("Awards", "DXCC Band", "ALL"));
  DxccMode = UCASE(ini.get("Awards", "DXCC Mode", "MIXED"));
  WasBand = UCASE(ini.get("Awards", "WAS Band", "ALL"));
  WasMode = UCASE(ini.get("Awards", "WAS Mode", "MIXED"));
  WazBand = UCASE(ini.get("Awards", "WAZ Band", "ALL"));
  WazMode = UCASE(ini.get("Awards", "WAZ Mode", "MIXED"));
  VuccBand = UCASE(ini.get("Awards", "VUCC Band", "144"));
  DxccSkip = ini.exact("Awards", "DXCC Skip", "NO", "NO");
  ContestCalendarUrl = TRIM(ini.get("General", "ContestCalendarURL"));
  // A blank address is written back as the default, but this run keeps it blank.
  if (ContestCalendarUrl.empty()) ini.put("General", "ContestCalendarURL", DEFAULT_CONTEST_CALENDAR_URL);
  ConnectIonoProbe = ini.switchWithDefault("General", "ConnectIonoProbe", "OFF", false);
  // Programversion is overwritten on every load.
  ini.put("General", "Programversion", "1.00");
}

}  // namespace

std::string dateFormatName(int code) {
  static const char* const NAMES[] = {"mm-dd-yy", "dd-mm-yy", "dd-mmm-yy", "yy-mm-dd",
                                      "yyyy-mm-dd", "mm-dd-yyyy", "dd-mm-yyyy"};
  // Codes 1 to 7 index the names from 0. For example, 3 gives "dd-mmm-yy" plus one space, and 7
  // gives "dd-mm-yyyy", already ten characters. A code of 0, 8 or below 0 gives ten blanks.
  if (code < 1 || code > 7) return std::string(10, ' ');
  return PADRIGHT(NAMES[code - 1], 10);
}

void resetSettingsState() {
  // Clears SettingsPath, so the next LOADSETTINGS falls back to WIN-ZOL.INI in the program folder.
  // Nothing is read from or written to the file here, and the switches turned on here are set to
  // -1.
  SettingsPath.clear();
  setConstants();
  MyCall.clear();
  MyLatitude.clear();
  MyLongitude.clear();
  OwnContinent.clear();
  UsaEntityKey.clear();
  UsaEntityName.clear();
  AutoUtc = 0;
  UtcOffsetDays = ProgramUtc = 0.0;
  // Date format 7 matches the loader's default, while DateFormatName stays blank until a load.
  DateFormatCode = 7;
  DateFormatName.clear();
  LastBackupPath.clear();
  BandplanRegion = "NONE";
  F8OldStyle = KeepTrackInfo = ShortIdTime = StrictDateCheck = AutoIdTimer = 0;
  IdTimerStartRequest = IdTimerRunning = StoreQslSentDate = 0;
  TrackExportAs.clear();
  StoreRecentLogs = PrintPreview = NumericKeypad = -1;
  PriorQsoDetails = 0;
  LabelPaperCode = 55;
  AutoModeSet = NoRigMode = RigModeSetLast = HideLotw = 0;
  keyboardAction = capitalizeMode = 0;
  PromptClearScreen = PromptOperator = SoundsOn = 0;
  PromptQsy = PromptFreq = -1;
  ContestCalendarUrl.clear();
  ConnectIonoProbe = 0;
  ManagerPrint = -1;
  DedicatedLabelPrinter.clear();
  LabelStyle = 5;
  LabelTopMargin = LabelLeftMargin = 0;
  LabelComment.clear();
  SwlComment.clear();
  WinZolOnLabels = AddressLabelCallsign = AddressLabelCountry = MultiQsoLabels = 0;
  AddressLabelFirst = -1;
  KeepCommentLine = KeepSwlCommentLine = LandscapeLabels = 0;
  QslSentUpdate = "P";
  LabelCallsignColor = LabelCommentColor = 0;
  LastFont = "Arial";
  WwvInfo = TenMinuteWakeup = ControlCWakeup = AddLfAtLineEnd = 0;
  DxTelnetStatus = 0;
  TelnetOn = TelnetPromptAtLogin = TelnetAutoConnect = 0;
  TelnetLastSite.clear();
  ClusterSounds = UseShowDx = -1;
  NewDxOnly = MyContinentOnly = ClusterAutoLog = EraseOldSpots = 0;
  FilterDigital = FilterPhone = "11111111111";
  SpotCount = 0;
  AwardView = 1;
  BottomWindowMode = 3;
  LastDxSpotPanel = {};
  autoLogging = -1;
  Color1 = 31;
  Color2 = 159;
  WindowLeft = 89;
  WindowTop = 15;
  WindowMaximized = 0;
  NotepadPerCallsign = 0;
  DefaultReports = {"", "59", "100", "", "", "P", "N", "N", ""};
  DxccBand = WasBand = WazBand = "ALL";
  DxccMode = WasMode = WazMode = "MIXED";
  VuccBand = "144";
  DxccSkip = -1;
}

void LOADSETTINGS() {
  setConstants();
  // An empty SettingsPath means the program-folder WIN-ZOL.INI; a path set beforehand is kept.
  if (SettingsPath.empty()) SettingsPath = programFolder() + "WIN-ZOL.INI";
  const Reader ini(SettingsPath);
  // The file is created and made owner-only before the first key is read or written.
  prepareFile(ini);
  readOwnCallsign(ini);
  readOwnStation(ini);
  readTime(ini);
  DateFormatCode = ini.int16("General", "date format", "7");
  DateFormatName = dateFormatName(DateFormatCode);
  LastBackupPath = ini.get("General", "Last Backup Path", "C:\\");
  BandplanRegion = ini.get("General", "Bandplan", "NONE");
  readCallbook(ini);
  readLabelsAndSwitches(ini);
  // The order matters: readStations and readTerminalAndCluster set RigOn, TncOn, TelnetOn and
  // DxTelnetStatus, which readScreen then tests. The callsign reader likewise runs before the
  // station identification that uses MyCall.
  readStations(ini);
  readTerminalAndCluster(ini);
  readScreen(ini);
  readAwardsAndLast(ini);
}

}  // namespace zol::shell

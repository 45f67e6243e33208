#include "program/settings.h"

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "common/textcodepage.h"
#include "logbook/identify.h"
#include "logbook/state.h"
#include "shell/colours.h"
#include "common/console_kit.h"
#include "common/prompt.h"
#include "common/version.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "platform/files/files.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::program {

namespace {

constexpr int SPOT_RECORD_LENGTH = 68;
constexpr std::int64_t MAX_SPOT_RECORDS = 32000;

constexpr const char* FIRST_LINE = ";;;;;; Win-ZOL* ;;;;;;;;\r\n";

// One pass of the loader over the settings file held in memory: the keys are read from
// the text read once, and the values written back are collected there, to be written
// in one piece when the pass ends.
class Reader {
 public:
  explicit Reader(HeldIniFile& file) : file_(file) {}

  std::string get(const std::string& section, const std::string& key, const std::string& def = {}) const {
    return file_.readable() ? file_.document().get(section, key, def) : def;
  }
  // A file that could not be read takes nothing: it is told once, when the pass ends.
  void put(const std::string& section, const std::string& key, const std::string& value) const {
    if (file_.readable()) storeSetting(file_.file(), section, key, value);
  }
  // exact "X"
  std::int16_t exact(const std::string& section, const std::string& key, const std::string& def,
                     const std::string& word) const {
    return FLAG(get(section, key, def) == word);
  }
  // not "X"
  std::int16_t notWord(const std::string& section, const std::string& key, const std::string& def,
                       const std::string& word) const {
    return FLAG(get(section, key, def) != word);
  }
  // trim-upper "ON", writing `blankWrite` back (and giving `blankValue`) when empty.
  std::int16_t switchWithDefault(const std::string& section, const std::string& key,
                                 const std::string& blankWrite, bool blankValue) const {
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
    return clampToInt16(static_cast<double>(number(section, key, def)));
  }
  std::int32_t int32(const std::string& section, const std::string& key, const std::string& def) const {
    return clampToInt32(static_cast<double>(number(section, key, def)));
  }

 private:
  HeldIniFile& file_;
};


void setConstants() {
  shell::settings.EmptyText.clear();
  shell::settings.PointerMark = std::string(" ") + '\x10';
  shell::settings.EnterKeyMark = std::string("\x11") + "-" + '\xD9';
  shell::settings.ArrowsHint = std::string("<") + '\x18' + '\x19' + ">";
  shell::settings.CheckMark = std::string(1, '\xFB');
  shell::settings.QslGroupSent = QSL_GROUP_SENT;
  shell::settings.QslGroupReceived = QSL_GROUP_RECEIVED;
  shell::settings.QslGroupX = QSL_GROUP_X;
  shell::settings.QslGroupArrl = QSL_GROUP_ARRL;
}

// Writes what the pass collected, in one piece. A new file starts with its comment
// line; it holds the callbook passwords, so only its owner may read it.
void saveFile(HeldIniFile& file) {
  std::string why;
  if (file.save(&why)) {
    fs::makePrivate(file.file());
  } else if (!file.readable()) {
    prompt::error("Could not read the settings file " + file.file() + "\\n" + why +
                  "\\nThe default settings are used, and the file stays as it was.");
  } else if (!file.existed()) {
    prompt::error("Could not create the settings file " + file.file() + "\\n" + why);
  } else {
    prompt::error("Could not save the settings in " + file.file() + "\\n" + why + "\\nThe settings file stays as it was.");
  }
}

void readOwnCallsign(const Reader& ini) {
  shell::settings.MyCall = ini.get("General", "Mycall");
  if (!shell::settings.MyCall.empty()) return;
  const std::optional<std::string> answer = prompt::input(" Win-ZOL* - OPERATOR'S CALLSIGN", "Enter your CALLSIGN:");
  shell::settings.MyCall = (!answer || answer->empty()) ? std::string("MYCALL") : UCASE(*answer);
  ini.put("Operators", "Call01", "[NEW OPERATOR]");
  ini.put("Operators", "Call02", shell::settings.MyCall);
  ini.put("General", "Mycall", shell::settings.MyCall);
}

// What the identification of a callsign tells the loader: as a spot is identified, with
// deleted entities passed over.
IdentifiedStation identifiedStation(const std::string& call) {
  IdentifiedStation station;
  logbook::IdentifyRules rules;
  rules.skipDeleted = true;
  rules.firstRecord = true;
  const logbook::Identification id = logbook::identifyCall(call, rules);
  if (!id.identified || TRIM(id.spotEntityKey()).empty()) return station;
  station.continent = id.record.get(prefixlib::continent);
  station.entityKey = TRIM(id.spotEntityKey());
  station.countryName = TRIM(id.record.get(prefixlib::countryName));
  station.latitude = std::string(id.record.raw(prefixlib::latitude));
  station.longitude = std::string(id.record.raw(prefixlib::longitude));
  return station;
}

void readOwnStation(const Reader& ini) {
  logbook::screenQso().set(qso::operatorCall, shell::settings.MyCall);
  const IdentifiedStation own = identifiedStation(shell::settings.MyCall);
  const IdentifiedStation usa = identifiedStation("W3");
  shell::settings.OwnContinent = PADRIGHT(own.continent, 3);
  shell::settings.UsaEntityKey = TRIM(usa.entityKey);
  shell::settings.UsaEntityName = TRIM(usa.countryName);
  // Until the operator sets the station position, the own callsign's entity gives it;
  // the USA record's position serves only when the own callsign is not identified.
  const bool ownKnown = !TRIM(own.entityKey).empty() && !TRIM(own.latitude).empty();
  shell::settings.MyLatitude = ini.get("General", "mylat", ownKnown ? own.latitude : usa.latitude);
  shell::settings.MyLongitude = ini.get("General", "mylon", ownKnown ? own.longitude : usa.longitude);
}

void readTime(const Reader& ini) {
  std::string hours;
  shell::settings.AutoUtc = ini.exact("General", "Auto UTC", "ON", "ON");
  if (shell::settings.AutoUtc) {
    GETTIMEZONE(hours);
  } else {
    hours = ini.get("General", "timediff", "-2");
  }
  shell::settings.UtcOffsetDays = VAL(hours) / 24.0;
  shell::settings.ProgramUtc = NOW() + shell::settings.UtcOffsetDays;
}

void readCallbook(const Reader& ini) {
  namespace lk = lookup;
  std::string type = ini.get("Callsigndb", "type");
  if (type.empty()) ini.put("Callsigndb", "type", "NONE");
  lk::callbook.CallbookSourceFlags = {};
  const char* words[lk::SOURCE_COUNT] = {"RAC", "SAM", "HAMCALL", "QRZ", "HAMQTH"};
  for (int i = 0; i < lk::SOURCE_COUNT; ++i) {
    if (type == words[i]) lk::callbook.CallbookSourceFlags[static_cast<std::size_t>(i)] = TRUE_FLAG;
  }
  lk::callbook.QrzUser = ini.get("Callsigndb", "QRZuser");
  lk::callbook.QrzPassword = lk::recallPassword("QRZpassword", ini.get("Callsigndb", "QRZpassword"));
  lk::callbook.HamQthUser = ini.get("Callsigndb", "HamQTHuser");
  lk::callbook.HamQthPassword = lk::recallPassword("HamQTHpassword", ini.get("Callsigndb", "HamQTHpassword"));
  lk::callbook.HamCallUser = ini.get("Callsigndb", "BUKuser");
  lk::callbook.HamCallPassword = lk::recallPassword("BUKpassword", ini.get("Callsigndb", "BUKpassword"));
  lk::callbook.CallbookDrive = PADRIGHT(ini.get("Callsigndb", "drive", "D:\\"), 8);
  lk::callbook.LookupWhen = ini.int16("Callsigndb", "lookup", "2");
  lk::callbook.MasterLogOn = ini.notWord("Callsigndb", "master", "OFF", "OFF");
  // The online services' hosts and the login's time-out; the libraries of the CD-ROM
  // callbooks and of GOLIST.
  const lk::CallbookSettings defaults;
  lk::callbook.QrzHost = TRIM(ini.get("Callsigndb", "QRZ host", defaults.QrzHost));
  lk::callbook.HamQthHost = TRIM(ini.get("Callsigndb", "HamQTH host", defaults.HamQthHost));
  lk::callbook.HamCallHost = TRIM(ini.get("Callsigndb", "HAMCALL host", defaults.HamCallHost));
  const std::int32_t loginTimeout = ini.int32("Callsigndb", "login timeout", NUMTEXT(defaults.LoginTimeoutMs));
  lk::callbook.LoginTimeoutMs = loginTimeout > 0 ? loginTimeout : defaults.LoginTimeoutMs;
  lk::callbook.RacLibrary = TRIM(ini.get("Callsigndb", "RAC library"));
  lk::callbook.QrzCdLibrary = TRIM(ini.get("Callsigndb", "QRZ CD library"));
  lk::callbook.SamLibrary = TRIM(ini.get("Callsigndb", "SAM library"));
  lk::callbook.HamCallCdLibrary = TRIM(ini.get("Callsigndb", "HAMCALL CD library"));
  lk::callbook.GolistLibrary = TRIM(ini.get("GOLIST", "library"));
  lk::SETGOLISTPATH(ini.int32("GOLIST", "drivenum", "0"));
}

void readLabelsAndSwitches(const Reader& ini) {
  shell::settings.ManagerPrint = ini.switchWithDefault("LABELS", "ManagerPrint", "ON", true);
  shell::settings.DedicatedLabelPrinter = TRIM(ini.get("Labels", "DedicatedLabelPrinter"));
  shell::settings.LabelStyle = ini.int16("Labels", "style", "0");
  if (shell::settings.LabelStyle == 0) {
    ini.put("Labels", "style", "5");
    shell::settings.LabelStyle = 5;
  }
  shell::settings.LabelTopMargin = ini.int16("Labels", "topmargin", "0");
  if (shell::settings.LabelTopMargin == 0) ini.put("Labels", "topmargin", "0");
  shell::settings.LabelLeftMargin = ini.int16("Labels", "leftmargin", "0");
  if (shell::settings.LabelLeftMargin == 0) ini.put("Labels", "leftmargin", "0");
  // The defaults take effect at the next load; this run keeps the blank comment.
  shell::settings.LabelComment = PADRIGHT(ini.get("Labels", "comment"), 34);
  if (TRIM(shell::settings.LabelComment).empty()) ini.put("Labels", "comment", "TNX & 73 de %U");
  shell::settings.SwlComment = PADRIGHT(ini.get("Labels", "SWLcomment"), 34);
  if (TRIM(shell::settings.SwlComment).empty()) ini.put("Labels", "SWLcomment", "TNX SWL RPRT. 73 DE %U");
  {
    std::string t = TRIM(ini.get("Labels", "WinZOLOnLabels"));
    if (t.empty()) ini.put("Labels", "WinZOLOnLabels", "0");
    shell::settings.WinZolOnLabels = FLAG(!t.empty() && t != "0");
  }
  shell::settings.F8OldStyle = ini.switchWithDefault("General", "F8OldStyle", "OFF", false);
  shell::settings.KeepTrackInfo = ini.switchWithDefault("General", "KeepTrackInfo", "OFF", false);
  shell::settings.ShortIdTime = ini.switchWithDefault("General", "ShortIDTime", "OFF", false);
  shell::settings.AutoIdTimer = ini.switchWithDefault("General", "AutoIDTimer", "OFF", false);
  if (shell::settings.AutoIdTimer) {
    shell::settings.IdTimerStartRequest = TRUE_FLAG;
    shell::settings.IdTimerRunning = TRUE_FLAG;
  }
  shell::settings.StoreQslSentDate = ini.switchWithDefault("General", "StoreQSLSentDate", "OFF", false);
  {
    std::string t = ini.get("General", "TrackExportAs");
    if (TRIM(t).empty()) {
      shell::settings.TrackExportAs.clear();
      ini.put("General", "TrackExportAs", " ");
    } else {
      shell::settings.TrackExportAs = t;
    }
  }
  shell::settings.StoreRecentLogs = ini.switchWithDefault("General", "StoreRecentLogs", "ON", true);
  {
    std::string t = TRIM(ini.get("General", "CodePage"));
    if (t.size() >= 2) SETTEXTCODEPAGE(VALINT32(t));
    std::string s = TRIM(ini.get("General", "StrictDateCheck"));
    shell::settings.StrictDateCheck = FLAG(s.size() >= 2 && UCASE(s) == "ON");
  }
  shell::settings.AddressLabelCallsign = FLAG(ini.number("Labels", "callsign", "0") != 0);
  shell::settings.AddressLabelCountry = FLAG(ini.number("Labels", "country", "0") != 0);
  shell::settings.MultiQsoLabels = FLAG(ini.number("Labels", "multiQSO", "0") != 0);
  shell::settings.AddressLabelFirst = FLAG(ini.number("Labels", "address first", "1") != 0);
  shell::settings.KeepCommentLine = FLAG(ini.number("Labels", "Keep comment line", "0") != 0);
  shell::settings.KeepSwlCommentLine = FLAG(ini.number("Labels", "Keep SWL comment line", "0") != 0);
  shell::settings.LandscapeLabels = FLAG(ini.number("Labels", "Landscape Labels", "0") != 0);
  shell::settings.QslSentUpdate = LEFT(ini.get("Labels", "QSL Sent Update", "P"), 1);
  shell::settings.LabelCallsignColor = ini.int32("Labels", "callsign color", "0");
  shell::settings.LabelCommentColor = ini.int32("Labels", "comment color", "0");
  shell::settings.PrintPreview = ini.exact("General", "Print Preview", "ON", "ON");
  shell::settings.LastFont = ini.get("PrinterFonts", "Last Font");
  if (shell::settings.LastFont.empty()) {
    ini.put("PrinterFonts", "Last Font", "Arial");
    shell::settings.LastFont = "Arial";
  }
  if (ini.get("PrinterFonts", "Font01").empty()) ini.put("PrinterFonts", "Font01", "Arial");
}

void readDevice(const Reader& ini, const std::string& section, int device, bool rig,
                const std::string& defType, const std::string& defBaud, const std::string& defStop) {
  auto& d = station::devices.DeviceTable[static_cast<std::size_t>(device)];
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
  st::devices.PortsReopenRequest = TRUE_FLAG;
  st::devices.CurrentRigType = type;
  st::LOADRIGFILE(programFolder() + "Rigs/" + type + ".RIG");
  if (!st::rig.KachinaRig && !st::rig.PegasusRig && st::devices.RigPortFile == 0) st::devices.RigPortFile = st::reservePortFile();
}

void readStations(const Reader& ini) {
  namespace st = station;
  // Rig 1.
  readDevice(ini, "Rig1", st::RIG1, true, "NONE", "4800", "2");
  const std::string& rig1 = st::devices.DeviceTable[st::RIG1].type;
  st::devices.RigOn = FLAG(rig1 != "NONE");
  st::devices.CurrentStation = 1;
  if (st::devices.RigOn) loadRig(rig1);
  // Rig 2 and the station in use.
  readDevice(ini, "Rig2", st::RIG2, true, "NONE", "4800", "2");
  bool rig2Present = st::devices.DeviceTable[st::RIG2].type != "NONE";
  st::devices.StationTwoFlag = 0;
  if (ini.get("General", "Last Rig", "0") == "2") {
    rig2Present = true;
    st::devices.RigOn = 0;
  }
  if (!st::devices.RigOn && rig2Present) {
    st::devices.CurrentStation = 2;
    st::devices.StationTwoFlag = TRUE_FLAG;
    st::devices.RigOn = TRUE_FLAG;
    loadRig(st::devices.DeviceTable[st::RIG2].type);
  }
  // Rotators. The device in use is worked out anew at each load.
  st::devices.RotorDevice = 0;
  const struct {
    const char* section;
    int device;
    int station;
  } rotors[] = {{"Rotor1", st::ROTOR1, 1}, {"Rotor2", st::ROTOR2, 2}};
  for (const auto& r : rotors) {
    readDevice(ini, r.section, r.device, false, "NONE", "9600", "1");
    st::devices.RotatorOffset[static_cast<std::size_t>(r.station)] = ini.int16(r.section, "offset", "0");
    const bool forThisStation = (r.station == 2) == (st::devices.StationTwoFlag != 0);
    const std::string& type = st::devices.DeviceTable[static_cast<std::size_t>(r.device)].type;
    if (forThisStation && type != "NONE") {
      st::devices.PortsReopenRequest = TRUE_FLAG;
      st::LOADROTORFILE(programFolder() + "Rotors/" + type + ".ROT");
      st::devices.RotorPortFile = st::reservePortFile();
      st::devices.RotorDevice = static_cast<std::int16_t>(r.device);
    }
  }
  // Antenna switches.
  for (int s = 1; s <= 2; ++s) {
    const std::string section = "Antenna" + std::to_string(s);
    const auto i = static_cast<std::size_t>(s);
    st::devices.AntennaPort[i] = ini.int32(section, "port", "0");
    st::devices.AntennaType[i] = ini.int32(section, "type", "0");
    if (st::devices.AntennaPort[i] > 0 && st::devices.AntennaType[i] == 0) st::devices.AntennaType[i] = 2;
  }
  // Keyers: the choice of the station in use is worked out anew at each load.
  st::devices.KeyerPortChoice = 0;
  for (int s = 1; s <= 2; ++s) {
    const std::string section = "CW" + std::to_string(s);
    const auto i = static_cast<std::size_t>(s);
    auto& d = st::devices.DeviceTable[i + 5];
    d.type = ini.get(section, "model", "NONE");
    d.com = ini.get(section, "com", "1");
    st::devices.KeyerPortAddress[i] = ini.get(section, "port", "0");
    // A keyer with a port address but no model is the built-in one (the address is the
    // one just read, so a keyer set up by hand works from the first start).
    if (d.type == "NONE" && VAL(st::devices.KeyerPortAddress[i]) > 0) d.type = "Built-In Keyer";
    if (st::devices.CurrentStation == s) {
      if (d.type == "WinKey") {
        st::devices.KeyerPortChoice = static_cast<std::int16_t>(s + 5);
        st::devices.KeyerPortAddress[i].clear();
      } else if (VAL(st::devices.KeyerPortAddress[i]) > 0) {
        st::devices.KeyerPortChoice = static_cast<std::int16_t>(s);
      }
      st::devices.WinKeyInUse = FLAG(d.type == "WinKey");
    }
  }
  // [CW KEYER]
  st::keyer.WinKeyDefaults = FLAG(TRIM(ini.get("CW KEYER", "WinKey Defaults", "ON")) == "ON");
  st::keyer.WinKeySoftwareSpeed = ini.switchWithDefault("CW KEYER", "WinKeySWSpeed", "OFF", false);
  if (st::keyer.WinKeySoftwareSpeed) st::keyer.WinKeyNewSpeed = 0;
  st::keyer.KeyerWeight = ini.int16("CW KEYER", "weight", "0");
  st::keyer.KeyerCalibration = ini.int16("CW KEYER", "cal", "0");
  {
    std::string priority = ini.get("CW KEYER", "Priority", "OFF");
    st::keyer.KeyerPriority = FLAG(priority == "ON");
    ini.put("CW KEYER", "Priority", priority);
  }
  if (st::devices.WinKeyInUse) {
    st::WINKEYKEYER(999);
  } else {
    st::BUILTINKEYER(999);
  }
  st::LOADCWMEMORIES();
  if (!st::devices.WinKeyInUse || st::keyer.WinKeySoftwareSpeed) st::keyer.KeyerSpeed = ini.int16("CW KEYER", "speed", "22");
  shell::settings.NumericKeypad = ini.exact("General", "Numeric Keypad", "ON", "ON");
  // Voice keyers: worked out anew at each load.
  st::devices.VoiceKeyerStation = 0;
  st::devices.VoicePortAddress[1] = ini.get("VOICE1", "port", "0");
  if (VAL(st::devices.VoicePortAddress[1]) > 0) st::devices.VoiceKeyerStation = 1;
  st::devices.VoicePortAddress[2] = ini.get("VOICE2", "port", "0");
  if (st::devices.CurrentStation == 2 && VAL(st::devices.VoicePortAddress[2]) > 0) st::devices.VoiceKeyerStation = 2;
  // TNC.
  readDevice(ini, "TNC", st::TNC, false, "OFF", "4800", "2");
  if (st::devices.DeviceTable[st::TNC].type == "ON") {
    st::devices.TncOn = TRUE_FLAG;
    st::devices.TncPortFile = st::reservePortFile();
    std::int16_t device = st::TNC;
    st::OPENCOMPORT(device);
  } else {
    st::devices.TncOn = 0;
  }
}

void readTerminalAndCluster(const Reader& ini) {
  shell::settings.WwvInfo = FLAG(TRIM(ini.get("TNC", "WWVInfo", "0")) == "1");
  for (auto [key, flag] : {std::pair{"10 Minute Wakeup", &shell::settings.TenMinuteWakeup},
                           std::pair{"Control-C Wakeup", &shell::settings.ControlCWakeup},
                           std::pair{"Add LF at end of line", &shell::settings.AddLfAtLineEnd}}) {
    std::string v = ini.get("TNC", key, "OFF");
    *flag = FLAG(v == "ON");
    ini.put("TNC", key, v);
  }
  shell::settings.DxTelnetStatus = ini.exact("DXTELNET", "status", "OFF", "ON");
  {
    std::string status = ini.get("INTERNET TELNET", "status");
    shell::settings.TelnetOn = FLAG(status == "ON" && !shell::settings.DxTelnetStatus);
    if (status.empty()) ini.put("INTERNET TELNET", "status", "OFF");
    shell::settings.TelnetLastSite = ini.get("INTERNET TELNET", "last site");
    if (shell::settings.TelnetLastSite.empty()) ini.put("INTERNET TELNET", "last site", "NONE");
  }
  shell::settings.TelnetPromptAtLogin = ini.exact("INTERNET TELNET", "Prompt At Login", "OFF", "ON");
  shell::settings.TelnetAutoConnect = ini.exact("INTERNET TELNET", "Auto Connect", "OFF", "ON");
  shell::settings.ClusterSounds = ini.exactWithDefault("Cluster", "Sounds", "ON");
  shell::settings.NewDxOnly = ini.exactWithDefault("Cluster", "NewDXonly", "OFF");
  shell::settings.MyContinentOnly = ini.exactWithDefault("Cluster", "My continent", "OFF");
  shell::settings.FilterDigital = ini.get("Cluster", "Filter Digital", "11111111111");
  shell::settings.FilterPhone = ini.get("Cluster", "Filter Phone", "11111111111");
  shell::settings.ClusterAutoLog = ini.exact("Cluster", "Auto Log", "OFF", "ON");
  const std::string spotFile = programFolder() + "WIN-ZOL.SPT";
  shell::settings.EraseOldSpots = ini.exact("Cluster", "Erase Old Spots", "OFF", "ON");
  std::string why;
  if (shell::settings.EraseOldSpots && MHFILEEXISTS(spotFile) && !fs::removeFile(spotFile, &why))
    prompt::error("Could not erase the old spots in " + spotFile + "\\n" + why);
  shell::settings.UseShowDx = ini.exact("Cluster", "Use ShowDX", "ON", "ON");
  // The spot file: created empty when missing, dropped when it has grown too long.
  if (!MHFILEEXISTS(spotFile) && !fs::writeAtomic(spotFile, {}, &why))
    prompt::error("Could not create the spot file " + spotFile + "\\n" + why);
  fs::makeWritable(spotFile);
  std::int64_t records = std::max<std::int64_t>(fs::fileSize(spotFile), 0) / SPOT_RECORD_LENGTH;
  if (records > MAX_SPOT_RECORDS) {
    if (fs::removeFile(spotFile, &why)) records = 0;
    else prompt::error("Could not drop the overgrown spot file " + spotFile + "\\n" + why);
  }
  shell::settings.SpotCount = static_cast<std::int32_t>(records);
}

void readScreen(const Reader& ini) {
  shell::settings.PriorQsoDetails = ini.exact("General", "Prior QSO View", "One-LINE", "Details");
  shell::settings.AwardView = ini.int16("Screen", "Award view", "1");
  shell::settings.BottomWindowMode = ini.int16("Screen", "Bottom window", "3");
  if (shell::settings.BottomWindowMode == 2) {
    shell::settings.LastDxSpotPanel = {TRUE_FLAG, TRUE_FLAG};
  } else {
    shell::settings.LastDxSpotPanel[0] = 0;
  }
  if ((shell::settings.TelnetOn || station::devices.TncOn || shell::settings.DxTelnetStatus) && shell::settings.AwardView == 1 && shell::settings.BottomWindowMode == 6) {
    shell::settings.BottomWindowMode = 3;
  }
  shell::settings.autoLogging = ini.int16("Screen", "AUTO", "-1");
  shell::settings.LabelPaperCode = UCASE(ini.get("General", "Paper Size", "A4")) == "LETTER" ? 50 : 55;
  shell::settings.Color1 = ini.int16("Screen", "Color1", "31");
  shell::settings.Color2 = ini.int16("Screen", "Color2", "159");
  shell::DERIVECOLORSCHEME(shell::settings.Color1, shell::settings.Color2);
  shell::settings.NotepadPerCallsign = ini.exact("Notepads", "For Callsign", "NO", "YES");
  shell::settings.DefaultReports.sentDigi = ini.get("Default Reports", "SENT Digi", "");
  shell::settings.DefaultReports.sentPhone = ini.get("Default Reports", "SENT Phone", "59");
  shell::settings.DefaultReports.power = ini.get("Default Reports", "Power", "100");
  shell::settings.DefaultReports.track = ini.get("Default Reports", "Track", "");
  shell::settings.DefaultReports.info = ini.get("Default Reports", "Info", "");
  shell::settings.DefaultReports.qslSent = ini.get("Default Reports", "QSL Sent", "P");
  shell::settings.DefaultReports.qslRcvd = ini.get("Default Reports", "QSL Rcvd", "N");
  shell::settings.DefaultReports.qslAwards = ini.get("Default Reports", "QSL Awards", "N");
  shell::settings.DefaultReports.notepad = ini.get("Default Reports", "NotePad", "");
  shell::settings.AutoModeSet = ini.int16("General", "Auto Mode Set", "0");
  shell::settings.NoRigMode = ini.exact("General", "No Rig Mode", "NO", "YES");
  shell::settings.RigModeSetLast = ini.exact("General", "Rig Mode Set Last", "NO", "YES");
  // The last frequency and mode, unless the rig is about to give them.
  if (!(shell::settings.autoLogging != 0 && station::devices.RigOn && !station::rig.KachinaRig)) {
    logbook::screenQso().set(qso::frequency, LEFT(ini.get("General", "Last Frequency"), 9));
    logbook::screenQso().setFullMode(ini.get("General", "Last Mode"));
  }
  shell::settings.HideLotw = ini.exact("General", "Hide LOTW", "NO", "YES");
  shell::settings.keyboardAction = ini.int16("General", "Keyboard Action", "0");
  shell::settings.capitalizeMode = ini.int16("General", "Capitalization", "0");
  shell::settings.PromptClearScreen = ini.exact("General", "Prompt for Clear Screen", "NO", "YES");
  shell::settings.PromptQsy = ini.exact("General", "Prompt for QSY", "YES", "YES");
  shell::settings.PromptFreq = ini.exact("General", "Prompt for freq", "YES", "YES");
  shell::settings.PromptOperator = ini.exact("General", "Prompt for Operator", "NO", "YES");
  shell::settings.SoundsOn = ini.notWord("General", "Sounds", "OFF", "OFF");
  shell::settings.WindowLeft = ini.int32("Screen", "Window Left", "89");
  if (shell::settings.WindowLeft < 0) shell::settings.WindowLeft = 1;
  shell::settings.WindowTop = ini.int32("Screen", "Window Top", "15");
  if (shell::settings.WindowTop < 0) shell::settings.WindowTop = 1;
  shell::settings.WindowMaximized = ini.exact("Screen", "Window Maximized", "NO", "YES");
  ConsoleMove(shell::settings.WindowLeft, shell::settings.WindowTop);
}

void readAwardsAndLast(const Reader& ini) {
  shell::settings.DxccBand = UCASE(ini.get("Awards", "DXCC Band", "ALL"));
  shell::settings.DxccMode = UCASE(ini.get("Awards", "DXCC Mode", "MIXED"));
  shell::settings.WasBand = UCASE(ini.get("Awards", "WAS Band", "ALL"));
  shell::settings.WasMode = UCASE(ini.get("Awards", "WAS Mode", "MIXED"));
  shell::settings.WazBand = UCASE(ini.get("Awards", "WAZ Band", "ALL"));
  shell::settings.WazMode = UCASE(ini.get("Awards", "WAZ Mode", "MIXED"));
  shell::settings.VuccBand = UCASE(ini.get("Awards", "VUCC Band", "144"));
  shell::settings.DxccSkip = ini.exact("Awards", "DXCC Skip", "NO", "NO");
  shell::settings.ContestCalendarUrl = TRIM(ini.get("General", "ContestCalendarURL"));
  if (shell::settings.ContestCalendarUrl.empty()) ini.put("General", "ContestCalendarURL", DEFAULT_CONTEST_CALENDAR_URL);
  shell::settings.ConnectIonoProbe = ini.switchWithDefault("General", "ConnectIonoProbe", "OFF", false);
  ini.put("General", "Programversion", PROGRAM_VERSION);
}

}  // namespace

std::string dateFormatName(int code) {
  static const char* const NAMES[] = {"mm-dd-yy", "dd-mm-yy", "dd-mmm-yy", "yy-mm-dd",
                                      "yyyy-mm-dd", "mm-dd-yyyy", "dd-mm-yyyy"};
  if (code < 1 || code > 7) return std::string(10, ' ');
  return PADRIGHT(NAMES[code - 1], 10);
}


void LOADSETTINGS() {
  setConstants();
  if (shell::settings.SettingsPath.empty()) shell::settings.SettingsPath = programFolder() + "WIN-ZOL.INI";
  // The file is read once here and written at most once at the end; the routines the
  // pass calls (the GOLIST set-up writes its drive number) reach the same held text.
  fs::makePrivate(shell::settings.SettingsPath);  // writable again, should it have been made read-only
  HeldIniFile file(shell::settings.SettingsPath);
  if (!file.existed()) file.document() = IniDocument(FIRST_LINE);
  const Reader ini(file);
  readOwnCallsign(ini);
  readOwnStation(ini);
  readTime(ini);
  shell::settings.DateFormatCode = ini.int16("General", "date format", "7");
  shell::settings.DateFormatName = dateFormatName(shell::settings.DateFormatCode);
  shell::settings.LastBackupPath = ini.get("General", "Last Backup Path", "C:\\");
  shell::settings.BandplanRegion = ini.get("General", "Bandplan", "NONE");
  readCallbook(ini);
  readLabelsAndSwitches(ini);
  readStations(ini);
  readTerminalAndCluster(ini);
  readScreen(ini);
  readAwardsAndLast(ini);
  saveFile(file);
}

}  // namespace zol::program

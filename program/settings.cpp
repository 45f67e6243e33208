#include "program/settings.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "common/textcodepage.h"
#include "logbook/identify.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "logtools/state.h"
#include "shell/colours.h"
#include "common/console_kit.h"
#include "common/prompt.h"
#include "common/version.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "platform/files/files.h"
#include "program/settings_table.h"
#include "program/state.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::program {

// One pass of the loader over the settings file held in memory: the keys are read from
// the text read once, and the values written back are collected there, to be written
// in one piece when the pass ends.
class SettingsReader {
 public:
  explicit SettingsReader(HeldIniFile& file) : file_(file) {}

  std::string get(const std::string& section, const std::string& key, const std::string& def = {}) const {
    return file_.readable() ? file_.document().get(section, key, def) : def;
  }
  // A file that could not be read takes nothing: it is told once, when the pass ends.
  void put(const std::string& section, const std::string& key, const std::string& value) const {
    if (file_.readable()) storeSetting(file_.file(), section, key, value);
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

namespace {

constexpr int SPOT_RECORD_LENGTH = 68;
constexpr std::int64_t MAX_SPOT_RECORDS = 32000;

constexpr const char* FIRST_LINE = ";;;;;; Win-ZOL* ;;;;;;;;\r\n";

bool isFlag(ReadAs r) { return r <= ReadAs::NonZero; }

bool flagOf(const SettingKey& k, const std::string& text) {
  switch (k.readAs) {
    case ReadAs::Exact: return text == k.trueWord;
    case ReadAs::NotWord: return text != k.falseWord;
    case ReadAs::Trimmed: return TRIM(text) == k.trueWord;
    case ReadAs::TrimmedNot: return TRIM(text) != k.falseWord;
    case ReadAs::TrimUpper: return UCASE(TRIM(text)) == k.trueWord;
    case ReadAs::NonZero: return VALINT(text) != 0;
    default: return false;
  }
}

std::string textOf(const SettingKey& k, const std::string& text) {
  std::string value = k.readAs == ReadAs::TrimmedText ? TRIM(text) : k.readAs == ReadAs::UpperText ? UCASE(text) : text;
  if (k.width == 0) return value;
  return k.pad ? PADRIGHT(value, k.width) : LEFT(value, k.width);
}

template <class T>
T numberOf(const SettingKey& k, const std::string& text, T reset) {
  const std::int64_t n = VALINT(text);
  if (n < k.lowest) return k.belowLowest ? static_cast<T>(*k.belowLowest) : reset;
  if constexpr (sizeof(T) == 2) return clampToInt16(static_cast<double>(n));
  else return clampToInt32(static_cast<double>(n));
}

bool isBlank(const SettingKey& k, const std::string& text) {
  if (k.readAs == ReadAs::Number) return VALINT(text) == 0;
  return k.emptyOnly ? text.empty() : TRIM(text).empty();
}

void readKey(const SettingsReader& ini, const SettingKey& k) {
  const bool blankWrites = k.writeBack == WriteBack::Blank;
  const std::string text = ini.get(k.section, k.key, blankWrites ? std::string() : defaultText(k));
  if (blankWrites && isBlank(k, text)) {
    ini.put(k.section, k.key, k.blankText ? std::string(k.blankText) : defaultText(k));
    std::visit([](auto& m) {
      if constexpr (!std::is_same_v<std::decay_t<decltype(m)>, std::monostate>) *m.live = *m.reset;
    }, k.target);
    return;
  }
  if (k.writeBack == WriteBack::Always) ini.put(k.section, k.key, text);
  std::visit([&](auto& m) {
    using M = std::decay_t<decltype(m)>;
    if constexpr (std::is_same_v<M, Member<std::string>>) {
      *m.live = textOf(k, text);
    } else if constexpr (!std::is_same_v<M, std::monostate>) {
      using T = std::remove_pointer_t<decltype(m.live)>;
      *m.live = isFlag(k.readAs) ? static_cast<T>(FLAG(flagOf(k, text))) : numberOf<T>(k, text, *m.reset);
    }
  }, k.target);
}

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

// ---- The steps of the loader that do more than set one value ------------------------

void readOwnCallsign(const SettingsReader& ini) {
  shell::settings.MyCall = ini.get("General", "Mycall");
  if (!shell::settings.MyCall.empty()) return;
  const std::optional<std::string> answer = prompt::input(" Win-ZOL* - OPERATOR'S CALLSIGN", "Enter your CALLSIGN:");
  shell::settings.MyCall = (!answer || answer->empty()) ? std::string("MYCALL") : UCASE(*answer);
  ini.put("Operators", "Call01", "[NEW OPERATOR]");
  ini.put("Operators", "Call02", shell::settings.MyCall);
  ini.put("General", "Mycall", shell::settings.MyCall);
}

// What the identification of a callsign tells the loader: as a spot is identified, with
// deleted entities passed over. A missing library is told, as every identification tells
// it, and identifies nothing.
IdentifiedStation identifiedStation(const std::string& call) {
  IdentifiedStation station;
  if (!logbook::prefixLibAtHand()) return station;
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

void readOwnStation(const SettingsReader& ini) {
  logbook::setOperator(shell::settings.MyCall);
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

// "Auto UTC" on takes the offset from the system's time zone; off, from "timediff".
void readUtcOffset(const SettingsReader& ini) {
  std::string hours;
  if (shell::settings.AutoUtc) {
    GETTIMEZONE(hours);
  } else {
    hours = ini.get("General", "timediff", "-2");
  }
  shell::settings.UtcOffsetDays = VAL(hours) / 24.0;
  shell::settings.ProgramUtc = nowToTheSecond() + shell::settings.UtcOffsetDays;
}

void nameDateFormat(const SettingsReader&) {
  shell::settings.DateFormatName = dateFormatName(shell::settings.DateFormatCode);
}

void readCallbookSource(const SettingsReader& ini) {
  namespace lk = lookup;
  std::string type = ini.get("Callsigndb", "type");
  if (type.empty()) ini.put("Callsigndb", "type", "NONE");
  lk::callbook.CallbookSourceFlags = {};
  const char* words[lk::SOURCE_COUNT] = {"RAC", "SAM", "HAMCALL", "QRZ", "HAMQTH"};
  for (int i = 0; i < lk::SOURCE_COUNT; ++i) {
    if (type == words[i]) lk::callbook.CallbookSourceFlags[static_cast<std::size_t>(i)] = TRUE_FLAG;
  }
}

// The passwords are stored scrambled.
void readCallbookPasswords(const SettingsReader& ini) {
  namespace lk = lookup;
  lk::callbook.QrzPassword = lk::recallPassword("QRZpassword", ini.get("Callsigndb", "QRZpassword"));
  lk::callbook.HamQthPassword = lk::recallPassword("HamQTHpassword", ini.get("Callsigndb", "HamQTHpassword"));
  lk::callbook.HamCallPassword = lk::recallPassword("BUKpassword", ini.get("Callsigndb", "BUKpassword"));
}

// The GOLIST set-up writes the drive number back itself.
void setUpGolist(const SettingsReader& ini) { lookup::SETGOLISTPATH(ini.int32("GOLIST", "drivenum", "0")); }

void startIdTimer(const SettingsReader&) {
  if (shell::settings.AutoIdTimer) {
    shell::settings.IdTimerStartRequest = TRUE_FLAG;
    shell::settings.IdTimerRunning = TRUE_FLAG;
  }
}

// A code page of fewer than two characters keeps the one of the start.
void readCodePage(const SettingsReader& ini) {
  std::string t = TRIM(ini.get("General", "CodePage"));
  if (t.size() >= 2) SETTEXTCODEPAGE(VALINT32(t));
}

void readDevice(const SettingsReader& ini, const std::string& section, int device, bool rig,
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

// The rigs, rotators, antenna switches and keyers of both stations, and the station in
// use with the devices it loads.
void readStations(const SettingsReader& ini) {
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
      if (st::devices.RotorPortFile == 0) st::devices.RotorPortFile = st::reservePortFile();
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
}

// The program sets the speed: the speed the WinKey's pot reported is forgotten.
void forgetPotSpeed(const SettingsReader&) {
  if (station::keyer.WinKeySoftwareSpeed) station::keyer.WinKeyNewSpeed = 0;
}

// The keyer in use is initialised and its memories read; the program's speed counts
// unless a WinKey's pot sets it.
void startKeyer(const SettingsReader& ini) {
  namespace st = station;
  if (st::devices.WinKeyInUse) {
    st::WINKEYKEYER(999);
  } else {
    st::BUILTINKEYER(999);
  }
  st::LOADCWMEMORIES();
  if (!st::devices.WinKeyInUse || st::keyer.WinKeySoftwareSpeed) {
    st::keyer.KeyerSpeed = ini.int16("CW KEYER", "speed", NUMTEXT(resetOf<st::KeyerState>().KeyerSpeed));
  }
}

void readVoiceKeyersAndTnc(const SettingsReader& ini) {
  namespace st = station;
  // Voice keyers: worked out anew at each load.
  st::devices.VoicePortAddress[1] = ini.get("VOICE1", "port", "0");
  st::devices.VoicePortAddress[2] = ini.get("VOICE2", "port", "0");
  st::devices.VoiceKeyerStation = st::voiceKeyerStation();
  // TNC.
  readDevice(ini, "TNC", st::TNC, false, "OFF", "4800", "2");
  if (st::devices.DeviceTable[st::TNC].type == "ON") {
    st::devices.TncOn = TRUE_FLAG;
    if (st::devices.TncPortFile == 0) st::devices.TncPortFile = st::reservePortFile();
    std::int16_t device = st::TNC;
    st::OPENCOMPORT(device);
  } else {
    st::devices.TncOn = 0;
  }
}

// The built-in telnet client gives way to an outside cluster program.
void yieldTelnetToOutsideProgram(const SettingsReader&) {
  if (cluster::settings.DxTelnetStatus) cluster::settings.TelnetOn = 0;
}

std::string spotFile() { return programFolder() + "WIN-ZOL.SPT"; }

void eraseOldSpots(const SettingsReader&) {
  std::string why;
  if (cluster::settings.EraseOldSpots && MHFILEEXISTS(spotFile()) && !fs::removeFile(spotFile(), &why))
    prompt::error("Could not erase the old spots in " + spotFile() + "\\n" + why);
}

// The spot file: created empty when missing, dropped when it has grown too long.
void countSpots(const SettingsReader&) {
  const std::string file = spotFile();
  std::string why;
  if (!MHFILEEXISTS(file) && !fs::writeAtomic(file, {}, &why))
    prompt::error("Could not create the spot file " + file + "\\n" + why);
  fs::makeWritable(file);
  std::int64_t records = std::max<std::int64_t>(fs::fileSize(file), 0) / SPOT_RECORD_LENGTH;
  if (records > MAX_SPOT_RECORDS) {
    if (fs::removeFile(file, &why)) records = 0;
    else prompt::error("Could not drop the overgrown spot file " + file + "\\n" + why);
  }
  cluster::settings.SpotCount = static_cast<std::int32_t>(records);
}

// Bottom window 2 shows the last DX spot; the award view's sixth panel gives way to the
// spots while a cluster link is set up (in memory only).
void placeBottomWindow(const SettingsReader&) {
  auto& s = shell::settings;
  if (s.BottomWindowMode == 2) {
    s.LastDxSpotPanel = {TRUE_FLAG, TRUE_FLAG};
  } else {
    s.LastDxSpotPanel[0] = 0;
  }
  const bool linkSetUp = cluster::settings.TelnetOn || station::devices.TncOn || cluster::settings.DxTelnetStatus;
  if (linkSetUp && s.AwardView == 1 && s.BottomWindowMode == 6) s.BottomWindowMode = 3;
}

void readPaperSize(const SettingsReader& ini) {
  shell::settings.LabelPaperCode = UCASE(ini.get("General", "Paper Size", "A4")) == "LETTER" ? 50 : 55;
}

void deriveColours(const SettingsReader&) { shell::DERIVECOLORSCHEME(shell::settings.Color1, shell::settings.Color2); }

}  // namespace

std::array<std::pair<const char*, std::string>, 3> lastValuesInUse() {
  const QsoRecord& qso = logbook::screenQso();
  const auto& devices = station::devices;
  return {{{"Last Frequency", qso.get(qso::frequency)},
           {"Last Mode", qso.fullMode()},
           {"Last Rig", devices.StationTwoFlag ? "2" : devices.RigOn ? "1" : "0"}}};
}

namespace {

// The last frequency and mode, unless the rig is about to give them.
void readLastFrequencyAndMode(const SettingsReader& ini) {
  if (!(shell::settings.autoLogging != 0 && station::devices.RigOn && !station::rig.KachinaRig)) {
    logbook::screenQso().set(qso::frequency, LEFT(ini.get("General", "Last Frequency"), 9));
    logbook::screenQso().setFullMode(ini.get("General", "Last Mode"));
  }
}

void placeWindow(const SettingsReader&) { ConsoleMove(shell::settings.WindowLeft, shell::settings.WindowTop); }

void writeProgramVersion(const SettingsReader& ini) { ini.put("General", "Programversion", PROGRAM_VERSION); }

// ---- The table ------------------------------------------------------------------------

SettingKey step(SettingsStep run) {
  SettingKey k;
  k.then = run;
  return k;
}

// A flag: true for `trueWord`, read as `readAs`.
SettingKey flag(const char* section, const char* key, SettingTarget target, ReadAs readAs = ReadAs::Exact,
                const char* trueWord = "ON", const char* falseWord = "OFF") {
  SettingKey k;
  k.section = section;
  k.key = key;
  k.target = target;
  k.readAs = readAs;
  k.trueWord = trueWord;
  k.falseWord = falseWord;
  return k;
}
SettingKey yesNo(const char* section, const char* key, SettingTarget target) {
  return flag(section, key, target, ReadAs::Exact, "YES", "NO");
}
SettingKey number(const char* section, const char* key, SettingTarget target) {
  SettingKey k;
  k.section = section;
  k.key = key;
  k.target = target;
  k.readAs = ReadAs::Number;
  return k;
}
SettingKey text(const char* section, const char* key, SettingTarget target, ReadAs readAs = ReadAs::Text) {
  SettingKey k;
  k.section = section;
  k.key = key;
  k.target = target;
  k.readAs = readAs;
  return k;
}

// Changers of an entry, in the way of a builder.
SettingKey then(SettingKey k, SettingsStep run) {
  k.then = run;
  return k;
}
SettingKey blankWrites(SettingKey k, const char* text = nullptr) {
  k.writeBack = WriteBack::Blank;
  k.blankText = text;
  return k;
}
SettingKey emptyWrites(SettingKey k, const char* text = nullptr) {
  k = blankWrites(k, text);
  k.emptyOnly = true;
  return k;
}
SettingKey writtenBack(SettingKey k) {
  k.writeBack = WriteBack::Always;
  return k;
}
SettingKey width(SettingKey k, std::size_t w, bool pad) {
  k.width = w;
  k.pad = pad;
  return k;
}
SettingKey atLeast(SettingKey k, std::int64_t lowest, std::optional<std::int64_t> below = std::nullopt) {
  k.lowest = lowest;
  k.belowLowest = below;
  return k;
}

std::vector<SettingKey> makeTable() {
  auto& g = shell::settings;
  auto& cb = lookup::callbook;
  auto& lb = logtools::labelSettings;
  auto& cl = cluster::settings;
  auto& kr = station::keyer;
  auto& dr = logbook::defaultReports;
  using G = shell::Settings;
  using CB = lookup::CallbookSettings;
  using LB = logtools::LabelSettings;
  using CL = cluster::ClusterSettings;
  using KR = station::KeyerState;
  using DR = logbook::DefaultReportValues;
  using RG = station::RigState;
  return {
      step(readOwnCallsign),
      step(readOwnStation),
      then(flag("General", "Auto UTC", member(g, &G::AutoUtc)), readUtcOffset),
      then(number("General", "date format", member(g, &G::DateFormatCode)), nameDateFormat),
      text("General", "Last Backup Path", member(g, &G::LastBackupPath)),
      text("General", "Bandplan", member(g, &G::BandplanRegion)),
      // The callbook.
      step(readCallbookSource),
      text("Callsigndb", "QRZuser", member(cb, &CB::QrzUser)),
      text("Callsigndb", "HamQTHuser", member(cb, &CB::HamQthUser)),
      text("Callsigndb", "BUKuser", member(cb, &CB::HamCallUser)),
      step(readCallbookPasswords),
      width(text("Callsigndb", "drive", member(cb, &CB::CallbookDrive)), 8, true),
      number("Callsigndb", "lookup", member(cb, &CB::LookupWhen)),
      flag("Callsigndb", "master", member(cb, &CB::MasterLogOn), ReadAs::NotWord),
      text("Callsigndb", "QRZ host", member(cb, &CB::QrzHost), ReadAs::TrimmedText),
      text("Callsigndb", "HamQTH host", member(cb, &CB::HamQthHost), ReadAs::TrimmedText),
      text("Callsigndb", "HAMCALL host", member(cb, &CB::HamCallHost), ReadAs::TrimmedText),
      atLeast(number("Callsigndb", "login timeout", member(cb, &CB::LoginTimeoutMs)), 1),
      text("Callsigndb", "RAC library", member(cb, &CB::RacLibrary), ReadAs::TrimmedText),
      text("Callsigndb", "QRZ CD library", member(cb, &CB::QrzCdLibrary), ReadAs::TrimmedText),
      text("Callsigndb", "SAM library", member(cb, &CB::SamLibrary), ReadAs::TrimmedText),
      text("Callsigndb", "HAMCALL CD library", member(cb, &CB::HamCallCdLibrary), ReadAs::TrimmedText),
      text("GOLIST", "library", member(cb, &CB::GolistLibrary), ReadAs::TrimmedText),
      step(setUpGolist),
      // Labels and the general switches. "ManagerPrint" is addressed as "LABELS".
      blankWrites(flag("LABELS", "ManagerPrint", member(lb, &LB::ManagerPrint), ReadAs::TrimUpper)),
      text("Labels", "DedicatedLabelPrinter", member(lb, &LB::DedicatedLabelPrinter), ReadAs::TrimmedText),
      blankWrites(number("Labels", "style", member(lb, &LB::LabelStyle))),
      blankWrites(number("Labels", "topmargin", member(lb, &LB::LabelTopMargin))),
      blankWrites(number("Labels", "leftmargin", member(lb, &LB::LabelLeftMargin))),
      // The comments written take effect at the next load; this run keeps them blank.
      blankWrites(width(text("Labels", "comment", member(lb, &LB::LabelComment)), 34, true), "TNX & 73 de %U"),
      blankWrites(width(text("Labels", "SWLcomment", member(lb, &LB::SwlComment)), 34, true), "TNX SWL RPRT. 73 DE %U"),
      blankWrites(flag("Labels", "WinZOLOnLabels", member(lb, &LB::WinZolOnLabels), ReadAs::TrimmedNot, "1", "0")),
      blankWrites(flag("General", "F8OldStyle", member(g, &G::F8OldStyle), ReadAs::TrimUpper)),
      blankWrites(flag("General", "KeepTrackInfo", member(g, &G::KeepTrackInfo), ReadAs::TrimUpper)),
      blankWrites(flag("General", "ShortIDTime", member(g, &G::ShortIdTime), ReadAs::TrimUpper)),
      then(blankWrites(flag("General", "AutoIDTimer", member(g, &G::AutoIdTimer), ReadAs::TrimUpper)), startIdTimer),
      blankWrites(flag("General", "StoreQSLSentDate", member(g, &G::StoreQslSentDate), ReadAs::TrimUpper)),
      blankWrites(text("General", "TrackExportAs", member(g, &G::TrackExportAs)), " "),
      blankWrites(flag("General", "StoreRecentLogs", member(g, &G::StoreRecentLogs), ReadAs::TrimUpper)),
      step(readCodePage),
      flag("General", "StrictDateCheck", member(g, &G::StrictDateCheck), ReadAs::TrimUpper),
      flag("Labels", "callsign", member(cb, &CB::AddressLabelCallsign), ReadAs::NonZero, "1", "0"),
      flag("Labels", "country", member(cb, &CB::AddressLabelCountry), ReadAs::NonZero, "1", "0"),
      flag("Labels", "multiQSO", member(lb, &LB::MultiQsoLabels), ReadAs::NonZero, "1", "0"),
      flag("Labels", "address first", member(lb, &LB::AddressLabelFirst), ReadAs::NonZero, "1", "0"),
      flag("Labels", "Keep comment line", member(lb, &LB::KeepCommentLine), ReadAs::NonZero, "1", "0"),
      flag("Labels", "Keep SWL comment line", member(lb, &LB::KeepSwlCommentLine), ReadAs::NonZero, "1", "0"),
      flag("Labels", "Landscape Labels", member(lb, &LB::LandscapeLabels), ReadAs::NonZero, "1", "0"),
      width(text("Labels", "QSL Sent Update", member(lb, &LB::QslSentUpdate)), 1, false),
      number("Labels", "callsign color", member(lb, &LB::LabelCallsignColor)),
      number("Labels", "comment color", member(lb, &LB::LabelCommentColor)),
      flag("General", "Print Preview", member(g, &G::PrintPreview)),
      emptyWrites(text("PrinterFonts", "Last Font", member(lb, &LB::LastFont))),
      emptyWrites(text("PrinterFonts", "Font01", {}), "Arial"),
      // The station.
      step(readStations),
      flag("CW KEYER", "WinKey Defaults", member(kr, &KR::WinKeyDefaults), ReadAs::Trimmed),
      then(blankWrites(flag("CW KEYER", "WinKeySWSpeed", member(kr, &KR::WinKeySoftwareSpeed), ReadAs::TrimUpper)),
           forgetPotSpeed),
      number("CW KEYER", "weight", member(kr, &KR::KeyerWeight)),
      number("CW KEYER", "cal", member(kr, &KR::KeyerCalibration)),
      writtenBack(flag("CW KEYER", "Priority", member(kr, &KR::KeyerPriority))),
      step(startKeyer),
      flag("General", "Numeric Keypad", member(g, &G::NumericKeypad)),
      step(readVoiceKeyersAndTnc),
      // The data terminal, the telnet client and the spots.
      flag("TNC", "WWVInfo", member(cl, &CL::WwvInfo), ReadAs::Trimmed, "1", "0"),
      writtenBack(flag("TNC", "10 Minute Wakeup", member(cl, &CL::TenMinuteWakeup))),
      writtenBack(flag("TNC", "Control-C Wakeup", member(cl, &CL::ControlCWakeup))),
      writtenBack(flag("TNC", "Add LF at end of line", member(cl, &CL::AddLfAtLineEnd))),
      flag("DXTELNET", "status", member(cl, &CL::DxTelnetStatus)),
      then(emptyWrites(flag("INTERNET TELNET", "status", member(cl, &CL::TelnetOn))), yieldTelnetToOutsideProgram),
      emptyWrites(text("INTERNET TELNET", "last site", member(cl, &CL::TelnetLastSite)), "NONE"),
      flag("INTERNET TELNET", "Prompt At Login", member(cl, &CL::TelnetPromptAtLogin)),
      flag("INTERNET TELNET", "Auto Connect", member(cl, &CL::TelnetAutoConnect)),
      emptyWrites(flag("Cluster", "Sounds", member(cl, &CL::ClusterSounds))),
      emptyWrites(flag("Cluster", "NewDXonly", member(cl, &CL::NewDxOnly))),
      emptyWrites(flag("Cluster", "My continent", member(cl, &CL::MyContinentOnly))),
      text("Cluster", "Filter Digital", member(cl, &CL::FilterDigital)),
      text("Cluster", "Filter Phone", member(cl, &CL::FilterPhone)),
      flag("Cluster", "Auto Log", member(cl, &CL::ClusterAutoLog)),
      then(flag("Cluster", "Erase Old Spots", member(cl, &CL::EraseOldSpots)), eraseOldSpots),
      flag("Cluster", "Use ShowDX", member(cl, &CL::UseShowDx)),
      step(countSpots),
      // The screen.
      flag("General", "Prior QSO View", member(g, &G::PriorQsoDetails), ReadAs::Exact, "Details", "One-LINE"),
      number("Screen", "Award view", member(g, &G::AwardView)),
      then(number("Screen", "Bottom window", member(g, &G::BottomWindowMode)), placeBottomWindow),
      number("Screen", "AUTO", member(g, &G::autoLogging)),
      step(readPaperSize),
      number("Screen", "Color1", member(g, &G::Color1)),
      then(number("Screen", "Color2", member(g, &G::Color2)), deriveColours),
      yesNo("Notepads", "For Callsign", member(g, &G::NotepadPerCallsign)),
      text("Default Reports", "SENT Digi", member(dr, &DR::sentDigi)),
      text("Default Reports", "SENT Phone", member(dr, &DR::sentPhone)),
      text("Default Reports", "Power", member(dr, &DR::power)),
      text("Default Reports", "Track", member(dr, &DR::track)),
      text("Default Reports", "Info", member(dr, &DR::info)),
      text("Default Reports", "QSL Sent", member(dr, &DR::qslSent)),
      text("Default Reports", "QSL Rcvd", member(dr, &DR::qslRcvd)),
      text("Default Reports", "QSL Awards", member(dr, &DR::qslAwards)),
      text("Default Reports", "NotePad", member(dr, &DR::notepad)),
      number("General", "Auto Mode Set", member(g, &G::AutoModeSet)),
      yesNo("General", "No Rig Mode", member(station::rig, &RG::NoRigMode)),
      yesNo("General", "Rig Mode Set Last", member(station::rig, &RG::RigModeSetLast)),
      step(readLastFrequencyAndMode),
      yesNo("General", "Hide LOTW", member(g, &G::HideLotw)),
      number("General", "Keyboard Action", member(g, &G::keyboardAction)),
      number("General", "Capitalization", member(g, &G::capitalizeMode)),
      yesNo("General", "Prompt for Clear Screen", member(g, &G::PromptClearScreen)),
      yesNo("General", "Prompt for QSY", member(g, &G::PromptQsy)),
      yesNo("General", "Prompt for freq", member(g, &G::PromptFreq)),
      yesNo("General", "Prompt for Operator", member(g, &G::PromptOperator)),
      flag("General", "Sounds", member(g, &G::SoundsOn), ReadAs::NotWord),
      atLeast(number("Screen", "Window Left", member(g, &G::WindowLeft)), 0, 1),
      atLeast(number("Screen", "Window Top", member(g, &G::WindowTop)), 0, 1),
      then(yesNo("Screen", "Window Maximized", member(g, &G::WindowMaximized)), placeWindow),
      // The awards.
      text("Awards", "DXCC Band", member(g, &G::DxccBand), ReadAs::UpperText),
      text("Awards", "DXCC Mode", member(g, &G::DxccMode), ReadAs::UpperText),
      text("Awards", "WAS Band", member(g, &G::WasBand), ReadAs::UpperText),
      text("Awards", "WAS Mode", member(g, &G::WasMode), ReadAs::UpperText),
      text("Awards", "WAZ Band", member(g, &G::WazBand), ReadAs::UpperText),
      text("Awards", "WAZ Mode", member(g, &G::WazMode), ReadAs::UpperText),
      text("Awards", "VUCC Band", member(g, &G::VuccBand), ReadAs::UpperText),
      // Read trimmed and in upper case (not exactly): a hand-written "no" must not switch
      // the DXCC choice questions off.
      flag("Awards", "DXCC Skip", member(g, &G::DxccSkip), ReadAs::TrimUpper, "NO", "YES"),
      // The address written takes effect at the next load.
      blankWrites(text("General", "ContestCalendarURL", member(g, &G::ContestCalendarUrl), ReadAs::TrimmedText),
                  DEFAULT_CONTEST_CALENDAR_URL),
      blankWrites(flag("General", "ConnectIonoProbe", member(g, &G::ConnectIonoProbe), ReadAs::TrimUpper)),
      step(writeProgramVersion),
  };
}

}  // namespace

const std::vector<SettingKey>& settingKeys() {
  static const std::vector<SettingKey> table = makeTable();
  return table;
}

std::string defaultText(const SettingKey& k) {
  return std::visit([&](const auto& m) -> std::string {
    using M = std::decay_t<decltype(m)>;
    if constexpr (std::is_same_v<M, std::monostate>) {
      return k.blankText ? k.blankText : "";
    } else if constexpr (std::is_same_v<M, Member<std::string>>) {
      return *m.reset;
    } else if (isFlag(k.readAs)) {
      return *m.reset ? k.trueWord : k.falseWord;
    } else {
      return NUMTEXT(static_cast<std::int64_t>(*m.reset));
    }
  }, k.target);
}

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
  const SettingsReader ini(file);
  for (const SettingKey& k : settingKeys()) {
    if (k.section) readKey(ini, k);
    if (k.then) k.then(ini);
  }
  saveFile(file);
}

}  // namespace zol::program

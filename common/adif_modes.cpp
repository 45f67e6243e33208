// The modes of ADIF 3.1 and how the logbook's modes are written in them and read back.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/basic.h"
#include "common/radio.h"

namespace zol {

namespace {

// A name of ADIF 3.1: a MODE (family empty) or a SUBMODE of the family named.
struct AdifName {
  std::string_view name;
  std::string_view family;
};

// Every mode and submode of ADIF 3.1.4, each family's submodes after it. The modes that
// ADIF 2 had and 3.1 keeps for import only (PSK31, C4FM, DSTAR, MFSK16, ...) are
// submodes here, as 3.1 writes them.
constexpr AdifName ADIF_NAMES[] = {
    {"AM", ""}, {"ARDOP", ""}, {"ATV", ""}, {"CHIP", ""}, {"CHIP64", "CHIP"}, {"CHIP128", "CHIP"}, {"CLO", ""},
    {"CONTESTI", ""}, {"CW", ""}, {"PCW", "CW"},
    {"DIGITALVOICE", ""}, {"C4FM", "DIGITALVOICE"}, {"DMR", "DIGITALVOICE"}, {"DSTAR", "DIGITALVOICE"},
    {"FREEDV", "DIGITALVOICE"}, {"M17", "DIGITALVOICE"},
    {"DOMINO", ""}, {"DOM-M", "DOMINO"}, {"DOM4", "DOMINO"}, {"DOM5", "DOMINO"}, {"DOM8", "DOMINO"},
    {"DOM11", "DOMINO"}, {"DOM16", "DOMINO"}, {"DOM22", "DOMINO"}, {"DOM44", "DOMINO"}, {"DOM88", "DOMINO"},
    {"DOMINOEX", "DOMINO"}, {"DOMINOF", "DOMINO"},
    {"DYNAMIC", ""}, {"VARA HF", "DYNAMIC"}, {"VARA SATELLITE", "DYNAMIC"}, {"VARA FM 1200", "DYNAMIC"},
    {"VARA FM 9600", "DYNAMIC"},
    {"FAX", ""}, {"FM", ""}, {"FSK441", ""}, {"FT8", ""},
    {"HELL", ""}, {"FMHELL", "HELL"}, {"FSKHELL", "HELL"}, {"HELL80", "HELL"}, {"HELLX5", "HELL"},
    {"HELLX9", "HELL"}, {"HFSK", "HELL"}, {"PSKHELL", "HELL"}, {"SLOWHELL", "HELL"},
    {"ISCAT", ""}, {"ISCAT-A", "ISCAT"}, {"ISCAT-B", "ISCAT"},
    {"JT4", ""}, {"JT4A", "JT4"}, {"JT4B", "JT4"}, {"JT4C", "JT4"}, {"JT4D", "JT4"}, {"JT4E", "JT4"},
    {"JT4F", "JT4"}, {"JT4G", "JT4"},
    {"JT9", ""}, {"JT9-1", "JT9"}, {"JT9-2", "JT9"}, {"JT9-5", "JT9"}, {"JT9-10", "JT9"}, {"JT9-30", "JT9"},
    {"JT9A", "JT9"}, {"JT9B", "JT9"}, {"JT9C", "JT9"}, {"JT9D", "JT9"}, {"JT9E", "JT9"}, {"JT9E FAST", "JT9"},
    {"JT9F", "JT9"}, {"JT9F FAST", "JT9"}, {"JT9G", "JT9"}, {"JT9G FAST", "JT9"}, {"JT9H", "JT9"},
    {"JT9H FAST", "JT9"},
    {"JT44", ""}, {"JT65", ""}, {"JT65A", "JT65"}, {"JT65B", "JT65"}, {"JT65B2", "JT65"}, {"JT65C", "JT65"},
    {"JT65C2", "JT65"}, {"JT6M", ""},
    {"MFSK", ""}, {"FSQCALL", "MFSK"}, {"FST4", "MFSK"}, {"FST4W", "MFSK"}, {"FT4", "MFSK"}, {"JS8", "MFSK"},
    {"JTMS", "MFSK"}, {"MFSK4", "MFSK"}, {"MFSK8", "MFSK"}, {"MFSK11", "MFSK"}, {"MFSK16", "MFSK"},
    {"MFSK22", "MFSK"}, {"MFSK31", "MFSK"}, {"MFSK32", "MFSK"}, {"MFSK64", "MFSK"}, {"MFSK64L", "MFSK"},
    {"MFSK128", "MFSK"}, {"MFSK128L", "MFSK"}, {"Q65", "MFSK"},
    {"MSK144", ""}, {"MT63", ""},
    {"OLIVIA", ""}, {"OLIVIA 4/125", "OLIVIA"}, {"OLIVIA 4/250", "OLIVIA"}, {"OLIVIA 8/250", "OLIVIA"},
    {"OLIVIA 8/500", "OLIVIA"}, {"OLIVIA 16/500", "OLIVIA"}, {"OLIVIA 16/1000", "OLIVIA"},
    {"OLIVIA 32/1000", "OLIVIA"},
    {"OPERA", ""}, {"OPERA-BEACON", "OPERA"}, {"OPERA-QSO", "OPERA"},
    {"PAC", ""}, {"PAC2", "PAC"}, {"PAC3", "PAC"}, {"PAC4", "PAC"}, {"PAX", ""}, {"PAX2", "PAX"}, {"PKT", ""},
    {"PSK", ""}, {"8PSK125", "PSK"}, {"8PSK125F", "PSK"}, {"8PSK125FL", "PSK"}, {"8PSK250", "PSK"},
    {"8PSK250F", "PSK"}, {"8PSK250FL", "PSK"}, {"8PSK500", "PSK"}, {"8PSK500F", "PSK"}, {"8PSK1000", "PSK"},
    {"8PSK1000F", "PSK"}, {"8PSK1200F", "PSK"}, {"FSK31", "PSK"}, {"PSK10", "PSK"}, {"PSK31", "PSK"},
    {"PSK63", "PSK"}, {"PSK63F", "PSK"}, {"PSK63RC4", "PSK"}, {"PSK63RC5", "PSK"}, {"PSK63RC10", "PSK"},
    {"PSK63RC20", "PSK"}, {"PSK63RC32", "PSK"}, {"PSK125", "PSK"}, {"PSK125RC4", "PSK"}, {"PSK125RC5", "PSK"},
    {"PSK125RC10", "PSK"}, {"PSK125RC12", "PSK"}, {"PSK125RC16", "PSK"}, {"PSK250", "PSK"},
    {"PSK250RC2", "PSK"}, {"PSK250RC3", "PSK"}, {"PSK250RC5", "PSK"}, {"PSK250RC6", "PSK"},
    {"PSK250RC7", "PSK"}, {"PSK500", "PSK"}, {"PSK500RC2", "PSK"}, {"PSK500RC3", "PSK"}, {"PSK500RC4", "PSK"},
    {"PSK800RC2", "PSK"}, {"PSK1000", "PSK"}, {"PSK1000RC2", "PSK"}, {"PSKAM10", "PSK"}, {"PSKAM31", "PSK"},
    {"PSKAM50", "PSK"}, {"PSKFEC31", "PSK"}, {"QPSK31", "PSK"}, {"QPSK63", "PSK"}, {"QPSK125", "PSK"},
    {"QPSK250", "PSK"}, {"QPSK500", "PSK"}, {"SIM31", "PSK"},
    {"PSK2K", ""}, {"Q15", ""}, {"QRA64", ""}, {"QRA64A", "QRA64"}, {"QRA64B", "QRA64"}, {"QRA64C", "QRA64"},
    {"QRA64D", "QRA64"}, {"QRA64E", "QRA64"},
    {"ROS", ""}, {"ROS-EME", "ROS"}, {"ROS-HF", "ROS"}, {"ROS-MF", "ROS"},
    {"RTTY", ""}, {"ASCI", "RTTY"}, {"RTTYM", ""}, {"SSB", ""}, {"LSB", "SSB"}, {"USB", "SSB"}, {"SSTV", ""},
    {"T10", ""},
    {"THOR", ""}, {"THOR-M", "THOR"}, {"THOR4", "THOR"}, {"THOR5", "THOR"}, {"THOR8", "THOR"}, {"THOR11", "THOR"},
    {"THOR16", "THOR"}, {"THOR22", "THOR"}, {"THOR25X4", "THOR"}, {"THOR50X1", "THOR"}, {"THOR50X2", "THOR"},
    {"THOR100", "THOR"},
    {"THRB", ""}, {"THRBX", "THRB"}, {"THRBX1", "THRB"}, {"THRBX2", "THRB"}, {"THRBX4", "THRB"},
    {"THROB1", "THRB"}, {"THROB2", "THRB"}, {"THROB4", "THRB"},
    {"TOR", ""}, {"AMTORFEC", "TOR"}, {"GTOR", "TOR"}, {"NAVTEX", "TOR"}, {"SITORB", "TOR"},
    {"V4", ""}, {"VOI", ""}, {"WINMOR", ""}, {"WSPR", ""},
};

// The logbook's own names of modes that ADIF names otherwise ("" mode: ADIF has no name
// for it, and the QSO is written without MODE).
struct LoggedName {
  std::string_view name;
  std::string_view mode;
  std::string_view submode;
};
constexpr LoggedName LOGGED_NAMES[] = {
    {"CWR", "CW", ""},     {"CW-R", "CW", ""},    {"CWN", "CW", ""},     {"FSK", "RTTY", ""},
    {"AFSK", "RTTY", ""},  {"BPSK", "PSK", "PSK31"}, {"PACKE", "PKT", ""}, {"PACKET", "PKT", ""},
    {"PACTO", "PAC", ""},  {"PACTOR", "PAC", ""}, {"AMTOR", "TOR", "AMTORFEC"}, {"THROB", "THRB", ""},
    {"VARA", "DYNAMIC", ""},
    {"PHONE", "", ""},     {"PHON", "", ""},      {"DATA", "", ""},      {"DIGI", "", ""},
    {"SAT", "", ""},       {"OTHER", "", ""},
};

// How many characters of a mode the logbook keeps: four and a fifth.
constexpr std::size_t KEPT = 5;

AdifModeForm formOf(const AdifName& n) {
  return n.family.empty() ? AdifModeForm{std::string(n.name), {}} : AdifModeForm{std::string(n.family), std::string(n.name)};
}

const AdifName* adifName(std::string_view upper) {
  static const std::unordered_map<std::string_view, const AdifName*> index = [] {
    std::unordered_map<std::string_view, const AdifName*> names;
    for (const AdifName& n : ADIF_NAMES) names.emplace(n.name, &n);
    return names;
  }();
  const auto it = index.find(upper);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace

AdifModeForm adifModeForm(std::string_view loggedMode) {
  const std::string key = UCASE(TRIM(loggedMode));
  if (key.empty()) return {};
  for (const LoggedName& n : LOGGED_NAMES)
    if (n.name == key) return {std::string(n.mode), std::string(n.submode)};
  if (const AdifName* n = adifName(key)) return formOf(*n);
  if (key.size() < KEPT) return {};
  // Five characters may be the start of a longer name the logbook could not keep whole:
  // the name they begin when the shortest such name begins all the others ("PSK12" is
  // PSK125, "OLIVI" OLIVIA), else the family when they all belong to one ("MFSK1").
  const AdifName* shortest = nullptr;
  bool any = false;
  for (const AdifName& n : ADIF_NAMES) {
    if (n.name.size() <= key.size() || n.name.substr(0, key.size()) != key) continue;
    any = true;
    if (!shortest || n.name.size() < shortest->name.size()) shortest = &n;
  }
  if (!any) return {};
  std::string_view family = shortest->family.empty() ? shortest->name : shortest->family;
  bool oneName = true, oneFamily = true;
  for (const AdifName& n : ADIF_NAMES) {
    if (n.name.size() <= key.size() || n.name.substr(0, key.size()) != key) continue;
    oneName = oneName && n.name.substr(0, shortest->name.size()) == shortest->name;
    oneFamily = oneFamily && (n.family.empty() ? n.name : n.family) == family;
  }
  if (oneName) return formOf(*shortest);
  if (oneFamily) return {std::string(family), {}};
  return {};
}

std::string loggedModeOf(std::string_view adifMode, std::string_view submode) {
  // A name as the logbook keeps it when those characters are written back as the same
  // mode; else its family when that fits; else its first characters as they are.
  const auto kept = [](const std::string& name, bool known) -> std::string {
    const std::string first = LEFT(name, KEPT);
    if (!known) return first;
    const AdifModeForm wanted = adifModeForm(name);
    const AdifModeForm back = adifModeForm(first);
    if (back.mode == wanted.mode && back.submode == wanted.submode) return first;
    if (!wanted.submode.empty() && wanted.mode.size() <= KEPT) return wanted.mode;
    return first;
  };
  const std::string sub = UCASE(TRIM(submode));
  // A submode names the mode more closely than its family: kept when the logbook can
  // write it back as that submode.
  if (!sub.empty()) {
    const AdifModeForm form = adifModeForm(sub);
    if (!form.mode.empty() && LEFT(sub, KEPT) == kept(sub, true)) return LEFT(sub, KEPT);
  }
  const std::string mode = UCASE(TRIM(adifMode));
  if (mode.empty()) return LEFT(sub, KEPT);
  return kept(mode, !adifModeForm(mode).mode.empty());
}

}  // namespace zol

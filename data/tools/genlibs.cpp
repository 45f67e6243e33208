// Writes the reference libraries of the program folder from public data:
//
//   PREFIX.LIB, Awards/DXCC.LIB, Awards/DELETED.LIB, Contest/DXCC.MLT, Contest/DXCC_AS.MLT
//       from cty.dat and cty.csv (Debian package hamradio-files, MIT licence) and the
//       entity list of config.xml (Debian package trustedqsl, ARRL licence); the entity
//       lists and the file order come from the library's own re-index;
//   STATES.LIB    the 50 states, DC and the Canadian provinces: names and zones from
//                 config.xml, positions and standard-time offsets from the tables below;
//   COUNTIES.LIB  the U.S. counties of config.xml;
//   DATAMODE.ZOL  the data modes in use today;
//   IOTA.LIB      a small sample of island references (the full list is the user's).
//
// Usage: make-reference-libraries <input folder> <output folder>
// The input folder holds cty.dat, cty.csv and config.xml (data/tools/fetch-sources.sh).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/librecords.h"
#include "logbook/prefixlib.h"
#include "platform/codepage/codepage.h"
#include "platform/files/files.h"

namespace {

using zol::PrefixLibRecord;
namespace pl = zol::prefixlib;

[[noreturn]] void die(const std::string& text) {
  std::fprintf(stderr, "make-reference-libraries: %s\n", text.c_str());
  std::exit(1);
}

std::string readInput(const std::string& path) {
  std::string content;
  std::string why;
  if (!zol::fs::readAll(path, content, &why)) die("cannot read " + path + ": " + why);
  return content;
}

void writeOutput(const std::string& path, const std::string& content) {
  std::string why;
  if (!zol::fs::makeDirectories(path.substr(0, path.rfind('/') + 1), &why) || !zol::fs::writeAtomic(path, content, &why))
    die("cannot write " + path + ": " + why);
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == sep) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// ---- hand tables (public facts) ----

// Entity keys in the form of the public DXCC list where it differs from the primary
// prefix of cty.dat.
const std::map<std::string, std::string> kKeyOverrides = {
    {"4U1I", "4U1ITU"}, {"4U1U", "4U1UN"}};

// Entity names that do not fit the 23 characters of the entity lists.
const std::map<std::string, std::string> kNameOverrides = {
    {"San Felix & San Ambrosio", "San Felix & Ambrosio"},
    {"Amsterdam & St. Paul Is.", "Amsterdam & St. Paul Is"},
    {"San Andres & Providencia", "San Andres/Providencia"},
    {"United States of America", "United States"},
    {"Palmyra & Jarvis Islands", "Palmyra & Jarvis Is."},
    {"Central African Republic", "Central African Rep."},
    {"Tristan da Cunha & Gough", "Tristan da Cunha/Gough"}};

// Deleted entities: the prefixes under which they were worked, from the public list of
// deleted DXCC entities, by their ARRL number in config.xml. A key that another entity
// uses, or that stands in a family of such keys, gets "/" and the first letter of the
// name. Abu Ail, Blenheim Reef and Geyser Reef have no prefix in that list, and so no
// record here.
struct DeletedPrefixes {
  int arrlId;
  const char* key;
  std::vector<const char*> prefixes;
  const char* shortName;  // when the name is longer than 23 characters
};
const std::vector<DeletedPrefixes> kDeleted = {
    {8, "VQ9/A", {"VQ9"}, nullptr},
    {19, "HK0/B", {"HK0"}, nullptr},
    {25, "ZC5", {"ZC5"}, "British North Borneo"},
    {26, "VQ6", {"VQ6"}, nullptr},
    {28, "KZ5", {"KZ5"}, nullptr},
    {30, "PK6", {"PK6"}, "Celebes & Molucca Is."},
    {39, "FH8", {"FH8"}, nullptr},
    {42, "CR8/D", {"CR8"}, nullptr},
    {44, "VQ9/D", {"VQ9"}, nullptr},
    {55, "VQ9/F", {"VQ9"}, nullptr},
    {57, "FQ8", {"FQ8"}, "French Equatorial Afr."},
    {58, "FI8", {"FI8"}, nullptr},
    {59, "FF8", {"FF8"}, nullptr},
    {67, "FN8", {"FN8"}, nullptr},
    {68, "8Z5", {"8Z5"}, "Kuwait/Saudi Neut. Zone"},
    {81, "DL/G", {"DA", "DB", "DC", "DD", "DE", "DF", "DG", "DH", "DI", "DJ", "DK", "DL"}, nullptr},
    {85, "PJ", {"PJ2", "PJ3", "PJ4", "PJ9"}, "Netherlands Antilles"},
    {101, "CR8/G", {"CR8"}, nullptr},
    {102, "ZD4", {"ZD4"}, "Gold Coast, Togoland"},
    {113, "EA9/I", {"EA9"}, nullptr},
    {115, "I5", {"I5"}, nullptr},
    {119, "PK1", {"PK1"}, nullptr},
    {127, "VS9K", {"VS9K"}, nullptr},
    {128, "UN1", {"UN1"}, "Karelo-Finnish Rep."},
    {134, "KH5K", {"KH5K"}, nullptr},
    {139, "VS9H", {"VS9H"}, nullptr},
    {151, "R1MV", {"R1MV"}, "Malyj Vysotskij Island"},
    {154, "4W/Y", {"4W"}, nullptr},
    {155, "VS2", {"VS2"}, nullptr},
    {164, "C9/M", {"C9"}, nullptr},
    {178, "1M", {"1M"}, nullptr},
    {183, "PK5", {"PK5"}, nullptr},
    {184, "JZ0", {"JZ0"}, "Netherlands New Guinea"},
    {186, "VO", {"VO1", "VO2"}, "Newfoundland Labrador"},
    {193, "KR6", {"KR6", "KR8"}, nullptr},
    {194, "7J1", {"7J1"}, nullptr},
    {196, "ZC6", {"ZC6"}, nullptr},
    {198, "VK9/P", {"VK9"}, nullptr},
    {200, "CR8/P", {"CR8"}, nullptr},
    {208, "9U5", {"9U5"}, nullptr},
    {210, "9S4", {"9S4"}, nullptr},
    {218, "OK/C", {"OK", "OL", "OM"}, nullptr},
    {220, "VS4", {"VS4"}, nullptr},
    {226, "8Z4", {"8Z4"}, "Saudi/Iraq Neut. Zone"},
    {228, "KS4B", {"KS4B"}, "Serrana Bk & Roncador"},
    {229, "DM", {"DM", "DT", "Y2", "Y3", "Y4", "Y5", "Y6", "Y7", "Y8", "Y9"}, "German Democratic Rep."},
    {231, "AC3", {"AC3"}, nullptr},
    {243, "7O/P", {"7O"}, "People's Dem Rep Yemen"},
    {244, "ST0", {"ST0"}, nullptr},
    {255, "PJ7/S", {"PJ5", "PJ6", "PJ7", "PJ8"}, "St Maarten,Saba,St Eust"},
    {258, "PK4", {"PK4"}, nullptr},
    {261, "KS4", {"KS4"}, nullptr},
    {264, "CN2", {"CN2"}, nullptr},
    {267, "VK9/T", {"VK9"}, "Territory of New Guinea"},
    {268, "AC4", {"AC4"}, nullptr},
    {271, "I1", {"I1"}, nullptr},
    {307, "VQ1", {"VQ1"}, nullptr},
    {488, "ZS9", {"ZS9"}, nullptr},
    {493, "ZS0", {"ZS0"}, nullptr},
};

// Approximate centres and standard-time offsets of the states and provinces.
struct Place {
  const char* code;
  double lat, lon, utc;
};
const std::vector<Place> kStates = {
    {"AK", 64.0, -150.0, -9}, {"AL", 32.8, -86.8, -6},  {"AR", 34.9, -92.4, -6},  {"AZ", 34.3, -111.7, -7},
    {"CA", 37.2, -119.5, -8}, {"CO", 39.0, -105.5, -7}, {"CT", 41.6, -72.7, -5},  {"DE", 39.0, -75.5, -5},
    {"FL", 28.6, -82.4, -5},  {"GA", 32.7, -83.4, -5},  {"HI", 20.8, -156.3, -10}, {"IA", 42.0, -93.5, -6},
    {"ID", 44.4, -114.6, -7}, {"IL", 40.0, -89.2, -6},  {"IN", 39.9, -86.3, -5},  {"KS", 38.5, -98.4, -6},
    {"KY", 37.5, -85.3, -5},  {"LA", 31.1, -92.0, -6},  {"MA", 42.3, -71.8, -5},  {"MD", 39.0, -76.8, -5},
    {"ME", 45.4, -69.2, -5},  {"MI", 44.3, -85.4, -5},  {"MN", 46.3, -94.3, -6},  {"MO", 38.4, -92.5, -6},
    {"MS", 32.7, -89.7, -6},  {"MT", 47.0, -109.6, -7}, {"NC", 35.6, -79.4, -5},  {"ND", 47.5, -100.5, -6},
    {"NE", 41.5, -99.8, -6},  {"NH", 43.7, -71.6, -5},  {"NJ", 40.2, -74.7, -5},  {"NM", 34.4, -106.1, -7},
    {"NV", 39.3, -116.6, -8}, {"NY", 42.9, -75.5, -5},  {"OH", 40.3, -82.8, -5},  {"OK", 35.6, -97.5, -6},
    {"OR", 43.9, -120.6, -8}, {"PA", 40.9, -77.8, -5},  {"RI", 41.7, -71.5, -5},  {"SC", 33.9, -80.9, -5},
    {"SD", 44.4, -100.2, -6}, {"TN", 35.9, -86.4, -6},  {"TX", 31.5, -99.3, -6},  {"UT", 39.3, -111.7, -7},
    {"VA", 37.5, -78.9, -5},  {"VT", 44.1, -72.7, -5},  {"WA", 47.4, -120.5, -8}, {"WI", 44.6, -89.9, -6},
    {"WV", 38.6, -80.6, -5},  {"WY", 43.0, -107.6, -7}, {"DC", 38.9, -77.0, -5}};
// Provinces and territories by the codes the program uses (config.xml writes PQ for QC).
const std::vector<Place> kProvinces = {
    {"NS", 45.0, -63.0, -4},  {"QC", 52.0, -72.0, -5},  {"ON", 50.0, -85.0, -5},  {"MB", 55.0, -97.0, -6},
    {"SK", 54.0, -106.0, -6}, {"AB", 55.0, -115.0, -7}, {"BC", 54.0, -125.0, -8}, {"NT", 64.0, -119.0, -7},
    {"NB", 46.5, -66.2, -4},  {"NF", 53.0, -60.0, -3.5}, {"NU", 70.0, -90.0, -6}, {"YT", 63.0, -135.5, -7},
    {"PE", 46.3, -63.2, -4}};

// A sample of island references.
struct Island {
  const char* ref;
  const char* prefix;
  const char* name;
};
const std::vector<Island> kIslands = {
    {"AF-004", "EA8", "Canary Islands"},     {"AF-014", "CT3", "Madeira Archipelago"},
    {"AS-007", "JA", "Honshu"},              {"EU-003", "CU", "Azores"},
    {"EU-004", "EA6", "Balearic Islands"},   {"EU-005", "G", "Great Britain"},
    {"EU-014", "TK", "Corsica"},             {"EU-023", "9H", "Malta"},
    {"EU-024", "IS0", "Sardinia"},           {"EU-025", "IT9", "Sicily"},
    {"EU-115", "EI", "Ireland"},             {"OC-001", "VK", "Australia"}};

const std::vector<const char*> kDataModes = {
    "FT8", "FT4", "JT65", "JT9", "JS8", "Q65", "MSK144", "MSK14", "FSK441", "FSK44", "PSK31", "PSK63",
    "PSK125", "PSK12", "QPSK31", "QPSK3", "RTTY", "OLIVIA", "OLIVI", "CONTESTIA", "CONTE", "MFSK",
    "MT63", "DOMINO", "DOMIN", "THOR", "HELL", "THROB", "THRB", "PACKET", "PACKE", "PACTOR", "PACTO",
    "AMTOR", "AMTOR", "DATA"};

// ---- number texts that fit their fields ----

// The closest text of at most `width` characters for a number (as many decimals as fit).
std::string fitNumber(double value, std::size_t width) {
  for (int decimals = 2; decimals >= 0; --decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    if (decimals > 0) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    if (s.size() <= width) return s;
  }
  return std::to_string(static_cast<long>(std::lround(value))).substr(0, width);
}

std::string twoDigits(int zone) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", zone);
  return buf;
}

std::string toOem(const std::string& utf8) { return zol::codepage::fromUtf8(utf8, 850); }

// ---- XML (config.xml is simple: elements with attributes and text) ----

std::string xmlText(std::string s) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}};
  for (auto [from, to] : kEntities) {
    for (std::size_t p; (p = s.find(from)) != std::string::npos;) s.replace(p, std::string(from).size(), to);
  }
  return s;
}

std::string attribute(const std::string& tag, const std::string& name) {
  std::string pat = " " + name + "=\"";
  std::size_t p = tag.find(pat);
  if (p == std::string::npos) return {};
  p += pat.size();
  return xmlText(tag.substr(p, tag.find('"', p) - p));
}

struct XmlElement {
  std::string tag;   // the opening tag with its attributes
  std::string text;  // the text up to the closing tag
};

// Every <name ...>text</name> inside [from, to) of the document.
std::vector<XmlElement> elements(const std::string& doc, const std::string& name, std::size_t from = 0,
                                 std::size_t to = std::string::npos) {
  std::vector<XmlElement> out;
  const std::string open = "<" + name + " ";
  const std::string close = "</" + name + ">";
  for (std::size_t p = doc.find(open, from); p != std::string::npos && p < to; p = doc.find(open, p + 1)) {
    std::size_t end = doc.find('>', p);
    std::size_t stop = doc.find(close, end);
    if (end == std::string::npos || stop == std::string::npos) break;
    out.push_back({doc.substr(p, end - p), xmlText(doc.substr(end + 1, stop - end - 1))});
  }
  return out;
}

// The CQ zones of a zone map "ITU:CQ,ITU:CQ": "03", or "02/05" for several.
std::string cqZones(const std::string& zonemap) {
  std::set<int> zones;
  for (const std::string& pair : split(zonemap, ',')) {
    std::size_t colon = pair.find(':');
    if (colon != std::string::npos) zones.insert(std::stoi(pair.substr(colon + 1)));
  }
  std::string text;
  for (int z : zones) text += (text.empty() ? "" : "/") + twoDigits(z);
  return text;
}

// "ABU AIL ISLANDS (DELETED)" -> "Abu Ail Islands".
std::string titleCase(std::string name) {
  std::size_t p = name.find(" (DELETED)");
  if (p != std::string::npos) name.erase(p);
  bool start = true;
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z' && !start) c = static_cast<char>(c - 'A' + 'a');
    start = !(std::isalnum(static_cast<unsigned char>(c)) || c == '\'');
  }
  return name;
}

// ---- cty.dat ----

struct CtyEntity {
  std::string name, prefix, continent;
  int cq = 0, itu = 0;
  double lat = 0, lon = 0, tz = 0;  // as cty.dat writes them: longitude and offset positive west
  int adif = 0;
  std::vector<std::string> aliases;  // with their overrides
};

std::vector<CtyEntity> readCty(const std::string& text) {
  std::vector<CtyEntity> list;
  std::string pending;
  bool inAliases = false;
  for (std::string line : split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (!inAliases) {
      std::vector<std::string> f = split(line, ':');
      if (f.size() < 8) die("unreadable cty.dat line: " + line);
      CtyEntity e;
      e.name = zol::TRIM(f[0]);
      e.cq = std::stoi(zol::TRIM(f[1]));
      e.itu = std::stoi(zol::TRIM(f[2]));
      e.continent = zol::TRIM(f[3]);
      e.lat = std::stod(zol::TRIM(f[4]));
      e.lon = std::stod(zol::TRIM(f[5]));
      e.tz = std::stod(zol::TRIM(f[6]));
      e.prefix = zol::TRIM(f[7]);
      list.push_back(e);
      inAliases = true;
      pending.clear();
      continue;
    }
    pending += zol::TRIM(line);
    if (!pending.empty() && pending.back() == ';') {
      pending.pop_back();
      for (const std::string& a : split(pending, ',')) {
        if (!zol::TRIM(a).empty()) list.back().aliases.push_back(zol::TRIM(a));
      }
      inAliases = false;
    }
  }
  return list;
}

// ADIF numbers by primary prefix, from cty.csv.
std::map<std::string, int> readCtyCsv(const std::string& text) {
  std::map<std::string, int> numbers;
  for (const std::string& line : split(text, '\n')) {
    std::vector<std::string> f = split(line, ',');
    if (f.size() > 3) numbers[f[0]] = std::stoi(f[2]);
  }
  return numbers;
}

struct EntityInfo {
  std::string key, name;
};

// One PREFIX.LIB record from an alias of cty.dat with its overrides.
PrefixLibRecord aliasRecord(const std::string& alias, const CtyEntity& zone, const EntityInfo& entity) {
  std::string call;
  int cq = zone.cq, itu = zone.itu;
  double lat = zone.lat, lon = zone.lon, tz = zone.tz;
  std::string continent = zone.continent;
  bool exact = false;
  std::size_t i = 0;
  if (alias[0] == '=') {
    exact = true;
    i = 1;
  }
  while (i < alias.size() && std::string("([<{~").find(alias[i]) == std::string::npos) call += alias[i++];
  while (i < alias.size()) {
    char open = alias[i];
    char close = open == '(' ? ')' : open == '[' ? ']' : open == '<' ? '>' : open == '{' ? '}' : '~';
    std::size_t end = alias.find(close, i + 1);
    if (end == std::string::npos) die("unreadable alias " + alias);
    std::string v = alias.substr(i + 1, end - i - 1);
    if (open == '(') cq = std::stoi(v);
    if (open == '[') itu = std::stoi(v);
    if (open == '{') continent = v;
    if (open == '~') tz = std::stod(v);
    if (open == '<') {
      std::size_t slash = v.find('/');
      lat = std::stod(v.substr(0, slash));
      lon = std::stod(v.substr(slash + 1));
    }
    i = end + 1;
  }
  PrefixLibRecord r;
  r.set(pl::callPrefix, exact ? call + "=" : call);
  r.set(pl::entityKey, entity.key);
  r.set(pl::countryName, entity.name);
  r.set(pl::ituZone, twoDigits(itu));
  r.set(pl::cqZone, twoDigits(cq));
  r.set(pl::continent, continent);
  r.set(pl::latitude, fitNumber(lat, 5));
  r.set(pl::longitude, fitNumber(-lon, 5));
  r.set(pl::utcOffset, fitNumber(-tz, 3));
  return r;
}

std::string dateOf(const std::string& stamp, bool lastValidDay) {
  // "1991-03-31 00:00:00": the first day no longer valid, unless the time cuts the day.
  std::string date = stamp.substr(0, 4) + stamp.substr(5, 2) + stamp.substr(8, 2);
  if (!lastValidDay || stamp.size() < 19 || stamp.substr(11) != "00:00:00") return date;
  int y = std::stoi(date.substr(0, 4)), m = std::stoi(date.substr(4, 2)), d = std::stoi(date.substr(6, 2));
  if (--d == 0) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (--m == 0) {
      m = 12;
      --y;
    }
    d = days[m - 1] + ((m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) ? 1 : 0);
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) die("usage: make-reference-libraries <input folder> <output folder>");
  std::string in = std::string(argv[1]) + "/";
  std::string out = std::string(argv[2]) + "/";

  std::vector<CtyEntity> cty = readCty(readInput(in + "cty.dat"));
  std::map<std::string, int> adif = readCtyCsv(readInput(in + "cty.csv"));
  const std::string config = readInput(in + "config.xml");

  // Entities of config.xml.
  std::map<int, XmlElement> arrl;
  for (const XmlElement& e : elements(config, "entity")) arrl[std::stoi(attribute(e.tag, "arrlId"))] = e;

  // DXCC entities of cty.dat and their keys; WAE-only entities ("*") fold into the
  // DXCC entity with the same ADIF number.
  std::map<int, EntityInfo> byAdif;
  std::set<std::string> keys;
  for (CtyEntity& e : cty) {
    e.adif = adif.count(e.prefix) ? adif[e.prefix] : 0;
    if (e.prefix[0] == '*') continue;
    std::string key = zol::UCASE(e.prefix);
    if (kKeyOverrides.count(key)) key = kKeyOverrides.at(key);
    std::string name = kNameOverrides.count(e.name) ? kNameOverrides.at(e.name) : e.name;
    if (key.size() > 7) die("entity key too long: " + key);
    if (name.size() > 23) die("entity name too long: " + name);
    if (!keys.insert(key).second) die("entity key used twice: " + key);
    if (!arrl.count(e.adif) || attribute(arrl[e.adif].tag, "deleted") != "0")
      std::fprintf(stderr, "note: %s (%s) is not an active entity of config.xml\n", e.name.c_str(), key.c_str());
    byAdif[e.adif] = {key, toOem(name)};
  }

  std::vector<PrefixLibRecord> records;
  std::map<std::string, std::string> entityOfPrefix;  // to drop a prefix listed twice
  int tooLong = 0, twice = 0;
  for (const CtyEntity& e : cty) {
    if (!byAdif.count(e.adif)) die("no DXCC entity for " + e.name);
    const EntityInfo& entity = byAdif[e.adif];
    for (const std::string& alias : e.aliases) {
      PrefixLibRecord r = aliasRecord(alias, e, entity);
      std::string prefix = r.get(pl::callPrefix);
      std::string call = alias.substr(0, alias.find_first_of("([<{~"));
      if (call.size() > PrefixLibRecord::KEY_WIDTH) {
        ++tooLong;  // an exact call of more than 11 characters does not fit the key
        continue;
      }
      auto [it, added] = entityOfPrefix.emplace(prefix, entity.key);
      if (!added) {
        ++twice;
        if (it->second != entity.key)
          std::fprintf(stderr, "note: %s listed for %s and %s; kept the first\n", prefix.c_str(),
                       it->second.c_str(), entity.key.c_str());
        continue;
      }
      records.push_back(r);
    }
  }

  // DXCCNUM.LIB: the ADIF entity number of each entity key, for ADIF import and export.
  std::map<int, std::pair<std::string, std::string>> numbered;
  for (const auto& [number, entity] : byAdif) numbered[number] = {entity.key, entity.name};

  // Deleted entities with their dates and zones from config.xml.
  int deletedCount = 0;
  for (const DeletedPrefixes& d : kDeleted) {
    if (!arrl.count(d.arrlId)) die("config.xml has no entity " + std::to_string(d.arrlId));
    const XmlElement& e = arrl[d.arrlId];
    if (attribute(e.tag, "deleted") != "1") die(e.text + " is not a deleted entity");
    std::string name = titleCase(e.text);
    if (name.size() > 23) {
      if (!d.shortName) die("name too long: " + name);
      name = d.shortName;
    }
    if (keys.count(d.key)) die("deleted entity key used twice: " + std::string(d.key));
    keys.insert(d.key);
    ++deletedCount;
    numbered[d.arrlId] = {d.key, toOem(name)};
    for (const char* prefix : d.prefixes) {
      PrefixLibRecord r;
      r.set(pl::callPrefix, prefix);
      r.set(pl::entityKey, d.key);
      r.set(pl::countryName, toOem(name));
      r.set(pl::deletedCqZone, cqZones(attribute(e.tag, "zonemap")));
      r.markDeleted();
      r.set(pl::dateOn, dateOf(attribute(e.tag, "valid"), false));
      r.set(pl::dateOff, dateOf(attribute(e.tag, "invalid"), true));
      records.push_back(r);
    }
  }

  // The library's own re-index writes PREFIX.LIB in its order and the entity lists.
  std::string stage = in + "stage/";
  if (!zol::fs::makeDirectories(stage)) die("cannot make " + stage);
  std::string unsorted;
  for (const auto& r : records) unsorted += r.write();
  writeOutput(stage + "PREFIX.LIB", unsorted);
  std::string why;
  if (!zol::logbook::REINDEXPREFIXLIB(stage, &why, false)) die("re-index failed: " + why);
  for (const char* name : {"PREFIX.LIB", "Awards/DXCC.LIB", "Awards/DELETED.LIB", "Contest/DXCC.MLT", "Contest/DXCC_AS.MLT"}) {
    writeOutput(out + name, readInput(stage + name));
  }
  for (const char* name : {"PREFIX.LIB", "PREFIX.BAK", "Awards/DXCC.LIB", "Awards/DELETED.LIB", "Contest/DXCC.MLT", "Contest/DXCC_AS.MLT"}) {
    if (!zol::fs::removeFile(stage + name)) die("cannot remove " + stage + name);
  }

  std::string entityNumbers =
      "; ADIF entity number;entity key;entity name (written by make-reference-libraries)\r\n";
  for (const auto& [number, entity] : numbered)
    if (number > 0) entityNumbers += std::to_string(number) + ";" + entity.first + ";" + entity.second + "\r\n";
  writeOutput(out + "DXCCNUM.LIB", entityNumbers);

  // STATES.LIB: the 50 states in code order (the WAS award's order), DC, the provinces.
  std::map<std::string, XmlElement> stateInfo;
  std::size_t usState = config.find("<field Id=\"US_STATE\"");
  for (const XmlElement& e : elements(config, "enum", usState, config.find("</field>", usState)))
    stateInfo[attribute(e.tag, "value")] = e;
  std::size_t caProv = config.find("<field Id=\"CA_PROVINCE\"");
  for (const XmlElement& e : elements(config, "enum", caProv, config.find("</field>", caProv))) {
    std::string code = attribute(e.tag, "value");
    stateInfo[code == "PQ" ? "QC" : code] = e;
  }
  std::string states;
  for (const auto* list : {&kStates, &kProvinces}) {
    for (const Place& p : *list) {
      if (!stateInfo.count(p.code)) die(std::string("config.xml has no state ") + p.code);
      const XmlElement& e = stateInfo[p.code];
      zol::StatesLibEntry entry{p.code, fitNumber(p.lat, 6), fitNumber(p.lon, 7), toOem(e.text),
                                cqZones(attribute(e.tag, "zonemap")), fitNumber(p.utc, 4)};
      states += entry.write();
    }
  }
  writeOutput(out + "STATES.LIB", states);

  // COUNTIES.LIB: "SS County" sorted by its text in upper case.
  std::size_t usCounty = config.find("<field Id=\"US_COUNTY\"");
  std::size_t countyEnd = config.find("</field>", usCounty);
  std::vector<std::string> counties;
  for (const XmlElement& group : elements(config, "enums", usCounty, countyEnd)) {
    std::string state = attribute(group.tag, "dependency");
    std::size_t at = config.find(group.tag, usCounty) + group.tag.size();
    std::size_t stop = config.find("</enums>", at);
    for (const XmlElement& e : elements(config, "enum", at, stop)) {
      std::string county = toOem(attribute(e.tag, "value"));
      counties.push_back(zol::CountyLibLine::make(state, zol::LEFT(county, 20)).write());
    }
  }
  std::sort(counties.begin(), counties.end(),
            [](const std::string& a, const std::string& b) { return zol::UCASE(a) < zol::UCASE(b); });
  counties.erase(std::unique(counties.begin(), counties.end()), counties.end());
  std::string countyLib;
  for (const auto& c : counties) countyLib += c;
  writeOutput(out + "COUNTIES.LIB", countyLib);

  // DATAMODE.ZOL.
  std::string modes =
      "; Data modes: QSOs in any of these modes count as one DATA mode when the logbook\r\n"
      "; sort looks for duplicates. One mode per line; a line starting with ; is a comment.\r\n"
      "; The logbook keeps five characters of a mode: longer names are listed in that\r\n"
      "; form as well.\r\n";
  std::set<std::string> seen;
  for (const char* m : kDataModes) {
    if (seen.insert(m).second) modes += std::string(m) + "\r\n";
  }
  writeOutput(out + "DATAMODE.ZOL", modes);

  // IOTA.LIB sample, sorted by key.
  std::vector<std::string> islands;
  for (const Island& i : kIslands) {
    zol::IotaLibRecord r;
    r.set(zol::iotalib::iotaKey, zol::IotaLibRecord::keyOf(i.ref));
    r.set(zol::iotalib::callPrefix, i.prefix);
    r.set(zol::iotalib::islandName, i.name);
    islands.push_back(r.write());
  }
  std::sort(islands.begin(), islands.end());
  std::string iota;
  for (const auto& r : islands) iota += r;
  writeOutput(out + "IOTA.LIB", iota);

  std::printf("PREFIX.LIB %zu records (%d exact calls too long to fit, %d listed twice); "
              "%zu DXCC entities, %d deleted; %zu states and provinces; %zu counties; %zu islands\n",
              records.size(), tooLong, twice, byAdif.size(), deletedCount, kStates.size() + kProvinces.size(),
              counties.size(), islands.size());
  return 0;
}

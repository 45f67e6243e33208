#include "common/location.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "common/basic.h"

namespace zol {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string> strokeParts(std::string_view call) {
  std::vector<std::string> parts;
  std::string c = UCASE(TRIM(call));
  std::size_t start = 0;
  while (start <= c.size()) {
    std::size_t slash = c.find('/', start);
    if (slash == std::string::npos) slash = c.size();
    if (slash > start) parts.push_back(c.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// A part after the station's call that tells how it operates, not where: portable,
// mobile, maritime and aeronautical mobile (with or without a region digit), a licence
// class (/A, /E, /J, /AG, /AE), rover, beacon, low power, lighthouse, youth and scout
// activities.
bool isConditionSuffix(std::string_view part) {
  static constexpr std::string_view kSuffixes[] = {"P",  "M",   "A",    "E",  "J",   "R",    "B",    "G",
                                                   "MM", "AM",  "AG",   "AE", "QRP", "QRPP", "LH",   "LGT",
                                                   "YOTA", "JOTA", "JOTI"};
  for (std::string_view s : kSuffixes)
    if (part == s) return true;
  const std::size_t digits = part.size() > 1 && part[1] == 'M' ? 2 : 1;
  if (part.size() <= digits || part[0] != 'M') return false;
  for (std::size_t i = digits; i < part.size(); ++i)
    if (!isDigit(part[i])) return false;
  return true;
}

// The letters after the last digit of a part: a whole call has a suffix of two or more
// ("K2ZZ"), a designator none or one ("KH9", "VP2E").
std::size_t suffixLength(std::string_view part) {
  const std::size_t d = part.find_last_of("0123456789");
  return d == std::string_view::npos ? part.size() : part.size() - d - 1;
}

// Up to the end of the first run of digits found from the second character on; nullopt
// without such a digit.
std::optional<std::string> throughFirstDigits(const std::string& text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!isDigit(text[i])) continue;
    std::size_t end = i;
    while (end < text.size() && isDigit(text[end])) ++end;
    return text.substr(0, end);
  }
  return std::nullopt;
}

// The prefix of a call: "K1ABC" -> "K1", "OE250X" -> "OE250"; a call without a digit
// takes a 0 after its first two letters ("XEFTJW" -> "XE0").
std::string prefixOfCall(const std::string& call) {
  return throughFirstDigits(call).value_or(call.substr(0, 2) + "0");
}

// The prefix a portable designator gives: the designator as it stands ("KH9", "VP2E");
// one without a digit takes a 0 after its second letter ("PA" -> "PA0"). A part with a
// suffix of a whole call in that place gives its call's prefix.
std::string prefixOfDesignator(const std::string& designator) {
  const std::optional<std::string> prefix = throughFirstDigits(designator);
  if (!prefix) return designator.substr(0, 2) + "0";
  return suffixLength(designator) > 1 ? *prefix : designator;
}

}  // namespace

std::string GETWPX(std::string_view call) {
  std::vector<std::string> parts = strokeParts(call);
  // How the station operates says nothing about the prefix.
  if (parts.size() > 1)
    parts.erase(std::remove_if(parts.begin() + 1, parts.end(), [](const std::string& p) { return isConditionSuffix(p); }),
                parts.end());
  if (parts.empty()) return {};

  // A single digit after the call: the station works in that call area.
  char area = 0;
  if (parts.size() > 1 && parts.back().size() == 1 && isDigit(parts.back()[0])) {
    area = parts.back()[0];
    parts.pop_back();
  }

  std::string prefix;
  if (parts.size() == 1) {
    prefix = prefixOfCall(parts[0]);
  } else {
    // The designator of where the station is: the shortest part; of parts equally long,
    // the one with the shorter suffix ("VP2E" beside "K2ZZ"); then the first.
    const std::string* designator = &parts[0];
    for (const std::string& p : parts) {
      if (p.size() < designator->size() ||
          (p.size() == designator->size() && suffixLength(p) < suffixLength(*designator)))
        designator = &p;
    }
    prefix = prefixOfDesignator(*designator);
  }
  if (area != 0) {
    std::size_t digits = prefix.size();
    while (digits > 1 && isDigit(prefix[digits - 1])) --digits;
    prefix = prefix.substr(0, digits) + area;
  }
  return prefix;
}

std::string GETPROVINCE(std::string_view call) {
  // The Canadian prefixes come in three series by what their digit means.
  static constexpr std::string_view kAreaSeries[] = {"CF", "CG", "CJ", "CK", "VA", "VB",
                                                     "VC", "VE", "VG", "VX", "XL", "XM"};
  static constexpr std::string_view kNewfoundland[] = {"CH", "CY", "VD", "VO", "XJ", "XN"};
  static constexpr std::string_view kTerritories[] = {"CI", "CZ", "VF", "VY", "XK", "XO"};
  static constexpr std::string_view kAreas[] = {"", "NS", "QC", "ON", "MB", "SK", "AB", "BC", "NT", "NB"};

  auto provinceOf = [&](const std::string& part) -> std::string {
    if (part.size() < 3 || !isDigit(part[2])) return {};
    std::string_view two = std::string_view(part).substr(0, 2);
    int digit = part[2] - '0';
    for (auto s : kAreaSeries) {
      if (two == s) return std::string(kAreas[digit]);
    }
    for (auto s : kNewfoundland) {
      if (two == s) return (digit == 1 || digit == 2) ? "NF" : "";
    }
    for (auto s : kTerritories) {
      if (two == s) return digit == 0 ? "NU" : digit == 1 ? "YT" : digit == 2 ? "PE" : "";
    }
    return {};
  };

  std::vector<std::string> parts = strokeParts(call);
  // How the station operates says nothing about where.
  if (parts.size() > 1)
    parts.erase(std::remove_if(parts.begin() + 1, parts.end(), [](const std::string& p) { return isConditionSuffix(p); }),
                parts.end());
  if (parts.empty()) return {};
  // A single digit after the call: the station works in that call area of its own series.
  char area = 0;
  if (parts.size() > 1 && parts.back().size() == 1 && isDigit(parts.back()[0])) {
    area = parts.back()[0];
    parts.pop_back();
  }
  // The home call is the longest part; any other part is a designator of where the
  // station operates, which decides: outside Canada ("VE3ABC/W4") it is in no province.
  std::size_t home = 0;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].size() > parts[home].size()) home = i;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != home) return provinceOf(area != 0 && parts[i].size() == 3 ? parts[i].substr(0, 2) + area : parts[i]);
  }
  const std::string& own = parts[home];
  return provinceOf(area != 0 && own.size() >= 3 && isDigit(own[2]) ? own.substr(0, 2) + area : own);
}

int STATEISUSA(std::string_view state) {
  static constexpr std::string_view kStates[] = {
      "AL", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "ID", "IL", "IN", "IA", "KS", "KY", "LA",
      "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH",
      "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
  const std::string s = TRIM(state);
  if (s.size() != 2) return FALSE_FLAG;
  for (auto code : kStates) {
    if (s[0] == code[0] && s[1] == code[1]) return TRUE_FLAG;
  }
  return FALSE_FLAG;
}

std::string LATLON2GRID(float latitude, float longitude) {
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90.0f ||
      std::fabs(longitude) > 180.0f) {
    return {};
  }
  // The north pole and the date line belong to the last square.
  double lon = std::min(static_cast<double>(longitude) + 180.0, 359.9999999);
  double lat = std::min(static_cast<double>(latitude) + 90.0, 179.9999999);
  int lonField = static_cast<int>(lon / 20.0);
  int latField = static_cast<int>(lat / 10.0);
  lon -= lonField * 20.0;
  lat -= latField * 10.0;
  int lonSquare = static_cast<int>(lon / 2.0);
  int latSquare = static_cast<int>(lat);
  lon -= lonSquare * 2.0;
  lat -= latSquare;
  int lonSub = std::min(static_cast<int>(lon * 12.0), 23);
  int latSub = std::min(static_cast<int>(lat * 24.0), 23);
  std::string grid;
  grid += static_cast<char>('A' + lonField);
  grid += static_cast<char>('A' + latField);
  grid += static_cast<char>('0' + lonSquare);
  grid += static_cast<char>('0' + latSquare);
  grid += static_cast<char>('A' + lonSub);
  grid += static_cast<char>('A' + latSub);
  return grid;
}

bool validGrid(std::string_view grid) {
  if (grid.size() != 4 && grid.size() != 6) return false;
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < grid.size(); ++i) {
    char c = upper(grid[i]);
    bool ok = (i < 2) ? (c >= 'A' && c <= 'R') : (i < 4) ? isDigit(c) : (c >= 'A' && c <= 'X');
    if (!ok) return false;
  }
  return true;
}

}  // namespace zol

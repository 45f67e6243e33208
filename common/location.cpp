#include "common/location.h"

#include <cmath>
#include <vector>

#include "common/basic.h"

namespace zol {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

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

// A suffix that tells how the station operates, not where: /P, /M, /A, /MM, /AM, /QRP...
bool isConditionSuffix(const std::string& part) {
  if (part.size() == 1) return isLetter(part[0]);
  if (part == "MM" || part == "AM" || part == "QRP" || part == "QRPP" || part == "LH") return true;
  return part[0] == 'M' && (isDigit(part[1]) || part[1] == 'M');
}

// Prefix of one call or designator: up to the end of the first run of digits found from
// the second character on; without such a digit, `noDigit` decides.
std::string prefixOf(const std::string& text, bool designator) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!isDigit(text[i])) continue;
    std::size_t end = i;
    while (end < text.size() && isDigit(text[end])) ++end;
    return text.substr(0, end);
  }
  if (designator) return text + "0";
  return text.substr(0, 2) + "0";
}

}  // namespace

std::string GETWPX(std::string_view call) {
  std::vector<std::string> parts = strokeParts(call);
  // Operating-condition suffixes say nothing about the prefix.
  while (parts.size() > 1 && isConditionSuffix(parts.back())) parts.pop_back();
  if (parts.empty()) return {};
  if (parts.size() == 1) return prefixOf(parts[0], false);

  // A single digit after the call replaces its call area.
  const std::string& last = parts.back();
  if (last.size() == 1 && isDigit(last[0])) {
    std::string base = prefixOf(parts.front(), false);
    std::size_t end = base.size();
    std::size_t start = end;
    while (start > 1 && isDigit(base[start - 1])) --start;
    return base.substr(0, start) + last;
  }
  // Otherwise the shorter part is the designator of where the station is.
  const std::string& a = parts[0];
  const std::string& b = parts[1];
  const std::string& designator = b.size() < a.size() ? b : a;
  return prefixOf(designator, true);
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
  if (parts.empty()) return {};
  // A designator of where the station operates counts before the home call, which is
  // the longest part.
  std::size_t home = 0;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].size() > parts[home].size()) home = i;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i == home) continue;
    std::string p = provinceOf(parts[i]);
    if (!p.empty()) return p;
  }
  return provinceOf(parts[home]);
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

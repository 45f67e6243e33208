#include "common/basic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zol {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

double readRadix(std::string_view text, std::size_t pos, int radix) {
  double value = 0;
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    if (digit >= radix) break;
    value = value * radix + digit;
  }
  return value;
}

std::string formatNumber(double value) {
  if (std::isnan(value)) return "0";
  if (value == 0) return "0";
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s = buf;
  // "0.5" keeps its zero; BASIC writes ".5" but every caller here trims or re-reads it.
  auto e = s.find('e');
  std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
  std::string exponent = e == std::string::npos ? "" : s.substr(e);
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  if (!exponent.empty()) {
    // "e+20" -> "E+20", as the standard conversion writes it.
    exponent[0] = 'E';
  }
  return mantissa + exponent;
}

}  // namespace

double VAL(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  if (pos + 1 < text.size() && text[pos] == '&') {
    char kind = text[pos + 1];
    if (kind == 'H' || kind == 'h') return readRadix(text, pos + 2, 16);
    if (kind == 'O' || kind == 'o') return readRadix(text, pos + 2, 8);
    return 0;
  }
  std::size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  std::size_t digits = 0;
  while (pos < text.size() && isDigit(text[pos])) ++pos, ++digits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos, ++digits;
  }
  if (digits == 0) return 0;
  std::size_t end = pos;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
    std::size_t p = pos + 1;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
    if (p < text.size() && isDigit(text[p])) {
      while (p < text.size() && isDigit(text[p])) ++p;
      end = p;
    }
  }
  if (end == pos && digits <= 15) {
    // No exponent and no more digits than a double holds exactly: the digits as a whole
    // number divided by the power of ten, which rounds once, as strtod does.
    static constexpr double POWERS[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t whole = 0;
    std::size_t decimals = 0;
    bool point = false;
    for (std::size_t i = start; i < end; ++i) {
      const char c = text[i];
      if (c == '.') {
        point = true;
      } else if (isDigit(c)) {
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        if (point) ++decimals;
      }
    }
    const double value = static_cast<double>(whole) / POWERS[decimals];
    return text[start] == '-' ? -value : value;
  }
  std::string number(text.substr(start, end - start));
  for (char& c : number)
    if (c == 'D' || c == 'd') c = 'E';
  return std::strtod(number.c_str(), nullptr);
}

std::int64_t clampToInt64(double v) {
  if (v != v) return 0;  // NaN
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(v);
}

std::int32_t clampToInt32(double v) {
  if (v != v) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

std::int16_t clampToInt16(double v) {
  if (v != v) return 0;
  if (v >= 32767.0) return INT16_MAX;
  if (v <= -32768.0) return INT16_MIN;
  return static_cast<std::int16_t>(v);
}

std::int64_t VALINT(std::string_view text) { return clampToInt64(VAL(text)); }
std::int32_t VALINT32(std::string_view text) { return clampToInt32(VAL(text)); }
std::int16_t VALINT16(std::string_view text) { return clampToInt16(VAL(text)); }

std::string STR(double value) {
  std::string text = formatNumber(value);
  return value < 0 ? text : " " + text;
}

std::string STR(std::int64_t value) {
  std::string text = std::to_string(value);
  return value < 0 ? text : " " + text;
}

std::string NUMTEXT(double value) { return formatNumber(value); }
std::string NUMTEXT(std::int64_t value) { return std::to_string(value); }

// Redundant zeros go: those in front of a whole number ("007" is "7") and, in a number
// with a decimal point, those after its last significant decimal ("14.02500" is "14.025",
// "14.000" is "14"). Text that is not such a number is left as it is.
void ZEROTRIM(std::string& text) {
  std::string trimmed = TRIM(text);
  const auto point = trimmed.find('.');
  std::string whole = trimmed.substr(0, point);
  std::string decimals = point == std::string::npos ? std::string() : trimmed.substr(point + 1);
  const bool digitsOnly = std::all_of(whole.begin(), whole.end(), isDigit) && std::all_of(decimals.begin(), decimals.end(), isDigit);
  if (!digitsOnly || (whole.empty() && decimals.empty())) return;
  const auto first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "0" : whole.substr(first);
  const auto last = decimals.find_last_not_of('0');
  decimals = last == std::string::npos ? std::string() : decimals.substr(0, last + 1);
  text = decimals.empty() ? whole : whole + "." + decimals;
}

std::string REALVALUE(std::string& text) {
  std::string t = TRIM(text);
  std::replace(t.begin(), t.end(), ',', '.');
  text = t;
  return t;
}

std::string XFIELD(int fieldNumber) {
  static const std::array<const char*, 27> captions = {
      "CALLSIGN", "NAME",   "DATE/TIME", "FREQUENCY", "MODE",     "POWER",    "RST SENT",
      "RST RCVD", "CITY",   "STATE",     "COUNTRY",   "QSL SENT", "QSL RCVD", "QSL VIA",
      "TRACK",    "INFO",   "NOTES",     "TEN-TEN",   "COUNTY",   "GRID",     "IOTA",
      "WPX",      "CQ ZONE", "OPERATOR", "DXCC",      "LOTW SENT", "LOTW RCVD"};
  if (fieldNumber < 1 || fieldNumber > 27) return {};
  return captions[fieldNumber - 1];
}

// Blanks are stepped over one by one: the texts are short fields, and this is the most
// called routine of all.
std::string LTRIM(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return std::string(text.substr(first));
}

std::string controlsAsBlanks(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return out;
}

std::string RTRIM(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string_view trimmedView(std::string_view text) {
  std::size_t first = 0, end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  while (first < end && text[first] == ' ') ++first;
  return text.substr(first, end - first);
}

std::string TRIM(std::string_view text) { return std::string(trimmedView(text)); }

std::string UCASE(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LCASE(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string PADRIGHT(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(width, text.size())));
  out.resize(width, ' ');
  return out;
}

std::string PADLEFT(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text.substr(text.size() - width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string LEFT(std::string_view text, std::size_t count) {
  return std::string(text.substr(0, std::min(count, text.size())));
}

std::string RIGHT(std::string_view text, std::size_t count) {
  if (count >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - count));
}

std::string MID(std::string_view text, std::size_t start, std::size_t count) {
  if (start < 1 || start > text.size()) return {};
  return std::string(text.substr(start - 1, count));
}

std::size_t INSTR(std::string_view text, std::string_view what, std::size_t start) {
  if (start < 1) start = 1;
  if (start > text.size() + 1) return 0;
  auto p = text.find(what, start - 1);
  return p == std::string_view::npos ? 0 : p + 1;
}

bool IEQUALS(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace zol

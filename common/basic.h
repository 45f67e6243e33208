// BASIC-style number and text helpers that the whole program relies on.
// Texts are CP850 byte strings; nothing here depends on the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zol {

// Numeric value of a text: skips leading blanks and reads as far as the characters
// form a number (sign, digits, one decimal point, an exponent). "&H037A" and "&O17"
// are read as hexadecimal and octal. A text without a number gives 0.
double VAL(std::string_view text);
// VAL truncated to a 64-bit integer (what an integer variable would receive).
std::int64_t VALINT(std::string_view text);
// VAL truncated toward zero into the range of a 32-bit or 16-bit integer: a value beyond
// the range gives the range's nearest end, so that no text becomes an undefined number.
std::int32_t VALINT32(std::string_view text);
std::int16_t VALINT16(std::string_view text);
// A number already read, brought into those ranges the same way (NaN gives 0).
std::int64_t clampToInt64(double value);
std::int32_t clampToInt32(double value);
std::int16_t clampToInt16(double value);

// Number to text as the standard conversion does it: a leading blank for zero and
// positive values, a minus sign otherwise; up to 15 significant digits, no trailing zeros.
std::string STR(double value);
std::string STR(std::int64_t value);
inline std::string STR(int value) { return STR(static_cast<std::int64_t>(value)); }
// Number to plain decimal text without the leading blank (as numbers are written to INI files).
std::string NUMTEXT(double value);
std::string NUMTEXT(std::int64_t value);
inline std::string NUMTEXT(int value) { return NUMTEXT(static_cast<std::int64_t>(value)); }

// Removes the leading zeros of a number text in place ("007" -> "7", "000" -> "0").
// Leading blanks go as well; a text that is not a number stays as it is.
void ZEROTRIM(std::string& text);
// Makes a number text readable by VAL in place: trimmed, a decimal comma becomes a point.
// Returns the text as well.
std::string REALVALUE(std::string& text);
// Caption of a logbook field number 1 to 27; empty for any other number.
std::string XFIELD(int fieldNumber);

// Text helpers.
std::string LTRIM(std::string_view text);
std::string RTRIM(std::string_view text);
std::string TRIM(std::string_view text);
// The same without a copy: a view into `text`.
std::string_view trimmedView(std::string_view text);
// Outside text as one line: each control character (codes 0 to 31 and 127) becomes a
// blank, so that columns stay where they were.
std::string controlsAsBlanks(std::string_view text);
std::string UCASE(std::string_view text);  // ASCII letters only, as the files use them
std::string LCASE(std::string_view text);
// The text cut or padded with blanks to exactly `width` bytes, left-aligned.
std::string PADRIGHT(std::string_view text, std::size_t width);
// The text cut (keeping its right end) or padded on the left to exactly `width` bytes.
std::string PADLEFT(std::string_view text, std::size_t width);
// BASIC LEFT$/RIGHT$/MID$ (1-based start) that never read past the text.
std::string LEFT(std::string_view text, std::size_t count);
std::string RIGHT(std::string_view text, std::size_t count);
std::string MID(std::string_view text, std::size_t start, std::size_t count = std::string_view::npos);
// 1-based position of `what` in `text` from `start`, 0 when absent (BASIC INSTR).
std::size_t INSTR(std::string_view text, std::string_view what, std::size_t start = 1);
// True when `part` stands somewhere in `text`.
inline bool holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
// Case-insensitive comparison of two ASCII texts.
bool IEQUALS(std::string_view a, std::string_view b);

// Flag values as they are stored and compared: -1 true, 0 false.
constexpr int TRUE_FLAG = -1;
constexpr int FALSE_FLAG = 0;
constexpr int FLAG(bool value) { return value ? TRUE_FLAG : FALSE_FLAG; }

}  // namespace zol

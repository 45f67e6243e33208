// Conversion between the 8-bit code pages of the files (CP850 and others) and UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace zol::codepage {

// The code page of the logbooks, libraries and the console: 850.
constexpr int OEM_CODE_PAGE = 850;

// Text of code page `codePage` (850, 437, 1252, ...) to UTF-8 and back. Characters
// that the target cannot hold become "?". Control characters pass unchanged.
std::string toUtf8(std::string_view text, int codePage = OEM_CODE_PAGE);
std::string fromUtf8(std::string_view utf8, int codePage = OEM_CODE_PAGE);
// From one 8-bit code page to another (e.g. 850 to 1252 for a file another program reads).
std::string convert(std::string_view text, int fromCodePage, int toCodePage);
// True when the system can convert with this code page.
bool isSupported(int codePage);

// True when the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing
// above U+10FFFF. Plain ASCII is.
bool isUtf8(std::string_view bytes);
// The text of a file that a Linux program writes in UTF-8 and a Windows program in its
// 8-bit page: well-formed UTF-8 stays as it is; other bytes are read as Latin-1, each
// byte the character of its number (the accented letters of the Windows page).
std::string utf8OrLatin1(std::string_view bytes);

// The check mark of the award files (character 251) and how the console shows it.
constexpr unsigned char CHECK_MARK_BYTE = 0xFB;
constexpr char32_t CHECK_MARK = U'\u221A';

// The Unicode character that the console shows for a CP850 byte, the pictures of
// codes 1 to 31 and 127 included (0 shows as a blank), and the check mark for 251.
char32_t glyph(unsigned char byte);
// The CP850 byte of a Unicode character, or 0 when CP850 has none.
unsigned char byteOf(char32_t character);

// UTF-8 encoding of one code point.
std::string encodeUtf8(char32_t character);

}  // namespace zol::codepage

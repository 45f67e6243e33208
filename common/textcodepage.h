// The text code page: the 8-bit code page with which texts are converted when a file
// is written for (or read from) another program. The logbooks and the console always
// use code page 850; start-up sets 850 and the settings loader takes [General]
// "CodePage" when it is set.
#pragma once

#include <string>
#include <string_view>

namespace zol {

int TEXTCODEPAGE();
// Switches the conversion; a code page the system cannot convert keeps the old one
// and gives false.
bool SETTEXTCODEPAGE(int codePage);
// A logbook (code page 850) text in the text code page, and back.
std::string OEMTOTEXT(std::string_view oemText);
std::string TEXTTOOEM(std::string_view text);
// A logbook text as UTF-8 (for formats and programs that read UTF-8), and back.
std::string OEMTOUTF8(std::string_view oemText);
std::string UTF8TOOEM(std::string_view utf8);

}  // namespace zol

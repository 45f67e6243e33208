// The clipboard calls of the support library. Texts are CP850 as the program holds
// them; the clipboard itself holds UTF-8 with line feeds between lines.
#pragma once

#include <string>
#include <string_view>

namespace zol {

// Puts the text on the clipboard (CR LF line ends become line feeds). 1 = done, 0 = failed.
int TEXTTOCLIPBOARD(std::string_view text);
// Replaces `text` with the clipboard's text. 1 = done; 0 when the clipboard holds no
// text, and `text` is left as it was.
int TEXTFROMCLIPBOARD(std::string& text);
// Nonzero (-1) when the clipboard holds text, 0 otherwise.
int CLIPBOARDHASTEXT();

}  // namespace zol

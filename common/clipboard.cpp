#include "common/clipboard.h"

#include "platform/clipboard/clipboard.h"
#include "platform/codepage/codepage.h"

namespace zol {

int TEXTTOCLIPBOARD(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  return clipboard::copy(codepage::toUtf8(plain)) ? 1 : 0;
}

int TEXTFROMCLIPBOARD(std::string& text) {
  auto utf8 = clipboard::paste();
  if (!utf8) return 0;
  text = codepage::fromUtf8(*utf8);
  return 1;
}

int CLIPBOARDHASTEXT() { return clipboard::hasText() ? -1 : 0; }

}  // namespace zol

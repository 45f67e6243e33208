/*
 * Holds the text code page in one file-level variable that starts at the OEM code page, and
 * converts logbook text to and from it, or to and from UTF-8, through the platform codepage
 * module.
 */
#include "common/textcodepage.h"

#include "platform/codepage/codepage.h"

namespace zol {

namespace {
int textCodePage = codepage::OEM_CODE_PAGE;
}

int TEXTCODEPAGE() { return textCodePage; }

bool SETTEXTCODEPAGE(int codePage) {
  // An unsupported page returns before the assignment, so the page in use stays unchanged.
  if (!codepage::isSupported(codePage)) return false;
  textCodePage = codePage;
  return true;
}

std::string OEMTOTEXT(std::string_view oemText) {
  // Reads the current variable on each call, so a later SETTEXTCODEPAGE changes every conversion
  // that follows.
  return codepage::convert(oemText, codepage::OEM_CODE_PAGE, textCodePage);
}

std::string TEXTTOOEM(std::string_view text) {
  return codepage::convert(text, textCodePage, codepage::OEM_CODE_PAGE);
}

std::string OEMTOUTF8(std::string_view oemText) { return codepage::toUtf8(oemText); }
std::string UTF8TOOEM(std::string_view utf8) { return codepage::fromUtf8(utf8); }

}  // namespace zol

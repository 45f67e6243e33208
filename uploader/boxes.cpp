#include "uploader/boxes.h"

#include <cctype>

#include "common/basic.h"

namespace zol::uploader {

bool askSetting(const std::string& title, const std::string& text, std::string& current, bool masked) {
  const std::optional<std::string> answer =
      masked ? prompt::inputSecret(title, text, current) : prompt::input(title, text, current);
  if (!answer) return false;
  current = TRIM(*answer);
  return !current.empty();
}

std::string httpsHint(const std::string& url) {
  const std::string u = UCASE(TRIM(url));
  return u.rfind("HTTP://", 0) == 0 ? "\\nA password is only sent to an address that begins with https://." : "";
}

std::string exchangeLine(const std::string& why) {
  if (why.empty()) return {};
  std::string line = why;
  line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  return "\\n" + line + ".";
}

}  // namespace zol::uploader

#include "logbook/datamode.h"

#include <algorithm>

#include "common/basic.h"
#include "common/files.h"
#include "logbook/state.h"
#include "platform/files/text_file.h"

namespace zol::logbook {

void LOADDATAMODES() {
  library.DataModeList.clear();
  library.DataModeList.reserve(MAX_DATA_MODES);
  fs::TextFile file;
  if (!file.open(programFolder() + "DATAMODE.ZOL", fs::TextFile::Mode::Input)) return;
  std::string item;
  while (library.DataModeList.size() < MAX_DATA_MODES && file.itemInput(item)) {
    if (!item.empty() && item[0] == ';') continue;
    library.DataModeList.push_back(UCASE(TRIM(item)));
  }
}

std::int32_t ISDATAMODE(const std::string& mode) {
  return FLAG(std::find(library.DataModeList.begin(), library.DataModeList.end(), mode) != library.DataModeList.end());
}

std::string URLENCODE(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
      out += ch;
    } else if (b == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace zol::logbook

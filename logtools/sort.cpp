#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fileio.h"
#include "common/qso_record.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "platform/files/files.h"

namespace zol::logtools {

void SORTLOG() {
  using namespace zol::logbook;
  const std::int32_t field = std::abs(book.LogSortField);
  const std::string path = book.LogFolder + book.LogName + ".LOG";
  FLUSHFILE(LOGBOOK_FILE);

  std::string content;
  if (fs::readAll(path, content) && fs::copyFile(path, book.LogFolder + book.LogName + ".BAK", true)) {
    content.resize(content.size() - content.size() % QsoRecord::SIZE);
    std::vector<std::string_view> kept;
    for (std::size_t at = 0; at < content.size(); at += QsoRecord::SIZE) {
      const std::string_view image(content.data() + at, QsoRecord::SIZE);
      if (!QsoRecord::isDeletedImage(image)) kept.push_back(image);
    }
    if (field == 3) {
      std::stable_sort(kept.begin(), kept.end(), [](std::string_view a, std::string_view b) {
        return a.substr(0, 14) < b.substr(0, 14);  // date, then time on
      });
    }
    std::string sorted;
    sorted.reserve(kept.size() * QsoRecord::SIZE);
    for (auto image : kept) sorted += image;
    fs::writeAtomic(path, sorted);
  }
  // The logbook is made current again whether or not it could be rewritten.
  SETLOGBOOK(-1);
  book.LogSortField = field;
}

}  // namespace zol::logtools

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fileio.h"
#include "common/prompt.h"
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
  std::string why;
  std::string content;
  if (!FLUSHFILE(LOGBOOK_FILE) || !fs::readAll(path, content, &why) ||
      !fs::copyFile(path, book.LogFolder + book.LogName + ".BAK", true, &why)) {
    prompt::error("Could not sort the logbook " + path + "\\n" + why + "\\nThe logbook stays as it was.");
  } else {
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
    // In file 1's place with its lock taken first, so that no other program can take the
    // logbook in between; a logbook not open as file 1 is written as any file is.
    fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
    const bool written = log && log->isFileAt(path) ? log->replaceWhole(sorted) : fs::writeAtomic(path, sorted, &why);
    if (!written && log && why.empty()) why = log->lastError();
    if (!written)
      prompt::error("Could not write the sorted logbook " + path + "\\n" + why + "\\nThe logbook stays as it was.");
  }
  // The logbook is made current again whether or not it could be rewritten.
  SETLOGBOOK(-1);
  book.LogSortField = field;
}

}  // namespace zol::logtools

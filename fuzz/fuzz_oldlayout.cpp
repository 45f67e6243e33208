// A file of the old 166-byte logbook layout converted: no fault; a file that is not
// converted is left exactly as it was, and a converted one keeps the old bytes in the
// .BAK copy and holds one QSO record for each old record but those the logbook would
// refuse, each of which it names: every record it holds opens in Win-ZOL*.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"
#include "logbook/oldlayout.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(true);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line, when the input has one, is the TRACK label, the second the INFO label.
  const auto parts = fuzzing::splitInput(input, "\n##LOG##\n");
  const std::string_view log = parts.size() > 1 ? parts[1] : parts[0];
  if (parts.size() > 1) {
    const auto labels = fuzzing::splitInput(parts[0], "\n");
    logbook::book.TrackLabel = std::string(labels[0]);
    if (labels.size() > 1) logbook::book.InfoLabel = std::string(labels[1]);
  }
  const std::string path = home + "Logs/OLD.LOG";
  fuzzing::writeFile(path, log);
  std::remove((home + "Logs/OLD.BAK").c_str());

  std::string error;
  std::vector<std::int64_t> leftOut;
  const logbook::OldLogConversion result = logbook::convertOldLogFile(path, error, &leftOut);
  const std::string after = fuzzing::readFile(path);
  if (result != logbook::OldLogConversion::Converted) {
    if (after != log) fuzzing::fail("a file that was not converted was changed");
    if (!leftOut.empty()) fuzzing::fail("records named as left out of a file that was not converted");
    return 0;
  }
  if (fuzzing::readFile(home + "Logs/OLD.BAK") != log) fuzzing::fail("the .BAK copy is not the old logbook");
  const std::size_t records = log.size() / logbook::OldQsoRecord::SIZE;
  if (leftOut.size() >= records) fuzzing::fail("a logbook converted with no QSO in it");
  if (after.size() != (records - leftOut.size()) * QsoRecord::SIZE)
    fuzzing::fail("the converted logbook does not hold one QSO per old record that was not left out");
  for (std::size_t i = 0; i < leftOut.size(); ++i)
    if (leftOut[i] < 1 || leftOut[i] > static_cast<std::int64_t>(records) || (i > 0 && leftOut[i] <= leftOut[i - 1]))
      fuzzing::fail("the records left out are not named one by one, in order");
  // The logbook's own check, on the records as the load reads them: none is refused.
  for (std::size_t at = 0; at < after.size(); at += QsoRecord::SIZE) {
    if (after.substr(at + QsoRecord::SIZE - 2, 2) != "\r\n") fuzzing::fail("a converted record has no record end");
    if (!logbook::readsAsQso(std::string_view(after).substr(at, QsoRecord::SIZE)))
      fuzzing::fail("a converted record the logbook refuses");
  }
  if (!leftOut.empty() && logbook::oldRecordsLeftOut(path, leftOut).empty())
    fuzzing::fail("records left out without a word");
  return 0;
}

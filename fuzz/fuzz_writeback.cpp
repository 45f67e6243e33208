// The write-back journal (<log>.L_J) that a pass cut short leaves beside a logbook, of any
// content, replayed when the logbook opens. An input that begins with "#SEAL n" and a line
// end is sealed as the write-back seals a journal of n entries, so that the entries
// themselves are read and laid on the QSOs; any other input is the journal as it stands.
// No fault; the journal is gone afterwards, the logbook keeps its size, and a second
// opening changes nothing more.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fileio.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logbook/writeback.h"
#include "platform/files/files.h"

namespace {

// Thirty QSOs: the file runs over two page boundaries, some fields across them.
std::string logbookOfThirty() {
  std::string out;
  for (int n = 1; n <= 30; ++n) {
    zol::QsoRecord qso;
    qso.set(zol::qso::qsoDate, "20240115");
    qso.set(zol::qso::timeOn, "120000");
    qso.set(zol::qso::callsign, "T" + std::to_string(n));
    qso.set(zol::qso::frequency, "14.025");
    qso.setFullMode("CW");
    qso.set(zol::qso::lotwSent, "N");
    qso.set(zol::qso::lotwRcvd, "N");
    qso.set(zol::qso::noteNumber, "0");
    out += qso.write();
  }
  return out;
}

std::string journalOf(std::string_view input) {
  constexpr std::string_view SEAL = "#SEAL ";
  const std::size_t lineEnd = input.find('\n');
  if (input.substr(0, SEAL.size()) != SEAL || lineEnd == std::string_view::npos) return std::string(input);
  std::size_t count = 0;
  for (char c : input.substr(SEAL.size(), lineEnd - SEAL.size()))
    if (c >= '0' && c <= '9' && count < 1000) count = count * 10 + static_cast<std::size_t>(c - '0');
  return zol::logbook::sealedWriteBackJournal(std::string(input.substr(lineEnd + 1)), count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const std::string original = logbookOfThirty();
  const std::string log = home + "Logs/W.LOG";
  const std::string journal = home + "Logs/W.L_J";
  fuzzing::writeFile(log, original);
  fuzzing::writeFile(home + "Logs/W.NOT", "");
  fuzzing::writeFile(journal, journalOf(input));
  for (const char* stale : {"W.BAK", "W.N_J"}) std::remove((home + "Logs/" + stale).c_str());

  const auto open = [&] {
    logbook::book.LogFolder = home + "Logs/";
    logbook::book.LogName = "W";
    logbook::SETLOGBOOK(-1);
    CLOSEALLFILES();
  };
  open();
  if (fs::isFile(journal)) fuzzing::fail("the journal was left after the opening replayed it");
  const std::string replayed = fuzzing::readFile(log);
  if (replayed.size() != original.size()) fuzzing::fail("the journal changed the logbook's size");
  open();
  if (fuzzing::readFile(log) != replayed) fuzzing::fail("a second opening changed the logbook again");
  return 0;
}

// The Cabrillo results file: header lines from the Cabrillo entry information, one QSO
// line per QSO of the contest logbook, "END-OF-LOG:"; then the score is told and the file
// opened in the operator's text editor.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "common/version.h"
#include "contest/contest.h"
#include "contest/contest_internal.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "platform/files/text_file.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::contest {

namespace {

// The five parts of the category line.
std::vector<std::string> categoryParts() {
  std::vector<std::string> parts;
  std::string line(cabrillo.raw(cab::category));
  for (int i = 0; i < 5; ++i) {
    const std::size_t semi = line.find(';');
    parts.push_back(line.substr(0, semi));
    line = semi == std::string::npos ? std::string() : line.substr(semi + 1);
  }
  return parts;
}

std::vector<std::string> headerLines() {
  const auto raw = [](cab::Field f) { return std::string(cabrillo.raw(f)); };
  const std::string name = raw(cab::contestName);
  const bool tenTen = detail::tenTenContest();
  const std::string version = PROGRAM_VERSION;
  std::vector<std::string> h = {"START-OF-LOG: 3.0", "CREATED-BY: Win-ZOL* version " + version};
  if (!holds(name, "CANADA") && !tenTen) h.push_back("LOCATION: " + raw(cab::location));
  h.push_back("CONTEST: " + name);
  h.push_back("CALLSIGN: " + raw(cab::stationCall));
  const std::vector<std::string> part = categoryParts();
  const std::string assisted = cabrillo.get(cab::assisted) == "ASSISTED" ? "ASSISTED" : "NON-ASSISTED";
  if (tenTen) {
    h.push_back("TEN-TEN NUMBER: " + raw(cab::location));
    h.push_back("CATEGORY-OPERATOR: " + part[0]);
    h.push_back("CATEGORY-BAND: " + part[1]);
    h.push_back("CATEGORY-POWER: " + part[2]);
    h.push_back("CATEGORY-ASSISTED: " + assisted);
    h.push_back("CATEGORY-TRANSMITTER: " + part[4]);
    h.push_back("OPERATORS: " + raw(cab::operators));
    h.push_back("OPERATING QTH: " + raw(cab::operatingQth));
    h.push_back("CHAPTER ASSIGNMENT: " + raw(cab::club));
    h.push_back("CLAIMED-SCORE: " + raw(cab::claimedScore));
  } else {
    h.push_back("CATEGORY-OPERATOR: " + part[0]);
    h.push_back("CATEGORY-BAND: " + part[1]);
    h.push_back("CATEGORY-POWER: " + part[2]);
    h.push_back("CATEGORY-MODE: " + part[3]);
    h.push_back("CATEGORY-ASSISTED: " + assisted);
    h.push_back("CATEGORY-TRANSMITTER: " + part[4]);
    if (holds(definition.ContestName, "VHF") || definition.sweepstakes) h.push_back("CATEGORY-STATION: FIXED");
    h.push_back("CLAIMED-SCORE: " + raw(cab::claimedScore));
    h.push_back("OPERATORS: " + raw(cab::operators));
    h.push_back("CLUB: " + raw(cab::club));
  }
  h.push_back("NAME: " + cabrillo.get(cab::mailName));
  for (cab::Field f : {cab::address1, cab::address2, cab::address3, cab::address4})
    h.push_back("ADDRESS: " + cabrillo.get(f));
  for (cab::Field f : {cab::soapbox1, cab::soapbox2, cab::soapbox3, cab::soapbox4})
    h.push_back("SOAPBOX: " + cabrillo.get(f));
  return h;
}

// YYYYMMDDHHMMSS of a QSO as a number; a character that is no digit counts as 0.
std::uint64_t dateTimeKey(std::string_view image) {
  std::uint64_t key = 0;
  const auto add = [&key](std::string_view digits) {
    for (char c : digits) key = key * 10 + static_cast<std::uint64_t>(c >= '0' && c <= '9' ? c - '0' : 0);
  };
  add(QsoRecord::fieldOf(image, qso::qsoDate));
  add(QsoRecord::fieldOf(image, qso::timeOn));
  return key;
}

// The numbers of the QSOs that are not deleted, in date and time order (QSOs of the same
// second in logbook order).
std::vector<std::int32_t> dateTimeOrder(detail::LogbookBlocks& log) {
  std::vector<std::pair<std::uint64_t, std::int32_t>> keys;
  keys.reserve(static_cast<std::size_t>(std::max(logbook::book.QsoCount, 0)));
  for (std::int32_t n = 1; n <= logbook::book.QsoCount; ++n) {
    const std::string_view image = log.image(n);
    if (!image.empty() && !QsoRecord::isDeletedImage(image)) keys.emplace_back(dateTimeKey(image), n);
  }
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::int32_t> order;
  order.reserve(keys.size());
  for (const auto& k : keys) order.push_back(k.second);
  return order;
}

// Writes the QSO lines of the log to `file`, in date and time order. Most logs are in that
// order already and are written as they are read, in one pass; when a QSO turns out to
// be out of order, false, and the caller writes the lines again from `order`.
bool writeQsoLines(detail::StreamedFile& file, CabrilloFormat format, detail::LogbookBlocks& log,
                   const std::vector<std::int32_t>* order) {
  const std::int32_t count = order ? static_cast<std::int32_t>(order->size()) : logbook::book.QsoCount;
  detail::PercentSteps progress(count);
  std::int16_t firstCall = -1;
  std::uint64_t previous = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    if (progress.step(i)) BARGRAPH(count, i, "Generating Cabrillo Contest Results", firstCall);
    const std::int32_t n = order ? (*order)[static_cast<std::size_t>(i - 1)] : i;
    const std::string_view image = log.image(n);
    if (image.empty() || QsoRecord::isDeletedImage(image)) continue;  // a deleted QSO is no part of the log
    if (!order) {
      const std::uint64_t key = dateTimeKey(image);
      if (key < previous) return false;
      previous = key;
    }
    logbook::book.QsoBuffer[logbook::fileSlot] = QsoRecord::read(image);
    file.write(CABRILLOQSOLINE(format));
    file.write("\r\n");
  }
  return true;
}

// The file name of the station call: every character but A-Z, 0-9, "_" and "-" becomes
// "_", so that no call can name a file elsewhere.
std::string fileNameOf(const std::string& stationCall) {
  std::string name = UCASE(TRIM(stationCall));
  for (char& c : name) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!keep) c = '_';
  }
  return name.empty() ? "NOCALL" : name;
}

}  // namespace

std::optional<std::string> cabrilloContestOf(const std::string& path) {
  fs::TextFile file;
  if (!file.open(path, fs::TextFile::Mode::Input)) return std::nullopt;
  std::string line;
  while (file.lineInput(line)) {
    if (line.rfind("QSO:", 0) == 0 || line.rfind("END-OF-LOG:", 0) == 0) break;
    if (line.rfind("CONTEST:", 0) == 0) return TRIM(line.substr(8));
  }
  return std::nullopt;
}

namespace {

// Whether the Cabrillo file may be written at `path`: a file there that holds another
// contest's log (or anything but a Cabrillo log) is replaced only when the operator says
// so; the log of the same contest is written again without a question.
bool mayReplace(const std::string& path) {
  if (!fs::isFile(path)) return true;
  const std::string contest = TRIM(cabrillo.get(cab::contestName));
  const std::optional<std::string> before = cabrilloContestOf(path);
  if (before && UCASE(*before) == UCASE(contest)) return true;
  const std::string held = before ? "the Cabrillo log of " + (before->empty() ? std::string("(NO CONTEST NAME)") : *before)
                                  : std::string("a file that is no Cabrillo log");
  return prompt::ask("The file " + path + " holds " + held + ".\\n\\nYou will OVERWRITE it with the log of " +
                         (contest.empty() ? std::string("(NO CONTEST NAME)") : contest) + " - proceed",
                     mb::YESNO, mb::ICONQUESTION) == Answer::Yes;
}

}  // namespace

std::string cabrilloFilePath() { return outputFolder() + fileNameOf(cabrillo.get(cab::stationCall)) + ".TXT"; }

void CABRILLOWRITE() {
  const CabrilloFormat format = CABRILLOLAYOUT();
  const std::size_t width = static_cast<std::size_t>(format.recordLength - 2);
  const std::string path = cabrilloFilePath();
  const std::string target = fs::resolve(path);
  // No leaves the file there as it was, and nothing is written.
  if (!mayReplace(target)) return;
  detail::StreamedFile file;
  const auto begin = [&] {
    if (!file.open(path)) return false;
    for (const std::string& line : headerLines()) file.write(PADRIGHT(line, width) + "\r\n");
    return true;
  };
  if (!begin()) return;
  detail::LogbookBlocks log;
  if (!writeQsoLines(file, format, log, nullptr)) {
    file.abort();
    if (!begin()) return;
    const std::vector<std::int32_t> order = dateTimeOrder(log);
    (void)writeQsoLines(file, format, log, &order);
  }
  file.write("END-OF-LOG:\r\n");
  if (!file.commit()) return;

  const std::string name = FILENAMEONLY(path);
  const int colour = shell::colours.boxColor;
  BOX("Cabrillo File: " + name, 1, 80, 27, 36, colour, 0);
  const std::string score = cabrillo.get(cab::claimedScore);
  if (results.scoreEstimated) {
    MHPRNTNT("Your score for this contest has been ESTIMATED based on a count", 29, 8, colour);
    MHPRNTNT("of" + STR(static_cast<std::int64_t>(results.scoreMultipliers)) + " multipliers and" +
                 STR(results.scoreQsoPoints) + " QSO points.",
             30, 8, colour);
    MHPRNTNT("The ESTIMATED SCORE is " + score + ".", 32, 8, colour);
    MHPRNTNT("Please...  Always check your own score for accuracy!", 33, 8, colour);
  } else if (RTRIM(score).size() > 1) {
    MHPRNTNT("Your ACTUAL SCORE as you entered it on the Cabrillo", 31, 8, colour);
    MHPRNTNT("information menu is " + score + ".", 32, 8, colour);
  } else {
    MHPRNTNT("NO CONTEST SCORE WAS ENTERED IN YOUR CABRILLO FILE!", 29, 8, colour);
    MHPRNTNT("You can edit file " + name + " ", 31, 8, colour);
    MHPRNTNT("using any TEXT editor to enter a score or make other", 32, 8, colour);
    MHPRNTNT("needed changes.", 33, 8, colour);
  }
  prompt::message("Cabrillo results are written to file:\\n" + target + "\\n\\n" +
                         "Some contest sponsors may require you to rename \\n"
                         "this file (SAVE AS...) before sending it for scoring.",
                     mb::OK, "");
  if (shell::loop.quitFlag) return;  // the program is closing: no editor now
  editInTextEditor(target, "cabrillo results file", "Cabrillo results file");
}

}  // namespace zol::contest

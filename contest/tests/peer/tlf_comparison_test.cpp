// Side by side with a peer logger: the same ARRL International DX (CW) log, as worked by a
// W/VE station, is typed into TLF (the Debian package tlf, run headless in tmux with its
// own "arrldx_usa" rules) and scored by WIN-ZOL with the shipped definition CONTEST.01.
// The QSO count, the multipliers and the score must agree, and the Cabrillo QSO lines
// must carry the same fields. Skipped when tlf or tmux is missing.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "contest/tests/contest_fixture.h"
#include "logbook/identify.h"
#include "testsupport/tmux_session.h"
#include "platform/files/files.h"

namespace zol::contest::testing {
namespace {

namespace stdfs = std::filesystem;
using zol::testing::TmuxSession;

struct LogQso {
  std::string call;
  int band;  // metres
  std::string power;
};

// The bands of the contest in the order TLF steps through them with the Right key.
const std::vector<int> BANDS = {160, 80, 40, 20, 15, 10};

std::string bandEdge(int band) {
  switch (band) {
    case 160: return "1.800";
    case 80: return "3.500";
    case 40: return "7.000";
    case 20: return "14.000";
    case 15: return "21.000";
    default: return "28.000";
  }
}

// A contest log of 300 QSOs with DX stations: 50 on each band, calls of some 60 entities,
// some stations worked on several bands, and every 16th QSO a dupe of the one before it;
// then, on 10 m, two W, two VE, a KH6 and a KL7 station.
std::vector<LogQso> contestLog() {
  const std::vector<std::string> prefixes = {
      "DL",  "F",   "G",   "GM",  "GW",  "GI",  "EI",  "ON",  "PA",  "OZ",  "SM",  "LA",  "OH",  "OH0", "ES",
      "YL",  "LY",  "SP",  "OK",  "OM",  "HA",  "YO",  "LZ",  "SV",  "9A",  "S5",  "OE",  "HB9", "I",   "IS0",
      "EA",  "EA8", "CT",  "CU",  "TF",  "UA",  "UA9", "UR",  "4X",  "5B",  "TA",  "JA",  "HL",  "BY",  "VU",
      "9M2", "YB",  "VK",  "ZL",  "ZS",  "PY",  "LU",  "CE",  "CX",  "HK",  "YV",  "XE",  "ZF",  "J6",  "V3"};
  const std::vector<std::string> powers = {"100", "KW", "5", "400", "1K5", "50"};
  std::vector<LogQso> log;
  int n = 0;
  for (int band : BANDS) {
    for (int j = 0; j < 50; ++j, ++n) {
      if (j > 0 && n % 16 == 0) {
        log.push_back(log.back());  // the same station again on the same band: a dupe
        continue;
      }
      const std::size_t k = static_cast<std::size_t>((j * 7 + band) % static_cast<int>(prefixes.size()));
      const std::string suffix = std::string(1, static_cast<char>('A' + j % 26)) +
                                 std::string(1, static_cast<char>('A' + (j / 2) % 26)) + "X";
      const std::string& p = prefixes[k];
      const bool digitInPrefix = std::isdigit(static_cast<unsigned char>(p.back())) != 0;
      log.push_back({p + (digitInPrefix ? "" : std::to_string(1 + j % 9)) + suffix, band,
                     powers[static_cast<std::size_t>(j) % powers.size()]});
    }
  }
  for (const char* call : {"K1ZZ", "W2ZZ", "VE3ZZ", "VA7ZZ", "KH6ZZ", "KL7ZZ"}) log.push_back({call, 10, "100"});
  return log;
}

std::vector<std::string> qsoLines(const std::string& cabrillo) {
  std::vector<std::string> lines;
  std::istringstream in(cabrillo);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("QSO:", 0) == 0) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

class TlfComparisonTest : public ContestTest {};

TEST_F(TlfComparisonTest, TheSameLogScoresTheSameInTlfAndWinZol) {
  if (TmuxSession::run("command -v tlf").empty() || !TmuxSession::available()) GTEST_SKIP() << "tlf or tmux missing";

  // ---- TLF ---------------------------------------------------------------------------
  const std::string work = folder / "tlf/";
  stdfs::create_directories(work + "rules");
  folder.write("tlf/logcfg.dat", "RULES=arrldx_usa\nCALL=W1AW\nTIME_OFFSET=0\nSCOREWINDOW\nNOB4\n");
  // The contest's own rules, without the recall of the last exchange of a call (the test
  // types every exchange itself).
  std::string rules;
  ASSERT_TRUE(fs::readAll("/usr/share/tlf/rules/arrldx_usa", rules));
  rules = std::regex_replace(rules, std::regex("\nRECALL_MULTS"), "\n");
  folder.write("tlf/rules/arrldx_usa", rules);

  TmuxSession tlf("zol-tlf");
  tlf.start("cd '" + work + "' && TERM=xterm tlf -nr; sleep 600", 80, 25);
  ASSERT_TRUE(tlf.waitForText("Press any key to continue!", true, 20000)) << tlf.screen();
  tlf.keys("Enter");
  ASSERT_TRUE(tlf.waitForText("Pts:")) << tlf.screen();

  const std::vector<LogQso> log = contestLog();
  const auto logged = [&] {
    std::string text;
    fs::readAll(work + "arrltest.log", text);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  int band = 40;  // where TLF starts
  for (std::size_t i = 0; i < log.size(); ++i) {
    const LogQso& q = log[i];
    while (band != q.band) {
      tlf.keys("Right");
      band = BANDS[(std::find(BANDS.begin(), BANDS.end(), band) - BANDS.begin() + 1) % BANDS.size()];
    }
    // Call, exchange field, the exchange (after what TLF recalls of a call worked
    // before is erased), and the QSO logged: one send-keys of key names and text.
    tlf.keys(q.call + " Tab BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace " + q.power + " Enter Enter");
    if ((i + 1) % 10 == 0 || i + 1 == log.size() || log[i + 1].band != q.band) {
      ASSERT_TRUE(tlf.waitFor([&] { return logged() == i + 1; }, 10000)) << q.call << "\n" << tlf.screen();
    }
  }
  // The score window as TLF recalculates it from its log (":RESCORE"), once it stands still.
  tlf.type(":RESCORE");
  tlf.keys("Enter");
  std::smatch score;
  const std::regex scoreLine("Pts: *([0-9]+) +Mul: *([0-9]+) +Score: *([0-9]+)");
  std::string screen, last;
  int still = 0;
  ASSERT_TRUE(tlf.waitFor([&](const std::string& s) {
    if (!std::regex_search(s, score, scoreLine)) return false;
    still = score.str() == last ? still + 1 : 0;
    last = score.str();
    screen = s;
    return still >= 20;
  }, 20000)) << tlf.screen();
  std::regex_search(screen, score, scoreLine);
  const long tlfPoints = std::stol(score[1]);
  const long tlfMultipliers = std::stol(score[2]);
  const long tlfScore = std::stol(score[3]);

  // Its Cabrillo file; the questions about the entry are answered as they come.
  tlf.type(":WRI");
  tlf.keys("Enter");
  for (int asked = 0; asked < 40; ++asked) {
    if (!tlf.waitFor([&](const std::string& s) { return s.find("lq") != std::string::npos || stdfs::exists(work + "W1AW.cbr"); }, 3000))
      break;
    const std::string s = tlf.screen();
    if (s.find("lq") == std::string::npos) break;
    if (s.find("Your exchange") != std::string::npos) tlf.type("CT");
    else if (s.find("Contest:") != std::string::npos) tlf.type("ARRL-DX-CW");
    else tlf.type("X");
    tlf.keys("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  std::string tlfCabrillo;
  ASSERT_TRUE(tlf.waitFor([&] { return fs::readAll(work + "W1AW.cbr", tlfCabrillo) && tlfCabrillo.find("END-OF-LOG") != std::string::npos; }))
      << tlf.screen();
  const std::vector<std::string> tlfLines = qsoLines(tlfCabrillo);
  ASSERT_EQ(tlfLines.size(), log.size());

  // ---- WIN-ZOL ------------------------------------------------------------------------
  // The same QSOs at the times TLF gave them, each identified by the prefix library.
  std::vector<QsoRecord> records;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const std::vector<std::string> t = tokens(tlfLines[i]);
    ASSERT_GE(t.size(), 9u) << tlfLines[i];
    const std::string date = t[3].substr(0, 4) + t[3].substr(5, 2) + t[3].substr(8, 2);
    QsoRecord r = Q(log[i].call, bandEdge(log[i].band), "CW")
                      .reports("599 CT", "599 " + log[i].power)
                      .at(date, t[4] + "00")
                      .record();
    const logbook::Identification id = logbook::identifyCall(log[i].call, logbook::IdentifyRules{date, false, false, false, ""});
    ASSERT_TRUE(id.identified) << log[i].call;
    r.set(qso::dxccPrefix, id.entityKey());
    records.push_back(r);
  }
  useShipped(1);
  CONTESTSETUPLOG();  // the definition's multiplier table
  openRecords(records);
  cabrillo.set(cab::contestName, "ARRL-DX-CW");
  cabrillo.set(cab::stationCall, "W1AW");
  cabrillo.set(cab::claimedScore, "");
  CONTESTSCORE();
  CABRILLOWRITE();
  const std::vector<std::string> ourLines = qsoLines(read("Output/W1AW.TXT"));

  // ---- Side by side ----------------------------------------------------------------------
  const long qsosCounted = static_cast<long>(results.scoreQsoPoints / 3);
  std::cout << "[ figures  ] QSO lines: TLF " << tlfLines.size() << ", WIN-ZOL " << ourLines.size()
            << "; QSO points: TLF " << tlfPoints << ", WIN-ZOL " << results.scoreQsoPoints
            << " (" << qsosCounted << " QSOs that count); multipliers: TLF " << tlfMultipliers << ", WIN-ZOL "
            << results.scoreMultipliers << "; score: TLF " << tlfScore << ", WIN-ZOL "
            << cabrillo.get(cab::claimedScore) << "\n";
  // Both count 3 points a QSO with DX, KH6 and KL7 included, nothing for a dupe and nothing
  // for a QSO with another W/VE station, which is no multiplier either (here K and VE on
  // 10 m).
  EXPECT_EQ(ourLines.size(), tlfLines.size());
  EXPECT_EQ(results.scoreQsoPoints, static_cast<double>(tlfPoints));
  EXPECT_EQ(results.scoreMultipliers, tlfMultipliers);
  EXPECT_EQ(cabrillo.get(cab::claimedScore), std::to_string(tlfScore));

  // Every QSO line: frequency, mode, date, time, own call, sent RST and exchange, the call
  // worked, received RST and exchange.
  ASSERT_EQ(ourLines.size(), tlfLines.size());
  for (std::size_t i = 0; i < ourLines.size(); ++i) {
    std::vector<std::string> ours = tokens(ourLines[i]);
    const std::vector<std::string> theirs = tokens(tlfLines[i]);
    EXPECT_EQ(ours, theirs) << "QSO " << i + 1;
  }
}

}  // namespace
}  // namespace zol::contest::testing

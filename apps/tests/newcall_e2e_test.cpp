// A new callsign on the real program in tmux: what the logging screen shows for a station
// worked before (its earlier QSOs, the entity from the shipped prefix library, distance
// and heading from the own position), and how a contest flags a dupe on the same band
// and mode but not on another band. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/qso_record.h"
#include "program_session.h"

namespace stdfs = std::filesystem;

namespace {

class NewCall : public zol::testing::ProgramSession {
 protected:
  NewCall() : ProgramSession("zol-newcall-e2e") {}

  void writeIni(const std::string& general) {
    std::ofstream(home / "WIN-ZOL.INI", std::ios::binary) << "[General]\r\nMycall=Q1ABC\r\n" << general;
  }
  void startProgram(const std::string& args) { start(programCommand(home, args) + "; sleep 60"); }

  // The text of row r from column c on (1-based, counting characters, not bytes).
  std::string from(int r, int c) const {
    const std::string line = row(r);
    std::size_t at = 0;
    for (int col = 1; col < c && at < line.size(); ++col)
      do ++at;
      while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80);
    return line.substr(at);
  }
  // The word that starts at row r, column c.
  std::string word(int r, int c) const {
    const std::string text = from(r, c);
    return text.substr(0, text.find(' '));
  }
  // The first number after `label` on the screen; -1 when the label is not shown.
  long numberAfter(const std::string& label) const {
    const std::string s = screen();
    const auto at = s.find(label);
    return at == std::string::npos ? -1 : std::strtol(s.c_str() + at + label.size(), nullptr, 10);
  }
  // The rows of the prior-QSO list (below its header) that show `call`, joined.
  std::string listedLines(const std::string& call) const {
    std::string lines;
    for (int r = 21; r <= 33; ++r)
      if (row(r).find(call) != std::string::npos) lines += row(r) + "\n";
    return lines;
  }
  // Clicks the field whose value starts at (r, c) and types `text` into it.
  void into(int r, int c, const std::string& text) {
    click(r, c);
    ASSERT_TRUE(waitForCursor(r, c)) << r << "," << c << "\n" << screen();
    type(text);
  }
};

zol::QsoRecord qso(const std::string& date, const std::string& call, const std::string& freq,
                   const std::string& mode, const std::string& qslSent) {
  zol::QsoRecord r;
  r.set(zol::qso::qsoDate, date);
  r.set(zol::qso::timeOn, "101500");
  r.set(zol::qso::timeOff, "102000");
  r.set(zol::qso::callsign, call);
  r.set(zol::qso::frequency, freq);
  r.setFullMode(mode);
  r.set(zol::qso::qslSent, qslSent);
  r.set(zol::qso::qslRcvd, "N");
  return r;
}

}  // namespace

// A callsign with earlier QSOs in the logbook: they are listed newest first, one line
// each, leaving out the QSOs of other stations and the one marked not to count; once the
// list is left the station is identified from the prefix library and the status panel
// shows it, with the distance and heading from the station's own position.
TEST_F(NewCall, AStationWorkedBeforeIsListedAndIdentified) {
  writeIni("mylat=40.0\r\nmylon=-75.0\r\n");
  stdfs::create_directories(home / "Logs");
  {
    std::ofstream log(home / "Logs" / "MYLOG.LOG", std::ios::binary);
    for (const zol::QsoRecord& r : {qso("20250301", "DL1ABC", "14.025", "CW", "P"),
                                    qso("20250610", "W1AW", "14.200", "SSB", "P"),
                                    qso("20250815", "DL1ABC", "21.025", "CW", "-"),
                                    qso("20251120", "DL1ABC", "7.030", "CW", "P")})
      log << r.write();
  }
  startProgram("MYLOG");
  ASSERT_TRUE(waitForText(" QSOs: 4 ")) << screen();
  ASSERT_TRUE(waitForCursor(2, 12)) << screen();

  type("dl1abc");
  keys("Tab");
  ASSERT_TRUE(waitForText("ALL DUPE QSOs DISPLAYED")) << screen();
  EXPECT_NE(row(34).find(" WORKED BEFORE ! "), std::string::npos) << screen();
  EXPECT_NE(row(21).find("7.030"), std::string::npos) << screen();
  EXPECT_NE(row(22).find("14.025"), std::string::npos) << screen();
  EXPECT_EQ(listedLines("DL1ABC").find("21.025"), std::string::npos) << screen();
  EXPECT_EQ(listedLines("W1AW"), "") << screen();

  keys("Escape");
  ASSERT_TRUE(waitForText("ALL DUPE QSOs DISPLAYED", false)) << screen();
  ASSERT_TRUE(waitFor([&] { return row(10).find("COUNTRY ►Fed. Rep. of Germany") != std::string::npos; }))
      << screen();
  EXPECT_EQ(word(14, 65), "DL") << screen();  // DXCC PREFIX
  EXPECT_EQ(word(15, 61), "14") << screen();  // CQ ZONE

  // The status panel: the station and its entity, distance and heading, the entity's
  // prefix. 40 N 75 W to the entity's 51 N 10 E is about 6360 km on a great circle,
  // heading 48.
  ASSERT_TRUE(waitFor([&] { return from(25, 52).rfind("DXCC Prefix  = DL", 0) == 0; })) << screen();
  EXPECT_EQ(from(20, 2).rfind(" DXCC - QSL STATUS ", 0), 0u) << screen();
  EXPECT_EQ(from(21, 52).rfind("DL1ABC - Fed. Rep. of German", 0), 0u) << screen();
  EXPECT_EQ(from(23, 52).rfind("Distance =", 0), 0u) << screen();
  EXPECT_EQ(from(24, 52).rfind("Beam Heading =", 0), 0u) << screen();
  const long km = numberAfter("Distance =");
  EXPECT_GE(km, 6300) << screen();
  EXPECT_LE(km, 6420) << screen();
  const long heading = numberAfter("Beam Heading =");
  EXPECT_GE(heading, 47) << screen();
  EXPECT_LE(heading, 49) << screen();
}

// In a contest only a QSO on the same band and mode is a dupe: the same call on another
// band is a new multiplier there, and its dupe list then holds the QSO of that band only.
TEST_F(NewCall, AContestDupeIsPerBand) {
  writeIni("");
  startProgram("FIELD /C");
  ASSERT_NO_FATAL_FAILURE(useContestSetup());
  ASSERT_TRUE(waitForText(" CONTEST / DX   QSO #")) << screen();

  const auto enterCall = [&] {
    into(2, 12, "dl1abc");
    keys("Enter");
  };
  const auto logIt = [&](const std::string& qsos) {
    ASSERT_TRUE(waitForText("NEW MULTIPLIER!")) << screen();
    EXPECT_EQ(screen().find("WORKED BEFORE"), std::string::npos) << screen();
    keys("F1");
    ASSERT_TRUE(waitForText(" QSOs: " + qsos + " ")) << screen();
  };
  // The dupe list shows the QSO of `freq` and no other; Esc leaves it.
  const auto dupeOf = [&](const std::string& freq, const std::string& otherFreq) {
    ASSERT_TRUE(waitForText("ALL DUPE QSOs DISPLAYED")) << screen();
    EXPECT_NE(row(34).find(" WORKED BEFORE ! "), std::string::npos) << screen();
    const std::string listed = listedLines("DL1ABC");
    EXPECT_NE(listed.find(freq), std::string::npos) << screen();
    EXPECT_EQ(listed.find(otherFreq), std::string::npos) << screen();
    keys("Escape");
    ASSERT_TRUE(waitForText("ALL DUPE QSOs DISPLAYED", false)) << screen();
  };

  into(12, 13, "14.025");
  keys("Enter");
  into(13, 8, "cw");
  keys("Enter");
  enterCall();
  ASSERT_NO_FATAL_FAILURE(logIt("1"));

  enterCall();
  ASSERT_NO_FATAL_FAILURE(dupeOf("14.025", "7.025"));
  ASSERT_TRUE(waitForText("BAND: 20 Meter CW")) << screen();
  EXPECT_EQ(screen().find("NEW MULTIPLIER!"), std::string::npos) << screen();

  // Another band: the call is checked again and is no dupe there.
  into(12, 13, "7.025");
  keys("Enter");
  ASSERT_TRUE(waitForText("BAND: 40 Meter CW")) << screen();
  into(12, 13, "1.825");  // a band named by a number above 150 that is still in metres
  keys("Enter");
  ASSERT_TRUE(waitForText("BAND: 160 Meter CW")) << screen();
  into(12, 13, "7.025");
  keys("Enter");
  ASSERT_TRUE(waitForText("BAND: 40 Meter CW")) << screen();
  ASSERT_NO_FATAL_FAILURE(logIt("2"));

  enterCall();
  ASSERT_NO_FATAL_FAILURE(dupeOf("7.025", "14.025"));
}

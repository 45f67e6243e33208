// The spot files: SPOTS.TXT of an outside cluster program read by the background tick,
// OUTGOING.TXT, CLUSTER.LOG, and the jump to a spot of the list or a clicked spot line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "cluster/tests/spot_fixture.h"
#include "common/basic.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "program/state.h"
#include "program/tick.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::cluster {
namespace {

using testing::dxLine;
using testing::record;
using testing::showDxLine;

class SpotFiles : public testing::SpotTest {};

TEST_F(SpotFiles, SpotsTxtOfAnOutsideProgramReachesTheSpotList) {
  cluster::settings.DxTelnetStatus = -1;
  folder.write("SPOTS.TXT", "left over from the last session\r\n");
  for (int i = 0; i < 7; ++i) program::BACKGROUNDTICK();  // the first visit starts the file afresh
  EXPECT_EQ(folder.read("SPOTS.TXT"), "");
  // The outside program writes each spot line padded to 76 characters and ended CR LF.
  const auto piece = [](const std::string& line) { return PADRIGHT(line.substr(0, line.size() - 2), 76) + "\r\n"; };
  const std::string written = piece(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599")) +
                              piece(dxLine("K1TTT", "7003.5", "DL1ABC", "up 2"));
  folder.write("SPOTS.TXT", written);
  for (int i = 0; i < 3 * 7; ++i) program::BACKGROUNDTICK();
  const std::vector<std::string> list = spotList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], record("14025.0", "JA1XYZ", "CW 599", "1344Z", "W3LPL"));
  EXPECT_EQ(list[1], record("7003.5", "DL1ABC", "UP 2", "1344Z", "K1TTT"));
  EXPECT_EQ(cluster::settings.SpotCount, 2);

  // A WWV bulletin among the pieces reaches the WWV line, and each piece keeps a line of
  // its own on the terminal.
  const std::string wwv = "WWV de VE7CC <18>:   SFI=150, A=5, K=1, No Storms -> No Storms";
  folder.write("SPOTS.TXT", written + piece(wwv + "\r\n") + piece(dxLine("W3LPL", "21025.0", "VP8XYZ", "CW")));
  for (int i = 0; i < 3 * 7; ++i) program::BACKGROUNDTICK();
  EXPECT_EQ(spots.WwvLine, PADRIGHT(UCASE(wwv), 76));
  EXPECT_EQ(cluster::settings.SpotCount, 3);
  const std::string& shown = terminal.scrollBack;
  EXPECT_NE(shown.find(PADRIGHT(wwv, 76) + "\r\n" + LEFT(dxLine("W3LPL", "21025.0", "VP8XYZ", "CW"), 6)),
            std::string::npos);
}

TEST_F(SpotFiles, ClusterLogGetsOneQsoRecordPerSpotWithAutoLog) {
  cluster::settings.ClusterAutoLog = -1;
  cluster::settings.FilterDigital = std::string(11, '0');  // dropped spots are logged as well
  PARSESPOTS(dxLine("K1TTT", "7003.5", "DL1ABC", "up 2"));
  const std::string log = folder.read("Logs/CLUSTER.LOG");
  ASSERT_EQ(log.size(), QsoRecord::SIZE);
  QsoRecord expected;
  expected.set(qso::callsign, "DL1ABC");
  expected.set(qso::name, "DE K1TTT  ");
  expected.set(qso::frequency, "7.003.50");
  expected.set(qso::mode, "CW");
  expected.set(qso::infoField, "UP 2");
  expected.set(qso::qsoDate, "20261214");
  expected.set(qso::timeOn, "134530");
  expected.set(qso::timeOff, "134530");
  EXPECT_EQ(log, expected.write());
  PARSESPOTS(dxLine("K1TTT", "14195.0", "VP8XYZ", "UP 5"));
  EXPECT_EQ(folder.read("Logs/CLUSTER.LOG").size(), 2 * QsoRecord::SIZE);
  // Below 1 MHz the MHz part is empty: 630 m and 2200 m spots keep their frequency.
  PARSESPOTS(dxLine("K1TTT", "474.2", "DL2LF", "FT8"));
  PARSESPOTS(dxLine("K1TTT", "137.5", "DL3LF", "CW"));
  const std::string after = folder.read("Logs/CLUSTER.LOG");
  ASSERT_EQ(after.size(), 4 * QsoRecord::SIZE);
  EXPECT_EQ(QsoRecord::read(after.substr(2 * QsoRecord::SIZE, QsoRecord::SIZE)).get(qso::frequency), ".474.20");
  EXPECT_EQ(QsoRecord::read(after.substr(3 * QsoRecord::SIZE, QsoRecord::SIZE)).get(qso::frequency), ".137.50");
}

TEST_F(SpotFiles, SpotCommandsGoToOutgoingTxt) {
  EXPECT_EQ(spotCommand("7.003.50", "DL1ABC", "up 2"), "DX 7003.5 DL1ABC up 2");
  EXPECT_EQ(spotCommand("14.025", "JA1XYZ", ""), "DX 14025.0 JA1XYZ");
  EXPECT_EQ(spotCommand("144.300.0", "OH2XYZ", "MS"), "DX 144300.0 OH2XYZ MS");
  EXPECT_EQ(spotCommand("7003.5", "DL1ABC", ""), "DX 7003.5 DL1ABC");  // kHz as typed
  cluster::settings.DxTelnetStatus = -1;
  sendSpotCommand(spotCommand("7.003.50", "DL1ABC", "up 2"));
  sendSpotCommand(spotCommand("14.195.00", "VP8XYZ", "listening up"));
  EXPECT_EQ(folder.read("OUTGOING.TXT"), "DX 7003.5 DL1ABC up 2\r\nDX 14195.0 VP8XYZ listening up\r\n");
}

TEST_F(SpotFiles, ASpotOfTheListTunesTheRigWithTheBandPlanMode) {
  PARSESPOTS(dxLine("W3LPL", "14025.3", "JA1XYZ", "CW 599") + dxLine("K1TTT", "14195.0", "VP8XYZ", "UP 5"));
  ASSERT_EQ(cluster::settings.SpotCount, 2);
  station::devices.CurrentStation = 1;
  shell::settings.AutoModeSet = 1;
  QSYFROMSPOT(1);
  const QsoRecord& scratch = logbook::book.QsoBuffer[logbook::scratchSlot];
  EXPECT_EQ(spots.SpotPicked, -1);
  EXPECT_EQ(scratch.get(qso::callsign), "JA1XYZ");
  EXPECT_EQ(scratch.get(qso::frequency), "14.025.30");
  EXPECT_EQ(scratch.get(qso::mode), "CW");
  EXPECT_EQ(station::rig.RigFrequencySet, "14.025.30");
  EXPECT_EQ(station::rig.RigModeSet, "CW");
  EXPECT_EQ(shell::loop.tickBusy, 0);
  // Without the band plan's mode the QSO on the screen keeps its own.
  shell::settings.AutoModeSet = 0;
  logbook::screenQso().set(qso::mode, "RTTY");
  QSYFROMSPOT(2);
  EXPECT_EQ(scratch.get(qso::mode), "RTTY");
  // Numbers outside the list pick nothing.
  spots.SpotPicked = 0;
  for (std::int32_t n : {0, 3, -1}) QSYFROMSPOT(n);
  EXPECT_EQ(spots.SpotPicked, 0);
  // The tuning goes as every QSY goes: a rig that takes no mode gets none.
  station::rig.NoRigMode = -1;
  station::rig.RigModeSet.clear();
  QSYFROMSPOT(1);
  EXPECT_EQ(station::rig.RigFrequencySet, "14.025.30");
  EXPECT_EQ(station::rig.RigModeSet, "");
}

// Spots whose frequency columns give no frequency of the program's form are ignored:
// the rig is never tuned to a malformed text.
TEST_F(SpotFiles, ASpotWithAMalformedFrequencyTunesNothing) {
  station::devices.CurrentStation = 1;
  std::string list;
  for (const char* kHz : {"        3", "    14025", "   .    5", " 1402 5.0", "  14025.3"})
    list += record(kHz, "JA1XYZ", "CW", "1344Z", "W3LPL");
  folder.write("WIN-ZOL.SPT", list);
  cluster::settings.SpotCount = 5;
  for (std::int32_t n = 1; n <= 4; ++n) {
    spots.SpotPicked = 0;
    station::rig.RigFrequencySet.clear();
    QSYFROMSPOT(n);
    EXPECT_EQ(spots.SpotPicked, 0) << n;
    EXPECT_EQ(station::rig.RigFrequencySet, "") << n;
  }
  QSYFROMSPOT(5);
  EXPECT_EQ(station::rig.RigFrequencySet, "14.025.30");
  for (const auto& [text, form] : std::vector<std::pair<std::string, bool>>{
           {"14.025.30", true}, {"144.300.0", true}, {"7.003.50", true}, {"1823.000.", true},
           {".474.20", true}, {".000.00", false}, {".    30", false}, {"1.402.5.0", false}, {"14.02 .30", false}, {"14.025.35", false}, {"14025.30", false}})
    EXPECT_EQ(spotFrequencyForm(text), form) << text;
}

TEST_F(SpotFiles, AClickedSpotLineOrShowDxLineIsPicked) {
  struct Case {
    std::string row;
    const char* call;
    const char* frequency;
  };
  const std::vector<Case> cases = {
      {dxLine("W3LPL", "14025.0", "ja1xyz", "CW 599").substr(0, 75), "JA1XYZ", "14.025.00"},
      {"  DX de K1TTT:      7003.5  DL1ABC       up 2                           1344Z", "DL1ABC", "7.003.50"},
      {showDxLine("14195.0", "VP8XYZ", "UP 5", "K1TTT").substr(0, 75), "VP8XYZ", "14.195.00"},
      {dxLine("K1TTT", "474.2", "DL2LF", "FT8").substr(0, 75), "DL2LF", ".474.20"},
      {showDxLine("137.5", "DL3LF", "CW", "K1TTT").substr(0, 75), "DL3LF", ".137.50"},
      {"Just some text on the screen", "", ""},
      {"DX de                 garbage", "", ""},
  };
  for (const Case& c : cases) {
    spots.SpotPicked = 0;
    logbook::book.QsoBuffer[logbook::scratchSlot].blank();
    std::string row = c.row;
    QSYFROMSPOTLINE(row);
    const QsoRecord& scratch = logbook::book.QsoBuffer[logbook::scratchSlot];
    EXPECT_EQ(spots.SpotPicked != 0, *c.call != '\0') << c.row;
    EXPECT_EQ(scratch.get(qso::callsign), c.call) << c.row;
    EXPECT_EQ(scratch.get(qso::frequency), c.frequency) << c.row;
  }
}

TEST_F(SpotFiles, TheHitListIsReadUpToFifteenLines) {
  std::string text;
  for (int i = 1; i <= 17; ++i) text += (i == 2 ? std::string() : "H" + std::to_string(i)) + "\r\n";
  folder.write("Win-ZOL.HIT", text);
  readHitList();
  EXPECT_EQ(spots.hitList[1], "H1");
  EXPECT_EQ(spots.hitList[2], "");
  EXPECT_EQ(spots.hitList[15], "H15");
  folder.write("Win-ZOL.HIT", "");
  std::filesystem::remove(folder / "Win-ZOL.HIT");
  readHitList();
  EXPECT_EQ(spots.hitList[1], "");
}

}  // namespace
}  // namespace zol::cluster

// The spot parser on real-world cluster text: what becomes a SpotRecord, what the filters,
// the hit list and the repeat ring decide, and what reaches the spot list.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "cluster/tests/spot_fixture.h"
#include "common/basic.h"
#include "common/qso_record.h"
#include "common/librecords.h"
#include "logbook/state.h"
#include "logscreen/identifystation.h"
#include "shell/state.h"

namespace zol::cluster {
namespace {

using testing::dxLine;
using testing::record;
using testing::showDxLine;

class SpotParser : public testing::SpotTest {};

// Each line parsed alone into a fresh parser: the record made of it, or nothing.
TEST_F(SpotParser, RealWorldLinesBecomeRecords) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;  // the record in the spot list; empty: none
  };
  const std::vector<Case> cases = {
      {"classic", dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"),
       record("14025.0", "JA1XYZ", "CW 599", "1344Z", "W3LPL")},
      {"skimmer spotter", dxLine("ON5KQ-1-#", "7026.5", "OH1ABC", "CW 17 dB 25 WPM CQ"),
       record("7026.5", "OH1ABC", "CW 17 DB 25 WPM CQ", "1344Z", "ON5KQ-1")},
      {"split note", dxLine("K1TTT", "14195.0", "VP8XYZ", "UP 5"),
       record("14195.0", "VP8XYZ", "UP 5", "1344Z", "K1TTT")},
      {"colon pushed into the frequency", dxLine("DL0ABCDEF", "144300.0", "OH2XYZ", "MS", "2100"),
       record("144300.0", "OH2XYZ", "MS", "2100Z", "DL0ABCD")},
      {"lower case node", LCASE(dxLine("G4ABC", "21074.0", "ZS6XYZ", "FT8", "0930")),
       record("21074.0", "ZS6XYZ", "FT8", "0930Z", "G4ABC")},
      {"announcement", "To ALL de K1TTT: contest this weekend, QSY up\r\n", ""},
      {"talk", "K1ABC de VE7CC 14-Dec-2026 1344Z dxspider >\r\n", ""},
      {"garbage", std::string("\x01\x02\xff\xfe DX d3 \x1b[2J\x1b]0;x\x07 \r\n"), ""},
      {"no callsign", dxLine("W3LPL", "14025.0", "", "nothing here"), ""},
      {"frequency in no band", dxLine("W3LPL", "15000.0", "JA1XYZ", "WWV"), ""},
  };
  for (const Case& c : cases) {
    cluster::resetState();
    wireProgram();
    cluster::settings.SpotCount = 0;
    folder.write("WIN-ZOL.SPT", "");
    PARSESPOTS(c.text);
    const std::vector<std::string> list = spotList();
    if (c.expected.empty()) {
      EXPECT_TRUE(list.empty()) << c.what;
      EXPECT_EQ(cluster::settings.SpotCount, 0) << c.what;
    } else {
      ASSERT_EQ(list.size(), 1u) << c.what;
      EXPECT_EQ(list[0], c.expected) << c.what;
      EXPECT_EQ(spots.LastSpotRecord, c.expected) << c.what;
      EXPECT_EQ(spots.LastSpotText, c.expected.substr(0, 59)) << c.what;
      EXPECT_EQ(cluster::settings.SpotCount, 1) << c.what;
    }
  }
}

TEST_F(SpotParser, ControlBytesAndEscapesNeverReachTheRecordOrTheSpotSlot) {
  cluster::settings.ClusterAutoLog = -1;
  // Colour and title sequences are taken out whole (the columns stay where the node meant
  // them); a stray control byte becomes a blank.
  std::string line = dxLine("K1A", "14025.0", "JA1\x07XY", "WIPE SCREEN");
  line.insert(line.find("WIPE") + 4, "\x1b]0;title\x07");
  line.insert(line.find("WIPE"), "\x1b[2J");
  line.insert(8, "\x1b[31m");
  PARSESPOTS(line.substr(0, 12));  // a sequence cut between two pieces
  PARSESPOTS(line.substr(12));
  ASSERT_EQ(spotList().size(), 1u);
  for (const std::string& bytes : {spotList()[0], folder.read("Logs/CLUSTER.LOG").substr(0, 290)})
    for (char c : bytes) EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == 127) << int(c);
  EXPECT_EQ(spotList()[0], record("14025.0", "JA1 XY", "WIPE SCREEN", "1344Z", "K1A"));
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::spotSlot].get(qso::callsign), "JA1 XY");
}

// Spots come in while the operator works a station: its country and record stay.
TEST_F(SpotParser, SpotsLeaveTheIdentificationOfTheScreenQsoAlone) {
  logscreen::IDENTIFYSTATION("OH2AB", 0);
  const std::string country = logbook::found.CurrentCountry;
  const std::string record = logbook::found.PrefixRecordBuffer.get(prefixlib::countryName);
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  EXPECT_EQ(spots.LastSpotRecord.substr(10, 6), "JA1XYZ");
  EXPECT_NE(logbook::found.SpotEntityKey, "");
  EXPECT_EQ(logbook::found.CurrentCountry, country);
  EXPECT_EQ(logbook::found.PrefixRecordBuffer.get(prefixlib::countryName), record);
}

TEST_F(SpotParser, RepeatsWithinTheLastThirtyAreDropped) {
  const std::string line = dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599");
  PARSESPOTS(line);
  PARSESPOTS(line);
  EXPECT_EQ(spotList().size(), 1u);
  // Thirty other spots push it out of the ring: then it counts again.
  for (int i = 0; i < 30; ++i) PARSESPOTS(dxLine("W3LPL", "14025.0", "DL" + std::to_string(i) + "AA", "CW"));
  EXPECT_EQ(spotList().size(), 31u);
  PARSESPOTS(line);
  EXPECT_EQ(spotList().size(), 32u);
  // The same spot from another spotter is the same spot (the spotter stands past the
  // compared columns); another comment makes it new.
  PARSESPOTS(dxLine("K1TTT", "14025.0", "JA1XYZ", "CW 599"));
  EXPECT_EQ(spotList().size(), 32u);
  PARSESPOTS(dxLine("K1TTT", "14025.0", "JA1XYZ", "CW 579"));
  EXPECT_EQ(spotList().size(), 33u);
}

TEST_F(SpotParser, ALineInPiecesWaitsForItsSixtyNinthCharacter) {
  const std::string line = dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599");
  PARSESPOTS("chatter\r\n" + line.substr(0, 30));
  EXPECT_TRUE(spotList().empty());
  PARSESPOTS(line.substr(30, 38));  // 68 characters from "DX de"
  EXPECT_TRUE(spotList().empty());
  PARSESPOTS(line.substr(68, 1));  // the 69th: processed, the time not yet here
  ASSERT_EQ(spotList().size(), 1u);
  EXPECT_EQ(spotList()[0], record("14025.0", "JA1XYZ", "CW 599", "", "W3LPL"));
  PARSESPOTS(line.substr(69) + dxLine("K1TTT", "7003.5", "DL1ABC", "CW"));
  EXPECT_EQ(spotList().size(), 2u);
}

TEST_F(SpotParser, ChatterIsDroppedPast256CharactersAndLongLinesDoNotBlockTheNext) {
  PARSESPOTS(std::string(200, 'x'));
  EXPECT_EQ(spots.lineBuffer.size(), 200u);
  PARSESPOTS(std::string(100, 'y'));
  EXPECT_EQ(spots.lineBuffer, "");
  // An over-long spot line: its first 60 columns make the record, the rest is chatter.
  const std::string longLine = "DX de W3LPL:     14025.0  JA1XYZ       " + std::string(200, 'C') + " 1344Z\r\n";
  PARSESPOTS(longLine + dxLine("K1TTT", "7003.5", "DL1ABC", "CW"));
  const std::vector<std::string> list = spotList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].substr(10, 12), "JA1XYZ      ");
  EXPECT_EQ(list[1], record("7003.5", "DL1ABC", "CW", "1344Z", "K1TTT"));
}

// A line that ends early (a CR after column 50) takes its own spotter, and the line after
// it is not eaten.
TEST_F(SpotParser, ACutLineTakesItsOwnSpotterAndSparesTheNext) {
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  const std::string next = dxLine("K1TTT", "7003.5", "OH1ABC", "CW");
  PARSESPOTS("DX de K2XX:      14025.0  DL1ABC       CW            \r\n" + next.substr(0, 7));
  PARSESPOTS(next.substr(7));
  ASSERT_EQ(spotList().size(), 3u);
  EXPECT_EQ(spotList()[1], record("14025.0", "DL1ABC", "CW", "", "K2XX"));
  EXPECT_EQ(spotList()[2], record("7003.5", "OH1ABC", "CW", "1344Z", "K1TTT"));
}

TEST_F(SpotParser, ALeftAlignedFrequencyStaysInsideTheLine) {
  PARSESPOTS("DX de W3LPL:   7.0  JA1XYZ       CW 599                         1344Z\r\n");
  PARSESPOTS("DX de W3LPL:   7025.0   JA1ABC       CW 599                       1344Z\r\n");
  for (const std::string& r : spotList()) EXPECT_EQ(r[7], '.') << r;
}

TEST_F(SpotParser, ShowDxRepliesCountOnlyWhenAskedForAndNeverAsRepeats) {
  const std::string reply = "sh/dx\r\n" + showDxLine("14025.0", "JA1XYZ", "CW", "W3LPL") +
                            showDxLine("7003.5", "DL1ABC", "up 2", "K1TTT");
  cluster::settings.UseShowDx = 0;
  PARSESPOTS(reply);
  EXPECT_TRUE(spotList().empty());
  spots.lineBuffer.clear();

  cluster::settings.UseShowDx = -1;
  PARSESPOTS(reply);
  PARSESPOTS(reply);
  const std::vector<std::string> list = spotList();
  ASSERT_EQ(list.size(), 4u);
  const std::string line = showDxLine("14025.0", "JA1XYZ", "CW", "W3LPL");
  EXPECT_EQ(list[0], "  14025.0" + PADRIGHT(UCASE(line.substr(9, 50)), 52) + "SHOW/DX");
  EXPECT_EQ(list[0].substr(10, 12), "JA1XYZ      ");
  EXPECT_EQ(list[1].substr(0, 22), "   7003.5 DL1ABC      ");
  EXPECT_EQ(list[2], list[0]);
}

// Blank and short lines before a reply line (a node's empty line, an echoed command) put
// more than one line end within the 80 characters before its ">": the line still starts
// after the last of them.
TEST_F(SpotParser, AShowDxLineAfterShortLinesStartsAfterTheLastLineEnd) {
  cluster::settings.UseShowDx = -1;
  PARSESPOTS("sh/dx\r\n\r\n" + showDxLine("14025.0", "JA1XYZ", "CW", "W3LPL") + "\r\nx\r\n" +
             showDxLine("7003.5", "DL1ABC", "up 2", "K1TTT"));
  const std::vector<std::string> list = spotList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].substr(0, 22), "  14025.0 JA1XYZ      ");
  EXPECT_EQ(list[1].substr(0, 22), "   7003.5 DL1ABC      ");
  EXPECT_EQ(list[1].substr(61), "SHOW/DX");
}

// A node ends each reply with its prompt line, whose ">" stands too early in the line for a
// reply line: the next reply, asked for before any spot came, is still taken.
TEST_F(SpotParser, ThePromptAfterAShowDxReplyDoesNotHideTheNextReply) {
  cluster::settings.UseShowDx = -1;
  const std::string prompt = "W1AW de GB7DJK 17-Dec-2026 1300Z dxspider >\r\n";
  PARSESPOTS("sh/dx\r\n" + showDxLine("14025.0", "JA1XYZ", "CW", "W3LPL") + prompt);
  std::string reply;
  for (const char* call : {"DL1ABC", "DL2ABC", "DL3ABC", "DL4ABC"}) reply += showDxLine("7003.5", call, "up 2", "K1TTT");
  PARSESPOTS(reply + prompt);
  const std::vector<std::string> list = spotList();
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[4].substr(0, 22), "   7003.5 DL4ABC      ");
}

TEST_F(SpotParser, WwvBulletinsBecomeTheTopLine) {
  PARSESPOTS("WWV de VE7CC <18>:   SFI=150, A=5, K=1, No Storms -> No Storms\x07\r\n");
  EXPECT_EQ(spots.WwvLine, std::string("WWV DE VE7CC <18>:   SFI=150, A=5, K=1, NO STORMS -> NO STORMS") + '\0');
  EXPECT_EQ(spots.WwvPending, -1);
}

TEST_F(SpotParser, BandFiltersDropTheSpotButNotItsStore) {
  cluster::settings.FilterDigital = "11110111111";  // 20 m CW and digital off
  cluster::settings.ClusterAutoLog = -1;
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  EXPECT_TRUE(spotList().empty());
  EXPECT_EQ(tones->heard(), "");
  const QsoRecord& slot = logbook::book.QsoBuffer[logbook::spotSlot];
  EXPECT_EQ(slot.get(qso::callsign), "JA1XYZ");
  EXPECT_EQ(folder.read("Logs/CLUSTER.LOG").size(), QsoRecord::SIZE);

  // Phone on 20 m is still on; above 2 m counts as band 11.
  PARSESPOTS(dxLine("W3LPL", "14195.0", "VP8XYZ", "UP 5"));
  EXPECT_EQ(spotList().size(), 1u);
  cluster::settings.FilterDigital = "11111111110";
  PARSESPOTS(dxLine("W3LPL", "432100.0", "OH2XYZ", "EME"));
  EXPECT_EQ(spotList().size(), 1u);
}

TEST_F(SpotParser, TheHitListAcceptsWhateverTheFiltersSayAndSoundsTheKlaxon) {
  cluster::settings.FilterDigital = std::string(11, '0');
  cluster::settings.FilterPhone = std::string(11, '0');
  folder.write("Win-ZOL.HIT", "\r\nvp8\r\n");
  readHitList();
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  EXPECT_TRUE(spotList().empty());
  PARSESPOTS(dxLine("W3LPL", "14195.0", "VP8XYZ", "UP 5"));
  ASSERT_EQ(spotList().size(), 1u);
  EXPECT_EQ(tones->heard(), "KLAXON");
  EXPECT_EQ(spots.LastSpotAlarm, -1);
  EXPECT_EQ(spots.LastSpotEntity, entityOf("VP8XYZ"));
}

// Every accepted spot sounds the alarm, when both the cluster's and the program's sounds
// are on; a spot the filters drop sounds nothing.
TEST_F(SpotParser, AnAcceptedSpotSoundsTheAlarmWhenBothSoundSettingsAreOn) {
  const struct {
    int cluster, general;
    const char* heard;
  } cases[] = {{-1, -1, "ALARM"}, {0, -1, ""}, {-1, 0, ""}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    cluster::settings.ClusterSounds = c.cluster;
    shell::settings.SoundsOn = c.general;
    PARSESPOTS(dxLine("W3LPL", "14025.0", "JA" + std::to_string(++n) + "XYZ", "CW 599"));
    EXPECT_EQ(tones->heard(), c.heard);
  }
  EXPECT_EQ(spotList().size(), 3u);
}

TEST_F(SpotParser, NewDxOnlyAcceptsEntitiesNotYetWorkedOnTheBandAndMode) {
  const std::string ja = entityOf("JA1XYZ"), dl = entityOf("DL1ABC"), vk = entityOf("VK2ABC");
  ASSERT_FALSE(ja.empty());
  ASSERT_FALSE(dl.empty());
  // JA confirmed ("C") on 20 m CW, DL worked on 40 m CW only; no record for VK.
  writeAwards({ja, dl}, {{ja, MODE_CW, 5, 'C', ' '}, {dl, MODE_CW, 3, ' ', ' '}});
  cluster::settings.NewDxOnly = -1;
  cluster::settings.ClusterSounds = -1;
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));  // confirmed: dropped
  EXPECT_TRUE(spotList().empty());
  PARSESPOTS(dxLine("W3LPL", "14025.0", "DL1ABC", "CW"));  // blank slot on 20 m: needed
  ASSERT_EQ(spotList().size(), 1u);
  EXPECT_EQ(tones->heard(), "KLAXON");
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  // An entity without a record counts as not worked, whatever the spot before it left.
  PARSESPOTS(dxLine("W3LPL", "14026.0", "VK2ABC", "CW"));
  EXPECT_EQ(spotList().size(), 2u);
  EXPECT_EQ(spots.awardRecordNumber, 0);
  // A check mark confirms as the QSL letters do.
  writeAwards({ja, dl}, {{dl, MODE_CW, 5, ' ', 'Y'}});
  PARSESPOTS(dxLine("K1TTT", "14030.0", "DL1ABC", "CW"));
  EXPECT_EQ(spotList().size(), 2u);
}

TEST_F(SpotParser, ADroppedSpotLeavesTheLastSpotAsItWas) {
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  const std::string entity = logbook::found.SpotEntityKey;
  cluster::settings.MyContinentOnly = -1;
  shell::settings.OwnContinent = "EU ";
  PARSESPOTS(dxLine("VE7CC", "14030.0", "VK2ABC", "CW"));  // spotter in NA: dropped
  EXPECT_EQ(spots.spotter, "W3LPL");
  EXPECT_EQ(logbook::found.SpotEntityKey, entity);
  EXPECT_EQ(spots.LastSpotRecord.substr(10, 6), "JA1XYZ");
  EXPECT_EQ(spotList().size(), 1u);
  PARSESPOTS(dxLine("DL1ABC", "14030.0", "VK2ABC", "CW"));  // spotter in EU: accepted
  EXPECT_EQ(spotList().size(), 2u);
}

TEST_F(SpotParser, TheSpotCountGoesPast32767) {
  cluster::settings.SpotCount = 32767;
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  EXPECT_EQ(cluster::settings.SpotCount, 32768);
  flushSpotList();
  EXPECT_EQ(folder.read("WIN-ZOL.SPT").size(), 32768u * SpotRecord::SIZE);
}

// A busy node sends many pieces a second: the spots they bring are gathered and written
// together, once they have waited a moment (at the next piece or the tick's call), and at
// once when the list is to be read.
TEST_F(SpotParser, GatheredSpotsReachTheListOnceTheyHaveWaitedOrWhenItIsRead) {
  const auto listSize = [this] { return folder.read("WIN-ZOL.SPT").size(); };
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  PARSESPOTS(dxLine("K1TTT", "14195.0", "VP8XYZ", "UP 5"));
  ASSERT_EQ(cluster::settings.SpotCount, 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  flushSpotListWhenDue();  // the tick's call
  EXPECT_EQ(listSize(), 2 * SpotRecord::SIZE);
  PARSESPOTS(dxLine("W3LPL", "7003.5", "ZL2ABC", "CW"));
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  PARSESPOTS("");  // the next piece, even an empty one
  EXPECT_EQ(listSize(), 3 * SpotRecord::SIZE);
  PARSESPOTS(dxLine("W3LPL", "21074.0", "VK2XYZ", "FT8"));
  flushSpotList();  // the list is to be read
  ASSERT_EQ(listSize(), 4 * SpotRecord::SIZE);
  EXPECT_EQ(spotList()[3].substr(10, 12), "VK2XYZ      ");
}

TEST_F(SpotParser, FilterActiveByTheBandStringsAndNewDxOnlyNotByTheContinent) {
  EXPECT_EQ(CLUSTERFILTERACTIVE(), 0);
  cluster::settings.MyContinentOnly = -1;
  EXPECT_EQ(CLUSTERFILTERACTIVE(), 0);
  cluster::settings.FilterPhone = "11111111101";
  EXPECT_NE(CLUSTERFILTERACTIVE(), 0);
  cluster::settings.FilterPhone = std::string(11, '1');
  cluster::settings.NewDxOnly = -1;
  EXPECT_NE(CLUSTERFILTERACTIVE(), 0);
}

}  // namespace
}  // namespace zol::cluster

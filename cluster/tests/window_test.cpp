// The operator's spot screens on the headless console: the cluster window lists the spot
// list and tunes the rig to the spot picked; the spot box sends what it shows; the filter
// walk writes its strings; the telnet site list is made, added to and closed up.
#include <gtest/gtest.h>

#include <string>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "cluster/tests/spot_fixture.h"
#include "common/basic.h"
#include "common/ini.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "logscreen/identifystation.h"
#include "platform/console/headless.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::cluster {
namespace {

using testing::dxLine;

class SpotScreens : public testing::SpotTest {};

TEST_F(SpotScreens, TheWindowListsTheSpotsAndEnterTunesToTheHighlightedOne) {
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599") + dxLine("K1TTT", "7003.5", "DL1ABC", "UP 2"));
  ASSERT_EQ(cluster::settings.SpotCount, 2);
  std::string listed;
  script->then([&] { listed = shown(); }).key("Up").key("Enter");
  std::string frequency = "14.200.00", call = "";
  CLUSTERWINDOW(frequency, call);
  EXPECT_NE(listed.find("2 Total"), std::string::npos) << listed;
  EXPECT_NE(listed.find("  14025.0 JA1XYZ"), std::string::npos) << listed;
  EXPECT_NE(listed.find("THIS DX SPOT: DL1ABC"), std::string::npos) << listed;  // the newest first
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  EXPECT_EQ(spots.SpotPicked, -1);
  EXPECT_EQ(station::rig.RigFrequencySet, "14.025.00");
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::scratchSlot].get(qso::callsign), "JA1XYZ");
  // F4 empties the list; Esc leaves.
  prompts.answer(true);
  script->key("F4").key("Esc");
  CLUSTERWINDOW(frequency, call);
  EXPECT_EQ(cluster::settings.SpotCount, 0);
  EXPECT_FALSE(folder.exists("WIN-ZOL.SPT"));
}

// A spot's callsign shows as worked before only when that very callsign is in the
// logbook: a spot of K1A is not worked by a QSO with K1ABC. The worked colour stays on
// the callsign when its spot is the highlighted one.
TEST_F(SpotScreens, OnlyTheWholeCallsignCountsAsWorkedBefore) {
  logbook::book.CallIndex.assign(2, logbook::CallIndexEntry());
  logbook::book.CallIndex[1].setCallsign("K1ABC");
  logbook::book.QsoCount = 1;
  PARSESPOTS(dxLine("W3LPL", "14025.0", "K1ABC", "CW") + dxLine("K1TTT", "14030.0", "K1A", "CW") +
             dxLine("W3LPL", "7003.5", "W9XYZ", "UP 2"));
  struct Look {
    int whole = 0, shorter = 0, rowStart = 0;
  } away, on;
  std::string listed, wholeText, shorterText;
  const auto look = [&](Look& l) {
    l.whole = console::current().cell(4, 15).attr;
    l.shorter = console::current().cell(5, 15).attr;
    l.rowStart = console::current().cell(4, 5).attr;
  };
  script->then([&] {
    listed = shown();
    wholeText = text(4, 15, 5);  // the oldest, first
    shorterText = text(5, 15, 4);
    look(away);
  });
  script->key("Up").key("Up").then([&] { look(on); });  // the highlight on K1ABC's spot
  script->key("Esc");
  std::string frequency = "14.200.00", call = "";
  CLUSTERWINDOW(frequency, call);
  ASSERT_EQ(wholeText, "K1ABC") << listed;
  ASSERT_EQ(shorterText, "K1A ") << listed;
  EXPECT_EQ(away.whole, shell::colours.noticeColor);
  EXPECT_NE(away.shorter, shell::colours.noticeColor);
  EXPECT_EQ(on.rowStart, shell::colours.highlightColor);
  EXPECT_EQ(on.whole, shell::colours.noticeColor);
}

// The mouse works the list as the keys do: a click selects a spot, a second click on it
// tunes to it.
TEST_F(SpotScreens, AClickSelectsASpotAndASecondClickWorksIt) {
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599") + dxLine("K1TTT", "7003.5", "DL1ABC", "UP 2"));
  std::string selected;
  script->click(4, 20).pause(50).then([&] { selected = shown(); }).click(4, 20);
  std::string frequency = "14.200.00", call = "";
  CLUSTERWINDOW(frequency, call);
  EXPECT_NE(selected.find("THIS DX SPOT: JA1XYZ"), std::string::npos) << selected;
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  EXPECT_EQ(spots.SpotPicked, -1);
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::scratchSlot].get(qso::callsign), "JA1XYZ");
  EXPECT_EQ(station::rig.RigFrequencySet, "14.025.00");
}

TEST_F(SpotScreens, TheSpotBoxSendsTheCommandItShows) {
  cluster::settings.DxTelnetStatus = -1;
  prompts.answer(true);
  shell::loop.tickHoldOff = 0;
  std::int32_t holdOffInBox = 0;
  script->then([&] { holdOffInBox = shell::loop.tickHoldOff; });
  script->keys("up 2\r");  // the comment; callsign and frequency came in
  std::string frequency = "7.003.50", call = "DL1ABC";
  SENDDXSPOT(frequency, call);
  EXPECT_GT(holdOffInBox, 1000);  // the tick held off while the box is open
  EXPECT_EQ(shell::loop.tickHoldOff, 0);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0], "Send Spot:\\nDX 7003.5 DL1ABC up 2");
  EXPECT_EQ(folder.read("OUTGOING.TXT"), "DX 7003.5 DL1ABC up 2\r\n");
  EXPECT_EQ(shell::loop.terminalHold, 0);
  EXPECT_EQ(shell::loop.tickBusy, 0);
}

// Each field of the spot box takes as many characters as its place holds, also after a
// shorter callsign or frequency came in.
TEST_F(SpotScreens, TheSpotBoxFieldsHoldTheirWholeWidth) {
  cluster::settings.DxTelnetStatus = -1;
  prompts.answer(true);
  script->key("Up").key("Up");  // from the comment back to the callsign
  script->keys("VP8ABCDEFGH\r").keys("144300.00\r").keys("tnx\r");
  std::string frequency = "7.003.50", call = "VK2XX";
  SENDDXSPOT(frequency, call);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0], "Send Spot:\\nDX 144300.00 VP8ABCDEFGH tnx");
}

// Spots that come while the window is open are listed at once; F12 turns the beam to
// the highlighted spot's entity, not to the QSO on the logging screen.
TEST_F(SpotScreens, TheWindowListsNewSpotsAndTurnsTheBeamToTheHighlightedEntity) {
  shell::settings.MyLatitude = "41.7";
  shell::settings.MyLongitude = "-72.7";
  station::rig.RotatorOn = -1;
  station::devices.RotorDevice = 4;
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  // The heading to Japan, as the logging screen's identification gives it.
  logscreen::IDENTIFYSTATION("JA1XYZ", 0);
  const std::int16_t toJapan = logbook::found.HeadingDegrees;
  logbook::found.HeadingDegrees = 45;  // the QSO on the logging screen
  std::string listed, rotator;
  script->then([&] { PARSESPOTS(dxLine("K1TTT", "7003.5", "VK2XYZ", "UP 2")); });
  script->pause(50).then([&] { listed = shown(); });
  script->key("Up").key("F12").then([&] { rotator = shown(); }).key("Esc");
  std::string frequency = "14.200.00", call = "";
  CLUSTERWINDOW(frequency, call);
  EXPECT_NE(listed.find("2 Total"), std::string::npos) << listed;
  EXPECT_NE(listed.find("VK2XYZ"), std::string::npos) << listed;
  EXPECT_NE(toJapan, 45);
  EXPECT_NE(rotator.find("Drive Rotator to " + std::to_string(toJapan)), std::string::npos) << toJapan << rotator;
}

// PgUp shows the page before, says that the list is scrolled and pauses a moment; Esc
// first brings the newest page back, a second Esc leaves.
TEST_F(SpotScreens, PgUpScrollsBackAndEscBringsTheNewestPageBack) {
  std::string lines;
  for (int i = 1; i <= 20; ++i) lines += dxLine("W3LPL", std::to_string(14000 + i) + ".0", "K" + std::to_string(i) + "AA", "CW");
  PARSESPOTS(lines);
  ASSERT_EQ(cluster::settings.SpotCount, 20);
  std::string scrolled, scrolledBar, back;
  std::int64_t keyAt = 0, drawnAt = 0;
  script->then([&] { keyAt = console::current().nowMs(); }).key("PgUp");
  script->then([&] {
    drawnAt = console::current().nowMs();
    scrolled = shown();
    scrolledBar = text(20, 4, 46);
  });
  script->key("Esc").then([&] { back = shown(); }).key("Esc");
  std::string frequency = "14.200.00", call = "";
  CLUSTERWINDOW(frequency, call);
  EXPECT_NE(scrolled.find("Viewing 1 to 5"), std::string::npos) << scrolled;
  EXPECT_EQ(scrolledBar, " <PgUp> <PgDn> Scrolling... hit <Esc> to end. ");
  EXPECT_GE(drawnAt - keyAt, 50);
  EXPECT_NE(back.find("Viewing 6 to 20"), std::string::npos) << back;
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
}

// Spots that come while a command of the window has the screen (the spot box, the
// filter screen) are listed when the window is drawn again.
TEST_F(SpotScreens, SpotsThatCameDuringACommandAreListedAfterIt) {
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  std::string listed;
  script->key("F1").then([&] { PARSESPOTS(dxLine("K1TTT", "7003.5", "VK2XYZ", "UP 2")); }).key("Esc");
  script->then([&] { listed = shown(); }).key("Esc");
  std::string frequency = "14.200.00", call = "";
  CLUSTERWINDOW(frequency, call);
  EXPECT_NE(listed.find("2 Total"), std::string::npos) << listed;
  EXPECT_NE(listed.find("Viewing 1 to 2"), std::string::npos) << listed;
  EXPECT_NE(listed.find("THIS DX SPOT: VK2XYZ"), std::string::npos) << listed;
}

// The local time beside the distance and heading is the highlighted spot's entity's, not
// that of the station on the logging screen.
TEST_F(SpotScreens, TheWindowShowsTheLocalTimeOfTheHighlightedEntity) {
  shell::settings.MyLatitude = "41.7";
  shell::settings.MyLongitude = "-72.7";
  shell::settings.ProgramUtc = DATETOSERIAL("20261214") + TIMETOSERIAL("134530");  // as the window's clock reads
  logscreen::IDENTIFYSTATION("JA1XYZ", 0);
  logbook::DISTANCEHEADING(35.0F, 139.0F);
  const std::string inJapan = text(22, 52, 27);
  logscreen::IDENTIFYSTATION("G4ABC", 0);  // the QSO on the logging screen
  logbook::DISTANCEHEADING(52.0F, 0.0F);
  const std::string inEngland = text(22, 52, 27);
  ASSERT_NE(inJapan, inEngland);
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  std::string listed;
  script->then([&] { listed = text(22, 52, 27); }).key("Esc");
  std::string frequency = "14.200.00", call = "";
  CLUSTERWINDOW(frequency, call);
  EXPECT_EQ(listed, inJapan);
}

// The distance and heading of the highlighted spot stand below the list whatever the
// award view; nothing of them, nor a contest's country line, lands in the list's box.
TEST_F(SpotScreens, TheHeadingOfTheHighlightedSpotStandsBelowTheList) {
  shell::settings.MyLatitude = "41.7";
  shell::settings.MyLongitude = "-72.7";
  PARSESPOTS(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
  struct Case { std::int16_t view; bool contest; };
  for (const Case c : {Case{4, false}, Case{5, false}, Case{1, true}}) {
    SCOPED_TRACE(std::to_string(c.view) + (c.contest ? " contest" : ""));
    shell::settings.AwardView = c.view;
    shell::loop.contestMode = c.contest ? -1 : 0;
    logbook::found.CurrentCountry = "United States";  // the station on the logging screen
    std::string listRow, heading;
    script->then([&] {
      listRow = text(11, 4, 73);
      heading = text(24, 52, 14);
    }).key("Esc");
    std::string frequency = "14.200.00", call = "";
    CLUSTERWINDOW(frequency, call);
    EXPECT_EQ(listRow, "\xB3" + std::string(71, ' ') + "\xB3");
    EXPECT_EQ(heading, "Beam Heading =");
  }
}

TEST_F(SpotScreens, TheFilterWalkWritesItsStrings) {
  // Yes for 40 m digital, No for the rest of the digital column, Esc in the phone column.
  for (int n = 1; n <= 11; ++n) prompts.answer(n == 3);
  prompts.answers.push_back(Answer::Cancel);
  script->key("F2").key("Esc");
  CLUSTERFILTERS();
  EXPECT_EQ(cluster::settings.FilterDigital, "11011111111");
  EXPECT_EQ(GETINI(shell::settings.SettingsPath, "Cluster", "Filter Digital", ""), "11011111111");
  EXPECT_EQ(prompts.questions[2], "IGNORE Spots on 40 meter Digital");
  EXPECT_EQ(CLUSTERFILTERACTIVE(), -1);
}

// Each hit list entry is a callsign field; Esc in one ends the editing and writes the list: the keys
// after it are the filter screen's again.
TEST_F(SpotScreens, TheHitListTakesCallsignsAndEscEndsItsEditing) {
  // An entry takes a callsign longer than the one it held, up to a callsign's width.
  spots.hitList[1] = "VP8";
  script->key("F1").keys("kp4llz\r").keys("zl1af6789012").key("Esc").key("F3").key("Esc");
  CLUSTERFILTERS();
  EXPECT_EQ(folder.read("Win-ZOL.HIT").substr(0, 22), "KP4LLZ\r\nZL1AF6789012\r\n");
  EXPECT_EQ(spots.hitList[2], "ZL1AF6789012");
  EXPECT_EQ(GETINI(shell::settings.SettingsPath, "Cluster", "NewDXonly", ""), "ON");
}

TEST_F(SpotScreens, TheSiteListIsMadeAddedToAndClosedUp) {
  const std::string ini = shell::settings.SettingsPath;
  cluster::settings.TelnetOn = -1;
  prompts.choices.push_back(3);  // "[NEW TELNET SITE]"
  prompts.type("localhost:7300");
  std::string site;
  PICKTELNETSITE(site);
  EXPECT_EQ(site, "localhost:7300");
  EXPECT_EQ(GETINI(ini, "INTERNET TELNET", "site00", ""), "[REMOVE A SITE FROM LIST]");
  EXPECT_EQ(GETINI(ini, "INTERNET TELNET", "site01", ""), "[NONE]");
  EXPECT_NE(GETINI(ini, "INTERNET TELNET", "site11", ""), "");
  EXPECT_EQ(GETINI(ini, "INTERNET TELNET", "site12", ""), "localhost:7300");
  // Removing site05 moves the ones after it up and empties the last.
  const std::string six = GETINI(ini, "INTERNET TELNET", "site06", "");
  prompts.choices.push_back(1);  // "[REMOVE A SITE FROM LIST]"
  prompts.choices.push_back(3);  // the third site: site05
  PICKTELNETSITE(site);
  EXPECT_EQ(shell::loop.cancelFlag, -1);
  EXPECT_EQ(GETINI(ini, "INTERNET TELNET", "site05", ""), six);
  EXPECT_EQ(GETINI(ini, "INTERNET TELNET", "site11", ""), "localhost:7300");
  EXPECT_EQ(GETINI(ini, "INTERNET TELNET", "site12", ""), "");
  // "[NONE]" switches the client off.
  prompts.choices.push_back(2);
  PICKTELNETSITE(site);
  EXPECT_EQ(cluster::settings.TelnetOn, 0);
}

}  // namespace
}  // namespace zol::cluster

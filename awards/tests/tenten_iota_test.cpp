// Ten-Ten with its VP numbers, and IOTA with its island library.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "awards/menus.h"
#include "awards/qsl.h"
#include "awards/screen_kit.h"
#include "awards/tests/award_fixture.h"
#include "common/basic.h"
#include "common/shellsound.h"
#include "common/files.h"
#include "common/librecords.h"
#include "common/screen.h"
#include "platform/console/headless.h"
#include "platform/files/files.h"
#include "testsupport/temp_folder.h"

namespace zol::awards::testing {
namespace {

// A QSO with a Ten-Ten number and a VP number in INFO.
Q TQ(const Q& q, const std::string& number, const std::string& vp = "") {
  return q.with(qso::tenTen, number).with(qso::infoField, vp);
}
// A QSO with an IOTA reference and a comment in INFO.
Q IQ(const Q& q, const std::string& iota, const std::string& info = "") {
  return q.with(qso::iota, iota).with(qso::infoField, info);
}

// A Ten-Ten record as the file holds it.
std::string tenRecord(const std::string& number, const std::string& call, const std::string& vp = "") {
  TenTenRecord r;
  r.set(tenten::tenTenNumber, number);
  r.set(tenten::callsign, call);
  r.set(tenten::vpNumber, vp);
  return r.write();
}

std::string island(const std::string& ref, const std::string& prefix, const std::string& name) {
  IotaLibRecord r;
  r.set(iotalib::iotaKey, IotaLibRecord::keyOf(ref));
  r.set(iotalib::callPrefix, prefix);
  r.set(iotalib::islandName, name);
  return r.write();
}

class TenTenIota : public AwardTest {
 protected:
  std::vector<TenTenRecord> tens(const std::string& ext = ".TEN") const { return readRecords<TenTenRecord>(awardPath(ext)); }
  std::vector<IotaAwardRecord> islands() const { return readRecords<IotaAwardRecord>(awardPath(".IOT")); }
  std::string callOfIsland(const std::string& ref) const {
    for (const auto& i : islands())
      if (i.get(iota::iotaKey) == IotaLibRecord::keyOf(ref)) return i.get(iota::callsign);
    return "?";
  }
  // The updates after a save, for a QSO on the screen (frequencies outside the amateur
  // bands, which a save refuses, included).
  void saveAndUpdate(const Q& q) {
    screen() = q.record();
    TENTENQSOUPDATE(logbook::screenQso());
    IOTAQSOUPDATE(logbook::screenQso());
  }
};

TEST_F(TenTenIota, TenTenUpdatesWindowAndVpOverride) {
  folder.write("Logs/TEN.TRK", "TRACK\r\nVP NUMBER\r\n");
  writeLog("TEN", std::vector<Q>{});
  open("TEN");
  saveAndUpdate(TQ({"K1AA", "20240101", "28.400", "SSB", "", "Y", "Y"}, "500", "12"));
  saveAndUpdate(TQ({"K1BB", "20240101", "27.89", "SSB"}, "400"));  // below the band
  saveAndUpdate(TQ({"K1CC", "20240101", "30.01", "SSB"}, "0123"));
  saveAndUpdate(TQ({"K1DD", "20240101", "27.9", "SSB"}, "123"));  // the same number as 0123: kept
  auto t = tens();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].get(tenten::tenTenNumber), "0123");
  EXPECT_EQ(t[0].get(tenten::callsign), "K1CC");
  EXPECT_EQ(t[1].get(tenten::vpNumber), "12");
  EXPECT_EQ(t[1].letter(), 'X');
  // A worse status with another VP number still takes the record.
  saveAndUpdate(TQ({"K1EE", "20240102", "28.500", "SSB"}, "500", "77"));
  EXPECT_EQ(tens()[1].get(tenten::callsign), "K1EE");
  EXPECT_EQ(tens()[1].get(tenten::vpNumber), "77");
  // A number lower than all: record 1, the others move up.
  saveAndUpdate(TQ({"K1FF", "20240103", "28.500", "SSB"}, "5"));
  EXPECT_EQ(tens()[0].get(tenten::tenTenNumber), "5");
  EXPECT_EQ(tens().size(), 3u);
}

TEST_F(TenTenIota, ADamagedTenTenFileIsRebuiltAndTheVpCopySorted) {
  writeLog("DMG", std::vector<Q>{});
  open("DMG");
  writeFile(awardPath(".TEN"),
            tenRecord("900", "K9AA") + tenRecord("100", "K1AA") + tenRecord("300", "") + tenRecord("700", "K7AA", "12") + tenRecord("800", "K8AA", "5") +
                tenRecord("50", "K5AA", "1000"));
  const std::string damaged = readFile(awardPath(".TEN"));
  TENTENLOAD();
  // The file as it was is in the trash and in the backup copy.
  EXPECT_EQ(readFile(home() + "xdg/Trash/files/DMG.TEN"), damaged);
  EXPECT_EQ(readFile(awardPath(".T_N")), damaged);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find("was damaged: 1 record held no callsign and was left out."), std::string::npos)
      << prompts.messages[0];
  const auto t = tens();
  ASSERT_EQ(t.size(), 5u);
  const char* order[] = {"50", "100", "700", "800", "900"};
  for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].get(tenten::tenTenNumber), order[i]);
  EXPECT_EQ(tenTenCount(), 5);
  // The VP sort: VP 5, 12, 1000, then the others by number.
  tenTenVpSort() = -1;
  indexes.tenTenReload = true;
  TENTENVPSORT();
  const auto vp = tens(".TVP");
  ASSERT_EQ(vp.size(), 5u);
  const char* vpOrder[] = {"K8AA", "K7AA", "K5AA", "K1AA", "K9AA"};
  for (std::size_t i = 0; i < vp.size(); ++i) EXPECT_EQ(vp[i].get(tenten::callsign), vpOrder[i]);
  // The option answered No: the copy in number order.
  prompts.answer(false);
  ASSERT_TRUE(TENTENVPOPTION());
  TENTENVPSORT();
  EXPECT_EQ(tens(".TVP")[0].get(tenten::callsign), "K5AA");
  // Without a trash to take it (told), the file is rebuilt all the same.
  folder.write("nodata", "");
  writeFile(awardPath(".TEN"), tenRecord("900", "K9AA") + tenRecord("100", "K1AA"));
  tenTenCount() = 0;
  {
    const zol::testing::ScopedEnv data("XDG_DATA_HOME", home() + "nodata");
    TENTENLOAD();
  }
  EXPECT_EQ(prompts.errors.size(), 1u);
  ASSERT_EQ(tens().size(), 2u);
  EXPECT_EQ(tens()[0].get(tenten::callsign), "K1AA");
  EXPECT_EQ(TENTENFIND("900"), 2);
  // Nor is the old file left beside it under a second name.
  for (const auto& entry : std::filesystem::directory_iterator(home() + "Awards"))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// The load reads the file under its bar and stops at the first damage; the rebuild then
// sorts under the bar of the numbers read, which ends without a caption. The VP sort turns
// its busy sign.
TEST_F(TenTenIota, TheLoadAndTheSortsShowTheirProgress) {
  writeLog("BARS", std::vector<Q>{});
  open("BARS");
  // The caption in the top border of the bar's box, each as it was first presented.
  std::vector<std::string> captions;
  script->onPresent([&](const console::Page& page) {
    if (page.at(15, 14).ch != 218) return;  // no bar
    std::string caption;
    for (int c = 15; c <= 66; ++c)
      if (page.at(15, c).ch < 128) caption += static_cast<char>(page.at(15, c).ch);
    caption = TRIM(caption);
    if (captions.empty() || captions.back() != caption) captions.push_back(caption);
  });
  struct Case {
    std::string file;
    std::vector<std::string> captions;
  };
  const Case cases[] = {
      {"", {}},
      {tenRecord("100", "K1AA") + tenRecord("200", "K2AA"), {"Reading 10-10...", "10-10 OK"}},
      {tenRecord("300", "K3AA") + tenRecord("100", "K1AA") + tenRecord("200", "K2AA"),
       {"Reading 10-10...", "Rebuilding...", "10-10 OK", "Reading 10-10 Numbers...", ""}},
      {tenRecord("100", "K1AA") + tenRecord("200", ""), {"Reading 10-10...", "Rebuilding...", "10-10 OK", "Reading 10-10 Numbers...", ""}},
  };
  for (const Case& c : cases) {
    writeFile(awardPath(".TEN"), c.file);
    tenTenCount() = 0;
    captions.clear();
    TENTENLOAD();
    EXPECT_EQ(captions, c.captions) << ::testing::PrintToString(captions);
  }
  EXPECT_EQ(TENTENFIND("100"), 1);
  script->onPresent({});
  writeFile(awardPath(".TEN"), tenRecord("100", "K1AA") + tenRecord("200", "K2AA") + tenRecord("300", "K3AA"));
  blankScreen(7);
  tenTenVpSort() = -1;
  indexes.tenTenReload = true;
  TENTENVPSORT();
  EXPECT_NE(std::string("|/-\\").find(text(22, 40, 1)), std::string::npos) << shown();
}

// The Ten-Ten and IOTA menus lie on a screen in the highlight colour, with the item under
// the cursor in the highlight colour and the others in the main colour; their views have
// the heading and the key line in the highlight colour, the lines in the main colour.
TEST_F(TenTenIota, MenusAndViewsUseTheHighlightColour) {
  writeLog("COLR", std::vector<Q>{});
  open("COLR");
  const int main = shell::colours.mainColor, high = shell::colours.highlightColor;
  ASSERT_NE(main, high);
  for (void (*menu)() : {TENTENMENU, IOTAMENU}) {
    script->then([&] {
      expectColour(26, 2, high, "screen under the boxes");
      expectColour(10, 12, high, "item under the cursor");
      expectColour(8, 12, main, "item off the cursor");
    }).key("F2");
    script->then([&] {
      expectColour(1, 1, high, "view heading");
      expectColour(2, 2, main, "list line");
      expectColour(36, 2, high, "view key line");
    }).key("Esc").key("Esc");
    menu();
    EXPECT_TRUE(script->scriptDone());
  }
}

// The Ten-Ten and IOTA views go 33 lines back with PgUp from the first line shown.
TEST_F(TenTenIota, TheViewsPageBack33Lines) {
  writeLog("PAGE", std::vector<Q>{});
  open("PAGE");
  std::string tenFile, library;
  for (int i = 1; i <= 100; ++i) {
    const std::string n = std::to_string(i);
    TenTenRecord t;
    t.set(tenten::tenTenNumber, n);
    t.set(tenten::callsign, "K" + n);
    tenFile += t.write();
    library += island("EU-" + std::string(3 - n.size(), '0') + n, "G", "Island " + n);
  }
  writeFile(awardPath(".TEN"), tenFile);
  folder.write("IOTA.LIB", library);
  iotaCount() = 0;
  IOTALOAD();
  struct View {
    void (*run)();
    int col, width;
    std::string second, thirtyFourth;
  };
  for (const View& v : {View{TENTENVIEW, 18, 12, "K2", "K34"}, View{IOTAVIEW, 2, 6, "EU-002", "EU-034"}}) {
    const auto first = [&] { return TRIM(text(2, v.col, v.width)); };
    script->key("PgDn");
    script->key("PgUp");
    script->then([&] { EXPECT_EQ(first(), v.second) << shown(); });
    script->key("End");
    script->key("PgUp");
    script->then([&] { EXPECT_EQ(first(), v.thirtyFourth) << shown(); });
    script->key("Esc");
    v.run();
    EXPECT_TRUE(script->scriptDone());
  }
}

// The print of a Ten-Ten file without records is its page head.
TEST_F(TenTenIota, AnEmptyTenTenFilePrintsItsPageHead) {
  shell::settings.MyCall = "LA9ZZ";
  writeLog("NONE", std::vector<Q>{});
  open("NONE");
  TENTENLOAD();
  TENTENPRINT();
  const std::string report = readFile(home() + "Output/PRINT.TXT");
  EXPECT_NE(report.find("LA9ZZ          10-10 #s  to "), std::string::npos) << report;
  EXPECT_NE(report.find("  VP    TEN-TEN   CALLSIGN"), std::string::npos) << report;
}

// The first visit of the menu reads the Ten-Ten file with a bar, before the menu is
// drawn: no bar stays over the menu's lines.
TEST_F(TenTenIota, TheMenuIsDrawnOverItsLoadBar) {
  writeLog("TMENU", std::vector<Q>{});
  open("TMENU");
  saveAndUpdate(TQ({"K1AA", "20240101", "28.400", "SSB", "", "Y", "Y"}, "500"));
  saveAndUpdate(TQ({"K1BB", "20240101", "28.400", "SSB", "", "Y", "Y"}, "600"));
  tenTenCount() = 0;
  script->then([&] {
    EXPECT_EQ(shown().find("100%"), std::string::npos) << shown();
    EXPECT_NE(row(16).find("<F5>   Change VP Award Options"), std::string::npos) << shown();
    EXPECT_NE(row(18).find("<Esc>  EXIT"), std::string::npos) << shown();
  });
  script->key("Esc");
  TENTENMENU();
  EXPECT_TRUE(script->scriptDone());
  EXPECT_EQ(tenTenCount(), 2);
}

TEST_F(TenTenIota, TheRecordEditorSavesAndDeletes) {
  writeLog("EDT", std::vector<Q>{});
  open("EDT");
  for (const char* n : {"10", "20", "30", "40", "50"}) saveAndUpdate(TQ({std::string("K") + n, "20240101", "28.400", "SSB"}, n));
  script->keys("30\r");
  script->keys("K3ZZ\r\rR\r");
  script->key("F1");
  script->key("F4");
  prompts.answer(true);
  std::string number;
  TENTENEDIT(number);
  const auto t = tens();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[2].get(tenten::tenTenNumber), "40");
  EXPECT_EQ(TENTENFIND("50"), 4);
  // The only record deleted: the file goes.
  writeLog("ONE", std::vector<Q>{});
  open("ONE");
  saveAndUpdate(TQ({"K1", "20240101", "28.400", "SSB"}, "7"));
  script->keys("7\r");
  script->key("F4");
  prompts.answer(true);
  TENTENEDIT(number);
  EXPECT_FALSE(std::filesystem::exists(awardPath(".TEN")));
}

// A date the editor cannot read is told at F1 and saves nothing; the date field comes
// back, and a date that reads is then saved.
TEST_F(TenTenIota, TheRecordEditorRefusesADateItCannotRead) {
  writeLog("DATE", std::vector<Q>{});
  open("DATE");
  saveAndUpdate(TQ({"K30", "20240101", "28.400", "SSB"}, "30"));
  const std::string before = folder.read("Awards/DATE.TEN");
  std::string onFile;
  script->keys("30\r");
  script->keys("\r99999999");
  script->key("F1");
  script->then([&] { onFile = folder.read("Awards/DATE.TEN"); });
  script->keys("20240302");  // the fixture types dates as yyyy-mm-dd
  script->key("F1");
  script->key("Esc");
  std::string number;
  TENTENEDIT(number);
  EXPECT_EQ(onFile, before);
  ASSERT_EQ(prompts.errors.size(), 1u) << ::testing::PrintToString(prompts.errors);
  EXPECT_NE(prompts.errors[0].find("9999-99-99 is not a valid date"), std::string::npos) << prompts.errors[0];
  const auto t = tens();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].get(tenten::qsoDate), "20240302");
  EXPECT_EQ(t[0].get(tenten::callsign), "K30");
}

// A record saved without callsign holds no QSO: the next update fills it from its QSO
// whatever the letters, and a later delete no longer takes it with it.
TEST_F(TenTenIota, ARecordSavedWithoutCallsignIsFilledByTheNextUpdate) {
  writeLog("REFILL", {TQ({"K10", "20240101", "28.400", "SSB"}, "10"), TQ({"K20", "20240102", "28.400", "SSB"}, "20"),
                      TQ({"K30", "20240103", "28.400", "SSB"}, "30")});
  open("REFILL");
  TENTENAUTOUPDATE();
  script->keys("20\r");
  for (int i = 0; i < 3; ++i) script->key("Del");
  script->key("F1");  // saved without callsign
  script->key("Esc");
  std::string number;
  TENTENEDIT(number);
  ASSERT_EQ(tens().at(1).get(tenten::callsign), "");
  TENTENAUTOUPDATE();
  EXPECT_EQ(tens().at(1).get(tenten::callsign), "K20");
  script->keys("30\r");
  script->key("F4");
  prompts.answer(true);
  TENTENEDIT(number);
  const auto t = tens();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].get(tenten::callsign), "K20");
  // The update after a save fills it as well.
  script->keys("20\r");
  for (int i = 0; i < 3; ++i) script->key("Del");
  script->key("F1");
  script->key("Esc");
  TENTENEDIT(number);
  saveAndUpdate(TQ({"K21", "20240105", "28.400", "SSB"}, "20"));
  EXPECT_EQ(tens().at(1).get(tenten::callsign), "K21");
}

// A delete in the record editor takes with it every record saved without a callsign;
// the update menu names the award.
TEST_F(TenTenIota, AnEditorDeleteDropsTheRecordsSavedWithoutCallsign) {
  writeLog("BLANK", std::vector<Q>{});
  open("BLANK");
  for (const char* n : {"10", "20", "30", "40"}) saveAndUpdate(TQ({std::string("K") + n, "20240101", "28.400", "SSB"}, n));
  script->keys("20\r");
  for (int i = 0; i < 3; ++i) script->key("Del");
  script->key("F1");    // saved without callsign
  script->key("PgDn");  // to 30
  script->key("F4");
  prompts.answer(true);
  std::string number;
  TENTENEDIT(number);
  const auto t = tens();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].get(tenten::callsign), "K10");
  EXPECT_EQ(t[1].get(tenten::callsign), "K40");
  EXPECT_EQ(TENTENFIND("40"), 2);
  script->then([&] { EXPECT_EQ(text(2, 30, 24), " Update Ten-Ten Records ") << shown(); });
  script->key("Esc");
  TENTENUPDATEMENU();
  EXPECT_TRUE(script->scriptDone());
}

// A number the prompt refuses leaves no trace: the prompt comes back empty, and the next
// number is taken whole. The question is a yes/no box.
TEST_F(TenTenIota, TheManualUpdateTakesTheNumberTypedAfterOneRefused) {
  useConsolePrompts();
  writeLog("TEN", std::vector<Q>{TQ({"K3AA", "20240101", "28.400", "SSB"}, "3"),
                                 TQ({"K1234", "20240102", "28.400", "SSB"}, "1234")});
  open("TEN");
  script->keys("X\r");
  script->then([&] { EXPECT_EQ(text(4, 50, 5), "     ") << shown(); });
  script->keys("1234\r");
  std::function<void()> whenAsked = [&] {
    if (shown().find("Save this entry in TEN-TEN record") == std::string::npos) {
      script->pause(1);
      script->then(whenAsked);
      return;
    }
    EXPECT_NE(shown().find("QSO with: K1234"), std::string::npos) << shown();
    EXPECT_NE(shown().find("[ Yes  ]  [  No  ]"), std::string::npos) << shown();
    EXPECT_EQ(shown().find("Cancel"), std::string::npos) << shown();
    script->key("Y");
  };
  script->then(whenAsked);
  TENTENMANUALUPDATE();
  EXPECT_TRUE(script->scriptDone());
  ASSERT_EQ(tens().size(), 1u);
  EXPECT_EQ(tens()[0].get(tenten::tenTenNumber), "1234");
  EXPECT_EQ(tens()[0].get(tenten::callsign), "K1234");
}

TEST_F(TenTenIota, IotaReferencesWindowAndRule) {
  folder.write("IOTA.LIB", island("AF-004", "EA8", "Canary Islands") + island("EU-005", "G", "Great Britain") +
                               island("EU-026", "7S", "Stockholm Archipelago"));
  writeLog("IOT", std::vector<Q>{});
  open("IOT");
  saveAndUpdate(IQ({"SM0AA", "20240101", "14.025", "CW", "", "Y", "N"}, "EU 026", "first"));
  saveAndUpdate(IQ({"G4AA", "20240101", "30.01", "CW"}, "EU-005"));  // outside the window
  saveAndUpdate(IQ({"G4BB", "20240101", "1.8", "CW", "", "Y", "Y"}, "EU/005"));
  saveAndUpdate(IQ({"EA8AA", "20240101", "7.010", "CW"}, "AF-4"));    // five characters
  EXPECT_EQ(callOfIsland("EU-026"), "SM0AA");
  EXPECT_EQ(islands()[2].get(iota::comments), "first");
  EXPECT_EQ(callOfIsland("EU-005"), "G4BB");
  EXPECT_EQ(callOfIsland("AF-004"), "");
  // A stored "A" stays; a stored "P" stays against "S" and goes for "D".
  EXPECT_FALSE(iotaReplaces({'X', "20240101"}, {'A', ' ', true, "20200101"}));
  EXPECT_FALSE(iotaReplaces({'S', "20240101"}, {'P', ' ', true, "20200101"}));
  EXPECT_TRUE(iotaReplaces({'D', "20240101"}, {'P', ' ', true, "20200101"}));
}

// Esc stops the automatic update after the QSO in hand: what it entered stays, with its
// copy beside the file.
TEST_F(TenTenIota, EscStopsTheIotaAutoUpdateAndKeepsWhatItWrote) {
  folder.write("IOTA.LIB", island("AF-004", "EA8", "Canary Islands") + island("EU-005", "G", "Great Britain") +
                               island("OC-001", "VK", "Australia"));
  writeLog("ESC", std::vector<Q>{IQ({"VK2AA", "20240101", "14.010", "CW"}, "OC-001"),
                                 IQ({"EA8AA", "20240102", "7.010", "CW"}, "AF-004"),
                                 IQ({"G4AA", "20240103", "3.510", "CW"}, "EU-005")});
  open("ESC");
  script->key("Esc");
  IOTAAUTOUPDATE();
  EXPECT_EQ(callOfIsland("OC-001"), "VK2AA");
  EXPECT_EQ(callOfIsland("AF-004"), "");
  EXPECT_EQ(callOfIsland("EU-005"), "");
  EXPECT_EQ(readFile(awardPath(".I_T")), readFile(awardPath(".IOT")));
}

// The reference prompts of the manual update and the library editor take the reference as
// typed: a shorter one ("EU026", "EU23") brings the prompt back afresh. The manual update
// finds a QSO whatever separator its IOTA field holds.
TEST_F(TenTenIota, TheReferencePromptsTakeTheReferenceAsTyped) {
  folder.write("IOTA.LIB", island("EU-005", "G", "Great Britain") + island("EU-026", "7S", "Stockholm Archipelago"));
  writeLog("DASH", std::vector<Q>{IQ({"SM0AA", "20240102", "14.010", "CW"}, "EU 026"),
                                  IQ({"SM0BB", "20240103", "14.010", "CW"}, "EU/026"),
                                  IQ({"G4AA", "20240104", "14.010", "CW"}, "EU 005")});
  open("DASH");
  for (const char* shorter : {"EU026\r", "EU23\r"}) {
    script->keys(shorter);
    script->then([&] { EXPECT_EQ(text(4, 58, 7), "  -    ") << shown(); });
  }
  script->keys("EU-026\r");
  prompts.answer(false);  // not SM0AA
  prompts.answer(true);   // SM0BB
  IOTAMANUALUPDATE();
  EXPECT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(callOfIsland("EU-026"), "SM0BB");
  script->keys("EU-005\r");
  prompts.answer(true);
  IOTAMANUALUPDATE();
  EXPECT_EQ(callOfIsland("EU-005"), "G4AA");
  // The library editor: a reference of six characters is looked up as it was typed.
  script->keys("EU 026\r");
  prompts.answer(false);  // not added
  IOTALIBEDIT();
  EXPECT_EQ(text(10, 16, 33), "Island EU 026 NOT YET IN LIBRARY.") << shown();
  EXPECT_EQ(islands().size(), 2u);
  script->keys("OC001\r");
  script->then([&] { EXPECT_EQ(text(4, 54, 7), "  -    ") << shown(); });
  script->keys("OC-001\r");
  prompts.answer(true);  // add it
  script->keys("Australia\rVK\r");
  script->key("F1");
  IOTALIBEDIT();
  const auto now = islands();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[2].get(iota::iotaKey), "5 OC-001");
  EXPECT_EQ(callOfIsland("EU-026"), "SM0BB");
}

TEST_F(TenTenIota, TheLibraryEditorInsertsAnIslandAndEveryQsoStaysWithItsIsland) {
  folder.write("IOTA.LIB", island("AF-004", "EA8", "Canary Islands") + island("EU-005", "G", "Great Britain") +
                               island("OC-001", "VK", "Australia"));
  writeLog("LIB", std::vector<Q>{IQ({"EA8AA", "20240101", "7.010", "CW"}, "AF-004"),
                                 IQ({"VK2AA", "20240102", "14.010", "CW"}, "OC-001")});
  open("LIB");
  IOTAAUTOUPDATE();
  ASSERT_EQ(callOfIsland("OC-001"), "VK2AA");
  // EU-026 added between EU-005 and OC-001.
  script->keys("EU-026\r");
  prompts.answer(true);  // add it
  script->keys("Stockholm Archipelago\r7S\r");
  script->key("F1");
  IOTALIBEDIT();
  const auto now = islands();
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(now[2].get(iota::iotaKey), "3 EU-026");
  EXPECT_EQ(now[2].get(iota::callsign), "");
  EXPECT_EQ(now[3].get(iota::callsign), "VK2AA");
  EXPECT_EQ(callOfIsland("AF-004"), "EA8AA");
  EXPECT_EQ(readFile(home() + "IOTA.BAK").size(), 3u * IotaLibRecord::SIZE);
  // An island of no continent is not saved, and the operator is told why.
  script->keys("XX-001\r");
  prompts.answer(true);
  script->keys("Nowhere\r");
  script->key("F1");
  IOTALIBEDIT();
  EXPECT_EQ(islands().size(), 4u);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("continent"), std::string::npos);
  // F6 of the menu: the library as a text file in the Output folder, opened in the
  // operator's text editor (which gets the path as one argument).
  folder.write("editor.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + home() + "args.txt'\n");
  ::chmod((home() + "editor.sh").c_str(), 0755);
  {
    const zol::testing::ScopedEnv visual("VISUAL", home() + "editor.sh");
    IOTALIBTEXT();
  }
  EXPECT_EQ(readFile(home() + "Output/IOTALIB.TXT"), readFile(home() + "IOTA.LIB"));
  EXPECT_EQ(readFile(home() + "args.txt"), "[" + outputFolder() + "IOTALIB.TXT]\n");
  // An editor that ends with an error is told, with where the copy is.
  folder.write("editor.sh", "#!/bin/sh\nexit 2\n");
  ::chmod((home() + "editor.sh").c_str(), 0755);
  {
    const zol::testing::ScopedEnv visual("VISUAL", home() + "editor.sh");
    IOTALIBTEXT();
  }
  ASSERT_EQ(prompts.errors.size(), 2u);
  EXPECT_EQ(prompts.errors[1], "The text editor " + home() + "editor.sh ended with 2.\\nThe IOTA library copy is " +
                                   outputFolder() + "IOTALIB.TXT");
  // Without an editor the desktop's viewer; where it shows nothing, the copy is named.
  folder.write("bin/xdg-open", "#!/bin/sh\nexit 4\n");
  ::chmod((home() + "bin/xdg-open").c_str(), 0755);
  prompts.messages.clear();
  {
    const zol::testing::ScopedEnv visual("VISUAL", std::nullopt), editor("EDITOR", std::nullopt),
        path("PATH", home() + "bin");
    IOTALIBTEXT();
  }
  // The viewer's answer is told from the tick once the opener has ended.
  for (int i = 0; i < 250 && prompts.messages.size() < 2; ++i) {
    ::usleep(20000);
    tellWhatOpened();
  }
  ASSERT_EQ(prompts.messages.size(), 2u);  // the note on the copy, then the viewer's answer
  EXPECT_EQ(prompts.messages[1], "No viewer of the desktop could show the IOTA library copy (xdg-open ended with 4).\\n"
                                 "It is kept as " + outputFolder() + "IOTALIB.TXT");
  EXPECT_EQ(prompts.messageTitles.back(), " Win-ZOL*");
}

TEST_F(TenTenIota, AMissingIotaLibraryLeavesTheFileAlone) {
  folder.write("IOTA.LIB", island("AF-004", "EA8", "Canary Islands"));
  writeLog("NOLIB", std::vector<Q>{IQ({"EA8AA", "20240101", "7.010", "CW"}, "AF-004")});
  open("NOLIB");
  IOTAAUTOUPDATE();
  const std::string before = readFile(awardPath(".IOT"));
  ASSERT_EQ(callOfIsland("AF-004"), "EA8AA");
  std::filesystem::remove(home() + "IOTA.LIB");
  iotaCount() = 0;
  IOTALOAD();
  IOTALOAD();
  EXPECT_EQ(readFile(awardPath(".IOT")), before);
  EXPECT_EQ(IOTAFIND("AF-004"), 0);
  EXPECT_EQ(prompts.errors.size(), 1u);
}


// `n` bytes of noise, the same at every run.
std::string noise(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(n, ' ');
  for (char& c : out) c = static_cast<char>(random() & 0xFF);
  return out;
}

const std::string GOOD_ISLANDS = island("AF-004", "EA8", "Canary Islands") + island("EU-005", "G", "Great Britain") +
                                 island("EU-026", "7S", "Stockholm Archipelago");

// 13,500 bytes of noise as IOTA.LIB, then the IOTA menu and a save: the award file and
// its copy stay as they were, the operator is told once, and with the good library back
// every island still holds its QSO.
TEST_F(TenTenIota, ABadIotaLibraryIsRefusedAndChangesNoAwardFile) {
  folder.write("IOTA.LIB", GOOD_ISLANDS);
  writeLog("BAD", std::vector<Q>{IQ({"EA8AA", "20240101", "7.010", "CW"}, "AF-004"),
                                 IQ({"SM0AA", "20240102", "14.010", "CW"}, "EU-026")});
  open("BAD");
  IOTAAUTOUPDATE();
  const std::string before = readFile(awardPath(".IOT"));
  const std::string copy = readFile(awardPath(".I_T"));
  ASSERT_EQ(callOfIsland("EU-026"), "SM0AA");

  folder.write("IOTA.LIB", noise(13500, 31));
  script->keys("\x1b");
  IOTAMENU();
  saveAndUpdate(IQ({"G4AA", "20240103", "14.010", "CW"}, "EU-005"));
  EXPECT_EQ(readFile(awardPath(".IOT")), before);
  EXPECT_EQ(readFile(awardPath(".I_T")), copy);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("IOTA.LIB cannot be used"), std::string::npos) << prompts.errors[0];
  EXPECT_EQ(IOTAFIND("EU-026"), 0);

  folder.write("IOTA.LIB", GOOD_ISLANDS);
  script->keys("\x1b");
  IOTAMENU();
  EXPECT_EQ(readFile(awardPath(".IOT")), before);
  EXPECT_EQ(IOTAFIND("EU-026"), 3);
  EXPECT_EQ(prompts.errors.size(), 1u);
}

// A library without an island that holds a QSO keeps that record at the end of the file
// (told), and the next alignment finds nothing to change; with the island back the
// record is in its place again. A backup never gives way to a copy with fewer entries.
TEST_F(TenTenIota, AnIslandTheLibraryLacksKeepsItsQso) {
  folder.write("IOTA.LIB", GOOD_ISLANDS);
  writeLog("LACK", std::vector<Q>{IQ({"G4AA", "20240101", "7.010", "CW"}, "EU-005"),
                                  IQ({"SM0AA", "20240102", "14.010", "CW"}, "EU-026")});
  open("LACK");
  IOTAAUTOUPDATE();
  prompts.messages.clear();  // the pause box at its end
  const std::string full = readFile(awardPath(".IOT"));

  folder.write("IOTA.LIB", island("AF-004", "EA8", "Canary Islands") + island("EU-026", "7S", "Stockholm Archipelago"));
  iotaCount() = 0;
  IOTALOAD();
  auto now = islands();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[1].get(iota::callsign), "SM0AA");
  EXPECT_EQ(now[2].get(iota::iotaKey), "3 EU-005");
  EXPECT_EQ(now[2].get(iota::callsign), "G4AA");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find("EU-005"), std::string::npos) << prompts.messages[0];
  EXPECT_EQ(readFile(awardPath(".I_T")), full);
  iotaCount() = 0;
  IOTALOAD();
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(IOTAFIND("EU-005"), 0);  // no island of the library

  folder.write("IOTA.LIB", GOOD_ISLANDS);
  iotaCount() = 0;
  IOTALOAD();
  EXPECT_EQ(readFile(awardPath(".IOT")), full);

  // An erased file filled again with fewer QSOs: the fuller copy is kept aside.
  std::filesystem::remove(awardPath(".IOT"));
  writeLog("LACK", std::vector<Q>{IQ({"SM0AA", "20240102", "14.010", "CW"}, "EU-026")});
  open("LACK");
  IOTAAUTOUPDATE();
  EXPECT_EQ(callOfIsland("EU-005"), "");
  const auto aside = readRecords<IotaAwardRecord>(awardPath(".I_T2"));
  EXPECT_TRUE(std::any_of(aside.begin(), aside.end(), [](const IotaAwardRecord& r) { return r.get(iota::callsign) == "G4AA"; }));
  EXPECT_EQ(islands().size(), 3u);
}

// An IOTA file of noise is aligned again, and the operator is told where the file as
// it was went.
TEST_F(TenTenIota, ADamagedIotaFileIsRepairedAndTold) {
  folder.write("IOTA.LIB", GOOD_ISLANDS);
  writeLog("NOISE", std::vector<Q>{});
  open("NOISE");
  const std::string junk = noise(13500, 7);
  writeFile(awardPath(".IOT"), junk);
  IOTALOAD();
  const auto now = islands();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0].get(iota::iotaKey), "0 AF-004");
  EXPECT_EQ(readFile(awardPath(".I_T")), junk);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find(awardPath(".I_T")), std::string::npos) << prompts.messages[0];
  iotaCount() = 0;
  IOTALOAD();
  EXPECT_EQ(prompts.messages.size(), 1u);
}

// The library editor saves no key that the library could not be read with, nor a second
// island of a key it holds: the library and the award file stay as they were.
TEST_F(TenTenIota, TheLibraryEditorKeepsTheLibraryReadable) {
  folder.write("IOTA.LIB", GOOD_ISLANDS);
  writeLog("KEYS", std::vector<Q>{IQ({"SM0AA", "20240102", "14.010", "CW"}, "EU-026")});
  open("KEYS");
  IOTAAUTOUPDATE();
  const std::string before = readFile(awardPath(".IOT"));
  script->keys("EU-1A2\r");
  prompts.answer(true);  // add it
  script->keys("Nowhere\r");
  script->key("F1");
  IOTALIBEDIT();
  script->keys("EU-005\r");
  for (int i = 0; i < 6; ++i) script->key("Del");
  script->keys("EU-026");
  script->key("F1");
  IOTALIBEDIT();
  EXPECT_TRUE(script->scriptDone());
  EXPECT_EQ(readFile(home() + "IOTA.LIB"), GOOD_ISLANDS);
  EXPECT_EQ(readFile(awardPath(".IOT")), before);
  ASSERT_EQ(prompts.errors.size(), 2u);
  EXPECT_NE(prompts.errors[0].find("three digits"), std::string::npos) << prompts.errors[0];
  EXPECT_NE(prompts.errors[1].find("holds it already"), std::string::npos) << prompts.errors[1];
  EXPECT_EQ(IOTAFIND("EU-026"), 3);
}

// Deleting an island: the library before the delete goes to the trash and stays as
// IOTA.BAK, the new one lacks only that island, and every other island keeps its QSO.
TEST_F(TenTenIota, DeletingAnIslandPutsTheOldLibraryInTheTrash) {
  folder.write("IOTA.LIB", GOOD_ISLANDS);
  writeLog("DEL", std::vector<Q>{IQ({"SM0AA", "20240102", "14.010", "CW"}, "EU-026"),
                                 IQ({"EA8AA", "20240101", "7.010", "CW"}, "AF-004")});
  open("DEL");
  IOTAAUTOUPDATE();
  script->keys("EU-005\r");
  script->key("F4");
  prompts.answer(true);  // delete it
  IOTALIBEDIT();
  EXPECT_TRUE(script->scriptDone());
  EXPECT_EQ(readFile(home() + "IOTA.LIB"), island("AF-004", "EA8", "Canary Islands") +
                                               island("EU-026", "7S", "Stockholm Archipelago"));
  EXPECT_EQ(readFile(home() + "xdg/Trash/files/IOTA.LIB"), GOOD_ISLANDS);
  EXPECT_EQ(readFile(home() + "IOTA.BAK"), GOOD_ISLANDS);
  ASSERT_EQ(islands().size(), 2u);
  EXPECT_EQ(callOfIsland("EU-026"), "SM0AA");
  EXPECT_EQ(callOfIsland("AF-004"), "EA8AA");
}

// Without a printer, an award print says where its printout went.
TEST_F(TenTenIota, AnAwardPrintSaysWhereTheReportWent) {
  shell::settings.PrintPreview = 0;
  folder.write("IOTA.LIB", GOOD_ISLANDS);
  writeLog("PRT", std::vector<Q>{IQ({"EA8AA", "20240101", "7.010", "CW"}, "AF-004")});
  open("PRT");
  IOTAAUTOUPDATE();
  prompts.messages.clear();  // the pause box at its end
  IOTAPRINT();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find(home() + "Output/"), std::string::npos) << prompts.messages[0];
  EXPECT_NE(prompts.messages[0].find(".pdf"), std::string::npos) << prompts.messages[0];
  EXPECT_NE(readFile(home() + "Output/PRINT.TXT").find("EA8AA"), std::string::npos);
}

// The progress bar of a rebuild run from a save leaves the screen under it as it was.
TEST_F(TenTenIota, ARebuildAfterASaveLeavesNoFrame) {
  folder.write("IOTA.LIB", GOOD_ISLANDS);
  writeLog("FRAME", std::vector<Q>{});
  open("FRAME");
  for (int r = 14; r <= 24; ++r) MHPRNTNT(std::string(80, static_cast<char>('a' + r - 14)), r, 1, 7);
  const std::string screenBefore = shown();
  saveAndUpdate(IQ({"SM0AA", "20240102", "14.010", "CW"}, "EU-026"));
  EXPECT_EQ(callOfIsland("EU-026"), "SM0AA");
  EXPECT_EQ(shown(), screenBefore);
}

}  // namespace
}  // namespace zol::awards::testing

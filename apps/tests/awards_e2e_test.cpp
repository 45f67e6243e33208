// The DXCC award screens with the real program on a real terminal: WIN-ZOL runs in tmux at
// 80x36 from a fresh program folder, QSOs are logged on the logging screen, and the DXCC
// menu, its view by band and mode, its record editor and the award pane of the logging
// screen are driven with keys and clicks; the DXCC award file is read back through its
// record codec. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "awards/records.h"
#include "program_session.h"

namespace {

using zol::awards::AwardRecord;
using zol::awards::AwardSlot;
namespace slot = zol::awards::slot;
using zol::testing::readFile;

// Generous waits: the suite may run beside others on a busy machine, under sanitizers.
constexpr int SLOW = 20000;

constexpr int CW = 2;
constexpr int BAND_20M = 5;

class Awards : public zol::testing::ProgramSession {
 protected:
  Awards() : ProgramSession("zol-awards-e2e") {}

  void SetUp() override {
    ProgramSession::SetUp();
    if (IsSkipped()) return;
    start(programCommand(home, "", "TZ=UTC") + "; sleep 60");
    ASSERT_NO_FATAL_FAILURE(firstStart());
    ASSERT_TRUE(waitForCursor(2, 12)) << screen();
  }

  // Waits for `text` to come (or go); after a failure the waits are skipped, so that a
  // broken step fails the test at once instead of timing out the steps after it.
  void expect(const std::string& text, bool present = true) {
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForText(text, present, SLOW)) << (present ? "missing: " : "still shown: ") << text << "\n"
                                                  << screen();
  }
  // Types a text into the logging screen's field whose value starts at (row, col).
  void into(int row, int col, const std::string& text) {
    click(row, col);
    ASSERT_TRUE(waitForCursor(row, col)) << row << "," << col << "\n" << screen();
    type(text);
  }
  // The callsign, identified, with a frequency and a mode on the logging screen.
  void enterQso(const std::string& call, const std::string& freq, const std::string& mode) {
    type(call);
    keys("Tab");
    expect("QSO Start: ");
    expect("DXCC PREFIX \xE2\x96\xBA");  // the identification filled the entity
    into(12, 13, freq);
    into(13, 8, mode);
  }
  void logQso(const std::string& call, const std::string& freq, const std::string& mode, int count) {
    enterQso(call, freq, mode);
    keys("F1");
    expect(" QSOs: " + std::to_string(count) + " ");
  }
  void clickOn(const std::string& text) {
    expect(text);
    const auto [r, c] = find(text);
    click(r, c + 1);
  }
  std::string rowWith(const std::string& text) {
    const auto [r, c] = find(text);
    return r > 0 ? row(r) : std::string();
  }
  // Waits until the row holding `label` shows `value`: a redraw of the whole menu may be
  // caught half done on a slow machine, before the row is drawn again.
  bool rowShows(const std::string& label, const std::string& value) {
    return waitFor([&] { return rowWith(label).find(value) != std::string::npos; }, SLOW);
  }
  // The line of a captured screen that holds `text`; empty when none does.
  static std::string lineOf(const std::string& shown, const std::string& text) {
    const std::size_t at = shown.find(text);
    if (at == std::string::npos) return {};
    const std::size_t start = shown.rfind('\n', at);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return shown.substr(from, shown.find('\n', at) - from);
  }
  std::string dxccFile() { return readFile(home / "Awards" / "MYLOG.DXC"); }
  static std::vector<AwardRecord> records(const std::string& file) {
    std::vector<AwardRecord> all;
    for (std::size_t at = 0; at + AwardRecord::SIZE <= file.size(); at += AwardRecord::SIZE)
      all.push_back(AwardRecord::read(std::string_view(file).substr(at, AwardRecord::SIZE)));
    return all;
  }
  // The details view of the DXCC menu, worked entities only, once it shows `wanted`; the
  // menu is shown again after.
  std::string workedView(const std::string& wanted) {
    keys("F2");
    expect(" VIEW DXCC ");
    keys("F2");
    expect(" Prefix  Callsign       ACTIVE COUNTRY");
    expect(wanted);
    const std::string shown = screen();
    keys("Escape");
    expect("DXCC Main Menu");
    return shown;
  }
};

}  // namespace

// The DXCC menu: a display band and mode chosen in its set-up, the view lists what was
// worked on that band and mode only; one entity's slot typed in the record editor and saved
// changes that slot in the award file and nothing else, and the view shows it.
TEST_F(Awards, DxccViewByBandAndModeAndOneSlotEdited) {
  logQso("dl1abc", "14.025", "cw", 1);
  logQso("g4xyz", "7.050", "ssb", 2);

  keys("M-a");
  expect("Worked All States");
  type("d");
  expect("DXCC Main Menu");
  keys("F5");
  expect("DXCC Award Setup Menu");
  keys("Enter");  // the band
  expect("BAND SELECTION:");
  clickOn("20 Meters");
  expect("BAND SELECTION:", false);
  EXPECT_TRUE(rowShows("Current Band", "20 Meters")) << screen();
  keys("Down");
  keys("Enter");  // the mode
  expect("MODE SELECTION:");
  type("c");
  expect("MODE SELECTION:", false);
  EXPECT_TRUE(rowShows("Current Mode", "CW")) << screen();
  keys("Escape");
  expect("View DXCC Details for 20 Meters, CW Mode");

  std::string view = workedView(" DL      DL1ABC");
  const std::string dl = lineOf(view, " DL      DL1ABC");
  EXPECT_NE(dl.find("Fed. Rep. of Germany"), std::string::npos) << view;
  EXPECT_EQ(view.find("G4XYZ"), std::string::npos) << view;  // 40 m SSB is not on the view

  // The record editor from the update menu: Japan's 20 m CW slot.
  const std::string before = dxccFile();
  ASSERT_EQ(before.size() % AwardRecord::SIZE, 0u);
  keys("F1");
  expect(" Update DXCC Record ");
  keys("F3");
  expect("DXCC prefix (or callsign) to find:");
  type("ja");
  keys("Enter");
  expect("Country  \xE2\x96\xBA" "Japan");
  keys("Up");  // from 2 m OTHER to 2 m CW, then six bands down to 20 m
  for (int i = 0; i < 6; ++i) keys("Left");
  keys("Enter");
  expect(" Band: 20 / Mode: CW ");
  type("ja1xyz");
  keys("Enter");
  type("01-03-2024");
  keys("Enter");
  type("579");
  keys("Enter");
  type("r");
  keys("Enter");
  keys("F1");
  expect(" SAVED ");
  keys("Escape");  // back to the grid: the 20 m cell of the CW row shows the letter
  expect(" SAVED ", false);
  const std::string bar = "\xE2\x94\x82";
  const std::size_t cell = rowWith(" CW  " + bar).find(bar + " R  " + bar);
  EXPECT_NE(cell, std::string::npos) << screen();
  EXPECT_EQ(cell, rowWith(bar + " 160" + bar).find(bar + " 20 " + bar)) << screen();
  keys("Escape");
  expect("View DXCC Details for 20 Meters, CW Mode");

  // In the file: that one slot changed, every other byte is as it was.
  const std::string after = dxccFile();
  ASSERT_EQ(after.size(), before.size());
  std::vector<AwardRecord> expected = records(before);
  const std::vector<AwardRecord> stored = records(after);
  AwardSlot edited;
  edited.set(slot::callsign, "JA1XYZ");
  edited.set(slot::qsoDate, "20240301");
  edited.set(slot::report, "579");
  edited.set(slot::qslLetter, "R");
  int japan = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i].key() != "JA") continue;
    EXPECT_FALSE(expected[i].slot(CW, BAND_20M).hasCall());
    expected[i].setSlot(CW, BAND_20M, edited);
    ++japan;
  }
  ASSERT_EQ(japan, 1);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(stored[i] == expected[i]) << "record " << i + 1 << " " << stored[i].key();

  view = workedView(" JA      JA1XYZ");
  const std::string ja = lineOf(view, " JA      JA1XYZ");
  EXPECT_NE(ja.find("Japan"), std::string::npos) << view;
  EXPECT_NE(ja.find("01-03-2024    579     R"), std::string::npos) << view;
  EXPECT_NE(view.find(" DL      DL1ABC"), std::string::npos) << view;
  keys("Escape");
  expect(" LOGBOOK: MYLOG ");
}

// A click on the DXCC award pane of the logging screen opens the record editor for the
// entity of the QSO on the screen at the clicked band and mode, filled from that QSO; Esc
// brings the logging screen back with the QSO as it was and the award file untouched.
TEST_F(Awards, AwardPaneOpensTheEditorForTheScreenQso) {
  expect("DXCC - QSL STATUS");
  enterQso("dl1abc", "14.025", "cw");
  const std::string before = dxccFile();
  ASSERT_FALSE(before.empty());
  click(24, 24);  // the 20 m cell of the CW row
  expect(" / DXCC: DL ");
  EXPECT_NE(row(20).find(" Band: 20 / Mode: CW / DXCC: DL "), std::string::npos) << screen();
  EXPECT_NE(row(21).find("Callsign - \xE2\x96\xBA" "DL1ABC"), std::string::npos) << screen();
  EXPECT_NE(screen().find("<Esc> = Exit"), std::string::npos) << screen();
  keys("Escape");
  expect(" / DXCC: DL ", false);
  expect("DXCC - QSL STATUS");
  EXPECT_NE(row(2).find("CALLSIGN \xE2\x96\xBA" "DL1ABC"), std::string::npos) << screen();
  EXPECT_NE(row(13).find("MODE \xE2\x96\xBA" "CW"), std::string::npos) << screen();
  EXPECT_EQ(dxccFile(), before);
}

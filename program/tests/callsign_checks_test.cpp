// A callsign typed on the logging screen has its checks and identification run however
// the cursor leaves the field: with Enter, for the pull-down menu (Alt with a letter, the
// pointer on the menu bar), for the right-click popup, or for a box that a function key
// or a menu command opens and closes again. The QSO logged afterwards holds the
// station's country and DXCC prefix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "common/files.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"

namespace zol::program {
namespace {

using testing::Program;

class CallsignChecks : public Program {};

TEST_F(CallsignChecks, ACallsignLeftWithoutEnterIsIdentifiedBeforeTheQsoIsLogged) {
  writeIni("[General]\r\nMycall=Q1ABC\r\nLast Frequency=14.025\r\nLast Mode=CW\r\n");
  struct Way {
    const char* name;
    const char* call;
    const char* prefix;  // the DXCC prefix and country the QSO is logged with
    const char* country;
    // After the call: key names; "~" the pointer on the menu bar, "^" a right click in
    // the callsign field, "?text" a text the screen shows at that point.
    std::vector<std::string> steps;
  };
  const Way ways[] = {
      {"Enter", "DL1ABC", "DL", "Fed. Rep. of Germany", {"Enter"}},
      {"the File menu by Alt-F, left with Esc", "F5ABC", "F", "France", {"Alt+F", "?Open logbook", "Esc"}},
      {"the Setup menu by Alt-S, left with Esc", "G4ABC", "G", "England", {"Alt+S", "?Callsign Database", "Esc"}},
      {"the pointer on the menu bar, left with Esc", "JA1ABC", "JA", "Japan", {"~", "?Open logbook", "Esc"}},
      {"Help > About, a screen that closes by itself", "VK2ABC", "VK", "Australia",
       {"Alt+H", "Down", "Down", "Down", "Enter"}},
      {"the popup's notepad, left with Esc", "ZS6ABC", "ZS", "South Africa",
       {"^", "?Notepad Entry/Edit", "Down", "Down", "Down", "Down", "Down", "Enter", "?NOTEPAD ENTRY...", "Esc"}},
      {"F6's notepad, left with Esc", "PY1ABC", "PY", "Brazil", {"F6", "?NOTEPAD ENTRY...", "Esc"}},
      {"F7's label box, left with Esc", "EA3ABC", "EA", "Spain", {"F7", "?LABELS", "Esc"}},
      {"Operation > View Quick, left with Esc", "OH2ABC", "OH", "Finland",
       {"Alt+O", "Down", "Down", "Down", "Enter", "?Viewing MYLOG", "Esc"}},
      // The QSO in progress waits aside while a logged one is edited.
      {"Operation > Edit Log > Net/Roundtable, a logged QSO edited and left with Esc", "SM5ABC", "SM", "Sweden",
       {"Alt+O", "Down", "Down", "Right", "Down", "Down", "Enter", "?Edit: NET or Roundtable QSOs", "Enter",
        "?EDIT IN PROGRESS", "Esc"}},
  };
  std::vector<std::string> missed;
  // The about screen waits for no key: it is seen as it is presented.
  bool aboutShown = false;
  script_->onPresent([&](const console::Page& page) {
    std::string rowText;
    for (int c = 1; c <= console::COLS; ++c) rowText += static_cast<char>(page.at(19, c).ch);
    aboutShown = aboutShown || rowText.find("Amateur radio logbook for Linux") != std::string::npos;
  });
  for (const Way& way : ways) {
    script_->pause(300).keys(way.call);
    for (const std::string& step : way.steps) {
      script_->pause(300);
      if (step == "~") {
        script_->mouse(console::MouseEvent{1, 4, console::MouseAction::Move});
      } else if (step == "^") {
        script_->click(2, 13, console::BUTTON_RIGHT);
      } else if (step[0] == '?') {
        script_->then([&, text = step.substr(1)] {
          if (shown().find(text) == std::string::npos) missed.push_back(std::string(way.name) + ": " + text);
        });
      } else {
        script_->key(step);
      }
    }
    // The about screen closes by itself after a few seconds.
    script_->pause(8000).key("F1");
  }
  script_->pause(300).then([&] { shutdown(); });
  EXPECT_EQ(WINMAIN({"MYLOG"}), 0);
  script_->onPresent({});
  EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
  EXPECT_TRUE(aboutShown);

  std::string log;
  ASSERT_TRUE(fs::readAll(home() + "Logs/MYLOG.LOG", log));
  ASSERT_EQ(log.size(), std::size(ways) * QsoRecord::SIZE);
  for (std::size_t n = 0; n < std::size(ways); ++n) {
    const Way& way = ways[n];
    SCOPED_TRACE(way.name);
    const QsoRecord logged = QsoRecord::read(log.substr(n * QsoRecord::SIZE, QsoRecord::SIZE));
    EXPECT_EQ(logged.get(qso::callsign), way.call);
    EXPECT_EQ(logged.get(qso::dxccPrefix), way.prefix);
    EXPECT_EQ(logged.get(qso::country), way.country);
  }
}

}  // namespace
}  // namespace zol::program

// Every call that a lower floor makes into the program goes through a link that the
// program fills at start-up: after wireProgram() none is left empty. A member added to a
// links struct changes its size, and the size checks below make this test name it.
#include <gtest/gtest.h>

#include <functional>

#include "cluster/links.h"
#include "logbook/links.h"
#include "logtools/links.h"
#include "lookup/links.h"
#include "program/winmain.h"
#include "shell/links.h"
#include "station/links.h"
#include "testsupport/program_test.h"

namespace zol::program {
namespace {

constexpr std::size_t LINK = sizeof(std::function<void()>);
static_assert(sizeof(shell::Links) == 9 * LINK, "a shell link was added: check it below");
static_assert(sizeof(logbook::Links) == 8 * LINK, "a logbook link was added: check it below");
static_assert(sizeof(lookup::Links) == 6 * LINK, "a look-up link was added: check it below");
static_assert(sizeof(cluster::Links) == 1 * LINK, "a cluster link was added: check it below");
static_assert(sizeof(logtools::Links) == 4 * LINK, "a log tools link was added: check it below");
static_assert(sizeof(station::Links) == 3 * LINK, "a station link was added: check it below");

class Wiring : public zol::testing::ProgramTest {};

TEST_F(Wiring, EveryLinkIsFilledAtStartUp) {
  wireProgram();
  const auto& s = shell::links;
  for (bool filled : {bool(s.tick), bool(s.updateMenuStates), bool(s.logPopupMenu), bool(s.fieldAtMouse),
                      bool(s.qsoCount), bool(s.qsoDate), bool(s.lastLogCallsign), bool(s.keyerActive),
                      bool(s.printTextFile)})
    EXPECT_TRUE(filled);
  const auto& b = logbook::links;
  for (bool filled : {bool(b.openAwards), bool(b.rebuildDxcc), bool(b.startMultiplierCount), bool(b.countMultiplier),
                      bool(b.askNextSerial), bool(b.sortByDateAndTime), bool(b.drawLogHeader), bool(b.updateMenuStates)})
    EXPECT_TRUE(filled);
  const auto& l = lookup::links;
  for (bool filled : {bool(l.identifyStation), bool(l.formatQsoDetail), bool(l.pastePriorQso), bool(l.redrawPanels),
                      bool(l.showIotaStatus), bool(l.keyWaiting)})
    EXPECT_TRUE(filled);
  EXPECT_TRUE(bool(cluster::links.identifySpot));
  const auto& t = logtools::links;
  for (bool filled : {bool(t.showQsoPage), bool(t.endQsoPage), bool(t.editQsoNumber), bool(t.fillEmptyFields)})
    EXPECT_TRUE(filled);
  EXPECT_TRUE(bool(station::links.redrawPanels));
  EXPECT_TRUE(bool(station::links.buildMenus));
  EXPECT_TRUE(bool(station::links.rigModeTaken));
}

}  // namespace
}  // namespace zol::program

// Fields that come empty or shorter than the value they edit may hold are given the
// places their callers keep of it: emptied and typed long, each stays off what stands
// beside it on its row (a form's border, the keys' hint, what the row showed) and keeps
// what it kept before, a text that fits as typed.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cluster/cluster.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "logscreen/tests/viewer_fixture.h"
#include "logscreen/viewer.h"
#include "program/settings.h"
#include "shell/state.h"

namespace zol::program {
namespace {

class FieldRoom : public logscreen::testing::LoggedQsos {
 protected:
  // The pager over the whole logbook, as a search lists it.
  void pageLogbook() {
    std::int16_t first = -1;
    for (std::int32_t n = 1; n <= logbook::book.QsoCount && !shell::loop.cancelFlag; ++n) {
      logbook::READQSO(n);
      logscreen::PAGEQSOLIST(n, first);
      first = 0;
    }
  }
};

// One field: where it stands and the places it is given (the column after them may show
// the editor's mark of a full field), the keys that reach and empty it, the keys that
// leave it, the screen run, and what that screen keeps of the text typed.
struct Case {
  const char* name;
  int row, column;
  std::size_t places;
  std::vector<const char*> reach;  // before the row is looked at
  std::vector<const char*> empty;  // after it
  std::vector<const char*> leave;
  std::function<void()> run;
  std::function<std::string()> kept;
  // What the screen keeps of the text the field shows in its places when it is left.
  std::function<std::string(const std::string&)> expected;
};

std::string asShown(const std::string& shown) { return shown; }

// Digits first, so that the pager's number is one of the logbook's.
const std::string TYPED = "000000000000042ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJ";

// A default of the form "DEFAULT REPORTS and VALUES for LOG FIELDS": field `n`, its
// value one character long before.
Case defaultReport(const char* name, int n, int column, std::size_t places,
                   std::string logbook::DefaultReportValues::*value) {
  std::vector<const char*> reach(static_cast<std::size_t>(n - 1), "Enter");
  return {name, 4 + 2 * n, column, places, reach, {"End", "Backspace"}, {"F1"},
          [value] {
            logbook::defaultReports.*value = "1";
            SETUPDEFAULTREPORTS();
          },
          [value] { return logbook::defaultReports.*value; }, asShown};
}

TEST_F(FieldRoom, AnEmptiedFieldTypedLongStaysInItsPlacesAndKeepsWhatItKept) {
  using R = logbook::DefaultReportValues;
  std::string page;  // the QSO a page starts with after the pager's jump
  std::string line;  // the macro's line as it goes out
  const Case cases[] = {
      defaultReport("power", 1, 37, 4, &R::power),
      defaultReport("sent report, CW and digital", 2, 42, 10, &R::sentDigi),
      defaultReport("sent report, phone", 3, 58, 10, &R::sentPhone),
      defaultReport("track", 4, 21, 12, &R::track),
      defaultReport("info", 5, 20, 36, &R::info),
      defaultReport("QSL sent", 6, 18, 1, &R::qslSent),
      defaultReport("QSL rcvd", 7, 18, 1, &R::qslRcvd),
      defaultReport("QSL sent for awards", 8, 29, 1, &R::qslAwards),
      {"the pager's QSO number", 36, 18, 15, {"n"}, {}, {"Enter"},
       [&page, this] {
         script->then([&page, this] { page = TRIM(text(5, 16, 11)); }).key("Esc");
         pageLogbook();
       },
       [&page] { return page; }, [](const std::string& shown) { return callOf(static_cast<int>(VAL(shown))); }},
      {"a macro's parameter", 34, 19, 14, {}, {}, {"Enter"},
       [&line] {
         std::ofstream(programFolder() + "1.KEY") << "CQ <?> TEST\r\n";
         MHPRNTNT(std::string(80, 'X'), 34, 1, 0);  // what the row shows beside the prompt
         cluster::SENDMACRO(1, line);
       },
       [&line] { return line; }, [](const std::string& shown) { return "CQ " + shown + " TEST"; }},
  };
  openLog(200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before, during;
    for (const char* key : c.reach) script->key(key);
    script->then([&] { before = row(c.row); });
    for (const char* key : c.empty) script->key(key);
    script->keys(TYPED);
    script->then([&] { during = row(c.row); });
    for (const char* key : c.leave) script->key(key);
    c.run();
    ASSERT_EQ(before.size(), 80u);
    ASSERT_EQ(during.size(), 80u);
    const auto left = static_cast<std::size_t>(c.column - 1);
    const std::size_t after = left + c.places + 1;  // past the places and the mark's column
    EXPECT_EQ(during.substr(0, left), before.substr(0, left)) << during;
    EXPECT_EQ(during.substr(after), before.substr(after)) << during;
    // The field took its places whole, and what they show is what the screen keeps.
    const std::string shown = RTRIM(during.substr(left, c.places));
    EXPECT_EQ(shown.size(), c.places) << during;
    EXPECT_EQ(c.kept(), c.expected(shown));
  }
}

// What fits is kept as typed; what was kept longer is not cut.
TEST_F(FieldRoom, ATextThatFitsIsKeptAsTyped) {
  logbook::defaultReports.sentPhone = "59";
  // A value kept longer than its places before (by hand in the file) stays whole.
  logbook::defaultReports.power = "1500 W";
  script->key("Enter").key("Enter").key("End").key("Backspace").key("Backspace").keys("59 QRP").key("F1");
  SETUPDEFAULTREPORTS();
  EXPECT_EQ(logbook::defaultReports.sentPhone, "59 QRP");
  EXPECT_EQ(logbook::defaultReports.power, "1500 W");

  std::ofstream(programFolder() + "1.KEY") << "CQ <?> TEST\r\n";
  script->keys("DL1ABC").key("Enter");
  std::string rest;
  cluster::SENDMACRO(1, rest);
  EXPECT_EQ(rest, "CQ DL1ABC TEST");
}

}  // namespace
}  // namespace zol::program

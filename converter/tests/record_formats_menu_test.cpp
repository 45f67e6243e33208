#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "converter_fixture.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

class RecordFormatsMenu : public ConverterTest {
 protected:
  // Chooses the type of `row` and types `path` into the file dialog.
  void choose(int row, const std::string& path) {
    script->key("Home");
    for (int r = 3; r < row; ++r) script->key("Down");
    script->key("Enter");
    script->pause(10);  // the dialog drops keys typed ahead of it
    script->keys(path);
    script->key("Enter");
  }
  void convert() {
    script->key("F1");
    script->pause(10);  // the summary drops keys typed ahead of it
  }
};

// Each of the three formats out of a logbook and back into a new one, from the menu.
TEST_F(RecordFormatsMenu, EachFormatOutAndBackIn) {
  QsoRecord q = qso("W1AW", "20230105", "123400");
  q.set(qso::name, "Hiram");
  writeLogbook("MINE", {q, qso("DL1ABC")});
  struct Format {
    int row;
    const char* file;
    const char* back;
  };
  const std::vector<Format> formats = {{3, "Import Export/OUT.DBF", "FROMDBF"},
                                       {4, "Import Export/OUT.LOG", "FROMARIES"},
                                       {8, "Logs/JR.LOG", "FROMJR"}};
  for (const Format& f : formats) {
    choose(9, folder / "Logs/MINE.LOG");
    choose(f.row, folder / f.file);
    convert();
    choose(f.row, folder / f.file);
    choose(9, folder / ("Logs/" + std::string(f.back) + ".LOG"));
    convert();
  }
  script->key("Esc");
  RUNMENU();
  EXPECT_TRUE(prompts.errors.empty()) << ::testing::PrintToString(prompts.errors);
  EXPECT_EQ(prompts.messageTitles, std::vector<std::string>(6, " Complete"));
  for (const Format& f : formats) {
    const auto qsos = readLogbook(f.back);
    ASSERT_EQ(qsos.size(), 2u) << f.back;
    EXPECT_EQ(qsos[0].get(qso::callsign), "W1AW") << f.back;
    EXPECT_EQ(qsos[0].get(qso::name), "Hiram") << f.back;
    EXPECT_EQ(qsos[0].get(qso::qsoDate) + qsos[0].get(qso::timeOn), "20230105123400") << f.back;
    EXPECT_EQ(qsos[1].get(qso::callsign), "DL1ABC") << f.back;
  }
}

}  // namespace
}  // namespace zol::converter

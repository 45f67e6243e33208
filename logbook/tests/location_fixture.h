// A program folder seeded with the shipped reference libraries, the prefix library
// loaded, and a screen QSO of a known date, for the look-up tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/qso_record.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::logbook::testing {

class ShippedLibraryTest : public zol::testing::ProgramTest {
 protected:
  ShippedLibraryTest() : ProgramTest(true) {}
  void SetUp() override {
    ProgramTest::SetUp();
    LOADPREFIXLIB();
    screen().set(qso::qsoDate, "20240115");
    shell::settings.autoLogging = 0;  // manual logging: the QSO date decides
    shell::settings.UsaEntityName = "United States";
    shell::settings.MyLatitude = "48.5";
    shell::settings.MyLongitude = "11.0";
  }
  std::string home() const { return folder.path(); }
  static QsoRecord& screen() { return book.QsoBuffer[screenSlot]; }
};

}  // namespace zol::logbook::testing

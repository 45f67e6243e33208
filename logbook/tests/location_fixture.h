// A temporary program folder seeded with the shipped reference libraries, loaded once
// per test suite, and a clean screen QSO and identification flags for every test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/qso_record.h"
#include "contest/state.h"
#include "logbook/identify.h"
#include "logbook/neighbours.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::logbook::testing {

class ShippedLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char name[] = "/tmp/zol-location-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    home() = std::string(name) + "/";
    ::setenv("WINZOL_HOME", home().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home() + "xdg").c_str(), 1);
    ASSERT_TRUE(initProgramFolder(std::string(ZOL_SOURCE_DIR) + "/data"));
    resetLocationState();
    LOADPREFIXLIB();
  }
  static void TearDownTestSuite() {
    resetLocationState();
    std::filesystem::remove_all(home());
  }
  static std::string& home() {
    static std::string h;
    return h;
  }

  void SetUp() override {
    ::setenv("WINZOL_HOME", home().c_str(), 1);
    neighbours = LocationHooks{};
    QsoBuffer[screenSlot].blank();
    QsoBuffer[screenSlot].set(qso::qsoDate, "20240115");
    ReidentifyRequested = WorkedBeforePasted = QuietIdentify = SkipDeletedEntities = false;
    LastCallToEntityCall.clear();
    LastEntityLookupKey.clear();
    contest::resetState();
    shell::ScreenState = shell::SCREEN_LOGGING;
    shell::autoLogging = 0;
    shell::capitalizeMode = 0;
    shell::AwardView = 1;
    shell::UsaEntityName = "United States";
    shell::MyLatitude = "48.5";
    shell::MyLongitude = "11.0";
  }

  static QsoRecord& screen() { return QsoBuffer[screenSlot]; }
  // Identifies `call` on the logging screen for a QSO of `date`.
  static void identify(const std::string& call, const std::string& date = "20240115",
                       const std::string& state = "") {
    screen().blank();
    screen().set(qso::callsign, call);
    screen().set(qso::qsoDate, date);
    screen().set(qso::state, state);
    IDENTIFYSTATION(call, IDENTIFY_NORMAL);
  }
};

}  // namespace zol::logbook::testing

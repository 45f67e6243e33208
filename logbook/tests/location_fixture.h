// A program folder seeded with the shipped reference libraries, the prefix library
// loaded, and a screen QSO of a known date, for the look-up tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/qso_record.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "platform/files/files.h"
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
  // Records of a small library written by a test: an active and a deleted entity.
  static PrefixLibRecord active(const std::string& prefix, const std::string& key, const std::string& name,
                                const std::string& cq = "14") {
    PrefixLibRecord r;
    r.set(prefixlib::callPrefix, prefix);
    r.set(prefixlib::entityKey, key);
    r.set(prefixlib::countryName, name);
    r.set(prefixlib::ituZone, "28");
    r.set(prefixlib::cqZone, cq);
    r.set(prefixlib::continent, "EU");
    r.set(prefixlib::latitude, "50");
    r.set(prefixlib::longitude, "10");
    r.set(prefixlib::utcOffset, "1");
    return r;
  }
  static PrefixLibRecord deleted(const std::string& prefix, const std::string& key, const std::string& name,
                                 const std::string& on, const std::string& off) {
    PrefixLibRecord r;
    r.set(prefixlib::callPrefix, prefix);
    r.set(prefixlib::entityKey, key);
    r.set(prefixlib::countryName, name);
    r.set(prefixlib::deletedCqZone, "21");
    r.markDeleted();
    r.set(prefixlib::dateOn, on);
    r.set(prefixlib::dateOff, off);
    return r;
  }
  // Makes `records` the library: written, re-indexed and loaded.
  void install(const std::vector<PrefixLibRecord>& records) {
    std::string lib;
    for (const auto& r : records) lib += r.write();
    ASSERT_TRUE(fs::writeAtomic(home() + "PREFIX.LIB", lib));
    ASSERT_TRUE(REINDEXPREFIXLIB());
    LOADPREFIXLIB();
  }
  static QsoRecord& screen() { return screenQso(); }
};

}  // namespace zol::logbook::testing

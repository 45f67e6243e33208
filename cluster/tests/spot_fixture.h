// What the tests of the spot parser share: a seeded program folder with an open logbook
// name, the program wired, a set clock, the sound device's file, spot lines laid out as a
// cluster node writes them, and a small DXCC award file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "awards/records.h"
#include "awards/state.h"
#include "cluster/cluster.h"
#include "cluster/spotrecord.h"
#include "cluster/telnet.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/shellsound.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "logscreen/identifystation.h"
#include "shell/state.h"
#include "testsupport/program_test.h"
#include "testsupport/sound_device.h"

namespace zol::cluster::testing {

// A spot line in the usual layout: "DX de " and the spotter with its colon, the frequency
// ending in column 24, the callsign from column 27, the comment from column 40, the time
// in columns 71-75; CR LF at the end.
inline std::string dxLine(const std::string& spotter, const std::string& kHz, const std::string& call,
                          const std::string& comment, const std::string& time = "1344") {
  std::string s = "DX de " + spotter + ":";
  s = PADRIGHT(s, s.size() + kHz.size() < 24 ? 24 - kHz.size() : s.size()) + kHz;
  s = PADRIGHT(s, std::max<std::size_t>(s.size() + 2, 26)) + call;
  s = PADRIGHT(s, std::max<std::size_t>(s.size() + 1, 39)) + comment;
  s = PADRIGHT(s, std::max<std::size_t>(s.size() + 1, 70)) + time + "Z";
  return s + "\r\n";
}

// A line of a SHOW/DX reply: the frequency in columns 1-9, the callsign from column 11,
// the date and the time ending with "Z" in column 39, the comment, the spotter in angle
// brackets ending in column 75 or later.
inline std::string showDxLine(const std::string& kHz, const std::string& call, const std::string& comment,
                              const std::string& spotter) {
  std::string s = PADLEFT(kHz, 9) + " " + PADRIGHT(call, 12) + "14-Dec-2026 1344Z " + comment;
  s = PADRIGHT(s, std::max<std::size_t>(s.size() + 1, 75 - spotter.size() - 2)) + "<" + spotter + ">";
  return s + "\r\n";
}

// The SpotRecord the parser should make of a spot.
inline std::string record(const std::string& kHz, const std::string& call, const std::string& comment,
                          const std::string& time, const std::string& spotter) {
  SpotRecord r;
  r.set(spot::frequency, PADLEFT(kHz, 9));
  r.set(spot::callsign, call);
  r.set(spot::comment, comment);
  r.set(spot::time, time);
  r.set(spot::spotter, spotter);
  return std::string(r.image().data(), SpotRecord::SIZE);
}

class SpotTest : public zol::testing::ProgramTest {
 protected:
  SpotTest() : ProgramTest(true) {}
  void SetUp() override {
    ProgramTest::SetUp();
    wireProgram();
    clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("134530"));
    logbook::book.LogName = "TEST";
    logbook::book.LogFolder = folder / "Logs/";
    awards::files.DxccFileName = folder / "Awards/TEST.DXC";
    shell::settings.SoundsOn = -1;
    tones = std::make_unique<zol::testing::AlertTones>(folder.path());
  }
  void TearDown() override {
    tones.reset();
    clock::reset();
    ProgramTest::TearDown();
  }

  // The entity key that a spotted call is identified with.
  static std::string entityOf(const std::string& call) {
    logscreen::IDENTIFYSTATION(call, -1);
    return logbook::found.SpotEntityKey;
  }
  // The DXCC award file with one record per entity key (sorted), each slot empty but for
  // those given: {key, mode group, band, QSL letter, check mark}.
  struct Slot {
    std::string key;
    int group, band;
    char letter, check;
    std::string call = "W1AW";
  };
  void writeAwards(std::vector<std::string> keys, const std::vector<Slot>& slots) const {
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
      return PADRIGHT(a, 8) < PADRIGHT(b, 8);
    });
    std::string bytes;
    for (const std::string& key : keys) {
      awards::AwardRecord r = awards::AwardRecord::make(key);
      for (const Slot& s : slots) {
        if (s.key != key) continue;
        awards::AwardSlot slot;
        slot.set(awards::slot::callsign, s.call);
        slot.set(awards::slot::qsoDate, "20260101");
        slot.set(awards::slot::qslLetter, std::string(1, s.letter));
        slot.set(awards::slot::checkMark, std::string(1, s.check));
        r.setSlot(s.group, s.band, slot);
      }
      bytes.append(r.image().data(), awards::AwardRecord::SIZE);
    }
    folder.write("Awards/TEST.DXC", bytes);
  }
  // The spot list's records.
  std::vector<std::string> spotList() const {
    flushSpotList();  // what the parser gathered and has not written yet
    const std::string bytes = folder.read("WIN-ZOL.SPT");
    std::vector<std::string> records;
    for (std::size_t at = 0; at + SpotRecord::SIZE <= bytes.size(); at += SpotRecord::SIZE)
      records.push_back(bytes.substr(at, SpotRecord::SIZE));
    return records;
  }

  std::unique_ptr<zol::testing::AlertTones> tones;  // what the sound device played
};

// The telnet client on, with the operator's call for the login; the link closed after.
class TelnetTest : public SpotTest {
 protected:
  // The longest a wait for the node's side of a step lasts (a greeting, a line received):
  // a wait ends when the step is seen, and this bound, far beyond what a step takes on a
  // loaded machine, only ends one that is not coming.
  static constexpr int NODE_WAIT_MS = 10000;

  void SetUp() override {
    SpotTest::SetUp();
    cluster::settings.TelnetOn = -1;
    shell::settings.MyCall = "DL1TST";
    writeIni("[INTERNET TELNET]\r\nstatus=ON\r\n");
  }
  void TearDown() override {
    closeTelnetLink();
    SpotTest::TearDown();
  }
};

}  // namespace zol::cluster::testing

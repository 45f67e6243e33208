// A headless screen with a program folder of its own holding WIN-ZOL.INI, and a station
// set up as the menu tests describe it.
#pragma once

#include <string>

#include "station/state.h"
#include "testsupport/program_screen.h"

namespace zol::program::testing {

class MenuScreen : public zol::testing::ProgramScreen {
 protected:
  void SetUp() override {
    ProgramScreen::SetUp();
    writeIni("[Drives]\nC=/\nD=/media/cdrom\nG=/mnt/g\n");
  }

  // Station 1: a rig and a WinKey; station 2: a rotator and a built-in keyer.
  static void setUpStations() {
    auto& t = station::devices.DeviceTable;
    t[station::RIG1] = {"IC-7300", "1", "19200", "8", "1", "N", "0", "ON", "OFF"};
    t[station::RIG2] = {"NONE", "2", "4800", "8", "2", "N", "0", "ON", "ON"};
    t[station::TNC] = {"OFF", "4", "9600", "8", "1", "N", "", "", ""};
    t[station::ROTOR1] = {"NONE", "5", "9600", "8", "1", "N", "", "", ""};
    t[station::ROTOR2] = {"GS-232", "6", "9600", "8", "1", "N", "", "", ""};
    t[station::CW1] = {"WinKey", "3", "", "", "", "", "", "", ""};
    t[station::CW2] = {"Built-In Keyer", "", "", "", "", "", "", "", ""};
    station::devices.RotatorOffset[2] = 15;
    station::devices.KeyerPortAddress[2] = "890";
  }
};

}  // namespace zol::program::testing

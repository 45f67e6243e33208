// The logging screen under test: a program folder with the shipped reference libraries,
// the floors linked as at start-up, a fixed clock, and the logbook MYLOG open on the
// logging screen, ready for its loop.
#pragma once

#include <string>

#include "common/dates.h"
#include "common/files.h"
#include "common/qso_record.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"
#include "shell/state.h"

namespace zol::logscreen::testing {

class LoggingScreenTest : public program::testing::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    ASSERT_TRUE(initProgramFolder());  // the reference libraries the identification reads
    program::wireProgram();
    writeIni("[General]\r\nMycall=Q1ABC\r\n");
    shell::settings.ProgramUtc = DATETOSERIAL("20261214") + TIMETOSERIAL("134530");
    shell::settings.DateFormatCode = 7;
  }
  // Opens logbook `name` (its file as it is in Logs/) on the logging screen.
  void openOnScreen(const std::string& name = "MYLOG") {
    logbook::book.LogFolder = home() + "Logs/";
    logbook::book.LogName = name;
    logbook::SETLOGBOOK(-1);
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    shell::loop.loggingScreenShown = -1;
    shell::editor.ActionCode = 9001;
  }
  QsoRecord& qso() { return logbook::screenQso(); }
};

}  // namespace zol::logscreen::testing

// A logbook of numbered QSOs on the headless console, for the viewer, the edits by
// number or callsign and the net list.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/state.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"
#include "shell/state.h"

namespace zol::logscreen::testing {

using logbook::screenQso;

class LoggedQsos : public program::testing::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    ASSERT_TRUE(initProgramFolder());
    program::wireProgram();
    writeIni("[General]\r\nMycall=Q1ABC\r\n");
    shell::settings.ProgramUtc = DATETOSERIAL("20261214") + TIMETOSERIAL("134530");
    shell::settings.DateFormatCode = 7;
  }
  // The callsign of QSO n of a numbered logbook: Q1A001, Q1A002, ...
  static std::string callOf(int n) {
    std::string digits = std::to_string(n);
    return "Q1A" + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
  }
  // Writes and opens a logbook of `count` QSOs (QSO n has the callsign callOf(n) and the
  // name NAMEn) unless `calls` names them.
  // `noteOn` gives that QSO a note ("A NOTE OF QSO n").
  void openLog(int count, std::vector<std::string> calls = {}, const std::string& date = "20261201", int noteOn = 0) {
    if (calls.empty())
      for (int n = 1; n <= count; ++n) calls.push_back(callOf(n));
    std::string content;
    int n = 0;
    for (const std::string& call : calls) {
      ++n;
      QsoRecord qso;
      qso.set(qso::qsoDate, date);
      qso.set(qso::timeOn, "120000");
      qso.set(qso::timeOff, "120500");
      qso.set(qso::callsign, call);
      qso.set(qso::name, "NAME" + std::to_string(n));
      qso.set(qso::frequency, "14.025");
      qso.set(qso::mode, "CW");
      qso.set(qso::lotwSent, "N");
      qso.set(qso::lotwRcvd, "N");
      qso.set(qso::noteNumber, n == noteOn ? "1" : "0");
      content += qso.write();
    }
    std::ofstream(home() + "Logs/BIGLOG.LOG", std::ios::binary) << content;
    if (noteOn > 0)
      std::ofstream(home() + "Logs/BIGLOG.NOT", std::ios::binary)
          << PADRIGHT("A NOTE OF QSO " + std::to_string(noteOn), NoteRecord::SIZE);
    logbook::book.LogFolder = home() + "Logs/";
    logbook::book.LogName = "BIGLOG";
    logbook::SETLOGBOOK(-1);
    ASSERT_EQ(logbook::book.QsoCount, static_cast<std::int32_t>(calls.size()));
  }
  // The callsign field of the logging screen (row 2).
  std::string screenCall() const { return TRIM(text(2, 12, 12)); }
};

}  // namespace zol::logscreen::testing

// The times of day of other programs' files: one table of time texts, read by the one
// reader, and by every converter that reads a time as text into the logbook it writes.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/dates.h"
#include "common/timing.h"
#include "converter/aries.h"
#include "converter/converter.h"
#include "converter/dbase.h"
#include "converter/na_import.h"
#include "converter/record_files.h"
#include "converter/state.h"
#include "converter/tabular.h"
#include "converter/time_text.h"
#include "converter_fixture.h"
#include "foreign_files.h"

namespace zol::converter {
namespace {

using testing::Bytes;
using testing::ConverterTest;

// A time text and what the logbook keeps of it: HHMMSS, or that it is no time of the day
// or gives no time.
const std::string NO_TIME = "no time";
const std::string BLANK = "blank";
struct TimeRow {
  std::string text;
  std::string stored;
  bool seconds = false;  // the text gives its seconds
};

const std::vector<TimeRow>& timeTexts() {
  static const std::vector<TimeRow> rows = {
      // Separators.
      {"12:35", "123500"}, {"12:35:07", "123507", true}, {"12.35", "123500"}, {"12 35", "123500"},
      {"12/35", "123500"}, {"12.35.07", "123507", true}, {"12 35 07", "123507", true},
      // Parts padded with blanks.
      {"12: 5:00", "120500", true}, {" 9: 5", "090500"}, {" 9:05:  ", "090500"}, {"12:30:  ", "123000"},
      {"12 : 05", "120500"},
      // Parts of one digit.
      {"9:5", "090500"}, {"12:3", "120300"}, {"9:05", "090500"}, {"9:05:7", "090507", true},
      // Digits alone, without the leading zeros a number column drops.
      {"1235", "123500"}, {"123507", "123507", true}, {"935", "093500"}, {"5", "000500"}, {"93507", "093507", true},
      {"0000", "000000"}, {"2359", "235900"},
      // 12-hour times.
      {"7:05 PM", "190500"}, {"7:05PM", "190500"}, {"12:30 am", "003000"}, {"12:30 PM", "123000"},
      {"1234PM", "123400"}, {"11:59:59 p.m.", "235959", true},
      // A mark that the time is UTC, after it.
      {"1200Z", "120000"}, {"12:35z", "123500"}, {"12:35 UTC", "123500"}, {"1235UTC", "123500"},
      {"12:35:07 Z", "123507", true}, {"0930 GMT", "093000"},
      // The letter O for a zero.
      {"O9:3O", "093000"},
      // Impossible values.
      {"99:99:99", NO_TIME}, {"12:30:61", NO_TIME}, {"24:00", NO_TIME}, {"2500", NO_TIME}, {"12:60", NO_TIME},
      {"1260", NO_TIME}, {"13:00 PM", NO_TIME}, {"0:30 AM", NO_TIME},
      // Texts that are no time.
      {"12:", NO_TIME}, {"1234567", NO_TIME}, {"12:3x", NO_TIME}, {"N/A", NO_TIME}, {"12-35", NO_TIME},
      {"1 2:30", NO_TIME}, {"12::30", NO_TIME},
      // No time given.
      {"", BLANK}, {"  :  :  ", BLANK}, {"  :  ", BLANK}, {"    ", BLANK}};
  return rows;
}

TEST(TimeOfDay, EveryFormOfTheTable) {
  for (const TimeRow& row : timeTexts()) {
    TimeOfDay time;
    const TimeText kind = readTimeOfDay(row.text, time);
    if (row.stored == NO_TIME) {
      EXPECT_EQ(kind, TimeText::NotATime) << "\"" << row.text << "\"";
    } else if (row.stored == BLANK) {
      EXPECT_EQ(kind, TimeText::Blank) << "\"" << row.text << "\"";
    } else {
      ASSERT_EQ(kind, TimeText::Time) << "\"" << row.text << "\"";
      EXPECT_EQ(time.hhmmss(), row.stored) << "\"" << row.text << "\"";
      EXPECT_EQ(time.seconds, row.seconds) << "\"" << row.text << "\"";
    }
  }
}

// A QSO's callsign by its number in a file: distinct calls, so that each QSO is found
// whatever comes before it.
std::string callOf(std::size_t k) {
  return std::string("W1") + static_cast<char>('A' + k / 26 % 26) + static_cast<char>('A' + k % 26);
}

// Each converter that reads a time as text: whether a text fits the place its file has
// for it, and the import of a file of QSOs given by their time on and time off texts (a
// format of one time takes only the time on) into Logs/NEW.LOG.
struct TimePair {
  std::string on, off;
};
// What a closing box says of the QSOs whose time on is no time of the day (`onNotTime`) or
// not given (`onBlank`), and of the times off that are no time (`offNotTime`).
using BoxSays = std::function<std::vector<std::string>(std::int64_t onNotTime, std::int64_t onBlank, std::int64_t offNotTime)>;
std::vector<std::string> textImportSays(std::int64_t onNotTime, std::int64_t onBlank, std::int64_t offNotTime) {
  std::vector<std::string> says;
  if (onNotTime + onBlank > 0)
    says.push_back("QSOs without a time on of the day, logged at 00:00:00: " + NUMTEXT(onNotTime + onBlank) + " (");
  if (offNotTime > 0) says.push_back("Times off that are no time of the day, taken as the time on: " + NUMTEXT(offNotTime) + " (");
  return says;
}
struct TimeFormat {
  const char* name;
  bool twoTimes;
  Seconds seconds;  // how a time without seconds is completed
  bool midnightOffIsNone;  // a time off of 00:00 takes the time on
  std::function<bool(const std::string&)> fits;
  std::function<void(const std::vector<TimePair>&)> import;
  BoxSays says = textImportSays;
};

class EveryConverter : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    clock::setFixed(DATETOSERIAL("20261214") + 0.5);
  }
  static bool plain(const std::string& text, std::size_t width, const char* forbidden = ",\"") {
    return text.size() <= width && text.find_first_of(forbidden) == std::string::npos;
  }
  // The first character of a text once trimmed, the letter O read as a zero: a comma or
  // GEMRADIO line whose time begins with a letter (or, in GEMRADIO, any sign from ":" on)
  // is a line of headings or of another layout, and no QSO.
  static char first(const std::string& text) {
    const std::string t = TRIM(text);
    return t.empty() ? '0' : (t[0] == 'O' || t[0] == 'o') ? '0' : t[0];
  }

  std::vector<TimeFormat> formats() {
    return {
        // ADIF's times are digits (any other byte is damage, and the record is left out);
        // a time that is none is named by its tag among the values left out.
        {"ADIF", true, Seconds::MadeUp, false,
         [](const std::string& t) { return TRIM(t).find_first_not_of("0123456789") == std::string::npos; },
         [&](const std::vector<TimePair>& qsos) {
           std::string file = "<EOH>\r\n";
           const auto tag = [](const std::string& name, const std::string& value) {
             return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
           };
           for (std::size_t k = 0; k < qsos.size(); ++k)
             file += tag("CALL", callOf(k)) + tag("QSO_DATE", "20230105") + tag("TIME_ON", qsos[k].on) +
                     (qsos[k].off.empty() ? std::string() : tag("TIME_OFF", qsos[k].off)) + tag("BAND", "20M") +
                     tag("MODE", "CW") + "<EOR>\r\n";
           script->key("Enter").keys("N");
           prompts.answer(false);
           range("1", "99999999");
           pipeline.secondsReset = true;
           IMPORTADIF(source("T.ADI", file), target(), 0);
         },
         [](std::int64_t onNotTime, std::int64_t onBlank, std::int64_t offNotTime) {
           std::vector<std::string> says;
           if (onNotTime > 0) says.push_back("TIME_ON " + NUMTEXT(onNotTime));
           if (offNotTime > 0) says.push_back("TIME_OFF " + NUMTEXT(offNotTime));
           if (onBlank > 0) says.push_back("QSOs without a TIME_ON, logged at 00:00:00: " + NUMTEXT(onBlank));
           return says;
         }},
        {"dBASE", true, Seconds::Zero, false, [](const std::string& t) { return plain(t, 8, ""); },
         [&](const std::vector<TimePair>& qsos) {
           DbfExportHeader header;
           header.records = static_cast<std::uint32_t>(qsos.size());
           std::string table = header.write();
           for (std::size_t k = 0; k < qsos.size(); ++k) {
             DbfExportRecord r;
             r.set(dbf::deletion, " ");
             r.set(dbf::callsign, callOf(k));
             r.set(dbf::date, "20230105");
             r.set(dbf::timeOn, qsos[k].on);
             r.set(dbf::timeOff, qsos[k].off);
             table += r.write();
           }
           IMPORTDBASE(source("T.DBF", table + "\x1A"), target(), 0);
         }},
        {"ASCII (commas)", true, Seconds::Zero, true,
         [](const std::string& t) { return plain(t, 99) && !std::isalpha(static_cast<unsigned char>(first(t))); },
         [&](const std::vector<TimePair>& qsos) {
           std::string file;
           for (std::size_t k = 0; k < qsos.size(); ++k)
             file += callOf(k) + ",,,,01-05-23," + qsos[k].on + "," + qsos[k].off + ",14.025,CW,599,599,100,,\r\n";
           IMPORTCSV(source("T.CSV", file), target(), 0);
         }},
        {"GEMRADIO", false, Seconds::Zero, false, [](const std::string& t) { return plain(t, 99) && first(t) < ':'; },
         [&](const std::vector<TimePair>& qsos) {
           std::string file;
           for (std::size_t k = 0; k < qsos.size(); ++k)
             file += callOf(k) + ",Bob,Boston,MA,05/01/23,14.025," + qsos[k].on + ",C,1,599,579,nice\r\n";
           IMPORTGEMRADIO(source("T.TXT", file), target(), 0);
         }},
        {"KAGOLD", true, Seconds::Zero, false, [](const std::string& t) { return plain(t, 99); },
         [&](const std::vector<TimePair>& qsos) {
           std::string file;
           for (std::size_t k = 0; k < qsos.size(); ++k)
             file += "\"01/05/23\",\"" + qsos[k].on + "\",\"" + callOf(k) + "\",\"CW\",\"14.025\",\"" + qsos[k].off +
                     "\",\"Bob\",\"Boston\",\"MA\",\"Y\"\r\n";
           IMPORTKAGOLD(source("T.TXT", file), target(), 0);
         }},
        {"Tabular ASCII", true, Seconds::MadeUp, false, [](const std::string& t) { return plain(t, 12, "\""); },
         [&](const std::vector<TimePair>& qsos) {
           TabularSetup setup;
           for (const auto& [n, column, length] : std::vector<std::tuple<int, int, int>>{
                    {TF_CALLSIGN, 1, 12}, {TF_DATE, 14, 6}, {TF_TIME_ON, 21, 12}, {TF_TIME_OFF, 34, 12},
                    {TF_FREQUENCY, 47, 9}, {TF_MODE, 57, 4}, {TF_SENT, 62, 3}, {TF_RCVD, 66, 3}, {TF_INFO, 70, 10}}) {
             setup.column[static_cast<std::size_t>(n)] = column;
             setup.length[static_cast<std::size_t>(n)] = length;
           }
           folder.write("Import Export/T.TAB", tabFileText(setup));
           std::string file;
           for (std::size_t k = 0; k < qsos.size(); ++k) {
             std::string line(80, ' ');
             const auto put = [&](std::size_t column, const std::string& text) { line.replace(column - 1, text.size(), text); };
             put(1, callOf(k));
             put(14, "010523");
             put(21, qsos[k].on);
             put(34, qsos[k].off);
             put(47, "14.025");
             put(57, "CW");
             put(62, "599");
             put(66, "579");
             file += RTRIM(line) + "\r\n";
           }
           script->pause(10);
           script->keys(folder / "Import Export/T.TAB");
           script->key("Enter");
           script->key("F4");
           pipeline.secondsReset = true;
           IMPORTTABULAR(source("T.TXT", file), target(), 0);
         }},
        {"ARIES-2", true, Seconds::Zero, false, [](const std::string& t) { return plain(t, 5, ""); },
         [&](const std::vector<TimePair>& qsos) {
           std::string file;
           for (std::size_t k = 0; k < qsos.size(); ++k) {
             AriesRecord r;
             r.set(aries::callsign, callOf(k));
             r.set(aries::date, "01-05-23");
             r.set(aries::timeOn, qsos[k].on);
             r.set(aries::timeOff, qsos[k].off);
             file += r.write();
           }
           IMPORTARIES(source("T.LOG", file), target(), 0);
         }},
        // The hour and the minutes stand in two places of two characters each.
        {"LogMaster", true, Seconds::Zero, false,
         [](const std::string& t) { return t.size() == 5 && t[2] == ':' && t.find_first_of(".") == std::string::npos; },
         [&](const std::vector<TimePair>& qsos) {
           std::string file(469, '\0');
           for (std::size_t k = 0; k < qsos.size(); ++k) {
             testing::LogmasterQso q;
             q.call = callOf(k);
             q.year = "23";
             q.hour = qsos[k].on.substr(0, 2);
             q.minute = qsos[k].on.substr(3, 2);
             q.offHour = qsos[k].off.empty() ? "" : qsos[k].off.substr(0, 2);
             q.offMinute = qsos[k].off.empty() ? "" : qsos[k].off.substr(3, 2);
             file += testing::logmasterRecord(q);
           }
           IMPORTLOGMASTER(source("T.DB", file), target(), 0);
         }},
        // Four characters, HHMM; a record without its hour takes the time of the one before.
        {"NA (NAF)", false, Seconds::Zero, false,
         [](const std::string& t) { return t.size() <= 4 && !TRIM(t).empty(); },
         [&](const std::vector<TimePair>& qsos) {
           std::vector<testing::NaQso> records;
           for (std::size_t k = 0; k < qsos.size(); ++k) {
             testing::NaQso q;
             q.call = callOf(k);
             q.nafTime = PADRIGHT(qsos[k].on, 4);
             records.push_back(q);
           }
           script->keys("n").key("Enter");
           IMPORTNA(source("T.NAF", testing::naFile(testing::NaKind::Naf, records, "", "05-JAN-23").str()), target(), 0);
         }},
        // Four characters, HHMM, in which HAMRAD writes a zero as "/".
        {"HAMRAD", false, Seconds::Zero, false, [](const std::string& t) { return plain(t, 4, "/"); },
         [&](const std::vector<TimePair>& qsos) {
           std::string file;
           for (std::size_t k = 0; k < qsos.size(); ++k) {
             Bytes r(' ');
             r.text(0, callOf(k)).text(12, "BOB").text(24, "14.025").text(32, "CW").text(36, "20230105");
             r.text(44, qsos[k].on).text(48, "599").text(51, "579").size(128);
             file += r.str();
           }
           IMPORTHAMRAD(source("T.DAT", file), target(), 0);
         }},
        {"HyperLog", false, Seconds::Zero, false, [](const std::string& t) { return plain(t, 4, ""); },
         [&](const std::vector<TimePair>& qsos) {
           std::string file;
           for (std::size_t k = 0; k < qsos.size(); ++k) {
             Bytes r(' ');
             r.text(0, std::string(4, '\0')).text(5, "230105").text(12, qsos[k].on).text(17, callOf(k));
             r.text(41, "14.025").text(48, "CW").size(256);
             file += r.str();
           }
           IMPORTHYPERLOG(source("T.DAT", file), target(), 0);
         }},
        // A LOGIC QSO without its hour takes the time of the import.
        {"LOGIC", false, Seconds::Zero, false,
         [](const std::string& t) { return t.size() <= 6 && !TRIM(t.substr(0, std::min<std::size_t>(2, t.size()))).empty(); },
         [&](const std::vector<TimePair>& qsos) {
           constexpr std::uint16_t HEADER = 97, RECORD = 230;
           Bytes t(' ');
           t.number(0, 3, 1).u32(4, static_cast<std::uint32_t>(qsos.size())).u16(8, HEADER).u16(10, RECORD);
           t.text(32, "CALL").text(43, "C").number(48, 12, 1).text(64, "DATE").text(75, "D").number(80, 8, 1);
           t.size(HEADER).text(HEADER - 1, "\r");
           for (std::size_t k = 0; k < qsos.size(); ++k) {
             Bytes r(' ');
             r.text(1, callOf(k)).text(13, "20230105").text(21, qsos[k].on).text(71, "CW").text(75, "14.025");
             t.append(r.size(RECORD).str());
           }
           IMPORTLOGIC(source("T.DBF", t.append("\x1a").str()), target(), 0);
         }},
    };
  }
};

// What the logbook keeps of a time text: the table's time, 000000 for a time on that is
// none, the time on for such a time off.
std::string keptOf(const TimeRow& row, const std::string& instead) {
  return row.stored == NO_TIME || row.stored == BLANK ? instead : row.stored;
}

TEST_F(EveryConverter, ReadsEveryTimeTextItsFileCanHoldAsTheOneReaderDoes) {
  for (const TimeFormat& format : formats()) {
    SCOPED_TRACE(format.name);
    std::filesystem::remove(target());
    prompts.messages.clear();
    script->clearScript();
    // Each text as the time on (the time off left blank) and, where the file has one, as
    // the time off after a time on of 01:02.
    std::vector<TimePair> qsos;
    std::vector<std::pair<const TimeRow*, bool>> asked;  // the row, and whether as the time off
    std::int64_t noTimeOn = 0, blankTimeOn = 0, noTimeOff = 0;
    for (const TimeRow& row : timeTexts()) {
      if (!format.fits(row.text)) continue;
      qsos.push_back({row.text, ""});
      asked.emplace_back(&row, false);
      noTimeOn += row.stored == NO_TIME ? 1 : 0;
      blankTimeOn += row.stored == BLANK ? 1 : 0;
      if (!format.twoTimes) continue;
      qsos.push_back({format.fits("01:02") ? "01:02" : "0102", row.text});
      asked.emplace_back(&row, true);
      noTimeOff += row.stored == NO_TIME ? 1 : 0;
    }
    ASSERT_GE(qsos.size(), 4u);
    format.import(qsos);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    std::map<std::string, QsoRecord> byCall;
    for (const QsoRecord& q : readLogbook("NEW")) byCall[q.get(qso::callsign)] = q;
    ASSERT_EQ(byCall.size(), qsos.size()) << (prompts.messages.empty() ? "" : prompts.messages.back());
    for (std::size_t k = 0; k < asked.size(); ++k) {
      const auto& [row, asTimeOff] = asked[k];
      SCOPED_TRACE("\"" + row->text + "\"" + (asTimeOff ? " as the time off" : ""));
      const QsoRecord& q = byCall[callOf(k)];
      std::string on = asTimeOff ? "010200" : keptOf(*row, "000000");
      std::string off = asTimeOff ? keptOf(*row, on) : on;
      if (format.midnightOffIsNone && off == "000000") off = on;
      if (format.seconds == Seconds::MadeUp) {
        // Seconds the import made up, counting on through the file, for a time given
        // without them (a time off that is none takes the time on, seconds and all).
        const bool isTime = row->stored != NO_TIME && row->stored != BLANK;
        const bool madeUpOn = asTimeOff || (isTime && !row->seconds);
        const bool madeUpOff = asTimeOff ? (isTime ? !row->seconds : madeUpOn) : madeUpOn;
        if (madeUpOn) on.resize(4);
        if (madeUpOff) off.resize(4);
        EXPECT_EQ(q.get(qso::timeOn).substr(0, on.size()), on);
        EXPECT_EQ(q.get(qso::timeOff).substr(0, off.size()), off);
        EXPECT_EQ(q.get(qso::timeOn).size(), 6u);
        EXPECT_EQ(q.get(qso::timeOff).size(), 6u);
      } else {
        EXPECT_EQ(q.get(qso::timeOn), on);
        EXPECT_EQ(q.get(qso::timeOff), format.twoTimes ? off : on);
      }
    }
    // The closing box counts the QSOs logged without a time on, and the times off that are
    // no time.
    const std::string box = prompts.messages.empty() ? std::string() : prompts.messages.back();
    for (const std::string& said : format.says(noTimeOn, blankTimeOn, noTimeOff))
      EXPECT_NE(box.find(said), std::string::npos) << said << "\n" << box;
  }
}

}  // namespace
}  // namespace zol::converter

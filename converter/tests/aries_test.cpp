/*
 * Tests the ARIES-2 converter. Each test builds fixed-width 177-byte records with the Aries helper
 * and writes them into the fixture's folder. It then runs IMPORTARIES or EXPORTARIES and checks
 * the resulting logbook, its notes and the last message boxes in prompts. The first test appends
 * to a logbook of ten QSOs. The second exports and reimports to show which fields survive the
 * fixed widths. The last two check which records are skipped and how the closing box counts them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "converter/aries.h"
#include "converter/state.h"
#include "converter_fixture.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

// One ARIES-2 record as the format lays it out, field by field at its 1-based positions.
struct Aries {
  std::string call, name, qth, place, sent, rcvd, on, off, date, freq, mode, power, qsl, comment;
  // Pads each field on the right to its width and joins them. The widths 11, 10, 20, 20, 5, 5, 5,
  // 5, 8, 9, 4, 4, 1 and 70 sum to 177, so the place field starts at byte 41 and the on time at
  // byte 71, the offsets the export test reads.
  std::string image() const {
    std::string r = PADRIGHT(call, 11) + PADRIGHT(name, 10) + PADRIGHT(qth, 20) + PADRIGHT(place, 20) +
                    PADRIGHT(sent, 5) + PADRIGHT(rcvd, 5) + PADRIGHT(on, 5) + PADRIGHT(off, 5) + PADRIGHT(date, 8) +
                    PADRIGHT(freq, 9) + PADRIGHT(mode, 4) + PADRIGHT(power, 4) + PADRIGHT(qsl, 1) + PADRIGHT(comment, 70);
    EXPECT_EQ(r.size(), 177u);
    return r;
  }
};

class AriesTest : public ConverterTest {};

TEST_F(AriesTest, ImportsDatesTimesPlacesAndLongCommentsAsNotes) {
  // c36 fits the record's comment field; c37, one character longer, must go to a note instead, as
  // the checks at the end show.
  const std::string c36(36, 'a'), c37 = "A comment of thirty-seven characters.";
  ASSERT_EQ(c37.size(), 37u);
  std::string file;
  file += Aries{"W1AW", "Hiram", "Newington", "ct", "599", "579", "09:05", "09:07", "12/31/99", "14.025", "CW",
                "100", "Y", c36}.image();
  file += Aries{"DL1ABC", "Hans", "Berlin", "Germany", "59", "57", " 9:05", "10:00", "01/05/05", "7.050", "SSB", "",
                "", c37}.image();
  file += Aries{"K1ABC", "", "", "MA", "", "", "23:59", "", "06-30-40", "", "", "", "", "short"}.image();
  // Month and day of one digit after a blank, as the times may be written.
  file += Aries{"K2ABC", "", "", "", "", "", " 9:05", "", " 1/ 5/05", "", "", "", "", ""}.image();
  // Byte 10 is the last of the first record's 11 callsign columns, a padding blank after W1AW.
  file.replace(10, 1, std::string(1, '\0'));  // a zero byte reads as a blank
  // Eighteen bytes, less than one 177-byte record, so the import takes four records and reports
  // the tail.
  file += "a record cut short";
  folder.write("Import Export/IN.LOG", file);
  // Appended to a logbook of 10 QSOs whose notes go up to 4.
  writeLogbook("LOG", std::vector<QsoRecord>(10, qso("K0OLD")));
  run.appendToTarget = true;
  run.highestNote = 4;
  // The last argument matches the number of QSOs already in the target: 10 here, 0 in the tests
  // that write a new logbook.
  IMPORTARIES(folder / "Import Export/IN.LOG", folder / "Logs/LOG.LOG", 10);

  const auto qsos = readLogbook("LOG");
  ASSERT_EQ(qsos.size(), 14u);
  // The four imported QSOs follow the ten old ones in file order.
  const QsoRecord &a = qsos[10], &b = qsos[11], &c = qsos[12], &d = qsos[13];
  struct Expect {
    const QsoRecord& q;
    qso::Field field;
    const char* value;
  };
  // Two letters in the place field become the state, uppercased from ct to CT, and longer text
  // becomes the country. Years 99 and 40 map to 19xx and 05 to 20xx, and times gain 00 seconds.
  // The 37-character comment gets note 5, one past the highest note 4.
  for (const Expect& e : std::vector<Expect>{
           {a, qso::callsign, "W1AW"}, {a, qso::name, "Hiram"}, {a, qso::qth, "Newington"}, {a, qso::state, "CT"},
           {a, qso::country, ""}, {a, qso::reportSent, "599"}, {a, qso::reportRcvd, "579"}, {a, qso::qsoDate, "19991231"},
           {a, qso::timeOn, "090500"}, {a, qso::timeOff, "090700"}, {a, qso::frequency, "14.025"}, {a, qso::mode, "CW"},
           {a, qso::power, "100"}, {a, qso::qslRcvd, "Y"}, {a, qso::qslSent, ""}, {a, qso::infoField, c36.c_str()},
           {a, qso::noteNumber, "0"},
           {b, qso::country, "Germany"}, {b, qso::state, ""}, {b, qso::qsoDate, "20050105"}, {b, qso::timeOn, "090500"},
           {b, qso::infoField, ""}, {b, qso::noteNumber, "5"},
           {c, qso::qsoDate, "19400630"}, {c, qso::state, "MA"}, {c, qso::infoField, "short"}, {c, qso::noteNumber, "0"},
           {d, qso::qsoDate, "20050105"}, {d, qso::timeOn, "090500"}})
    EXPECT_EQ(e.q.get(e.field), e.value) << static_cast<int>(e.field);
  EXPECT_EQ(TRIM(note("LOG", 5)), c37);
  EXPECT_NE(prompts.messages.back().find("The last 18 bytes of the file are no whole QSO and were not read."),
            std::string::npos)
      << prompts.messages.back();
}

TEST_F(AriesTest, ExportedLogbooksReadBackFieldForField) {
  // The values overflow the callsign, name, city and sent-report widths, and give both a state and
  // a country, which share the one place field.
  QsoRecord q = qso("VE3ABCDEFGHIJ", "20230105", "123456");
  for (const auto& [field, value] : std::vector<std::pair<qso::Field, const char*>>{
           {qso::name, "Bartholomew"}, {qso::qth, "A town of more than twenty"}, {qso::state, "MA"},
           {qso::country, "U.S.A"}, {qso::reportSent, "599123"}, {qso::reportRcvd, "57"}, {qso::timeOff, "124500"},
           {qso::power, "1000"}, {qso::qslRcvd, "Y"}, {qso::qslSent, "Y"}, {qso::infoField, "thirty-six characters of comment.."}})
    q.set(field, value);
  QsoRecord countryOnly = qso("DL1ABC", "19991231", "235900");
  countryOnly.set(qso::country, "Fed. Rep. of Germany");
  writeLogbook("LOG", {q, countryOnly});
  EXPORTARIES(folder / "Logs/LOG.LOG", folder / "Import Export/OUT.LOG", 0);
  const std::string file = folder.read("Import Export/OUT.LOG");
  ASSERT_EQ(file.size(), 2 * 177u);
  // State and country are joined with a blank in the 20-byte place field.
  EXPECT_EQ(file.substr(41, 20), "MA U.S.A            ");
  // Times are written as HH:MM, dropping the 56 seconds of 123456, and the date as MM-DD-YY.
  EXPECT_EQ(file.substr(71, 18), "12:3412:4501-05-23");
  // Exactly 20 characters, so the country alone fills the place field.
  EXPECT_EQ(file.substr(177 + 41, 20), "Fed. Rep. of Germany");

  // Imports into a new logbook, hence 0 existing QSOs.
  IMPORTARIES(folder / "Import Export/OUT.LOG", folder / "Logs/BACK.LOG", 0);
  const auto back = readLogbook("BACK");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].get(qso::callsign), "VE3ABCDEFGH");
  EXPECT_EQ(back[0].get(qso::name), "Bartholome");
  EXPECT_EQ(back[0].get(qso::qth), "A town of more than");  // 20 characters, trimmed
  EXPECT_EQ(back[0].get(qso::reportSent), "59912");
  EXPECT_EQ(back[0].get(qso::timeOn), "123400");  // minutes
  // The joined place text is not two letters, so it reads back as a country and the state is lost.
  EXPECT_EQ(back[0].get(qso::country), "MA U.S.A");
  EXPECT_EQ(back[0].get(qso::state), "");
  EXPECT_EQ(back[1].get(qso::country), "Fed. Rep. of Germany");
  for (qso::Field f : {qso::reportRcvd, qso::qsoDate, qso::timeOff, qso::frequency, qso::mode, qso::power,
                       qso::qslRcvd, qso::infoField}) {
    EXPECT_EQ(back[0].get(f), q.get(f)) << static_cast<int>(f);
    EXPECT_EQ(back[1].get(f), countryOnly.get(f)) << static_cast<int>(f);
  }
  // The export's box named each of them: cut, read back otherwise, or not in the file.
  const std::string box = prompts.messages.at(prompts.messages.size() - 2);
  EXPECT_NE(box.find("Cut to the room the file has for them:\\n   CALLSIGN (1 QSO), NAME (1 QSO), RST SENT (1 QSO), "
                     "CITY (1 QSO)"),
            std::string::npos)
      << box;
  EXPECT_NE(box.find("Read back otherwise than the logbook holds them:\\n   DATE/TIME (1 QSO), STATE (1 QSO), "
                     "COUNTRY (1 QSO)"),
            std::string::npos)
      << box;
  // QSL SENT has no column in the record, so it is listed among the fields not in the file.
  EXPECT_NE(box.find("QSL SENT (1 QSO)"), std::string::npos) << box;
}

// The box tells why each record was skipped: no callsign, a callsign that cannot be one,
// or a date that is not MM-DD-YY.
TEST_F(AriesTest, RecordsSkippedAreToldByWhatTheyLack) {
  std::string file;
  // Record 2 lacks a callsign, record 4 holds one that cannot be a call, and records 3 and 6 carry
  // dates in other forms. A blank may come before a digit of the month or day but not after it.
  for (const auto& [call, date] : std::vector<std::pair<const char*, const char*>>{
           {"W1AW", "01/05/05"}, {"", "01/05/05"}, {"K1ABC", "1 /5 /05"}, {"W1-#", "01/05/05"}, {"K2ABC", "01/05/05"},
           {"K3ABC", "1.5.2005"}, {"K4ABC", "01/05/05"}, {"K5ABC", "01/05/05"}})
    file += Aries{call, "", "", "", "", "", "12:00", "", date, "", "", "", "", ""}.image();
  folder.write("Import Export/IN.LOG", file);
  IMPORTARIES(folder / "Import Export/IN.LOG", folder / "Logs/LOG.LOG", 0);
  ASSERT_EQ(readLogbook("LOG").size(), 4u);
  const std::string box = prompts.messages.back();
  EXPECT_NE(box.find("ARIES-2 QSOs imported: 4"), std::string::npos) << box;
  EXPECT_NE(box.find("Records without a callsign skipped: 1"), std::string::npos) << box;
  EXPECT_NE(box.find("Records that hold no QSO (no callsign that can be one) skipped: 1"), std::string::npos) << box;
  // The first bad date named is record 3, counting records from 1.
  EXPECT_NE(box.find("Records whose date is not MM-DD-YY skipped: 2 (the first, record 3, K1ABC: \"1 /5 /05\")"),
            std::string::npos)
      << box;
}

// A date of the MM-DD-YY form that no calendar has (month 13, the 30th of February) is
// skipped and told as a date that is not MM-DD-YY, never stored as a QSO's date.
TEST_F(AriesTest, ADateNoCalendarHasIsSkippedAndTold) {
  struct Row {
    const char* date;
    const char* stored;  // nullptr: skipped
  };
  // Years 00 to 39 read as 20xx and 40 to 99 as 19xx, as 12 25 39 and 06-30-40 show. A blank may
  // separate the parts, and February 29 passes only in 2004.
  const std::vector<Row> rows = {
      {"12/31/99", "19991231"}, {" 1/ 5/05", "20050105"}, {"02-29-04", "20040229"}, {"06-30-40", "19400630"},
      {"01/01/00", "20000101"}, {"07-04-76", "19760704"}, {"12 25 39", "20391225"},
      {"13-45-05", nullptr},    {"02/30/05", nullptr},    {"00/10/05", nullptr},    {"12/00/05", nullptr},
      {"02-29-05", nullptr},    {"04/31/05", nullptr},    {"12/32/05", nullptr}};
  std::string file;
  std::size_t kept = 0, skipped = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // Calls K0AB to K13AB number the rows, so the first skipped row, index 7, is K7AB and record
    // 8.
    file += Aries{"K" + std::to_string(k) + "AB", "", "", "", "", "", "12:00", "", rows[k].date, "", "", "", "", ""}.image();
    (rows[k].stored != nullptr ? kept : skipped) += 1;
  }
  folder.write("Import Export/IN.LOG", file);
  IMPORTARIES(folder / "Import Export/IN.LOG", folder / "Logs/LOG.LOG", 0);
  const auto qsos = readLogbook("LOG");
  ASSERT_EQ(qsos.size(), kept);
  std::size_t at = 0;
  for (const Row& row : rows) {
    if (row.stored == nullptr) continue;
    // Kept rows keep their file order, so the stored QSOs are walked with their own index.
    EXPECT_EQ(qsos[at++].get(qso::qsoDate), row.stored) << row.date;
  }
  const std::string box = prompts.messages.back();
  EXPECT_NE(box.find("Records whose date is not MM-DD-YY skipped: " + std::to_string(skipped) +
                     " (the first, record 8, K7AB: \"13-45-05\")"),
            std::string::npos)
      << box;
}

}  // namespace
}  // namespace zol::converter

// Logbooks of the old 166-byte layout: written by a generator here, converted when they
// are opened, every field in its new place, and the old file kept until the new one is whole.
#include <gtest/gtest.h>

#include "common/dates.h"
#include "common/radio.h"
#include "logbook/oldlayout.h"
#include "logbook/prefixlib.h"
#include "logbook/tests/logfiles_fixture.h"
#include "platform/files/files.h"

namespace zol::logbook::testing {
namespace {

struct OldQso {
  explicit OldQso(std::string c) : call(std::move(c)) {}
  std::string call;
  std::string name = "JOHN", qth = "SPRINGFIELD", state = "MA", country = "SOMEWHERE";
  std::string sent = "599", rcvd = "579", date = "19930412", timeOn = "1415", timeOff = "1420";
  std::string band = "20", mode = "CW", power = "100", qsl = "Y", comment, special;
  std::int32_t note = 0;
};

std::string oldImage(const OldQso& q) {
  OldQsoRecord r;
  r.set(oldqso::callsign, q.call);
  r.set(oldqso::name, q.name);
  r.set(oldqso::qth, q.qth);
  r.set(oldqso::state, q.state);
  r.set(oldqso::country, q.country);
  r.set(oldqso::reportSent, q.sent);
  r.set(oldqso::reportRcvd, q.rcvd);
  r.setSerial(oldqso::dateTime, DATETOSERIAL(q.date) + TIMETOSERIAL(q.timeOn));
  r.setSerial(oldqso::timeOffSerial, DATETOSERIAL(q.date) + TIMETOSERIAL(q.timeOff));
  r.set(oldqso::band, q.band);
  r.set(oldqso::mode, q.mode);
  r.set(oldqso::power, q.power);
  r.set(oldqso::qsl, q.qsl);
  r.set(oldqso::comment, q.comment);
  r.set(oldqso::special, q.special);
  r.setNoteNumber(q.note);
  const std::string image = r.write();
  EXPECT_EQ(image.size(), 166u);
  return image;
}

class OldLayoutTest : public LogfilesTest {
 protected:
  void SetUp() override {
    LogfilesTest::SetUp();
    std::string lib;
    for (auto [prefix, key, name] : {std::tuple{"DL", "DL", "Fed. Rep. of Germany"}, {"K", "K", "United States"},
                                     {"G", "G", "England"}})
      lib += libRecord(prefix, key, name).write();
    ASSERT_TRUE(fs::writeAtomic(home + "PREFIX.LIB", lib));
    ASSERT_TRUE(REINDEXPREFIXLIB());
    LOADPREFIXLIB();
  }
  static PrefixLibRecord libRecord(const std::string& prefix, const std::string& key, const std::string& name) {
    PrefixLibRecord r;
    r.set(prefixlib::callPrefix, prefix);
    r.set(prefixlib::entityKey, key);
    r.set(prefixlib::countryName, name);
    r.set(prefixlib::ituZone, "28");
    r.set(prefixlib::cqZone, "14");
    r.set(prefixlib::continent, "EU");
    r.set(prefixlib::latitude, "50");
    r.set(prefixlib::longitude, "10");
    return r;
  }
  void writeOld(const std::string& name, const std::vector<OldQso>& qsos, const std::string& labels) {
    std::string bytes;
    for (const auto& q : qsos) bytes += oldImage(q);
    writeFile(logs + name + ".LOG", bytes);
    writeFile(logs + name + ".TRK", labels);
    oldBytes = bytes;
  }
  std::string oldBytes;
};

TEST_F(OldLayoutTest, ConvertsOnOpeningWithEveryFieldInItsPlace) {
  OldQso a("dl1abc");
  a.band = "75", a.mode = "cwn", a.qsl = "Y", a.comment = "EU.005 GREAT BRITAIN", a.special = "W1XYZ", a.note = 7;
  OldQso b("K1ABC");
  b.band = "14.025", b.mode = "ssb", b.qsl = "n", b.comment = "", b.special = "", b.note = -3;
  b.date = "19991231", b.timeOn = "2359", b.timeOff = "0001";
  OldQso c("XX9XX");  // not in the library: the logged country stays
  c.country = "ATLANTIS";
  writeOld("OLD", {a, b, c}, "QSL VIA\r\nIOTA REF\r\n");
  book.CurrentOperator = "DL0OP";

  open("OLD");
  // The layout is known before the date of QSO 1 is looked at: the old callsign where
  // a date would stand raises no alarm.
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  EXPECT_EQ(book.LogName, "OLD");
  EXPECT_EQ(book.QsoCount, 3);
  // The labels named the old fields whose contents now have fields of their own; the
  // .TRK file keeps them.
  EXPECT_EQ(book.TrackLabel, "");
  EXPECT_EQ(book.InfoLabel, "");
  EXPECT_EQ(readFile(logs + "OLD.TRK"), "QSL VIA\r\nIOTA REF\r\n");
  // The old file is kept, as it was, and no repair of the load replaced that copy.
  EXPECT_EQ(readFile(logs + "OLD.BAK"), oldBytes);

  const auto qsos = readLog("OLD");
  ASSERT_EQ(qsos.size(), 3u);
  const QsoRecord& q = qsos[0];
  EXPECT_EQ(q.get(qso::callsign), "DL1ABC");
  EXPECT_EQ(q.get(qso::name), "JOHN");
  EXPECT_EQ(q.get(qso::qth), "SPRINGFIELD");
  EXPECT_EQ(q.get(qso::state), "MA");
  EXPECT_EQ(q.get(qso::dxccPrefix), "DL");
  EXPECT_EQ(q.get(qso::country), "Fed. Rep. of Germany");
  EXPECT_EQ(q.get(qso::cqZone), "14");
  EXPECT_EQ(q.get(qso::wpxPrefix), "DL1");
  EXPECT_EQ(q.get(qso::qsoDate), "19930412");
  EXPECT_EQ(q.get(qso::timeOn), "141500");
  EXPECT_EQ(q.get(qso::timeOff), "142000");
  EXPECT_EQ(q.get(qso::reportSent), "599");
  EXPECT_EQ(q.get(qso::reportRcvd), "579");
  EXPECT_EQ(q.get(qso::frequency), "3.5");
  EXPECT_EQ(q.fullMode(), "CW");
  EXPECT_EQ(q.get(qso::power), "100");
  std::string sent, rcvd;
  PUTQSLSTATUS("Y", sent, rcvd);
  EXPECT_EQ(q.get(qso::qslSent), TRIM(sent));
  EXPECT_EQ(q.get(qso::qslRcvd), TRIM(rcvd));
  EXPECT_EQ(q.get(qso::qslVia), "W1XYZ");
  EXPECT_EQ(q.get(qso::iota), "EU-005");
  EXPECT_EQ(q.get(qso::infoField), "");
  EXPECT_EQ(q.get(qso::trackField), "");
  EXPECT_EQ(q.get(qso::noteNumber), "7");
  EXPECT_EQ(q.get(qso::operatorCall), "DL0OP");
  EXPECT_EQ(q.get(qso::lotwSent), "N");
  EXPECT_EQ(q.get(qso::lotwRcvd), "N");
  EXPECT_EQ(q.raw(qso::recordEnd), "\r\n");
  EXPECT_FALSE(q.isDeleted());

  EXPECT_EQ(qsos[1].get(qso::dxccPrefix), "K");
  EXPECT_EQ(qsos[1].get(qso::frequency), "14.025");  // a frequency is kept as it stands
  EXPECT_EQ(qsos[1].fullMode(), "SSB");
  EXPECT_EQ(qsos[1].get(qso::qsoDate), "19991231");
  EXPECT_EQ(qsos[1].get(qso::timeOff), "000100");
  EXPECT_EQ(qsos[1].get(qso::noteNumber), "0");
  EXPECT_EQ(qsos[2].get(qso::dxccPrefix), "");
  EXPECT_EQ(qsos[2].get(qso::country), "ATLANTIS");

  // Before any operator was taken over at a load, the operator is the one the logging
  // screen shows from the start: the own callsign.
  book.CurrentOperator.clear();
  screenQso().set(qso::operatorCall, "K1OWN");
  writeOld("OLD2", {a}, "");
  open("OLD2");
  EXPECT_EQ(readLog("OLD2").at(0).get(qso::operatorCall), "K1OWN");
}

// A label is read whole, however little of it the logging screen has room for: a word
// past that room still routes the old field.
TEST_F(OldLayoutTest, AWordPastTheRoomOfTheScreenStillRoutes) {
  OldQso a("DL1ABC");
  a.comment = "EU.005 GREAT BRITAIN";
  a.special = "W1XYZ";
  writeOld("LONG", {a}, "SPECIAL FIELD OF THE OLD LOGBOOK, QSL VIA\r\nCOMMENT/IOTA\r\n");
  open("LONG");
  const auto qsos = readLog("LONG");
  ASSERT_EQ(qsos.size(), 1u);
  EXPECT_EQ(qsos[0].get(qso::qslVia), "W1XYZ");
  EXPECT_EQ(qsos[0].get(qso::iota), "EU-005");
  EXPECT_EQ(trackCaption(), "");  // emptied by the conversion, as the labels are
}

TEST_F(OldLayoutTest, LabelsThatRouteNothingStay) {
  writeOld("PLAIN", {OldQso("G3ABC")}, "RIG\r\nREMARKS\r\n");
  open("PLAIN");
  ASSERT_EQ(book.QsoCount, 1);
  EXPECT_EQ(book.TrackLabel, "RIG");
  EXPECT_EQ(book.InfoLabel, "REMARKS");
}

TEST_F(OldLayoutTest, CommentAndSpecialRouting) {
  struct Case {
    const char* track;
    const char* info;
    const char* comment;
    const char* special;
    qso::Field commentTo;  // where the comment lands
    const char* commentValue;
    qso::Field specialTo;
    const char* specialValue;
  };
  const Case cases[] = {
      // Real Maidenhead locators reach the grid field; other text stays in its user field.
      {"GRID", "INFO", "FB", "fn42", qso::infoField, "FB", qso::grid, "FN42"},
      {"RIG", "GRID SQUARE", "jo62qm", "TS930", qso::grid, "JO62QM", qso::trackField, "TS930"},
      {"GRID", "GRID", "HELLO THERE", "123", qso::infoField, "HELLO THERE", qso::trackField, "123"},
      // TEN and GRID in one label: the Ten-Ten rule decides.
      {"TEN GRID", "COUNTY", "MIDDLESEX", "12345", qso::county, "MIDDLESEX", qso::tenTen, "12345"},
      {"10-10 NR", "10-10", "4567", "NONE", qso::tenTen, "4567", qso::trackField, "NONE"},
      {"IOTA", "INFO", "NICE OP", "NA-005", qso::infoField, "NICE OP", qso::iota, "NA-005"},
      {"COUNTY", "TEXT", "X", "ESSEX", qso::infoField, "X", qso::county, "ESSEX"},
      {"MGR", "IOTA", "OC-012 ISLAND", "VK2ABC", qso::iota, "OC-012", qso::qslVia, "VK2ABC"},
      {"RIG", "INFO", "FB", "TS930", qso::infoField, "FB", qso::trackField, "TS930"},
  };
  for (const auto& c : cases) {
    OldQso q("G3ABC");
    q.comment = c.comment;
    q.special = c.special;
    const QsoRecord r = convertOldQso(OldQsoRecord::read(oldImage(q)), oldLabelRouting(c.track, c.info), "");
    EXPECT_EQ(r.get(c.commentTo), c.commentValue) << c.track << " / " << c.info;
    EXPECT_EQ(r.get(c.specialTo), c.specialValue) << c.track << " / " << c.info;
  }
}

TEST_F(OldLayoutTest, BandTable) {
  const std::pair<const char*, const char*> cases[] = {{"160", "1.8"}, {"80", "3.5"}, {"75", "3.5"}, {"40", "7.0"},
                                                       {"30", "10.1"}, {"17", "18.1"}, {"12", "24.9"}, {"6", "50.0"},
                                                       {"2", "144.0"}, {" 10\x01", "28.0"}, {"7.025", "7.025"}};
  for (const auto& [band, mhz] : cases) EXPECT_EQ(oldBandFrequency(band), mhz) << band;
}

// A QSO whose date serial is no date (never typed, or damaged) does not keep the logbook
// from being converted: it gets what its serial gives, a blank date, and the others
// their own. A file in which most records hold no date is no old logbook.
TEST_F(OldLayoutTest, AQsoWithoutADateIsConvertedWithTheOthers) {
  writeOld("ODD", {OldQso("DL1ABC"), OldQso("K1ABC"), OldQso("G3ABC")}, "");
  std::string bytes = oldBytes;
  const std::size_t dateAt = OldQsoRecord::SIZE + 80;
  bytes.replace(dateAt, 8, std::string(8, '\0'));  // QSO 2: a serial of 0
  writeFile(logs + "ODD.LOG", bytes);
  open("ODD");
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  const auto qsos = readLog("ODD");
  ASSERT_EQ(qsos.size(), 3u);
  EXPECT_EQ(qsos[0].get(qso::qsoDate), "19930412");
  EXPECT_EQ(qsos[1].get(qso::callsign), "K1ABC");
  EXPECT_EQ(qsos[2].get(qso::qsoDate), "19930412");
  EXPECT_EQ(readFile(logs + "ODD.BAK"), bytes);

  std::string mostlyUndated = bytes;
  mostlyUndated.replace(2 * OldQsoRecord::SIZE + 80, 8, std::string(8, '\xff'));
  EXPECT_FALSE(readsAsOldLayout(mostlyUndated));
}

// Undated QSOs (both serials left at zero) count for neither side: a logbook whose only QSO,
// or one of two, was never dated is converted; zero bytes without a callsign are no QSO.
TEST_F(OldLayoutTest, UndatedQsosDoNotMakeTheLogbookForeign) {
  const auto undated = [](std::string image) {
    image.replace(80, 16, std::string(16, '\0'));
    return image;
  };
  const std::string dated = oldImage(OldQso("DL1ABC")), zero = undated(oldImage(OldQso("K1ABC")));
  EXPECT_TRUE(readsAsOldLayout(dated + zero));
  EXPECT_TRUE(readsAsOldLayout(zero));
  EXPECT_TRUE(readsAsOldLayout(zero + zero));
  EXPECT_FALSE(readsAsOldLayout(std::string(166, '\0')));

  writeFile(logs + "TWO.LOG", dated + zero);
  open("TWO");
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  const auto qsos = readLog("TWO");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[0].get(qso::qsoDate), "19930412");
  EXPECT_EQ(qsos[1].get(qso::callsign), "K1ABC");
  EXPECT_EQ(readFile(logs + "TWO.BAK"), dated + zero);
}

// An undated QSO whose time was typed (a day of 0 with the times on and off) counts as
// undated, as one with both numbers at zero does: beside a dated QSO the file is an old
// logbook. Numbers below 1 that are no time of whole seconds, or a time off on another
// day, still count against it, so that bytes of another kind stay refused.
TEST_F(OldLayoutTest, AnUndatedQsoWithATimeTypedCountsAsUndated) {
  struct Case {
    const char* what;
    double on, off;
    bool reads;
  };
  const Case cases[] = {
      {"both numbers zero", 0, 0, true},
      {"time on and time off typed", 0.5, 0.51, true},
      {"time on typed", 0.5, 0, true},
      {"time off typed", 0, 0.51, true},
      {"one second past midnight", 1.0 / 86400, 1.0 / 86400, true},
      {"a fraction of a second", 0.123456789, 0, false},
      {"a tiny number", 1e-300, 0, false},
      {"a negative number", -0.5, 0, false},
      {"a time off on day 1", 0.5, 1.5, false},
  };
  const std::string dated = oldImage(OldQso("DL1ABC"));
  for (const Case& c : cases) {
    OldQsoRecord undated = OldQsoRecord::read(oldImage(OldQso("K1ABC")));
    undated.setSerial(oldqso::dateTime, c.on);
    undated.setSerial(oldqso::timeOffSerial, c.off);
    EXPECT_EQ(readsAsOldLayout(dated + undated.write()), c.reads) << c.what;
    EXPECT_EQ(readsAsOldLayout(undated.write() + dated), c.reads) << c.what;
  }

  OldQsoRecord typed = OldQsoRecord::read(oldImage(OldQso("K1ABC")));
  typed.setSerial(oldqso::dateTime, 0.5);
  typed.setSerial(oldqso::timeOffSerial, 0.51);
  writeFile(logs + "TIMED.LOG", dated + typed.write());
  open("TIMED");
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  const auto qsos = readLog("TIMED");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[1].get(qso::callsign), "K1ABC");
  EXPECT_EQ(qsos[1].get(qso::timeOn), "120000");
  EXPECT_EQ(qsos[1].get(qso::timeOff), "121424");
  EXPECT_EQ(book.QsoCount, 2);
}

// A record whose QSO the logbook would refuse (a callsign that is not text) is left out
// of the conversion, counted and named, so that the converted logbook opens with every
// other QSO; the old file keeps it in the .BAK copy. A control character is a blank, as
// in every old text field, and keeps its QSO.
TEST_F(OldLayoutTest, ARecordThatIsNoQsoIsLeftOutCountedAndNamed) {
  struct Record {
    std::string call;
    bool kept;
  };
  const Record records[] = {
      {"K1ABC", true},        {"DL\x9C" "1AB", false}, {"DL1AC\x7F", false}, {"G3ABC", true},
      {"\xE9" "A1AD", false}, {"DL\x01" "1AE", true},
  };
  std::vector<OldQso> qsos;
  for (const Record& r : records) qsos.emplace_back(r.call);
  writeOld("OLD", qsos, "");
  open("OLD");

  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
  EXPECT_NE(messages[0].find("3 records do not read as a QSO"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("records 2, 3, 5."), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("kept as OLD.BAK"), std::string::npos) << messages[0];
  for (const std::string& m : messages) EXPECT_EQ(m.find("left as it is"), std::string::npos) << m;
  EXPECT_EQ(readFile(logs + "OLD.BAK"), oldBytes);

  std::vector<std::string> kept;
  for (const QsoRecord& q : readLog("OLD")) kept.push_back(q.get(qso::callsign));
  EXPECT_EQ(kept, (std::vector<std::string>{"K1ABC", "G3ABC", "DL 1AE"}));
  EXPECT_EQ(book.QsoCount, 3);
  EXPECT_TRUE(FILEISOPEN(LOGBOOK_FILE));

  // A file in which no record converts to a QSO is no logbook: refused and never changed.
  writeOld("NONE", {OldQso("DL\x9C" "1AB"), OldQso("DL1AC\x7F")}, "");
  errors.clear();
  messages.clear();
  chooseInDialog("");
  open("NONE");
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_EQ(errors[0], "This is not a valid Win-ZOL* logbook.");
  EXPECT_EQ(readFile(logs + "NONE.LOG"), oldBytes);
  EXPECT_FALSE(exists(logs + "NONE.BAK"));
}

// A file of the right size whose numbers are no dates is no old logbook: refused, never changed.
TEST_F(OldLayoutTest, FileOfOtherContentIsRefusedUntouched) {
  std::string junk(166 * 2, 'A');
  writeFile(logs + "JUNK.LOG", junk);
  chooseInDialog("");
  open("JUNK");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "This is not a valid Win-ZOL* logbook.");
  EXPECT_EQ(readFile(logs + "JUNK.LOG"), junk);
  EXPECT_FALSE(exists(logs + "JUNK.BAK"));
}

// The copy of the old logbook cannot be made: the old file stays, nothing is converted.
TEST_F(OldLayoutTest, FailedCopyLeavesTheOldLogbook) {
  writeOld("OLD", {OldQso("DL1ABC")}, "TRACK\r\nINFO\r\n");
  stdfs::create_directories(logs + "OLD.BAK/inside");  // a folder where the copy would go
  book.TrackLabel = "QSL VIA";
  book.InfoLabel = "IOTA";
  std::string error;
  EXPECT_EQ(convertOldLogFile(logs + "OLD.LOG", error), OldLogConversion::Failed);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(readFile(logs + "OLD.LOG"), oldBytes);
  EXPECT_EQ(book.TrackLabel, "QSL VIA");
  EXPECT_EQ(book.InfoLabel, "IOTA");
}

}  // namespace
}  // namespace zol::logbook::testing

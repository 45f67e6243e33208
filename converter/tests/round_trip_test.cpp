// Every format FILE-ZOL both writes and reads: a logbook of the hard values exported and
// imported back gives every field the format carries as it was, or the export's closing
// box names it as cut or read back otherwise, and names every field the format has no
// place for, so that nothing is lost or changed without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/adif.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/radio.h"
#include "common/timing.h"
#include "converter/aries.h"
#include "converter/converter.h"
#include "converter/dbase.h"
#include "converter/junior.h"
#include "converter/state.h"
#include "converter/tabular.h"
#include "converter_fixture.h"
#include "logbook/oldlayout.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;
using N = qso::Number;

// A logbook with every field filled and the values converters have stumbled over: the
// 23 cm and 3 cm bands, accented names, the dates of two centuries, a state of two CQ
// zones (QC: 2 and 5), a time off not logged, a QSL manager, IOTA, a note, LoTW letters,
// and a deleted QSO.
std::vector<QsoRecord> hardQsos() {
  QsoRecord full;
  for (const auto& [f, value] : std::vector<std::pair<qso::Field, const char*>>{
           {qso::callsign, "W1AW"}, {qso::qsoDate, "19991231"}, {qso::timeOn, "235945"}, {qso::timeOff, "235959"},
           {qso::name, "Jos\x82"}, {qso::qth, "Newington"}, {qso::state, "CT"}, {qso::country, "United States"},
           {qso::dxccPrefix, "K"}, {qso::iota, "NA-046"}, {qso::grid, "FN31PR"}, {qso::cqZone, "05"},
           {qso::county, "Hartford"}, {qso::tenTen, "1234"}, {qso::wpxPrefix, "W1"}, {qso::reportSent, "599"},
           {qso::reportRcvd, "579"}, {qso::frequency, "1296.100"}, {qso::power, "100"}, {qso::qslSent, "Y"},
           {qso::qslRcvd, "Y"}, {qso::qslVia, "K1MGR"}, {qso::infoField, "Hello from Newington"},
           {qso::trackField, "TRK1"}, {qso::noteNumber, "1"}, {qso::operatorCall, "N0OP"}, {qso::lotwSent, "Y"},
           {qso::lotwRcvd, "Y"}})
    full.set(f, value);
  full.setFullMode("CW");

  QsoRecord quebec;
  for (const auto& [f, value] : std::vector<std::pair<qso::Field, const char*>>{
           {qso::callsign, "VE2ABC"}, {qso::qsoDate, "20240229"}, {qso::timeOn, "000100"},
           {qso::name, "Fran\x87oise"}, {qso::qth, "Montr\x82" "al"}, {qso::state, "QC"}, {qso::country, "Canada"},
           {qso::dxccPrefix, "VE"}, {qso::iota, "NA-128"}, {qso::grid, "FN35"}, {qso::cqZone, "05"},
           {qso::county, "Montreal"}, {qso::tenTen, "5678"}, {qso::wpxPrefix, "VE2"}, {qso::reportSent, "59"},
           {qso::reportRcvd, "57"}, {qso::frequency, "10368.100"}, {qso::power, "10"}, {qso::qslSent, "N"},
           {qso::qslRcvd, "N"}, {qso::infoField, "QC lies in zones 2 and 5"}, {qso::trackField, "TRK2"},
           {qso::noteNumber, "0"}, {qso::operatorCall, "N0OP"}, {qso::lotwSent, "N"}, {qso::lotwRcvd, "N"}})
    quebec.set(f, value);
  quebec.setFullMode("FM");

  QsoRecord deleted;
  for (const auto& [f, value] : std::vector<std::pair<qso::Field, const char*>>{
           {qso::callsign, "K2DEL"}, {qso::qsoDate, "20240301"}, {qso::timeOn, "120000"}, {qso::timeOff, "120500"},
           {qso::frequency, "14.025"}, {qso::noteNumber, "0"}, {qso::lotwSent, "N"}, {qso::lotwRcvd, "N"}})
    deleted.set(f, value);
  deleted.setFullMode("CW");
  deleted.setDeleted(true);
  return {full, quebec, deleted};
}
const char* const NOTE = "A note of the QSO  kept in the notes file";

// QSOs of the values that converters let through changed without a word: a state of an
// entity other than the United States and Canada, QSL letters sent and received that
// differ (Y/N, N/Y, P, Q, B, D), FSK and PSK31, texts at and past each format's widths,
// frequencies that also read as a band or are given in kHz, a contest exchange after the
// received report, an accented QSL manager, a contest QSO's serial sent and transmitter.
std::vector<QsoRecord> widerQsos() {
  struct Wider {
    const char* call;
    const char* prefix;
    const char* country;
    const char* state;
    const char* sent;
    const char* rcvd;
    const char* mode;
    const char* frequency;
    const char* name;
    const char* qth;
    const char* serial;
    const char* transmitter;
  };
  std::vector<QsoRecord> out;
  for (const Wider& w : std::vector<Wider>{
           // A name and a QTH as wide as the narrowest formats' fields (10 and 15).
           {"I2ABC", "I", "Italy", "RM", "Y", "N", "FSK", "14080", "Alessandro", "Roma Centro Est", "0001", "0"},
           // As wide as the logbook's; a country of five letters, as a state is.
           {"JA1XYZ", "JA", "Japan", "", "N", "Y", "PSK31", "10", "Maximilian Alexander Long", "Shinjuku-ku, Tokyo, Japan",
            "9999", "1"},
           {"VK2ABC", "VK", "Australia", "NSW", "P", "N", "SSB", "7010", "Bruce", "Sydney", "12", "1"},
           {"G4ABC", "G", "England", "", "Q", "Y", "CW", "2", "Nigel", "Bath", "", ""},
           {"DL1ABC", "DL", "Fed. Rep. of Germany", "", "D", "B", "RTTY", "3.5", "J\x81rgen", "M\x81nchen", "3", ""},
           {"F5ABC", "F", "France", "", "B", "D", "CW", "21.020", "Pierre", "Paris", "", "0"}}) {
    QsoRecord q;
    for (const auto& [f, value] : std::vector<std::pair<qso::Field, const char*>>{
             {qso::callsign, w.call}, {qso::qsoDate, "20240301"}, {qso::timeOn, "101530"}, {qso::timeOff, "102000"},
             {qso::dxccPrefix, w.prefix}, {qso::country, w.country}, {qso::state, w.state}, {qso::qslSent, w.sent}, {qso::qslRcvd, w.rcvd},
             {qso::frequency, w.frequency}, {qso::name, w.name}, {qso::qth, w.qth}, {qso::reportSent, "599 001"},
             {qso::reportRcvd, "59 771"}, {qso::power, "1500"}, {qso::qslVia, "B\x9aRO / EQSL"},
             {qso::infoField, "An INFO text of thirty-six letters.."}, {qso::trackField, "TRACK TWELVE"},
             {qso::noteNumber, "0"}, {qso::lotwSent, "N"}, {qso::lotwRcvd, "N"}, {qso::serialSent, w.serial},
             {qso::transmitterId, w.transmitter}})
      q.set(f, value);
    q.setFullMode(w.mode);
    out.push_back(q);
  }
  return out;
}

struct Format {
  const char* name;
  std::function<void()> exportLog;  // Logs/LOG.LOG into the format's file; none for the clean-up
  std::function<void()> importFile;  // the file into Logs/BACK.LOG (the clean-up: LOG.LOG)
  std::set<N> carried;
  const char* deletedSaid;  // what the export's box says of the deleted QSO
  bool deletedComesBack = false;  // as a deleted QSO
  bool wider = true;  // the wider QSOs go through it too
  bool contestFields = false;  // it carries the serial sent and the transmitter
  // The box counts the QSOs of each field the import reads back otherwise (ADIF's names
  // the values it has no form for instead).
  bool readBackCounted = true;
};

class RoundTrip : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    clock::setFixed(DATETOSERIAL("20261214") + 0.5);
  }
  void TearDown() override {
    resetAdifEntities();
    ConverterTest::TearDown();
  }
  std::string io(const std::string& name) const { return folder / ("Import Export/" + name); }
  std::string logs(const std::string& name) const { return folder / ("Logs/" + name); }
  // The .TAB files the tabular rows use: ALL.TAB of every field at the logbook's widths,
  // and NARROW.TAB of texts narrower than the logbook's.
  void writeTabularSetups() {
    TabularSetup all;
    const std::vector<std::pair<int, int>> columns = {
        {1, 12},   {14, 25},  {40, 25},  {66, 5},   {72, 24},  {97, 10},  {108, 10}, {119, 10}, {130, 8},
        {139, 8},  {148, 9},  {158, 5},  {164, 4},  {169, 1},  {171, 1},  {173, 36}, {210, 12}, {223, 6},
        {230, 6},  {237, 6},  {244, 20}, {265, 4},  {270, 15}, {286, 2},  {289, 8}};
    for (int n = 1; n <= TabularSetup::FIELDS; ++n)
      std::tie(all.column[static_cast<std::size_t>(n)], all.length[static_cast<std::size_t>(n)]) =
          columns[static_cast<std::size_t>(n - 1)];
    all.dateFormat = "yyyy-mm-dd";
    folder.write("Import Export/ALL.TAB", tabFileText(all));
    TabularSetup narrow = all;
    for (const auto& [n, length] : std::vector<std::pair<int, int>>{
             {TF_NAME, 10}, {TF_CITY, 15}, {TF_COUNTRY, 12}, {TF_SENT, 3}, {TF_RCVD, 3}, {TF_MODE, 4}, {TF_INFO, 20},
             {TF_QSL_MANAGER, 8}})
      narrow.length[static_cast<std::size_t>(n)] = length;
    folder.write("Import Export/NARROW.TAB", tabFileText(narrow));
  }
  // The set-up screen answered with a .TAB file of every field, and F4.
  void tabularSetup(const std::string& tab = "ALL.TAB") {
    script->pause(10);
    script->keys(io(tab));
    script->key("Enter");
    script->key("F4");
  }
  std::vector<Format> formats() {
    const std::set<N> all = {N::callsign, N::name,     N::dateTime,  N::frequency, N::mode,    N::power,
                             N::reportSent, N::reportRcvd, N::qth,   N::state,     N::country, N::qslSent,
                             N::qslRcvd,  N::qslVia,   N::trackField, N::infoField, N::noteText, N::tenTen,
                             N::county,   N::grid,     N::iota,      N::wpxPrefix, N::cqZone,  N::operatorCall,
                             N::dxccPrefix, N::lotwSent, N::lotwRcvd};
    std::set<N> dbase = all;
    for (N n : {N::noteText, N::lotwSent, N::lotwRcvd}) dbase.erase(n);
    std::set<N> tabular = all;
    for (N n : {N::noteText, N::operatorCall, N::lotwSent, N::lotwRcvd}) tabular.erase(n);
    return {
        {"ADIF", [&] {
           prompts.answer(false);
           range("1", "99999");
           EXPORTADIF(logs("LOG.LOG"), io("OUT.ADI"));
         },
         [&] {
           script->key("Enter").keys("Y");
           prompts.answer(false);
           range("1", "99999");
           IMPORTADIF(io("OUT.ADI"), logs("BACK.LOG"), 0);
         },
         all, "1 marked for deletion", false, true, true, false},
        {"dBASE", [&] { EXPORTDBASE(logs("LOG.LOG"), io("OUT.DBF")); },
         [&] { IMPORTDBASE(io("OUT.DBF"), logs("BACK.LOG"), 0); }, dbase, "of them deleted (marked \"*\"): 1", true},
        {"ARIES-2", [&] { EXPORTARIES(logs("LOG.LOG"), io("OUT.LOG"), 0); },
         [&] { IMPORTARIES(io("OUT.LOG"), logs("BACK.LOG"), 0); },
         {N::callsign, N::name, N::qth, N::state, N::country, N::reportSent, N::reportRcvd, N::dateTime,
          N::frequency, N::mode, N::power, N::qslRcvd, N::infoField},
         "deleted QSOs left out: 1"},
        {"ASCII (commas)", [&] { EXPORTCSV(logs("LOG.LOG"), io("OUT.CSV")); },
         [&] { IMPORTCSV(io("OUT.CSV"), logs("BACK.LOG"), 0); },
         {N::callsign, N::name, N::qth, N::state, N::country, N::dateTime, N::frequency, N::mode, N::reportRcvd,
          N::reportSent, N::power, N::qslRcvd, N::infoField, N::trackField},
         "deleted QSOs left out: 1"},
        {"Tabular ASCII", [&] {
           tabularSetup();
           EXPORTTABULAR(logs("LOG.LOG"), io("OUT.TXT"));
         },
         [&] {
           tabularSetup();
           pipeline.secondsReset = true;
           IMPORTTABULAR(io("OUT.TXT"), logs("BACK.LOG"), 0);
         },
         tabular, "deleted QSOs left out: 1"},
        // Columns narrower than the logbook's fields.
        {"Tabular ASCII (narrow columns)", [&] {
           tabularSetup("NARROW.TAB");
           EXPORTTABULAR(logs("LOG.LOG"), io("OUT.TXT"));
         },
         [&] {
           tabularSetup("NARROW.TAB");
           pipeline.secondsReset = true;
           IMPORTTABULAR(io("OUT.TXT"), logs("BACK.LOG"), 0);
         },
         tabular, "deleted QSOs left out: 1"},
        {"Log-ZOL Junior", [&] { EXPORTJUNIOR(logs("LOG.LOG"), io("OUTJR.LOG")); },
         [&] { IMPORTJUNIOR(io("OUTJR.LOG"), logs("BACK.LOG")); },
         {N::callsign, N::name, N::qth, N::state, N::country, N::reportSent, N::reportRcvd, N::dateTime,
          N::frequency, N::mode, N::power, N::qslSent, N::qslRcvd, N::infoField, N::trackField, N::noteText},
         "left out: 1 (deleted: 1)"},
        {"Win-ZOL* / Log-ZOL (clean-up)", nullptr,
         [&] {
           std::int32_t highest = 0;
           CLEANLOG(logs("LOG.LOG"), logs("BACK.LOG"), 0, highest);
         },
         all, "removed to ERROR.LOG: 1", false, true, true},
    };
  }
};

// A field as the comparison of a QSO and what comes back sees it: the frequency by its
// value (the 1296.100 written by one program is the 1296.1 of another), a QSL or LoTW
// letter N where it is blank (neither says more); the fields no number names follow the
// numbered ones: the time off (28), the serial sent (29) and the transmitter (30).
constexpr int TIME_OFF = qso::LAST_NUMBER + 1, LAST_PLACE = qso::LAST_NUMBER + static_cast<int>(qso::UNNUMBERED.size());
qso::Field unnumbered(int n) { return qso::UNNUMBERED[static_cast<std::size_t>(n - TIME_OFF)]; }
std::string fieldText(const QsoRecord& q, int n) {
  if (n >= TIME_OFF) return q.get(unnumbered(n));
  const qso::NumberedField& f = *qso::numberedField(n);
  if (f.field == qso::frequency) return q.get(qso::frequency).empty() ? "" : NUMTEXT(VAL(q.get(qso::frequency)));
  if (f.field == qso::mode) return q.fullMode();
  if (f.field == qso::qslSent || f.field == qso::qslRcvd || f.field == qso::lotwSent || f.field == qso::lotwRcvd)
    return q.get(f.field).empty() ? "N" : q.get(f.field);
  std::string v = q.get(f.field);
  if (f.second != qso::FIELD_COUNT) v += q.get(f.second);
  return v;
}
std::string nameOf(int n) { return n >= TIME_OFF ? std::string(qso::caption(unnumbered(n))) : XFIELD(n); }

// The part of a closing box under a heading, up to the next heading (a line that does
// not start with three blanks); empty when the box has no such heading.
std::string section(const std::string& box, const std::string& heading) {
  const std::size_t at = box.find(heading);
  if (at == std::string::npos) return {};
  std::string out;
  for (std::size_t line = box.find("\\n", at); line != std::string::npos && box.compare(line, 5, "\\n   ") == 0;
       line = box.find("\\n", line + 2)) {
    const std::size_t end = box.find("\\n", line + 2);
    out += box.substr(line + 2, end == std::string::npos ? std::string::npos : end - line - 2);
  }
  return out;
}
bool names(const std::string& part, int n) { return part.find(nameOf(n) + " (") != std::string::npos; }
// The number of QSOs a part of a box gives a field; 0 when it does not name it.
std::int64_t countIn(const std::string& part, int n) {
  const std::size_t at = part.find(nameOf(n) + " (");
  return at == std::string::npos ? 0 : static_cast<std::int64_t>(VAL(part.substr(at + nameOf(n).size() + 2)));
}
// The fields an import fills from the callsign where its file leaves them blank.
bool filledFromTheCall(int n) {
  const auto f = static_cast<N>(n);
  return f == N::country || f == N::dxccPrefix || f == N::cqZone || f == N::wpxPrefix;
}

TEST_F(RoundTrip, EveryFormatGivesBackWhatItCarriesAndNamesWhatItCutsChangesOrCannotCarry) {
  NoteRecord noteOfTheQso;
  noteOfTheQso.setText(NOTE);
  writeTabularSetups();

  for (const Format& format : formats()) {
    SCOPED_TRACE(format.name);
    std::vector<QsoRecord> qsos = hardQsos();
    if (format.wider)
      for (const QsoRecord& q : widerQsos()) qsos.push_back(q);
    writeLogbook("LOG", qsos, {noteOfTheQso});
    // The QSOs that come back, in their order: all but the deleted one (the third).
    std::vector<QsoRecord> live = qsos;
    live.erase(live.begin() + 2);
    std::filesystem::remove(logs("BACK.LOG"));
    std::filesystem::remove(logs("BACK.NOT"));
    prompts.messages.clear();
    prompts.errors.clear();
    script->clearScript();
    const auto lastBox = [&] { return prompts.messages.empty() ? std::string("(no box)") : prompts.messages.back(); };
    // The box that tells what went where: the export's (the clean-up's own).
    std::string box;
    if (format.exportLog) {
      format.exportLog();
      ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
      box = lastBox();
    }
    format.importFile();
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    if (!format.exportLog) box = lastBox();
    EXPECT_NE(box.find(format.deletedSaid), std::string::npos) << box;

    auto back = readLogbook("BACK");
    if (format.deletedComesBack) {
      ASSERT_EQ(back.size(), qsos.size()) << box;
      EXPECT_TRUE(back[2].isDeleted());
      back.erase(back.begin() + 2);
    }
    ASSERT_EQ(back.size(), live.size()) << box;
    // A value the format has no form for is named as one that comes back otherwise.
    const std::string notCarried = section(box, "Not in the file, for its format"),
                      cut = section(box, "Cut to the room"),
                      changed = section(box, "Read back otherwise") + section(box, "Not in the file as they stand");
    // Every field that comes back: as it was, or named as cut (and then a beginning of
    // what it was) or as read back otherwise; what the format cannot carry, named so.
    for (int n = qso::FIRST_NUMBER; n <= LAST_PLACE; ++n) {
      SCOPED_TRACE(nameOf(n));
      const bool carried = n == TIME_OFF || (n > TIME_OFF ? format.contestFields : format.carried.contains(static_cast<N>(n)));
      bool differs = false, onlyCut = true, filled = false;
      std::int64_t differing = 0;
      for (std::size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE(live[i].get(qso::callsign));
        if (n == static_cast<int>(N::noteText)) {
          const std::int32_t number = back[i].noteRecordNumber();
          const std::string was = live[i].noteRecordNumber() > 0 ? std::string(NOTE) : std::string();
          filled = filled || !was.empty();
          if (carried && !was.empty() && (number > 0 ? TRIM(note("BACK", static_cast<std::size_t>(number))) : "") != was) {
            differs = true;
            ++differing;
          }
          continue;
        }
        const std::string was = fieldText(live[i], n), got = fieldText(back[i], n);
        // Filled, as the box counts a field the file has no place for: a LoTW letter that
        // is not N, a time off that is not the time on, any other field not blank.
        const bool lotw = n == static_cast<int>(N::lotwSent) || n == static_cast<int>(N::lotwRcvd);
        const qso::NumberedField* f = qso::numberedField(n);
        filled = filled || (lotw                ? was != "N"
                            : n == TIME_OFF     ? !was.empty() && was != live[i].get(qso::timeOn)
                            : n > TIME_OFF      ? !was.empty()
                                                : !live[i].get(f->field).empty() ||
                                                      (f->second != qso::FIELD_COUNT && !live[i].get(f->second).empty()));
        if (!carried || was == got) continue;
        // A blank field comes back as the logbook fills it (the callsign's entity, zone
        // and prefixes; a time off as the time on), or it comes back otherwise: a state
        // read from a country's text.
        if (was.empty() && (got.empty() || filledFromTheCall(n) || (n == TIME_OFF && got == back[i].get(qso::timeOn))))
          continue;
        differs = true;
        ++differing;
        onlyCut = onlyCut && !got.empty() && got.size() < was.size() && was.compare(0, got.size(), got) == 0;
      }
      if (!carried) {
        EXPECT_EQ(names(notCarried, n), filled) << box;
        continue;
      }
      EXPECT_FALSE(names(notCarried, n)) << box;
      EXPECT_EQ(names(cut, n) || names(changed, n), differs) << box;
      if (names(cut, n) && !names(changed, n)) {
        EXPECT_TRUE(onlyCut) << box;
      }
      // With the number of QSOs each: those cut and those read back otherwise.
      if (format.readBackCounted) {
        EXPECT_EQ(countIn(cut, n) + countIn(changed, n), differing) << box;
      }
    }
    // A card received never reads back as not received.
    if (format.carried.contains(N::qslRcvd)) {
      for (std::size_t i = 0; i < live.size(); ++i) {
        if (fieldText(live[i], static_cast<int>(N::qslRcvd)) != "N") {
          EXPECT_NE(fieldText(back[i], static_cast<int>(N::qslRcvd)), "N") << live[i].get(qso::callsign);
        }
      }
    }
  }
}

// A logbook still of the older 166-byte layout is never read as QsoRecords it is not.
// The dBASE export converts it first, as its opening in Win-ZOL* does (the old file kept as
// LOG.BAK, a record that is no QSO left out and named), and exports its QSOs; every other
// format, and the clean-up, refuses it and leaves it as it is (it may be a Log-ZOL Junior
// logbook, which no export may convert behind its back). Also where the logbook's size is
// one that whole records of both layouts fill (146 old records, 83 of 292 bytes).
TEST_F(RoundTrip, NoFormatReadsALogbookOfTheOlderLayoutAsQsoRecords) {
  writeTabularSetups();
  for (const std::size_t records : {std::size_t{4}, std::size_t{146}}) {
    std::string image;
    std::vector<std::string> calls;
    for (std::size_t k = 0; k < records; ++k) {
      const std::string call = std::string("W1") + static_cast<char>('A' + k / 26) + static_cast<char>('A' + k % 26);
      logbook::OldQsoRecord old;
      // The second record's callsign is no text: the conversion leaves it out.
      old.set(logbook::oldqso::callsign, k == 1 ? std::string("DL\x9C" "1AB") : call);
      old.set(logbook::oldqso::band, "14.025");
      old.set(logbook::oldqso::mode, "CW");
      old.setSerial(logbook::oldqso::dateTime, DATETOSERIAL("20230105") + TIMETOSERIAL("123000"));
      old.setSerial(logbook::oldqso::timeOffSerial, DATETOSERIAL("20230105") + TIMETOSERIAL("123100"));
      image += old.write();
      if (k != 1) calls.push_back(call);
    }
    for (const Format& format : formats()) {
      SCOPED_TRACE(std::string(format.name) + ", " + std::to_string(records) + " old records");
      folder.write("Logs/LOG.LOG", image);
      for (const char* old : {"LOG.NOT", "LOG.BAK", "BACK.LOG", "BACK.NOT"}) std::filesystem::remove(logs(old));
      for (const auto& file : std::filesystem::directory_iterator(folder / "Import Export"))
        if (file.path().filename().string().starts_with("OUT")) std::filesystem::remove(file.path());
      prompts.messages.clear();
      prompts.errors.clear();
      script->clearScript();
      const bool converts = std::string(format.name) == "dBASE";
      if (!converts) {
        // Refused, and nothing written: the logbook as it was, no file of the format.
        if (format.exportLog) format.exportLog();
        else format.importFile();
        ASSERT_FALSE(prompts.errors.empty());
        EXPECT_NE(prompts.errors.front().find(format.exportLog ? "is a logbook of the older layout" : "is not a valid"),
                  std::string::npos)
            << prompts.errors.front();
        EXPECT_EQ(folder.read("Logs/LOG.LOG"), image);
        EXPECT_FALSE(std::filesystem::exists(logs("LOG.BAK")));
        for (const auto& file : std::filesystem::directory_iterator(folder / "Import Export"))
          EXPECT_FALSE(file.path().filename().string().starts_with("OUT")) << file.path();
        EXPECT_FALSE(std::filesystem::exists(logs("BACK.LOG")));
        continue;
      }
      format.exportLog();
      format.importFile();
      ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
      EXPECT_EQ(folder.read("Logs/LOG.BAK"), image);
      ASSERT_FALSE(prompts.messages.empty());
      EXPECT_NE(prompts.messages.front().find("1 record does not read as a QSO"), std::string::npos)
          << prompts.messages.front();
      std::vector<std::string> back;
      for (const QsoRecord& q : readLogbook("BACK")) back.push_back(q.get(qso::callsign));
      EXPECT_EQ(back, calls) << prompts.messages.back();
    }
  }
}

}  // namespace
}  // namespace zol::converter

// ---- ADIF: every value, one QSO each --------------------------------------------------

namespace zol::converter {
namespace {

// The entity name ADIF's entity table gives a key, as the import names the country.
std::string countryOf(const std::string& key) {
  std::int32_t number = adif::adifEntityNumber(key);
  std::string entityKey, name;
  ADIFCOUNTRY(number, entityKey, name);
  return name;
}

// A QSO of every field, from a table row's changes to it.
QsoRecord everyField(const std::vector<std::pair<qso::Field, std::string>>& changes) {
  QsoRecord q;
  for (const auto& [f, value] : std::vector<std::pair<qso::Field, std::string>>{
           {qso::callsign, "W1AW"}, {qso::qsoDate, "20240105"}, {qso::timeOn, "120030"}, {qso::timeOff, "120545"},
           {qso::name, "Hiram"}, {qso::qth, "Newington"}, {qso::state, "CT"}, {qso::dxccPrefix, "K"},
           {qso::iota, "NA-046"}, {qso::grid, "FN31PR"}, {qso::cqZone, "05"}, {qso::county, "Hartford"},
           {qso::tenTen, "1234"}, {qso::wpxPrefix, "W1"}, {qso::reportSent, "599"}, {qso::reportRcvd, "579"},
           {qso::frequency, "14.025"}, {qso::power, "100"}, {qso::qslSent, "Y"}, {qso::qslRcvd, "Y"},
           {qso::qslVia, "K1MGR"}, {qso::infoField, "Hello"}, {qso::trackField, "TRK"}, {qso::noteNumber, "0"},
           {qso::operatorCall, "N0OP"}, {qso::lotwSent, "Y"}, {qso::lotwRcvd, "Y"}})
    q.set(f, value);
  q.setFullMode("CW");
  for (const auto& [f, value] : changes) {
    if (f == qso::mode) q.setFullMode(value);
    else q.set(f, value);
  }
  q.set(qso::country, countryOf(TRIM(q.get(qso::dxccPrefix))));
  return q;
}

// FILE-ZOL's ADIF export imported into a new logbook gives back every field of every QSO
// as it was logged: contest exchanges and serials, the states of every entity, a QTH as it
// was typed (a comma and a state in it too), accented managers and counties, modes ADIF names otherwise (SSB, FSK, a satellite's SAT, EME), the TRACK text
// as typed, a short note as a note. A value ADIF has no form for is named in the export's
// box by its field, and a QSO it cannot carry at all is named as not exported.
TEST_F(RoundTrip, AdifGivesBackEveryValueItWritesAndNamesTheRest) {
  using F = std::vector<std::pair<qso::Field, std::string>>;
  struct Row {
    const char* what;
    F changes;
    std::string note = "";   // the QSO's note
    std::string named = "";  // the field the box names as not carried; none: it comes back
  };
  const auto name = [](N n) { return XFIELD(static_cast<int>(n)); };
  const std::vector<Row> rows = {
      {"a plain QSO", {}},
      {"an exchange received", {{qso::reportRcvd, "59 771"}, {qso::trackField, ""}}},
      {"an exchange received beside a TRACK text", {{qso::reportRcvd, "59 771"}, {qso::trackField, "MA"}}},
      {"an exchange received with a dash", {{qso::reportRcvd, "001-MA"}}},
      {"reports with dashes", {{qso::reportSent, "5-9"}, {qso::reportRcvd, "5-7"}}},
      {"a serial sent", {{qso::reportSent, "599 001"}, {qso::reportRcvd, "599 002"}}},
      {"a report of one character", {{qso::reportSent, "5"}, {qso::reportRcvd, "9"}}},
      {"decibels", {{qso::reportSent, "-05"}, {qso::reportRcvd, "+12"}}},
      {"an exchange of accented letters", {{qso::reportRcvd, "59 M\x9A"}, {qso::trackField, "\x9A"}}},
      {"a state of Italy", {{qso::callsign, "I2ABC"}, {qso::dxccPrefix, "I"}, {qso::state, "MI"}, {qso::wpxPrefix, "I2"}}},
      {"a state of Australia", {{qso::callsign, "VK2ABC"}, {qso::dxccPrefix, "VK"}, {qso::state, "NSW"}}},
      {"a province of Argentina", {{qso::callsign, "LU1ABC"}, {qso::dxccPrefix, "LU"}, {qso::state, "C"}}},
      {"a province of Canada", {{qso::callsign, "VE2ABC"}, {qso::dxccPrefix, "VE"}, {qso::state, "QC"}}},
      {"an accented manager", {{qso::qslVia, "B\x9ARO / EQSL"}}},
      {"an accented county", {{qso::state, "NM"}, {qso::county, "Do\xA4" "a Ana"}}},
      {"a county of three letters", {{qso::state, "FL"}, {qso::county, "Lee"}}},
      {"SSB", {{qso::mode, "SSB"}, {qso::frequency, "14.200"}}},
      {"USB below 8 MHz", {{qso::mode, "USB"}, {qso::frequency, "3.700"}}},
      {"FSK", {{qso::mode, "FSK"}, {qso::frequency, "14.080"}}},
      {"PSK31", {{qso::mode, "PSK31"}, {qso::frequency, "14.070"}}},
      {"a satellite QSO", {{qso::mode, "SAT"}, {qso::frequency, "145.920"}, {qso::trackField, ""}}},
      {"a satellite named in TRACK", {{qso::mode, "SAT"}, {qso::frequency, "145.920"}, {qso::trackField, "AO-51 FM"}}},
      {"EME as the mode", {{qso::mode, "EME"}, {qso::frequency, "1296.100"}, {qso::trackField, ""}}},
      {"EME in TRACK", {{qso::trackField, "EME"}}},
      {"a TRACK text in small letters", {{qso::trackField, "abc"}}},
      {"a comment of zone data", {{qso::infoField, "CQZ: 5 ITU: 8"}}},
      {"a short note, no INFO", {{qso::infoField, ""}, {qso::noteNumber, "1"}}, "Met at Dayton, QSL via bureau"},
      {"a long note", {{qso::noteNumber, "1"}}, "A note longer than the INFO field, on one line of its own"},
      // A place as logged, which another program's QTH would give a state.
      {"a place and a state in the QTH, no state", {{qso::qth, "Springfield, IL"}, {qso::state, ""}, {qso::county, ""}}},
      {"a place and its state in the QTH", {{qso::qth, "Paris, TX"}, {qso::state, "TX"}}},
      {"a QTH of two letters",
       {{qso::callsign, "F5ABC"}, {qso::dxccPrefix, "F"}, {qso::qth, "Ay"}, {qso::state, ""}, {qso::county, ""},
        {qso::wpxPrefix, "F5"}, {qso::cqZone, "14"}}},
      // Another program's mark of a card submitted for DXCC, here a text of the comment.
      {"an INFO naming DXCCSUB", {{qso::infoField, "DXCCSUB pending"}, {qso::qslRcvd, "N"}}},
      {"a contest QSO's serial and transmitter",
       {{qso::reportSent, "599 012"}, {qso::serialSent, "0012"}, {qso::transmitterId, "1"}}},
      // What ADIF has no form for.
      {"an IOTA that is no reference", {{qso::iota, "EU-11"}}, "", name(N::iota)},
      {"a grid that is no locator", {{qso::grid, "FN31P"}}, "", name(N::grid)},
      {"a power that is no number", {{qso::power, "QRP"}}, "", name(N::power)},
      {"a Ten-Ten number that is no number", {{qso::tenTen, "1234C"}}, "", name(N::tenTen)},
      {"an operator of two characters", {{qso::operatorCall, "K1"}}, "", name(N::operatorCall)},
      {"a zone out of range", {{qso::cqZone, "99"}}, "", name(N::cqZone)},
      {"a LoTW letter ADIF has not", {{qso::lotwRcvd, "V"}}, "", name(N::lotwRcvd)},
      {"a frequency that is no number", {{qso::frequency, "14.0?5"}, {qso::mode, "CW"}}, "", name(N::frequency)},
      {"a county without a state", {{qso::state, ""}, {qso::county, "Hartford"}}, "", name(N::county)},
      {"no manager by GOLIST", {{qso::qslVia, "NOT IN GOLIST"}}, "", name(N::qslVia)},
      {"a name with a character Windows-1252 lacks", {{qso::name, "Hiram \xC4\xC4"}}, "", name(N::name)},
      // A damaged logbook's contest fields, with a byte beyond ASCII.
      {"a serial sent with a damaged byte", {{qso::serialSent, "1\x9A" "2"}}, "", qso::caption(qso::serialSent)},
      {"a transmitter that is a damaged byte", {{qso::transmitterId, "\xF1"}}, "", qso::caption(qso::transmitterId)},
  };
  std::vector<QsoRecord> qsos;
  std::vector<NoteRecord> notes;
  for (const Row& row : rows) {
    qsos.push_back(everyField(row.changes));
    if (!row.note.empty()) {
      NoteRecord n;
      n.setText(row.note);
      notes.push_back(n);
      qsos.back().set(qso::noteNumber, std::to_string(notes.size()));
    }
  }
  QsoRecord noMode = everyField({{qso::callsign, "K9NOM"}});
  noMode.setFullMode("");
  qsos.push_back(noMode);
  writeLogbook("LOG", qsos, notes);

  prompts.answer(false);
  range("1", std::to_string(qsos.size()));
  EXPORTADIF(logs("LOG.LOG"), io("OUT.ADI"));
  ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  const std::string box = prompts.messages.back();
  script->key("Enter").keys("Y");
  prompts.answer(false);
  range("1", "99999");
  IMPORTADIF(io("OUT.ADI"), logs("BACK.LOG"), 0);
  ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();

  // The QSO without a mode is named as not exported; the others come back in order.
  EXPECT_NE(box.find("1 without a mode ADIF knows"), std::string::npos) << box;
  EXPECT_NE(box.find("K9NOM"), std::string::npos) << box;
  const auto back = readLogbook("BACK");
  ASSERT_EQ(back.size(), rows.size()) << prompts.messages.back();
  const std::size_t named = box.find("Not in the file as they stand");
  EXPECT_NE(named, std::string::npos) << box;
  std::vector<std::string> captions;
  for (int k = qso::FIRST_NUMBER; k <= qso::LAST_NUMBER; ++k) captions.push_back(XFIELD(k));
  for (const qso::Field f : qso::UNNUMBERED) captions.emplace_back(qso::caption(f));
  std::set<std::string> namedFields;
  for (const std::string& caption : captions)
    if (box.find(caption + " (", named) != std::string::npos) namedFields.insert(caption);
  std::set<std::string> expectedNamed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.what);
    if (!row.named.empty()) {
      expectedNamed.insert(row.named);
      continue;
    }
    EXPECT_EQ(back[i].get(qso::timeOff), qsos[i].get(qso::timeOff));
    for (int k = qso::FIRST_NUMBER; k <= qso::LAST_NUMBER; ++k) {
      const N n = static_cast<N>(k);
      if (n == N::noteText) {
        const std::int32_t number = back[i].noteRecordNumber();
        EXPECT_EQ(number > 0 ? TRIM(note("BACK", static_cast<std::size_t>(number))) : std::string(), row.note);
        continue;
      }
      EXPECT_EQ(fieldText(back[i], k), fieldText(qsos[i], k)) << XFIELD(k);
    }
    // The contest's fields, which no field number names.
    for (const qso::Field f : {qso::serialSent, qso::transmitterId}) EXPECT_EQ(back[i].get(f), qsos[i].get(f)) << static_cast<int>(f);
  }
  EXPECT_EQ(namedFields, expectedNamed) << box;
}

}  // namespace
}  // namespace zol::converter

// Every import of a format whose texts may run past the logbook's fields: what it cut to
// the logbook's width, and what its format's reading does not take, is named in its
// closing box with the number of QSOs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/dates.h"
#include "common/timing.h"
#include "converter/converter.h"
#include "converter/dbase.h"
#include "converter/state.h"
#include "converter/tabular.h"
#include "converter_fixture.h"
#include "foreign_files.h"

namespace zol::converter {
namespace {

using testing::Bytes;
using testing::ConverterTest;

// A QSO of a file: its callsign, name, city and state.
struct Texts {
  std::string call, name, city, state;
};

// An import, the state its file gives for the second QSO (one its reading may leave out),
// and whether it takes that state.
struct TextFormat {
  // Shown in SCOPED_TRACE, so a failing check names the format it came from.
  const char* name;
  // Written as the second QSO's state; the first QSO always has "OH" and the third none.
  std::string state;
  // When false, the logbook must hold no state for the second QSO and the closing box must name
  // STATE.
  bool stateTaken;
  // Builds a file of this format from the QSOs and imports it into target().
  std::function<void(const std::vector<Texts>&)> import;
};

class ImportNotesTest : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    // Noon of a fixed day, so any date an import takes from "today" is the same on every run.
    clock::setFixed(DATETOSERIAL("20261214") + 0.5);
  }

  // The lambdas capture the fixture by reference and use source(), target(), folder and script, so
  // they run only while the test is alive.
  std::vector<TextFormat> formats() {
    return {
        // A table whose columns are wider than the logbook's fields.
        {"dBASE", "OH", true,
         [&](const std::vector<Texts>& qsos) {
           // NAME and CITY are 40 wide, more than the 25 characters the logbook keeps, so the
           // first QSO's 30-character texts are cut.
           const std::vector<std::pair<const char*, int>> columns = {{"CALL", 12}, {"NAME", 40}, {"CITY", 40},
                                                                     {"STATE", 5}, {"TIME_ON", 8}};
           // A 32-byte header, one 32-byte descriptor per column and a terminator byte: 32 + 160 +
           // 1 = 193.
           const std::size_t headerLength = 32 + 32 * columns.size() + 1;
           // One byte for the deletion flag, the space before each record, plus the widths: 1 + 12
           // + 40 + 40 + 5 + 8 = 106.
           std::size_t recordLength = 1;
           for (const auto& [column, length] : columns) recordLength += static_cast<std::size_t>(length);
           Bytes t('\0');
           t.number(0, 3, 1).u32(4, static_cast<std::uint32_t>(qsos.size()));
           t.u16(8, static_cast<std::uint32_t>(headerLength)).u16(10, static_cast<std::uint32_t>(recordLength));
           // Each descriptor has the column name at its start, type "C" at offset 11 and the width
           // in the byte at offset 16.
           for (std::size_t c = 0; c < columns.size(); ++c)
             t.text(32 + 32 * c, columns[c].first).text(32 + 32 * c + 11, "C").number(32 + 32 * c + 16,
                                                                                       static_cast<std::uint32_t>(columns[c].second), 1);
           // The header is padded to its full length and ends with the "\r" terminator.
           t.size(headerLength).text(headerLength - 1, "\r");
           for (const Texts& q : qsos)
             t.append(" " + PADRIGHT(q.call, 12) + PADRIGHT(q.name, 40) + PADRIGHT(q.city, 40) + PADRIGHT(q.state, 5) +
                      "12:30   ");
           // The "\x1A" byte follows the last record.
           IMPORTDBASE(source("T.DBF", t.append("\x1A").str()), target(), 0);
         }},
        {"ASCII (commas)", "OH", true,
         [&](const std::vector<Texts>& qsos) {
           std::string file;
           for (const Texts& q : qsos) file += q.call + "," + q.name + "," + q.city + "," + q.state + ",01-05-23,1230\r\n";
           IMPORTCSV(source("T.CSV", file), target(), 0);
         }},
        // Only a state of two letters is taken.
        {"GEMRADIO", "Ohio", false,
         [&](const std::vector<Texts>& qsos) {
           std::string file;
           for (const Texts& q : qsos)
             file += q.call + "," + q.name + "," + q.city + "," + q.state + ",05/01/23,14.025,1230,C,1,599,579,\r\n";
           IMPORTGEMRADIO(source("T.TXT", file), target(), 0);
         }},
        // A state of one letter is none.
        {"KAGOLD", "O", false,
         [&](const std::vector<Texts>& qsos) {
           std::string file;
           for (const Texts& q : qsos)
             file += "\"01/05/23\",\"1230\",\"" + q.call + "\",\"CW\",\"14.025\",\"\",\"" + q.name + "\",\"" + q.city +
                     "\",\"" + q.state + "\",\"Y\"\r\n";
           IMPORTKAGOLD(source("T.TXT", file), target(), 0);
         }},
        // Columns of the set-up wider than the logbook's fields.
        {"Tabular ASCII", "OH", true,
         [&](const std::vector<Texts>& qsos) {
           TabularSetup setup;
           // Each field's start column, counted from 1, and its width; TF_INFO is defined but left
           // blank in every line.
           for (const auto& [n, column, length] : std::vector<std::tuple<int, int, int>>{
                    {TF_CALLSIGN, 1, 12}, {TF_NAME, 14, 40}, {TF_CITY, 55, 40}, {TF_STATE, 96, 5}, {TF_DATE, 102, 6},
                    {TF_TIME_ON, 109, 4}, {TF_FREQUENCY, 114, 9}, {TF_MODE, 124, 4}, {TF_SENT, 129, 3},
                    {TF_RCVD, 133, 3}, {TF_INFO, 137, 10}}) {
             setup.column[static_cast<std::size_t>(n)] = column;
             setup.length[static_cast<std::size_t>(n)] = length;
           }
           folder.write("Import Export/T.TAB", tabFileText(setup));
           std::string file;
           for (const Texts& q : qsos) {
             std::string line(140, ' ');
             for (const auto& [column, text] : std::vector<std::pair<std::size_t, std::string>>{
                      {1, q.call}, {14, q.name}, {55, q.city}, {96, q.state}, {102, "010523"}, {109, "1230"},
                      {114, "14.025"}, {124, "CW"}, {129, "599"}, {133, "579"}})
               line.replace(column - 1, text.size(), text);
             // Trailing spaces go, so each line ends with its last text.
             file += RTRIM(line) + "\r\n";
           }
           // The keys are queued before the import runs: the path of the set-up file written
           // above, then Enter and F4.
           script->pause(10);
           script->keys(folder / "Import Export/T.TAB");
           script->key("Enter");
           script->key("F4");
           IMPORTTABULAR(source("T.TXT", file), target(), 0);
         }},
        // A state of two or three letters is taken.
        {"LogMaster", "Ohio", false,
         [&](const std::vector<Texts>& qsos) {
           // The records start past a 469-byte header of zeros.
           std::string file(469, '\0');
           for (const Texts& t : qsos) {
             testing::LogmasterQso q;
             q.call = t.call;
             q.name = t.name;
             q.qth = t.city;
             q.state = t.state;
             file += testing::logmasterRecord(q);
           }
           IMPORTLOGMASTER(source("T.DB", file), target(), 0);
         }},
    };
  }
};

TEST_F(ImportNotesTest, TextsCutToTheLogbookAndValuesNotTakenAreNamed) {
  const std::string name30 = "Maximilian Alexander von Long", city30 = "Garmisch-Partenkirchen Bavaria";
  for (const TextFormat& format : formats()) {
    SCOPED_TRACE(format.name);
    // Each format starts from no logbook, so readLogbook sees only this import's three QSOs.
    std::filesystem::remove(target());
    prompts.messages.clear();
    // Clears any keys left queued by the tabular format before the next import.
    script->clearScript();
    // The first QSO's name and city are cut, the second's state may be dropped and the third has
    // no state, so each note counts exactly 1 QSO.
    format.import({{"W1AW", name30, city30, "OH"}, {"K1ABC", "Bob", "Erie", format.state}, {"DL1ABC", "Hans", "Bonn", ""}});
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    const auto qsos = readLogbook("NEW");
    ASSERT_EQ(qsos.size(), 3u);
    // The first 25 characters, "Maximilian Alexander von ", end in a space that TRIM drops; the
    // city keeps "Garmisch-Partenkirchen Ba".
    EXPECT_EQ(qsos[0].get(qso::name), TRIM(name30.substr(0, 25)));
    EXPECT_EQ(qsos[0].get(qso::qth), TRIM(city30.substr(0, 25)));
    EXPECT_EQ(qsos[1].get(qso::state), format.stateTaken ? format.state : "");
    // The closing box is the last message; with none, the find below fails and prints an empty
    // box.
    const std::string box = prompts.messages.empty() ? std::string() : prompts.messages.back();
    // The box text holds a backslash and "n" as two characters, not a line break.
    EXPECT_NE(box.find("Cut to the room the logbook has for them:\\n   NAME (1 QSO), CITY (1 QSO)\\n"),
              std::string::npos)
        << box;
    // The not-taken line must be there exactly when the format drops the state: for GEMRADIO,
    // KAGOLD and LogMaster, and not for the others.
    EXPECT_EQ(box.find("Not taken, as this format is read:\\n   STATE (1 QSO)") != std::string::npos, !format.stateTaken)
        << box;
  }
}

}  // namespace
}  // namespace zol::converter

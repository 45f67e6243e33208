#include "common/adif.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zol::adif {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

Fields fieldsOf(const Record& record) {
  Fields f;
  for (const Field& field : record.fields) f.emplace_back(std::string(field.name), std::string(field.value));
  return f;
}

// Every record of the data as (name, value) pairs, read whole and read one byte at a time.
std::vector<Fields> readAll(const std::string& data, std::size_t chunk = 0) {
  std::size_t at = 0;
  Reader chunked([&](std::string& buffer, std::size_t wanted) {
    const std::size_t n = std::min({wanted, chunk, data.size() - at});
    buffer.append(data, at, n);
    at += n;
    return n;
  });
  Reader whole(data);
  Reader& reader = chunk ? chunked : whole;
  std::vector<Fields> out;
  Record record;
  while (reader.next(record)) out.push_back(fieldsOf(record));
  return out;
}

TEST(AdifReader, FindsTagsByTheirSyntax) {
  // A header, lower-case names, a type letter, a name that ends in another tag's name, and
  // a value with a line break inside.
  const std::string data =
      "Exported <by> someone\r\n<ADIF_VER:5>2.2.7 <PROGRAMID:4>LoTW\r\n<EOH>\r\n"
      "<call:5>K1ABC <MY_NAME:3>Bob <NAME:2>Al  <qso_date:8:d>20230105 <COMMENT:12>line1\r\nline2<eor>\r\n";
  Reader reader(data);
  Record record;
  ASSERT_TRUE(reader.next(record));
  EXPECT_TRUE(reader.hasHeader());
  EXPECT_EQ(reader.headerField("programid"), "LoTW");
  ASSERT_NE(record.find("NAME"), nullptr);
  EXPECT_EQ(record.find("NAME")->value, "Al");
  EXPECT_EQ(record.find("MY_NAME")->value, "Bob");
  EXPECT_EQ(record.find("QSO_DATE")->value, "20230105");
  EXPECT_EQ(record.find("QSO_DATE")->type, 'D');
  EXPECT_EQ(record.find("COMMENT")->value, "line1\r\nline2");
  EXPECT_EQ(record.end, Record::End::Eor);
  EXPECT_FALSE(reader.next(record));
}

TEST(AdifReader, KeepsEveryRecordOfADamagedFile) {
  const std::string longNote(10000, 'x');
  std::string greetings;
  for (int i = 0; i < 3; ++i) greetings += "Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen, sch\xC3\xB6ne Verbindung ";
  struct Case {
    const char* what;
    std::string data;
    std::vector<Fields> records;
    std::int64_t cut;
  };
  const std::vector<Case> cases = {
      {"no <EOH>: read from the first byte", "<CALL:4>W1AW<EOR><CALL:4>K1AB<EOR>",
       {{{"CALL", "W1AW"}}, {{"CALL", "K1AB"}}}, 0},
      {"a record longer than 4 KB", "<EOH><CALL:4>W1AW<NOTES:10000>" + longNote + "<EOR>",
       {{{"CALL", "W1AW"}, {"NOTES", longNote}}}, 0},
      {"a short last record without <EOR>", "<EOH><CALL:4>W1AW<EOR><CALL:2>K1",
       {{{"CALL", "W1AW"}}, {{"CALL", "K1"}}}, 0},
      {"a declared length beyond the field", "<CALL:9>W1AW<QSO_DATE:8>20230105<EOR>",
       {{{"CALL", "W1AW"}, {"QSO_DATE", "20230105"}}}, 1},
      {"an absurd length", "<CALL:2147483647>W1AW<EOR><CALL:4>K1AB<EOR>",
       {{{"CALL", "W1AW"}}, {{"CALL", "K1AB"}}}, 1},
      {"a length past the end of the data", "<CALL:4>W1AW<EOR><CALL:40>K1AB",
       {{{"CALL", "W1AW"}}, {{"CALL", "K1AB"}}}, 1},
      {"LoTW's end of file", "<EOH>\n<CALL:4>W1AW\n<EOR>\n<APP_LoTW_EOF>\n<CALL:4>JUNK<EOR>",
       {{{"CALL", "W1AW"}}}, 0},
      {"a missing <EOR> before the next record's CALL",
       "<CALL:4>W1AW <BAND:3>20m\r\n<CALL:4>K1AB <BAND:3>40m <EOR>",
       {{{"CALL", "W1AW"}, {"BAND", "20m"}}, {{"CALL", "K1AB"}, {"BAND", "40m"}}}, 0},
      {"a date declared as its year alone", "<CALL:4>W1AW<QSO_DATE:4>20230110<TIME_ON:4>1230<EOR>"
       "<CALL:4>K1AB<qso_date:5:D>20230111<EOR><CALL:4>K1CD<QSO_DATE:0><EOR><CALL:4>K1EF<QSO_DATE:4>2023<EOR>",
       {{{"CALL", "W1AW"}, {"QSO_DATE", "20230110"}, {"TIME_ON", "1230"}},
        {{"CALL", "K1AB"}, {"qso_date", "20230111"}},
        {{"CALL", "K1CD"}, {"QSO_DATE", ""}},
        {{"CALL", "K1EF"}, {"QSO_DATE", "2023"}}}, 0},
      {"UTF-8 lengths counted in characters",
       "<CALL:6>DL1BBB<NAME:6>J\xC3\xBCrgen <QTH:4>\xC5\x81\xC3\xB3" "d\xC5\xBA<COMMENT:4>Jos\xC3\xA9\r\n<EOR>",
       {{{"CALL", "DL1BBB"}, {"NAME", "J\xC3\xBCrgen"}, {"QTH", "\xC5\x81\xC3\xB3" "d\xC5\xBA"},
         {"COMMENT", "Jos\xC3\xA9"}}}, 0},
      // The 111 bytes counted end at a blank inside the text; the 111 characters end just
      // before the next tag.
      {"UTF-8 lengths counted in characters, the bytes ending at a blank",
       "<NOTES:111>" + greetings + " <EOR>", {{{"NOTES", greetings}}}, 0},
      {"UTF-8 lengths counted in bytes", "<NAME:7>J\xC3\xBCrgen<QTH:6>\xC5\x81\xC3\xB3" "dz <EOR>",
       {{{"NAME", "J\xC3\xBCrgen"}, {"QTH", "\xC5\x81\xC3\xB3" "dz"}}}, 0},
      {"stray brackets and empty records", "<EOH> a < b <br> <EOR><EOR><CALL:4>W1AW<EOR>\r\n",
       {{{"CALL", "W1AW"}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
      SCOPED_TRACE(chunk);
      EXPECT_EQ(readAll(c.data, chunk), c.records);
    }
    Reader reader(c.data);
    Record record;
    while (reader.next(record)) {
    }
    EXPECT_EQ(reader.lengthsCut(), c.cut);
  }
}

// A declared length that ends inside a word, whose rest stands right behind it up to the
// next tag (a writer that counted short), is read to the word's end; text that stands
// apart from the value, or behind a separator some writers put between fields, is not.
TEST(AdifReader, ALengthThatEndsInsideAWordIsReadToTheWordsEnd) {
  struct Case {
    const char* what;
    std::string data;
    Fields fields;
    std::int64_t shortened;
  };
  const std::vector<Case> cases = {
      {"a reference with its dash", "<COMMENT:11>IOTA: EU-113 <EOR>", {{"COMMENT", "IOTA: EU-113"}}, 1},
      {"right before the next tag", "<COMMENT:11>IOTA: EU-113<NAME:3>Bob<EOR>",
       {{"COMMENT", "IOTA: EU-113"}, {"NAME", "Bob"}}, 1},
      {"before a line break", "<CALL:4>W1AW/P\r\n<EOR>", {{"CALL", "W1AW/P"}}, 1},
      {"at the end of the data", "<CALL:4>W1AW<COMMENT:3>tnx", {{"CALL", "W1AW"}, {"COMMENT", "tnx"}}, 0},
      {"Windows-1252 text", "<NAME:3>J\xFCrgen <QTH:3>abc\xC3\xA9 <EOR>",
       {{"NAME", "J\xFCrgen"}, {"QTH", "abc\xC3\xA9"}}, 2},
      {"text apart from the value", "<CALL:4>W1AW junk <NAME:3>Bob is here<EOR>", {{"CALL", "W1AW"}, {"NAME", "Bob"}}, 0},
      {"a word with more text behind it", "<COMMENT:5>a b cdef more<EOR>", {{"COMMENT", "a b c"}}, 0},
      {"a separator", "<CALL:4>W1AW,<NAME:3>Bob;<EOR>", {{"CALL", "W1AW"}, {"NAME", "Bob"}}, 0},
      {"a value declared empty", "<QSL_RCVD:0>Y<EOR>", {{"QSL_RCVD", ""}}, 0},
      {"a control byte", "<CALL:4>W1AW\x01<EOR>", {{"CALL", "W1AW"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
      SCOPED_TRACE(chunk);
      EXPECT_EQ(readAll(c.data, chunk), std::vector<Fields>{c.fields});
    }
    Reader reader(c.data);
    Record record;
    while (reader.next(record)) {
    }
    EXPECT_EQ(reader.lengthsShort(), c.shortened);
  }
}

// The last record without its "<EOR>" is cut when the data ends inside one of its fields
// (a value short of its length, a tag begun), not when only its "<EOR>" is missing or begun.
TEST(AdifReader, TheLastRecordIsCutOnlyWhenTheDataEndsInsideAField) {
  const std::pair<std::string, bool> cases[] = {
      {"<CALL:4>K1EF<QSO_DATE:8>20230106\r\n", false},
      {"<CALL:4>K1EF<QSO_DATE:8>20230106", false},
      {"<CALL:4>K1EF<QSO_DATE:8>20230106<eo", false},
      {"<CALL:4>K1EF<QSO_DATE:8>20230106<", false},
      {"<CALL:4>K1EF<QSO_DATE:8>2023", true},
      {"<CALL:5>DL1AB <QSO_D", true},
      {"<CALL:4>K1EF<QSO_DATE:8>20230106<EORX", true},
      {"<CALL:4>K1EF<QSO_DATE:8>20230106 <TIME_ON:4>12", true},
      {"<CALL:4>K1EF<QSO_DATE:4>2023", false},  // a date declared with its year: whole
  };
  for (const auto& [text, cut] : cases) {
    SCOPED_TRACE(text);
    const std::string& data = text;
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
      std::size_t at = 0;
      Reader reader([&](std::string& buffer, std::size_t wanted) {
        const std::size_t n = std::min({wanted, chunk ? chunk : wanted, data.size() - at});
        buffer.append(data, at, n);
        at += n;
        return n;
      });
      Record record;
      ASSERT_TRUE(reader.next(record));
      EXPECT_EQ(record.end, Record::End::EndOfData);
      EXPECT_EQ(record.cut, cut) << chunk;
    }
  }
  // A record ended by its "<EOR>" is never cut.
  Reader reader(std::string_view("<CALL:4>K1EF<EOR><CALL:4>K1EG<EOR>"));
  Record record;
  ASSERT_TRUE(reader.next(record));
  EXPECT_FALSE(record.cut);
}

// A file is read in blocks: wherever a block ends, inside a tag, between the two
// brackets of a stray "<<", inside a value whose length is wrong, the records are those
// of the file read whole.
TEST(AdifReader, TheSameRecordsWhateverTheSizeOfThePieces) {
  const std::vector<std::string> shapes = {
      "<CALL:5>K1ABC <QSO_DATE:8:D>20230105 <TIME_ON:6>123000 <MODE:4>MFSK <SUBMODE:3>FT4 <EOR>\r\n",
      "<CALL:6>W1A<<QSO_DATE:8>20230105<EOR>",
      "<CALL:4>3<<X:2:D>12<CALL:4>12\r\n<EOR>",
      "<call:9>W1AW<qso_date:8>20230105 <NAME:3>Al<<eor>",
      "<CALL:4>W1AW <BAND:3>20m\r\n<CALL:4>K1AB <COMMENT:20>a < b <br> c<EOR>",
      "<CALL:4>W1AW <NOTES:2147483647>long<EOR> <APP_X:0> <EOH> <EOR>",
      // Names of more than sixteen characters, names broken by characters that only look
      // like name characters, and a "<" deep inside a long value.
      "<APP_LOTW_RXQSL_STATUS_X:1>Y <NA@ME:2>ab <N\xC9:2>xy <X`Y:1>z <Q[S{L:1>N "
      "<COMMENT:40>twenty bytes of text<BAND:3>20m <APP_ZOL_TRACK_AND_MORE:3>abc<EOR>",
  };
  std::string data = "Exported by a test <ADIF_VER:5>3.1.4 <EOH>\r\n";
  for (int i = 0; i < 60; ++i) data += std::string(static_cast<std::size_t>(i % 7), ' ') + shapes[i % shapes.size()];
  const std::vector<Fields> whole = readAll(data);
  ASSERT_EQ(whole.size(), 76u);
  for (std::size_t chunk = 1; chunk <= 130; ++chunk) EXPECT_EQ(readAll(data, chunk), whole) << chunk;
}

// The records of the data read as the import reads a large file: the first record by a
// reader of the whole, the rest in pieces cut after every "<EOR>", each piece by a reader
// of its own, until one ends at "<APP_LoTW_EOF>"; with the declared lengths cut.
std::pair<std::vector<Fields>, std::int64_t> readInPiecesCutAfterEors(const std::string& data) {
  std::vector<Fields> out;
  Reader first(data);
  Record record;
  if (!first.next(record)) return {out, first.lengthsCut()};
  out.push_back(fieldsOf(record));
  std::int64_t cut = first.lengthsCut();
  if (first.finished()) return {out, cut};
  const std::string rest(first.unread());
  std::vector<std::size_t> ends{rest.size()};
  for (std::size_t end = rest.size(); (end = afterLastEor(std::string_view(rest).substr(0, end))) > 0; --end)
    ends.push_back(end);
  std::reverse(ends.begin(), ends.end());
  std::size_t from = 0;
  for (std::size_t end : ends) {
    Reader piece(std::string_view(rest).substr(from, end - from));
    piece.startAmongRecords();
    while (piece.next(record)) out.push_back(fieldsOf(record));
    cut += piece.lengthsCut();
    if (piece.endMarkerSeen()) break;
    from = end;
  }
  return {out, cut};
}

TEST(AdifReader, PiecesCutAfterAnEorReadAsTheSameRecords) {
  const std::vector<std::string> files = {
      // An "<EOR>" inside a declared length, in lower case, after a stray "<".
      "<ADIF_VER:5>3.1.4<EOH><CALL:4>W1AW <COMMENT:12>ab<EOR>cdefghij<EOR><CALL:4>K1AB<<eor>\r\n",
      // No header: the first record stands first; an "<EOH>" among the records means nothing.
      "<CALL:4>W1AW<EOR><CALL:4>K1AB <EOH> <NAME:2>Al<EOR><CALL:4>N1XY<EOR>",
      // Records that end where the next CALL begins on a new line, without "<EOR>".
      "<EOH><CALL:4>W1AW\r\n<CALL:4>K1AB <EOR> <CALL:4>N1XY\n<CALL:4>N2XY<EOR><CALL:4>N3XY",
      // Nothing after "<APP_LoTW_EOF>" is read, whichever piece holds it.
      "<EOH><CALL:4>W1AW<EOR><CALL:4>K1AB<EOR><APP_LoTW_EOF><CALL:4>N1XY<EOR><CALL:4>N2XY<EOR>",
      "<EOH><CALL:4>W1AW<APP_LoTW_EOF><CALL:4>N1XY<EOR>",
      // A length that runs past the end of the data; "<EOR" without its ">".
      "<CALL:4>W1AW<EOR><CALL:4>K1AB<EOR <NAME:30>Al<EOR><CALL:4>N1XY <NAME:9>Bo",
  };
  for (const std::string& data : files) {
    Reader whole(data);
    std::vector<Fields> records;
    Record record;
    while (whole.next(record)) records.push_back(fieldsOf(record));
    const auto [pieces, cut] = readInPiecesCutAfterEors(data);
    EXPECT_EQ(pieces, records) << data;
    EXPECT_EQ(cut, whole.lengthsCut()) << data;
  }
  EXPECT_EQ(afterLastEor("<A:1>b<EOR>c<eOr>d<EOR"), 17u);
  EXPECT_EQ(afterLastEor("<A:1>b<EOR>c", 6), 11u);
  EXPECT_EQ(afterLastEor("<A:1>b<EOR>c", 7), 0u);
  EXPECT_EQ(afterLastEor("<EO<R><EOR"), 0u);
}

TEST(AdifText, FieldLengthsCountTheBytesWritten) {
  std::string out;
  appendField(out, "NAME", ansiText("J\x81rgen"));  // ü in code page 850
  EXPECT_EQ(out, "<NAME:6>J\xFCrgen ");
  out.clear();
  appendField(out, "QSO_DATE", "20230105", "", "D");
  EXPECT_EQ(out, "<QSO_DATE:8:D>20230105");
  // A character Windows-1252 lacks becomes "?"; ASCII passes unchanged.
  EXPECT_EQ(ansiText("\xC9\xCD"), "??");  // box-drawing characters
  EXPECT_EQ(ansiText("K1ABC"), "K1ABC");
  // Values read back: Windows-1252 and UTF-8 both into code page 850.
  EXPECT_EQ(oemText("J\xFCrgen"), "J\x81rgen");
  EXPECT_EQ(oemText("J\xC3\xBCrgen"), "J\x81rgen");
  EXPECT_EQ(oemText("\xE2\x82\xAC"), "?");  // the euro sign has no place in 850
}

}  // namespace
}  // namespace zol::adif

namespace zol::adif {
namespace {

// What other loggers write reads as the letter that means the same here; the program's
// own letter counts only while the pair still says what it was written as.
TEST(AdifQsl, OtherLoggersPairsReadAsTheLetterThatMeansTheSame) {
  struct Case {
    QslSide side;
    const char* status;
    const char* via;
    const char* own;
    char letter;
  };
  const Case cases[] = {
      {QslSide::Sent, "q", "", "", 'P'},
      {QslSide::Sent, "Y", "d", "", 'D'},
      {QslSide::Sent, "Y", "M", "", 'M'},   // ADIF's old via the manager
      {QslSide::Sent, "Y", "X", "", 'Y'},   // a via with no letter here
      {QslSide::Sent, "", "B", "", ' '},    // no status: nothing said
      {QslSide::Sent, "Z", "", "", 'Z'},    // a status ADIF lacks, kept as it stands
      {QslSide::Sent, "Y", "", "S", 'S'},
      {QslSide::Sent, "Y", "D", "S", 'D'},  // another program sent it direct since
      {QslSide::Sent, "Y", "", "P", 'Y'},   // printed and sent since
      {QslSide::Sent, "I", "", "-", '-'},
      {QslSide::Received, "Y", "B", "", 'Y'},  // a card by the bureau counts as received
      {QslSide::Received, "Y", "D", "", 'Y'},
      {QslSide::Received, "Y", "E", "", 'E'},
      {QslSide::Received, "V", "", "", 'Y'},   // ADIF's old "verified"
      {QslSide::Received, "Y", "B", "B", 'B'},
      {QslSide::Received, "N", "", "C", 'N'},  // the confirmation was taken back
      {QslSide::Received, " r ", "", "", 'R'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status) + "/" + c.via + "/" + c.own);
    EXPECT_EQ(qslFromAdif(c.side, c.status, c.via, c.own), c.letter);
  }
}

}  // namespace
}  // namespace zol::adif

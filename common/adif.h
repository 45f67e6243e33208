// ADIF, the exchange format of amateur-radio logs: the reader of ADIF files and the
// pieces every ADIF writer shares.
//
// The reader finds tags by their syntax ("<NAME:length[:type]>value", "<EOR>", "<EOH>"),
// in any letter case, with records and values of any length. It keeps going through
// damaged files without losing a record: a declared length that runs into the next tag
// or past the end of the data is cut there, one that ends inside a word whose rest runs
// on up to the next tag (a writer that counted short) is read to that word's end, a
// header without "<EOH>" is read as the first record, a record whose "<EOR>" is missing
// ends where the next record's CALL begins on a new line, and the last record is read
// even without its "<EOR>" (marked as ended by the data, and as cut when the data ended
// inside one of its fields). LoTW's "<APP_LoTW_EOF>" ends the data. A QSO_DATE declared
// shorter than 6 is read as 8 long.
//
// Lengths count bytes. Logbook texts are code page 850; ADIF files carry Windows-1252
// (the ANSI code page), and UTF-8 is read too: a UTF-8 value whose writer counted its
// characters, not its bytes, is read whole where the bytes counted would end it inside
// a character or a word, or at a blank inside the text while the characters counted end
// just before the next tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zol::adif {

// One field as it stands in the file.
struct Field {
  std::string_view name;   // as written, any case
  std::string_view value;  // the value's bytes
  char type = 0;           // the data-type letter, 0 when none
};

struct Record {
  // How a record ended.
  enum class End : std::uint8_t {
    Eor,         // at its "<EOR>"
    EndOfData,   // the data ended (or "<APP_LoTW_EOF>" came) first
    NextRecord,  // a second CALL began on a new line: the "<EOR>" was missing
  };
  std::vector<Field> fields;
  End end = End::Eor;
  // The data ended inside one of its fields: a value short of its declared length, or a
  // tag not finished. Only a record ended by the data can be cut.
  bool cut = false;

  // The first field of this name (any case); nullptr when the record has none.
  const Field* find(std::string_view name) const;
};

class Reader {
 public:
  // Appends up to `wanted` bytes of the file to `buffer` and says how many (0 at its end).
  using Source = std::function<std::size_t(std::string& buffer, std::size_t wanted)>;

  explicit Reader(Source source);
  // Reads data held in memory (which must outlive the reader).
  explicit Reader(std::string_view data);
  // Reads data handed over whole (no copy is made).
  explicit Reader(std::string&& data);

  // The next record: false when none is left. The record's texts point into the reader
  // and hold until the next call. Records without any field are passed over.
  bool next(Record& record);

  // The data begins among the records, past the header: an "<EOH>" in it means nothing
  // (a reader of a piece cut from a file after its first record). Before the first next().
  void startAmongRecords() { started_ = true; }
  // The bytes read from the source and not yet parsed: from where the next record begins.
  std::string_view unread() const { return std::string_view(buffer_).substr(pos_); }
  // Whether no record follows: the data ended, or "<APP_LoTW_EOF>" came (endMarkerSeen).
  bool finished() const { return stopped_; }
  bool endMarkerSeen() const { return endMarker_; }

  // The header (the fields before "<EOH>"), known once the first record has been read.
  bool hasHeader() const { return hasHeader_; }
  // A header field's value (name in any case); empty when the header has none.
  std::string headerField(std::string_view name) const;
  // Values whose declared length ran into the next tag or past the end of the data.
  std::int64_t lengthsCut() const { return lengthsCut_; }
  // Values whose declared length ended inside a word, read on to the word's end.
  std::int64_t lengthsShort() const { return lengthsShort_; }

 private:
  struct RawField {
    std::size_t name, nameLength, value, valueLength;
    char type;
  };
  enum class Boundary : std::uint8_t { Eor, Eoh, Eof, NextCall };
  struct Tag;

  bool more();
  Boundary parseFields();
  int parseTag(std::size_t at, Tag& tag);
  std::size_t valueEnd(std::size_t start, std::size_t declared);
  bool endsValue(std::size_t at);
  bool tagFollows(std::size_t at);
  std::size_t charactersEnd(std::size_t start, std::size_t end, std::size_t declared);
  std::size_t wordEnd(std::size_t start, std::size_t end);
  bool hasCall() const;

  Source source_;
  std::string buffer_;
  bool atEnd_ = false;      // the source has nothing more
  bool stopped_ = false;    // the data ended (end of file or APP_LoTW_EOF)
  bool endMarker_ = false;  // at APP_LoTW_EOF
  bool started_ = false;    // the first record (or the header) has been read
  bool hasHeader_ = false;
  std::size_t pos_ = 0;     // the scan position
  std::size_t lastEnd_ = 0; // where the last field's value ended (or the record began)
  std::vector<RawField> raw_;
  std::vector<std::pair<std::string, std::string>> header_;
  std::int64_t lengthsCut_ = 0;
  std::int64_t lengthsShort_ = 0;
  bool cutByEnd_ = false;   // the record being read was cut by the end of the data
};

// Where data of records can be cut so that each piece reads as records of its own: just
// after its last "<EOR>" tag (any case) that begins at or after `from`; 0 when there is
// none. A reader never takes an "<EOR>" for part of a value (a declared length that runs
// into it is cut there), so every one ends a record: a piece that begins at a record's
// start and ends after an "<EOR>" holds whole records, and the next piece begins at one.
std::size_t afterLastEor(std::string_view data, std::size_t from = 0);

// Case-insensitive equality of two ASCII names.
bool sameName(std::string_view a, std::string_view b);

// Appends a field as written: "<NAME:length>" (":type" before ">" when given), the value,
// and `after` (the record writers put one blank behind most fields). The length is the
// value's byte count.
void appendField(std::string& out, std::string_view name, std::string_view value, std::string_view after = " ",
                 std::string_view type = {});

// ---- QSL letters --------------------------------------------------------------------
//
// The logbook's QSL SENT and QSL RCVD letters as ADIF's QSL_SENT and QSL_RCVD, with
// QSL_SENT_VIA and QSL_RCVD_VIA, and back: every export writes them and every import
// reads them through this one table, so that a letter that goes out comes back the same.
//
//   QSL SENT: N and blank N; Y Y; B, D, E Y with the via B, D, E; P (label still to print)
//   Q; R R; I I; S, M, O Y; - I.   QSL RCVD: N and blank N; Y Y; E, B, D Y with the via
//   E, B, D; A, C, M Y; R R; I I.   Any other letter: N.
//
// A letter that the pair does not tell apart from another (S, M and O sent are all Y) is
// carried as it stands in a field of this program's own (qslOwnField), read back only
// while the pair still says what it said when it was written.
enum class QslSide : std::uint8_t { Sent, Received };

struct QslValue {
  char status = 'N';  // Y, N, Q (sent only), R or I
  char via = 0;       // B, D or E (M read on the sent side); 0: none
  bool operator==(const QslValue&) const = default;
};

// The ADIF pair of a logbook letter (any case; blank or none reads as N).
QslValue qslToAdif(QslSide side, char letter);
// The logbook letter of an ADIF pair (first letters of the values, any case): an
// unknown status is kept as it stands, a via the logbook has no letter for is left aside;
// blank for no status. `own` is the letter of qslOwnField, when the record has one.
char qslFromAdif(QslSide side, std::string_view status, std::string_view via, std::string_view own = {});
// The name of the field that carries a letter the pair does not tell; the letter to write
// there, 0 when the pair tells it.
std::string_view qslOwnField(QslSide side);
char qslOwnLetter(QslSide side, char letter);
// The names of the pair's fields.
std::string_view qslStatusField(QslSide side);
std::string_view qslViaField(QslSide side);

// The DXCC entity number of ADIF for an entity key of the prefix library (the table
// behind ADIFCOUNTRY, common/radio.h): 0 when the key is empty or unknown.
std::int32_t adifEntityNumber(std::string_view entityKey);

// A logbook text (code page 850) in Windows-1252, as ADIF files carry it; a character
// that Windows-1252 lacks becomes "?".
std::string ansiText(std::string_view oemText);
// A value read from an ADIF file as a logbook text: read as UTF-8 when its bytes are
// UTF-8 with characters beyond ASCII, else as Windows-1252; a character code page 850
// lacks becomes "?".
std::string oemText(std::string_view value);
// Whether oemText gives some character of the value as "?": one that a logbook cannot
// hold (a Polish or Czech letter, the euro sign, a dash of typesetting).
bool oemTextLoses(std::string_view value);

}  // namespace zol::adif

#include "common/adif.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <span>

#include "platform/codepage/codepage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zol::adif {

namespace {

constexpr std::size_t CHUNK = 1 << 20;
// A record's start moves this far into the buffer before the bytes before it go; they go
// when the bytes after it (which move to the front) are few beside them, or when the
// buffer has grown to many times this, so that few of the file's bytes are moved.
constexpr std::size_t COMPACT_AT = 1 << 20;
constexpr std::size_t MAX_NAME = 128;
constexpr std::size_t MAX_DIGITS = 24;
constexpr std::size_t MAX_TYPE = 8;
constexpr std::size_t NO_LIMIT = std::numeric_limits<std::size_t>::max();

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr std::array<bool, 256> NAME_CHARS = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  return t;
}();
bool isNameChar(char c) { return NAME_CHARS[static_cast<unsigned char>(c)]; }

// The first "<" in [from, to) of the buffer; `to` when there is none. The bytes are
// looked through sixteen at a time (a value and the blank after it are mostly within
// one such block), and a long stretch by the library's search.
[[gnu::always_inline]] inline std::size_t findTagStart(const std::string& buffer, std::size_t from, std::size_t to) {
  const char* d = buffer.data();
  std::size_t i = from;
#if defined(__SSE2__)
  const std::size_t size = buffer.size();
  const __m128i open = _mm_set1_epi8('<');
  for (int block = 0; block < 2 && i < to && size - i >= 16; ++block, i += 16) {
    const auto hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), open)));
    if (hits != 0) return std::min(to, i + static_cast<std::size_t>(__builtin_ctz(hits)));
  }
#endif
  if (i >= to) return to;
  if (to - i <= 32) {
    for (; i < to; ++i)
      if (d[i] == '<') return i;
    return to;
  }
  const void* p = std::memchr(d + i, '<', to - i);
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - d) : to;
}

// How many of the bytes at `from` (up to `to`) are characters of a tag's name.
[[gnu::always_inline]] inline std::size_t nameLength(const char* d, std::size_t from, std::size_t to) {
  std::size_t i = from;
#if defined(__SSE2__)
  if (to - from >= 16) {
    // Letters (either case), digits, "_" and "-", sixteen bytes at a time; bytes from
    // 0x80 up are negative here and fall in no range.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
    const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                         _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
    const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_cmpeq_epi8(v, _mm_set1_epi8('-')));
    const auto others =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), sign))) & 0xFFFFu;
    if (others != 0) return static_cast<std::size_t>(__builtin_ctz(others));
    i += 16;
  }
#endif
  while (i < to && isNameChar(d[i])) ++i;
  return i - from;
}

bool hasLineBreak(const std::string& buffer, std::size_t from, std::size_t to) {
  if (to <= from) return false;
  const char* p = buffer.data() + from;
  const std::size_t n = to - from;
  return std::memchr(p, '\n', n) != nullptr || std::memchr(p, '\r', n) != nullptr;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// True when the text is well-formed UTF-8.
bool isUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    if (length == 2 && b < 0xC2) return false;  // an overlong form
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

const Field* Record::find(std::string_view name) const {
  for (const Field& f : fields)
    if (sameName(f.name, name)) return &f;
  return nullptr;
}

std::size_t afterLastEor(std::string_view data, std::size_t from) {
  std::size_t end = data.size();
  while (end > from) {
    const void* p = ::memrchr(data.data() + from, '<', end - from);
    if (p == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(p) - data.data());
    if (at + 5 <= data.size() && data[at + 4] == '>' && sameName(data.substr(at + 1, 3), "EOR")) return at + 5;
    end = at;
  }
  return 0;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// ---- Reader ------------------------------------------------------------------------

struct Reader::Tag {
  std::size_t name = 0;
  std::size_t nameLength = 0;
  bool hasLength = false;
  std::size_t length = 0;
  char type = 0;
  std::size_t end = 0;  // just after its ">"
};

Reader::Reader(Source source) : source_(std::move(source)) {}

Reader::Reader(std::string_view data)
    : source_([data, at = std::size_t{0}](std::string& buffer, std::size_t wanted) mutable {
        const std::size_t n = std::min(wanted, data.size() - at);
        buffer.append(data.substr(at, n));
        at += n;
        return n;
      }) {}

Reader::Reader(std::string&& data) : buffer_(std::move(data)), atEnd_(true) {}

bool Reader::more() {
  if (atEnd_) return false;
  const std::size_t n = source_(buffer_, CHUNK);
  if (n == 0) atEnd_ = true;
  return n > 0;
}

// 1: a tag stands at `at`; 0: the data ends before that can be told; -1: no tag.
int Reader::parseTag(std::size_t at, Tag& tag) {
  const std::size_t n = buffer_.size();
  const char* d = buffer_.data();
  std::size_t i = at + 1;
  const std::size_t nameStart = i;
  i += nameLength(d, nameStart, std::min(n, nameStart + MAX_NAME + 1));
  if (i - nameStart > MAX_NAME) return -1;
  if (i >= n) return 0;
  if (i == nameStart) return -1;
  tag = Tag{};
  tag.name = nameStart;
  tag.nameLength = i - nameStart;
  if (d[i] == '>') {
    tag.end = i + 1;
    return 1;
  }
  if (d[i] != ':') return -1;
  ++i;
  const std::size_t digits = i;
  std::size_t length = 0;
  while (i < n && isDigit(d[i])) {
    // An absurd length saturates: the value is cut at the next tag or the end anyway.
    if (length < NO_LIMIT / 20) length = length * 10 + static_cast<std::size_t>(d[i] - '0');
    if (++i - digits > MAX_DIGITS) return -1;
  }
  if (i >= n) return 0;
  if (i == digits) return -1;
  if (d[i] == ':') {
    const std::size_t typeStart = ++i;
    while (i < n && isLetter(d[i])) {
      if (++i - typeStart > MAX_TYPE) return -1;
    }
    if (i >= n) return 0;
    if (i > typeStart) tag.type = upper(d[typeStart]);
  }
  if (d[i] != '>') return -1;
  tag.hasLength = true;
  tag.length = length;
  tag.end = i + 1;
  return 1;
}

std::size_t Reader::valueEnd(std::size_t start, std::size_t declared) {
  // Most values stand whole in the buffer with no "<" inside.
  if (declared <= buffer_.size() - start && findTagStart(buffer_, start, start + declared) == start + declared)
    return start + declared;
  const std::size_t end = declared > NO_LIMIT - start ? NO_LIMIT : start + declared;
  std::size_t scan = start;
  for (;;) {
    // The part of the value the buffer holds, taken again after each read: a tag that
    // had to be completed by a read brought more of the value in.
    const std::size_t limit = std::min(end, buffer_.size());
    if (scan < limit) {
      const std::size_t at = findTagStart(buffer_, scan, limit);
      scan = at == limit ? limit : at + 1;
      if (at == limit) continue;
      Tag tag;
      int found = parseTag(at, tag);
      while (found == 0 && more()) found = parseTag(at, tag);
      if (found == 1) {
        const std::string_view name(buffer_.data() + tag.name, tag.nameLength);
        // A tag inside the declared length: the length was wrong, the value ends here.
        if (tag.hasLength || sameName(name, "EOR") || sameName(name, "EOH") || sameName(name, "APP_LOTW_EOF")) {
          ++lengthsCut_;
          return at;
        }
      }
      continue;
    }
    if (end <= buffer_.size()) return end;
    if (!more()) {
      ++lengthsCut_;
      cutByEnd_ = true;
      return buffer_.size();
    }
  }
}

// Whether a value may end at `at`: at a tag, a blank or a line break, or the data's end.
bool Reader::endsValue(std::size_t at) {
  while (at >= buffer_.size())
    if (!more()) return true;
  const char c = buffer_[at];
  return c == '<' || c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// Whether only blanks and line breaks stand between `at` and the next tag, or the data's
// end: the value before `at` is followed by the next field as a writer puts it.
bool Reader::tagFollows(std::size_t at) {
  for (;; ++at) {
    while (at >= buffer_.size())
      if (!more()) return true;
    const char c = buffer_[at];
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return c == '<';
  }
}

// Where a value ends whose declared length counts UTF-8 characters, as some writers count
// it: `end` (where the bytes counted end it) unless the characters counted are UTF-8
// beyond ASCII that end where a value may, and the bytes counted end inside a character
// or a word, or at a blank in the middle of a text whose characters counted end just
// before the next tag.
std::size_t Reader::charactersEnd(std::size_t start, std::size_t end, std::size_t declared) {
  if (end - start != declared || tagFollows(end)) return end;
  const bool bytesEndAWord = endsValue(end);
  std::size_t at = start;
  bool wide = false;
  for (std::size_t n = 0; n < declared; ++n) {
    while (at + 4 > buffer_.size() && more()) {
    }
    if (at >= buffer_.size()) return end;
    const auto lead = static_cast<unsigned char>(buffer_[at]);
    const std::size_t size = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (size == 0 || lead == '<' || at + size > buffer_.size()) return end;
    for (std::size_t k = 1; k < size; ++k)
      if ((static_cast<unsigned char>(buffer_[at + k]) & 0xC0) != 0x80) return end;
    wide = wide || size > 1;
    at += size;
  }
  if (!wide) return end;
  if (!bytesEndAWord) return endsValue(at) ? at : end;
  return tagFollows(at) ? at : end;
}

// Where a value ends whose declared length ends inside a word (`end` neither at a blank
// nor at the value's start, and a character of the word standing at it) while the rest
// of that word runs on up to the next tag, or the data's end: a writer that counted the
// value short ("IOTA: EU-113" declared as 11). The word's end then, else `end`. A comma
// or semicolon stuck to a value is a separator of some writers, no part of it.
std::size_t Reader::wordEnd(std::size_t start, std::size_t end) {
  const auto inWord = [](char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '<' && c != ',' && c != ';' &&
           (static_cast<unsigned char>(c) >= ' ' && c != 0x7F);
  };
  if (end <= start || !inWord(buffer_[end - 1])) return end;
  std::size_t at = end;
  for (;; ++at) {
    while (at >= buffer_.size())
      if (!more()) break;
    if (at >= buffer_.size() || !inWord(buffer_[at])) break;
  }
  if (at == end || !tagFollows(at)) return end;
  ++lengthsShort_;
  return at;
}

bool Reader::hasCall() const {
  for (const RawField& f : raw_)
    if (sameName(std::string_view(buffer_.data() + f.name, f.nameLength), "CALL")) return true;
  return false;
}

Reader::Boundary Reader::parseFields() {
  for (;;) {
    std::size_t at = 0;
    for (;;) {
      at = pos_ < buffer_.size() ? findTagStart(buffer_, pos_, buffer_.size()) : buffer_.size();
      if (at < buffer_.size()) break;
      pos_ = buffer_.size();
      if (!more()) return Boundary::Eof;
    }
    pos_ = at;
    Tag tag;
    int found = parseTag(at, tag);
    while (found == 0 && more()) found = parseTag(at, tag);
    if (found != 1) {
      // The data ended inside what may be a tag: a field's cuts the record short; the
      // record's own "<EOR>" begun (no field after it) does not.
      if (found == 0) {
        const std::string_view begun = std::string_view(buffer_).substr(at + 1);
        if (begun.size() > 3 || !sameName(begun, std::string_view("EOR").substr(0, begun.size()))) cutByEnd_ = true;
      }
      pos_ = at + 1;  // a "<" that begins no tag is text
      continue;
    }
    const std::string_view name(buffer_.data() + tag.name, tag.nameLength);
    if (!tag.hasLength) {
      pos_ = tag.end;
      if (sameName(name, "EOR")) return Boundary::Eor;
      if (sameName(name, "EOH")) return Boundary::Eoh;
      if (sameName(name, "APP_LOTW_EOF")) {
        stopped_ = true;
        endMarker_ = true;
        return Boundary::Eof;
      }
      continue;  // another bare word in angle brackets is text
    }
    if (name.size() == 4 && sameName(name, "CALL") && hasCall() && hasLineBreak(buffer_, lastEnd_, at))
      return Boundary::NextCall;
    const std::size_t value = tag.end;
    std::size_t end = 0;
    if (tag.length < 6 && sameName(name, "QSO_DATE")) {
      // A date is eight digits: a writer that declared fewer (the year's four, say) wrote
      // the date whole all the same. The value is cut at a tag as ever, and counted as
      // cut only where that leaves less than the length declared.
      const std::int64_t cuts = lengthsCut_;
      const bool cutByEnd = cutByEnd_;
      end = valueEnd(value, 8);
      if (end - value >= tag.length) {
        lengthsCut_ = cuts;
        cutByEnd_ = cutByEnd;
      }
    } else {
      end = valueEnd(value, tag.length);
      const std::size_t characters = charactersEnd(value, end, tag.length);
      end = characters != end ? characters : wordEnd(value, end);
    }
    raw_.push_back(RawField{tag.name, tag.nameLength, value, end - value, tag.type});
    pos_ = end;
    lastEnd_ = end;
  }
}

bool Reader::next(Record& record) {
  record.fields.clear();
  for (;;) {
    if (pos_ >= COMPACT_AT && (buffer_.size() - pos_ <= pos_ / 8 || pos_ >= 8 * COMPACT_AT)) {
      buffer_.erase(0, pos_);
      pos_ = 0;
    }
    raw_.clear();
    lastEnd_ = pos_;
    cutByEnd_ = false;
    if (stopped_) return false;
    Boundary boundary;
    for (;;) {
      boundary = parseFields();
      if (boundary != Boundary::Eoh) break;
      if (!started_ && !hasHeader_) {
        hasHeader_ = true;
        for (const RawField& f : raw_)
          header_.emplace_back(std::string(buffer_, f.name, f.nameLength), std::string(buffer_, f.value, f.valueLength));
        raw_.clear();
      }
      // An "<EOH>" among the records is passed over.
    }
    started_ = true;
    if (boundary == Boundary::Eof) stopped_ = true;
    if (raw_.empty()) {
      if (stopped_) return false;
      continue;
    }
    record.fields.reserve(raw_.size());
    for (const RawField& f : raw_)
      record.fields.push_back(Field{std::string_view(buffer_.data() + f.name, f.nameLength),
                                    std::string_view(buffer_.data() + f.value, f.valueLength), f.type});
    record.end = boundary == Boundary::Eor ? Record::End::Eor
                 : boundary == Boundary::Eof ? Record::End::EndOfData
                                             : Record::End::NextRecord;
    record.cut = record.end == Record::End::EndOfData && cutByEnd_;
    return true;
  }
}

std::string Reader::headerField(std::string_view name) const {
  for (const auto& [n, v] : header_)
    if (sameName(n, name)) return v;
  return {};
}

// ---- Writing -----------------------------------------------------------------------

void appendField(std::string& out, std::string_view name, std::string_view value, std::string_view after,
                 std::string_view type) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value.size());
  const auto length = static_cast<std::size_t>(end - digits);
  const std::size_t typed = type.empty() ? 0 : type.size() + 1;
  // The whole field written in place at the end of the text.
  const std::size_t at = out.size();
  out.resize(at + 1 + name.size() + 1 + length + typed + 1 + value.size() + after.size());
  char* p = out.data() + at;
  const auto put = [&p](std::string_view text) {
    for (char c : text) *p++ = c;
  };
  *p++ = '<';
  put(name);
  *p++ = ':';
  put(std::string_view(digits, length));
  if (typed) {
    *p++ = ':';
    put(type);
  }
  *p++ = '>';
  put(value);
  put(after);
}

// ---- QSL letters --------------------------------------------------------------------

namespace {

// One line of the QSL table: a logbook letter and its ADIF pair. `writes`: the letter is
// written as this pair; `reads`: this pair is read as the letter (the first line of a
// pair that reads wins).
struct QslRow {
  char letter;
  QslValue adif;
  bool writes;
  bool reads;
};

constexpr QslRow SENT_ROWS[] = {
    {'N', {'N', 0}, true, true},     {' ', {'N', 0}, true, false},   {'Y', {'Y', 0}, true, true},
    {'B', {'Y', 'B'}, true, true},   {'D', {'Y', 'D'}, true, true},  {'E', {'Y', 'E'}, true, true},
    {'P', {'Q', 0}, true, true},     {'R', {'R', 0}, true, true},    {'I', {'I', 0}, true, true},
    {'S', {'Y', 0}, true, false},    {'O', {'Y', 0}, true, false},   {'-', {'I', 0}, true, false},
    // Via the manager: ADIF reads its old via M, and writes none for it.
    {'M', {'Y', 0}, true, false},    {'M', {'Y', 'M'}, false, true},
};
// A card received by the bureau or direct is received ("Y"), as the awards count it; an
// eQSL keeps its own letter.
constexpr QslRow RECEIVED_ROWS[] = {
    {'N', {'N', 0}, true, true},    {' ', {'N', 0}, true, false},   {'Y', {'Y', 0}, true, true},
    {'E', {'Y', 'E'}, true, true},  {'R', {'R', 0}, true, true},    {'I', {'I', 0}, true, true},
    {'A', {'Y', 0}, true, false},   {'C', {'Y', 0}, true, false},   {'M', {'Y', 0}, true, false},
    {'B', {'Y', 'B'}, true, false}, {'D', {'Y', 'D'}, true, false},
    // ADIF's old "verified".
    {'Y', {'V', 0}, false, true},
};

std::span<const QslRow> rowsOf(QslSide side) {
  if (side == QslSide::Sent) return SENT_ROWS;
  return RECEIVED_ROWS;
}

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The first character of a value after its blanks, in upper case; 0 for none, or for a
// character that is no letter of ADIF's (a control character, a byte beyond ASCII).
char firstLetter(std::string_view value) {
  const std::size_t at = value.find_first_not_of(' ');
  if (at == std::string_view::npos || value[at] <= ' ' || value[at] > '~') return 0;
  return upperLetter(value[at]);
}

const QslRow* readRow(QslSide side, QslValue pair) {
  for (const QslRow& row : rowsOf(side))
    if (row.reads && row.adif == pair) return &row;
  return nullptr;
}

}  // namespace

QslValue qslToAdif(QslSide side, char letter) {
  letter = letter == 0 ? ' ' : upperLetter(letter);
  for (const QslRow& row : rowsOf(side))
    if (row.writes && row.letter == letter) return row.adif;
  return {'N', 0};
}

char qslFromAdif(QslSide side, std::string_view status, std::string_view via, std::string_view own) {
  const QslValue pair{firstLetter(status), firstLetter(via)};
  if (pair.status == 0) return ' ';
  // The program's own letter, while the pair still says what it was written as.
  if (const char mine = firstLetter(own); mine != 0 && qslOwnLetter(side, mine) != 0 && qslToAdif(side, mine) == pair)
    return mine;
  if (const QslRow* row = readRow(side, pair)) return row->letter;
  if (const QslRow* row = readRow(side, {pair.status, 0})) return row->letter;
  return pair.status;
}

char qslOwnLetter(QslSide side, char letter) {
  letter = upperLetter(letter);
  if (letter <= ' ' || letter > '~') return 0;
  const QslValue pair = qslToAdif(side, letter);
  const QslRow* row = readRow(side, pair);
  if (!row) row = readRow(side, {pair.status, 0});
  return row && row->letter == letter ? 0 : letter;
}

std::string_view qslOwnField(QslSide side) { return side == QslSide::Sent ? "APP_ZOL_QSL_SENT" : "APP_ZOL_QSL_RCVD"; }
std::string_view qslStatusField(QslSide side) { return side == QslSide::Sent ? "QSL_SENT" : "QSL_RCVD"; }
std::string_view qslViaField(QslSide side) { return side == QslSide::Sent ? "QSL_SENT_VIA" : "QSL_RCVD_VIA"; }

namespace {

// A conversion between two single-byte code pages goes byte by byte: its table, made once
// from the code page converter, so that an export of many names and notes does not
// convert each through Unicode.
using ByteTable = std::array<char, 256>;
ByteTable byteTable(int fromCodePage, int toCodePage) {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) {
    const std::string one = codepage::convert(std::string(1, static_cast<char>(b)), fromCodePage, toCodePage);
    table[static_cast<std::size_t>(b)] = one.size() == 1 ? one[0] : '?';
  }
  return table;
}

std::string throughTable(std::string_view text, const ByteTable& table) {
  std::string out(text.size(), ' ');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = table[static_cast<unsigned char>(text[i])];
  return out;
}

}  // namespace

std::string ansiText(std::string_view oemText) {
  if (isAscii(oemText)) return std::string(oemText);
  static const ByteTable toAnsi = byteTable(codepage::OEM_CODE_PAGE, 1252);
  return throughTable(oemText, toAnsi);
}

std::string oemText(std::string_view value) {
  if (isAscii(value)) return std::string(value);
  if (isUtf8(value)) return codepage::fromUtf8(value, codepage::OEM_CODE_PAGE);
  static const ByteTable toOem = byteTable(1252, codepage::OEM_CODE_PAGE);
  return throughTable(value, toOem);
}

bool oemTextLoses(std::string_view value) {
  if (isAscii(value)) return false;
  // No byte of a character beyond ASCII in UTF-8 is "?", so the marks the value brings
  // are its own ones in both readings.
  const std::string text = oemText(value);
  return std::count(text.begin(), text.end(), '?') > std::count(value.begin(), value.end(), '?');
}

}  // namespace zol::adif

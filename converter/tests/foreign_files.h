// Test generators of other programs' binary and fixed-record log files, written field by
// field at the byte offsets of their layouts (independently of the importers' codecs).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zol::converter::testing {

// A file's bytes, built by writing texts and little-endian numbers at 0-based offsets;
// the bytes in between are `fill`.
class Bytes {
 public:
  explicit Bytes(char fill = '\0') : fill_(fill) {}
  Bytes& text(std::size_t offset, std::string_view text) {
    grow(offset + text.size());
    data_.replace(offset, text.size(), text);
    return *this;
  }
  Bytes& number(std::size_t offset, std::uint32_t value, std::size_t width) {
    grow(offset + width);
    for (std::size_t i = 0; i < width; ++i) data_[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& u16(std::size_t offset, std::uint32_t value) { return number(offset, value, 2); }
  Bytes& u32(std::size_t offset, std::uint32_t value) { return number(offset, value, 4); }
  // Pads (or cuts) the file to `size` bytes.
  Bytes& size(std::size_t size) {
    data_.resize(size, fill_);
    return *this;
  }
  Bytes& append(std::string_view more) {
    data_ += more;
    return *this;
  }
  std::size_t length() const { return data_.size(); }
  const std::string& str() const { return data_; }

 private:
  void grow(std::size_t size) {
    if (data_.size() < size) data_.resize(size, fill_);
  }
  char fill_;
  std::string data_;
};

// Seconds since 1970 (or any other epoch day `epochDays` after 1970) of a UTC date and time.
inline std::uint32_t secondsOf(int year, int month, int day, int hour, int minute, int second, int epochYear = 1970) {
  const auto daysFromCivil = [](int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
  };
  const std::int64_t days = daysFromCivil(year, month, day) - daysFromCivil(epochYear, 1, 1);
  return static_cast<std::uint32_t>(days * 86400 + hour * 3600 + minute * 60 + second);
}

// ---- CT -----------------------------------------------------------------------------

struct CtQso {
  std::string call;
  std::string exchange;
  int band = 5;
  std::uint32_t hz = 0;
  std::uint32_t seconds = 0;
  std::uint16_t rcvd = 1;
  std::uint16_t sent = 1;
  int modeCode = 1;
  bool otherFrequency = false;  // the frequency stands in the second place (selector / flag)
};

// A CT file of `version`: below 8 the 37-byte records from byte 399, else 50-byte (64
// from version 10) records from byte 1025 (4097 from version 9).
inline Bytes ctFile(const std::string& version, const std::vector<CtQso>& qsos, const std::string& kind = "CQWW",
                    const std::string& mode = "CW", const std::string& grid = "", const std::string& op = "Q1OP") {
  Bytes b;
  b.text(35, version).text(48, op).text(162, kind).text(167, mode);
  if (!grid.empty()) b.text(726, grid);
  const double v = std::stod(version);
  if (v < 8) {
    b.size(398);
    for (std::size_t k = 0; k < qsos.size(); ++k) {
      const CtQso& q = qsos[k];
      const std::size_t at = 398 + 37 * k;
      b.u16(at, q.rcvd).u32(at + 2, q.otherFrequency ? 0 : q.hz).u32(at + 6, q.otherFrequency ? q.hz : 0);
      b.u32(at + 10, q.seconds).number(at + 14, q.otherFrequency ? 2 : 0, 1).number(at + 15, static_cast<std::uint32_t>(q.band), 1);
      b.text(at + 16, q.call).text(at + 29, q.exchange).size(at + 37);
    }
    return b;
  }
  const std::size_t first = v < 9 ? 1024 : 4096, size = v < 10 ? 50 : 64;
  b.size(first);
  for (std::size_t k = 0; k < qsos.size(); ++k) {
    const CtQso& q = qsos[k];
    const std::size_t at = first + size * k;
    b.text(at, q.call).text(at + 16, q.exchange).number(at + 24, static_cast<std::uint32_t>(q.band), 1);
    b.number(at + 25, static_cast<std::uint32_t>(q.modeCode), 1).number(at + 26, q.otherFrequency ? 1 : 0, 1);
    b.u16(at + 28, q.rcvd).u16(at + 30, q.sent).u32(at + 34, q.otherFrequency ? 0 : q.hz);
    b.u32(at + 38, q.otherFrequency ? q.hz : 0).u32(at + 42, q.seconds).size(at + size);
  }
  return b;
}

// ---- NA -----------------------------------------------------------------------------

struct NaQso {
  std::string call;
  std::string report = "599";  // characters 21-23
  std::string exchange;        // characters 32-35
  std::uint32_t seconds = 0;   // since 1980 (QDF and the third layout)
  int band = 8;                // QDF band number, or the third layout's band code
  std::string nafBand = "3";  // NAF: band digit, day, HHMM
  std::string nafDay{};
  std::string nafTime{};
};

enum class NaKind { Qdf, Naf, Other };

// An NA file: record n at byte base + step * n (base 762, 268, 255; step 40, 34, 32),
// the own exchange at byte 133 (29 for the third layout), NAF's date text at byte 13.
inline Bytes naFile(NaKind kind, const std::vector<NaQso>& qsos, const std::string& own = "",
                    const std::string& logDate = "") {
  const std::size_t base = kind == NaKind::Qdf ? 762 : kind == NaKind::Naf ? 268 : 255;
  const std::size_t step = kind == NaKind::Qdf ? 40 : kind == NaKind::Naf ? 34 : 32;
  Bytes b(' ');
  b.size(base + step - 1);
  if (!own.empty()) b.text(kind == NaKind::Other ? 28 : 132, own);
  if (!logDate.empty()) b.text(12, logDate);
  for (std::size_t n = 1; n <= qsos.size(); ++n) {
    const NaQso& q = qsos[n - 1];
    const std::size_t p = base + step * n - 1;  // 0-based offset of character 1
    if (b.length() < p + step - (kind == NaKind::Qdf ? 1 : 0)) b.size(p + step - (kind == NaKind::Qdf ? 1 : 0));
    if (kind == NaKind::Qdf) b.u32(p - 1, q.seconds).u16(p + 5, static_cast<std::uint32_t>(q.band));
    if (kind == NaKind::Other) b.u32(p, q.seconds).u16(p + 4, static_cast<std::uint32_t>(q.band));
    if (kind == NaKind::Naf) {
      b.text(p, q.nafBand);
      if (!q.nafDay.empty()) b.text(p + 1, q.nafDay);
      if (q.nafTime.empty()) b.text(p + 4, std::string(2, '\0'));
      else b.text(p + 4, q.nafTime);
    }
    b.text(p + 8, q.call).text(p + 20, q.report).text(p + 31, q.exchange);
  }
  return b;
}

inline const std::string NUL(1, '\0');

// A QSO as a LogMaster log holds it.
struct LogmasterQso {
  std::string month = "01", day = "05", year = "85", hour = "09", minute = "30";
  std::string offHour = "09", offMinute = "45";  // empty: the QSO has no time off
  std::string call = "W1AW", country = "Germany", state = "", mode = "CW", power = "100";
  std::string sent = "599", rcvd = "579", name = "Bob", qth = "Boston";
  std::string qslSent = "NO", qslRcvd = "NO", comment = "";
  // The frequency whose last byte is the marker "@" (any from 2 to 65536 MHz has it), or,
  // when 0, the marker "<@" with the frequency after it.
  double before = 14.025, after = 0.0;
};

// The little-endian bytes of a double.
inline std::string doubleBytes(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::string out;
  for (int k = 0; k < 8; ++k) out += static_cast<char>((bits >> (8 * k)) & 0xFF);
  return out;
}

// The bytes of one QSO: a NUL, its fields, the frequency ending in its marker "@" (or the
// marker "<@" and the frequency after it) and a few bytes of its own. A log holds QSOs of
// one of the two forms: the scan takes a "<@" in the window before an "@".
inline std::string logmasterRecord(const LogmasterQso& q) {
  std::string text = q.month + NUL + q.day + NUL + q.year + NUL + q.hour + NUL + q.minute + NUL;
  text += q.offHour.empty() ? "LONG" + NUL : q.offHour + NUL + q.offMinute + NUL;
  const std::vector<std::string> fields = {q.call, q.country, q.state, "a", "b", "c", "d", "e", q.mode, q.power,
                                           q.sent, q.rcvd, q.name, "f", q.qth, "g", "h", "i", q.qslSent, "j", "k",
                                           q.qslRcvd, "l", q.comment};
  for (const std::string& f : fields) text += f + NUL;
  if (text.size() < 140) text.resize(140, '\0');
  const std::string frequency = q.before != 0.0 ? doubleBytes(q.before) : "<@" + doubleBytes(q.after);
  return NUL + text + frequency + "\x01\x02\x03";
}

}  // namespace zol::converter::testing

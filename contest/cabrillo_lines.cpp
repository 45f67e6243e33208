// The QSO lines of a Cabrillo results file: six layouts, chosen once per file from the
// Cabrillo contest name and the contest in use, and the rules that split a QSO's free-text
// reports into each layout's signal-report, serial-number and exchange columns.
#include <string>
#include <string_view>

#include <algorithm>
#include <cstdio>

#include "common/basic.h"
#include "common/radio.h"
#include "contest/contest.h"
#include "contest/contest_internal.h"
#include "logbook/datamode.h"
#include "logbook/state.h"

namespace zol::contest {

namespace {

// A line built field by field, each left-aligned and blank-filled to its width. A value
// is cut to its width less one, so that it never runs into the next column: log robots
// split QSO lines at blanks. Only the last field of a line may fill its column.
class Line {
 public:
  explicit Line(std::size_t length) : text_(length, ' ') {}
  Line& put(std::string_view text, std::size_t width) { return field(text, width, width - 1); }
  Line& last(std::string_view text, std::size_t width) { return field(text, width, width); }
  // A value right-aligned in its width less one.
  Line& right(std::string_view text, std::size_t width) {
    const std::size_t n = std::min(text.size(), width - 1);
    at_ += width - 1 - n;
    return field(text.substr(0, n), width - (width - 1 - n), n);
  }
  std::string take() { return std::move(text_); }

 private:
  Line& field(std::string_view text, std::size_t width, std::size_t room) {
    if (at_ < text_.size()) {
      const std::size_t n = std::min({text.size(), room, text_.size() - at_});
      text.copy(text_.data() + at_, n);
    }
    at_ += width;
    return *this;
  }
  std::string text_;
  std::size_t at_ = 0;
};

// Where a report is split: the first blank, else the first "-", "_" or "/" (1-based
// position). Not found: LEN + 1 for the search "with end", 0 for the plain one.
struct Separator {
  std::size_t position = 0;
  bool found = false;
};

Separator separatorOf(std::string_view s, bool withEnd) {
  for (char c : {' ', '-', '_', '/'}) {
    const std::size_t at = s.find(c);
    if (at != std::string::npos) return {at + 1, true};
  }
  return {withEnd ? s.size() + 1 : 0, false};
}

// The mode code of a QSO: "CW", "PH" (SSB, AM, FM and the other voice modes), "RY" (RTTY
// and FSK) or "DG" (every other digital mode: FT8, PSK, JT65, OLIVIA ...).
std::string modeCode(const QsoRecord& q) {
  const std::string mode = q.fullMode();
  switch (GETMODENUM(mode)) {
    case MODE_CW: return "CW";
    case MODE_OTHER: return GETBAND("", mode).modeCode == "RY" ? "RY" : "DG";
    case MODE_PHONE: return "PH";
    default: return logbook::ISDATAMODE(UCASE(TRIM(mode))) ? "DG" : "PH";
  }
}

// The Cabrillo band designator of a band name ("20M", "2M", "432", "1.2G"): the lower edge
// in kHz below 30 MHz ("14000"), the designator above ("144", "1.2G"); "" for none.
std::string designatorOfBand(std::string_view band) {
  double low = 0, high = 0;
  if (!CHECKFREQ(band, low, high)) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", low);
  return CABRILLOFREQ(text);
}

bool fiveNN(std::string_view s) { return UCASE(s.substr(0, 3)) == "5NN"; }

// Where the exchange of a phone report begins (1-based): behind its two-digit RST, or
// behind a three-digit one logged as on CW ("599 100"), whose third digit is no part of
// the exchange.
std::size_t phoneExchangeStart(std::string_view s) {
  const bool threeDigits = s.size() >= 3 && std::all_of(s.begin(), s.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }) &&
                           (s.size() == 3 || s[3] == ' ');
  return threeDigits ? 5 : 3;
}

// A text without its trailing blanks, and without the blanks at both ends.
std::string_view rtrimmed(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : rtrimmed(text.substr(first));
}
// Characters `start` (1-based) on, at most `count` of them.
std::string_view mid(std::string_view text, std::size_t start, std::size_t count) {
  return start >= 1 && start <= text.size() ? text.substr(start - 1, count) : std::string_view();
}

std::string serialText(const QsoRecord& q) { return detail::zeroFilled(q.get(qso::serialSent), 4); }

}  // namespace

CabrilloFormat CABRILLOLAYOUT() {
  CabrilloFormat f;
  const std::string name(cabrillo.raw(cab::contestName));
  if (holds(name, "CANADA") || holds(name, "CO-QSO-PARTY") || holds(name, "FL-QSO-PARTY") || holds(name, "W7")) {
    f.layout = CabrilloLayout::Canada;
    f.recordLength = 82;
  } else if (detail::tenTenContest()) {
    f.layout = CabrilloLayout::TenTen;
    f.recordLength = 95;
  } else if (holds(name, "IOTA")) {
    f.layout = CabrilloLayout::Iota;
    f.recordLength = 93;
  } else if (holds(name, "-QSO") || LEFT(name, 2) == "NA" || holds(name, "HELV") || holds(name, "MAQP")) {
    f.layout = CabrilloLayout::Party;
    f.recordLength = 93;
  } else if (definition.sweepstakes) {
    f.layout = CabrilloLayout::Sweepstakes;
    f.recordLength = 81;
  } else {
    f.layout = CabrilloLayout::Default;
    f.recordLength = 83;
  }
  f.naqp = LEFT(name, 4) == "NAQP";
  f.naSprint = LEFT(name, 5) == "NA-SP" && !f.naqp;
  f.helv = holds(name, "HELV");
  f.cqww = holds(name, "CQ-WW");
  f.vhf = holds(name, "ARRL-VHF") || holds(name, "CQ-VHF");
  f.two = holds(cabrillo.raw(cab::category), "TWO");
  // A QSO logged without a frequency: the band of a single-band entry, else the band of
  // the QSO before it, else the contest's first band with points.
  std::string category(cabrillo.raw(cab::category));
  const std::size_t semi = category.find(';');
  f.entryBand = semi == std::string::npos ? std::string() : designatorOfBand(TRIM(category.substr(semi + 1, 20)));
  for (int b = 1; b <= CONTEST_BANDS && f.firstBand.empty(); ++b) {
    if (detail::bandWithoutPoints(b)) continue;
    f.firstBand = designatorOfBand(BANDDISPLAY(b <= 9 ? 12 - b : b + 2));
  }
  return f;
}

std::string CABRILLOQSOLINE(const CabrilloFormat& f) {
  const QsoRecord& q = logbook::book.QsoBuffer[logbook::fileSlot];
  const std::string key = detail::multiplierKeyOf(q);
  std::string mk(trimmed(key));
  if (mk.empty() && rtrimmed(q.raw(qso::qth)).size() > 1) mk = trimmed(rtrimmed(q.raw(qso::qth)).substr(0, 14));

  // Mode and frequency, the same as the QSO before's more often than not.
  const std::string_view mode = q.raw(qso::mode), modeExt = q.raw(qso::modeExt);
  if (f.modeColumn.empty() || std::string_view(f.modeText).substr(0, mode.size()) != mode ||
      std::string_view(f.modeText).substr(mode.size()) != modeExt) {
    f.modeText = std::string(mode) + std::string(modeExt);
    f.modeColumn = modeCode(q);
  }
  const std::string& code = f.modeColumn;
  const bool phone = code == "PH";
  const bool cw = code == "CW";
  if (f.frequencyText.empty() || q.raw(qso::frequency) != f.frequencyText) {
    f.frequencyText = q.raw(qso::frequency);
    f.frequencyColumn = TRIM(CABRILLOFREQ(f.frequencyText));
    if (!f.frequencyColumn.empty()) f.lastFrequency = f.frequencyText;
  }
  std::string otherBand;
  std::string_view frequency = f.frequencyColumn;
  if (frequency.empty()) {
    otherBand = f.entryBand;
    if (otherBand.empty() && !f.lastFrequency.empty()) otherBand = designatorOfBand(GETBAND(f.lastFrequency, "").bandName);
    if (otherBand.empty()) otherBand = f.firstBand;
    frequency = otherBand;
  }
  Line line(static_cast<std::size_t>(f.recordLength - 2));
  const std::string_view date = q.raw(qso::qsoDate);
  const char dashed[] = {date[0], date[1], date[2], date[3], '-', date[4], date[5], '-', date[6], date[7]};
  line.put("QSO:", 5)
      .right(frequency, 6)
      .put(code, 3)
      .put(std::string_view(dashed, sizeof dashed), 11)
      .put(q.raw(qso::timeOn).substr(0, 4), 5);

  const std::string_view station = cabrillo.raw(cab::stationCall);
  const std::string_view worked = q.raw(qso::callsign);
  const std::string_view s = rtrimmed(q.raw(qso::reportSent));
  const std::string_view rRaw = q.raw(qso::reportRcvd);
  const std::string_view r = rtrimmed(rRaw);

  switch (f.layout) {
    case CabrilloLayout::Default: {
      // Sent: the signal report and the exchange.
      const Separator sep = separatorOf(s, true);
      std::size_t rstEnd = 0, exchStart = 0;  // RST = characters 1..rstEnd, exchange from exchStart
      bool split = false;
      if (!sep.found && s.size() >= 2) {
        if (phone && VAL(s.substr(0, 2)) > 40) {
          rstEnd = 2, exchStart = phoneExchangeStart(s), split = true;
        } else if (!phone && (VAL(s.substr(0, 3)) > 400 || fiveNN(s))) {
          rstEnd = 3, exchStart = 4, split = true;
        }
      } else if (f.cqww) {
        rstEnd = phone ? 2 : 3, exchStart = phone ? phoneExchangeStart(s) : rstEnd + 1, split = true;
      }
      // A report with a separator is split there, its signal report written as logged
      // ("599 05" on phone gives 599).
      if (!split && sep.found) rstEnd = sep.position - 1, exchStart = sep.position + 1, split = true;
      std::string_view rst, exchange;
      if (f.vhf) {
        const std::size_t splitPosition = rstEnd + 1;
        if (split && splitPosition <= 4) exchange = trimmed(mid(s, exchStart, 10));
        else if (!split && s.size() <= 3) exchange = {};
        else exchange = trimmed(s);
      } else {
        rst = split ? s.substr(0, rstEnd) : s;
        exchange = split ? trimmed(mid(s, exchStart, 10)) : std::string_view();
      }
      const std::string rstUpper = UCASE(rst);
      std::string serial;
      if (exchange.empty() && q.number(qso::serialSent) > 0) exchange = serial = serialText(q);

      // Received. The RST column holds a signal report only: a report logged without one
      // (the power "KW" alone) is the exchange, behind the report that goes without saying.
      std::string_view rRst, rExchange;
      std::string rest;
      const bool digitsOnly = !r.empty() && std::all_of(r.begin(), r.end(), [](char c) { return c >= '0' && c <= '9'; });
      std::size_t len = 0, restStart = 0;
      if (r.size() <= 2) {
        if (digitsOnly) len = r.size();
      } else if (phone && VAL(r.substr(0, 2)) > 10) {
        len = 2, restStart = phoneExchangeStart(r);
      } else if (!phone && (VAL(r.substr(0, 3)) > 100 || fiveNN(r))) {
        len = 3;
      }
      if (len > 0) {
        rRst = r.substr(0, len);
        rest = trimmed(mid(r, restStart ? restStart : len + 1, 10));
      } else {
        rRst = phone ? "59" : "599";
        rest = trimmed(r.substr(0, 10));
      }
      std::erase_if(rest, [](char c) { return c == '-' || c == '_' || c == '/'; });
      rExchange = rest.empty() ? std::string_view(mk) : std::string_view(rest);
      if (f.vhf) {
        // The VHF line carries no signal reports: a received grid in the report would
        // otherwise run into the exchange column.
        rRst = {};
        rExchange = trimmed(q.raw(qso::grid)).substr(0, 4);
      }
      line.put(station.substr(0, 14), 14).put(rstUpper, 4).put(exchange, 7).put(worked, 14).put(rRst, 4).put(rExchange, 7);
      line.last(f.two ? q.raw(qso::transmitterId) : std::string_view(" "), 1);
      break;
    }
    case CabrilloLayout::Sweepstakes:
      line.put(LEFT(station, 11), 11)
          .put(serialText(q), 5)
          .put(MID(s, 1, 1), 2)
          .put(MID(s, 3, 2), 3)
          .put(MID(s, 6, 3), 4)
          .put(worked, 11)
          .put(MID(rRaw, 1, 4), 5)
          .put(MID(rRaw, 6, 1), 2)
          .put(MID(rRaw, 8, 2), 3)
          .last(mk, 3);
      break;
    case CabrilloLayout::Party: {
      const Separator sep = separatorOf(s, true);
      const std::string first = LEFT(s, sep.position - 1);
      const std::string second = sep.found ? RTRIM(MID(s, sep.position + 1)) : std::string();
      std::string rSerial;
      if (!f.naqp) {
        const Separator plain = separatorOf(r, false);
        const std::string four = RTRIM(plain.found ? MID(r, plain.position + 1, 4) : LEFT(r, 4));
        if (VAL(four) > 0) rSerial = detail::zeroFilled(four, 4);
      }
      const Separator rsep = separatorOf(r, true);
      std::string rFirst, rSecond;
      if (rsep.position >= 2) rFirst = f.naqp || f.helv ? LEFT(r, rsep.position - 1) : mk;
      if (f.naqp || f.naSprint || f.helv) rSecond = mk;
      else if (rsep.found && rsep.position > 2) rSecond = RTRIM(MID(r, rsep.position + 1));
      // A number there is the serial number, already in its own column: written twice, it
      // would make one field more than the contest's QSO template has.
      if (!rSerial.empty() && !rSecond.empty() &&
          std::all_of(rSecond.begin(), rSecond.end(), [](char c) { return c >= '0' && c <= '9'; }))
        rSecond.clear();
      line.put(LEFT(station, 11), 11)
          .put(f.naqp ? std::string() : serialText(q), 5)
          .put(first, 11)
          .put(second, 4)
          .put(worked, 11)
          .put(rSerial, 5)
          .put(rFirst, 11)
          .last(rSecond, 3);
      break;
    }
    case CabrilloLayout::Iota: {
      const Separator sep = separatorOf(s, true);
      const std::string rst = LEFT(s, sep.position - 1);
      const std::string exchange = sep.found ? RTRIM(MID(s, sep.position + 1)) : std::string();
      const Separator rsep = separatorOf(r, true);
      const std::string rRst = rsep.found && rsep.position > 2 ? LEFT(r, rsep.position - 1) : LEFT(r, 3);
      const Separator plain = separatorOf(r, false);
      const std::string rSerial =
          detail::zeroFilled(RTRIM(plain.found ? MID(r, plain.position + 1, 4) : LEFT(r, 4)), 4);
      line.put(LEFT(station, 14), 14)
          .put(rst, 4)
          .put(serialText(q), 5)
          .put(exchange, 7)
          .put(worked, 14)
          .put(rRst, 4)
          .put(rSerial, 5)
          .put(mk.size() >= 6 ? mk : std::string(), 7)
          .last(f.two ? std::string(q.raw(qso::transmitterId)) : std::string("0"), 1);
      break;
    }
    case CabrilloLayout::TenTen: {
      const Separator sep = separatorOf(s, true);
      const std::string name = LEFT(s, sep.position - 1);
      const std::string state = sep.found ? RTRIM(MID(s, sep.position + 1, 3)) : std::string();
      const Separator rsep = separatorOf(r, true);
      const std::string rName = rsep.position < 2 ? std::string() : LEFT(r, rsep.position - 1);
      const std::string rState = rsep.found && rsep.position > 2 ? RTRIM(MID(r, rsep.position + 1, 3)) : std::string();
      line.put(LEFT(station, 11), 11)
          .put(RIGHT("00000" + RTRIM(cabrillo.raw(cab::location)), 5), 6)
          .put(name, 11)
          .put(state, 4)
          .put(worked, 11)
          .put(RIGHT("00000" + RTRIM(mk), 5), 6)
          .put(rName, 10)
          .last(rState, 4);
      break;
    }
    case CabrilloLayout::Canada: {
      const Separator sep = separatorOf(s, false);
      std::string rst, exchange;
      if (sep.found && sep.position > 1) {
        rst = LEFT(s, sep.position - 1);
        exchange = TRIM(MID(s, sep.position + 1, 10));
      } else {
        rst = LEFT(s, cw ? 3 : 2);
        exchange = TRIM(MID(s, cw ? 4 : 3, 6));
      }
      const std::string rt = TRIM(rRaw);
      const std::string rRst = rt.size() > 3 ? TRIM(LEFT(rt, cw ? 3 : 2)) : rt;
      std::string rExchange = mk;
      if (rExchange.empty()) rExchange = q.get(qso::trackField);
      if (rExchange.empty()) rExchange = TRIM(MID(rt, cw ? 5 : 4, 6));
      line.put(LEFT(station, 14), 14).put(rst, 4).put(exchange, 7).put(worked, 14).put(rRst, 4).last(rExchange, 7);
      break;
    }
  }
  return line.take();
}

}  // namespace zol::contest

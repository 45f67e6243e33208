#include "logbook/oldlayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/location.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/identify.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "platform/files/files.h"

namespace zol::logbook {

double OldQsoRecord::serial(oldqso::Field field) const {
  double value = 0;
  std::memcpy(&value, raw(field).data(), sizeof value);
  return value;
}

void OldQsoRecord::setSerial(oldqso::Field field, double value) {
  std::memcpy(image_.data() + oldqso::LAYOUT[field].offset, &value, sizeof value);
}

std::int32_t OldQsoRecord::noteNumber() const {
  const std::string_view b = raw(oldqso::noteNumber);
  const std::uint32_t u = static_cast<std::uint32_t>(static_cast<unsigned char>(b[0])) |
                          static_cast<std::uint32_t>(static_cast<unsigned char>(b[1])) << 8 |
                          static_cast<std::uint32_t>(static_cast<unsigned char>(b[2])) << 16 |
                          static_cast<std::uint32_t>(static_cast<unsigned char>(b[3])) << 24;
  std::int32_t value = 0;
  std::memcpy(&value, &u, sizeof value);
  return value;
}

void OldQsoRecord::setNoteNumber(std::int32_t value) {
  std::uint32_t u = 0;
  std::memcpy(&u, &value, sizeof u);
  char* p = image_.data() + oldqso::LAYOUT[oldqso::noteNumber].offset;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

namespace {

bool has(const std::string& label, const char* word) { return label.find(word) != std::string::npos; }

// The old text fields may hold control characters where a program left them.
std::string cleaned(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return TRIM(out);
}

constexpr double END_SERIAL = 73051;     // 2100-01-01
constexpr double SECONDS_PER_DAY = 86400;

// A serial of a QSO whose date was never typed: the old program left the day at 0, and
// the number holds nothing or only the time typed, in whole seconds. Random bytes make a
// number below 1 about once in four, but seldom a whole second of a day.
bool undatedSerial(double serial) {
  if (serial == 0) return true;
  if (!(serial > 0 && serial < 1)) return false;
  const double seconds = serial * SECONDS_PER_DAY;
  return seconds > 0.5 && std::fabs(seconds - std::round(seconds)) < 1e-6;
}

// The base of a logbook path: without the extension of its file name.
std::string withoutExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("/\\");
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

// An IOTA reference out of a text such as "EU.005 Some Island": the separator after the
// continent becomes "-" and the reference is cut out around it.
std::string iotaOf(const std::string& comment) {
  std::string text = TRIM(comment);
  std::size_t k = INSTR(text, ".");
  if (k > 2) text[k - 1] = '-';
  if (k == 0) k = INSTR(text, "-");
  if (k > 2) text = MID(text, k - 2, 6);
  return text;
}

}  // namespace

bool isMaidenheadGrid(std::string_view text) {
  const std::string g = UCASE(TRIM(text));
  if (g.size() != 4 && g.size() != 6) return false;
  auto field = [](char c) { return c >= 'A' && c <= 'R'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto sub = [](char c) { return c >= 'A' && c <= 'X'; };
  return field(g[0]) && field(g[1]) && digit(g[2]) && digit(g[3]) && (g.size() == 4 || (sub(g[4]) && sub(g[5])));
}

OldLabelRouting oldLabelRouting(const std::string& trackLabel, const std::string& infoLabel) {
  OldLabelRouting r;
  if (has(trackLabel, "QSL") || has(trackLabel, "MGR") || has(trackLabel, "VIA")) r.special = OldLabelRouting::Special::QslVia;
  else if (has(trackLabel, "COUNTY")) r.special = OldLabelRouting::Special::County;
  else if (has(trackLabel, "10") || has(trackLabel, "TEN")) r.special = OldLabelRouting::Special::TenTen;
  else if (has(trackLabel, "GRID")) r.special = OldLabelRouting::Special::Grid;
  else if (has(trackLabel, "IOTA")) r.special = OldLabelRouting::Special::Iota;
  r.commentTenTen = has(infoLabel, "10") || has(infoLabel, "TEN");
  r.commentCounty = has(infoLabel, "COUNTY");
  r.commentIota = has(infoLabel, "IOTA");
  r.commentGrid = has(infoLabel, "GRID");
  return r;
}

std::string oldBandFrequency(std::string_view band) {
  static constexpr std::pair<const char*, const char*> TABLE[] = {
      {"160", "1.8"}, {"80", "3.5"},  {"75", "3.5"},  {"40", "7.0"},  {"30", "10.1"}, {"20", "14.0"},
      {"17", "18.1"}, {"15", "21.0"}, {"12", "24.9"}, {"10", "28.0"}, {"6", "50.0"},  {"2", "144.0"}};
  const std::string text = cleaned(band);
  for (const auto& [old, mhz] : TABLE)
    if (text == old) return mhz;
  return text;
}

bool isOldLayoutSerial(double serial) {
  constexpr double FIRST_SERIAL = 2;  // 1900-01-01
  return std::isfinite(serial) && serial >= FIRST_SERIAL && serial < END_SERIAL;
}

bool readsAsOldLayout(std::string_view image) {
  if (image.empty() || image.size() % OldQsoRecord::SIZE != 0) return false;
  std::size_t records = 0, dated = 0, undated = 0;
  bool callsTyped = true;
  for (std::size_t off = 0; off < image.size(); off += OldQsoRecord::SIZE, ++records) {
    const OldQsoRecord old = OldQsoRecord::read(image.substr(off, OldQsoRecord::SIZE));
    const double on = old.serial(oldqso::dateTime);
    const double off2 = old.serial(oldqso::timeOffSerial);
    if (isOldLayoutSerial(on) && std::isfinite(off2) && std::fabs(off2) < END_SERIAL) {
      ++dated;
    } else if (undatedSerial(on) && undatedSerial(off2)) {
      // A QSO whose date was never typed: the old program left both days at zero.
      ++undated;
      const std::string_view call = old.raw(oldqso::callsign);
      const std::string text = cleaned(call);
      callsTyped = callsTyped && !text.empty() &&
                   std::all_of(call.begin(), call.end(), [](char c) { return static_cast<unsigned char>(c) >= 32 || c == 0; });
    }
  }
  // Random bytes make a date of this range about once in 250 records, and eight zero bytes
  // in a row hardly ever: the records that hold a date decide, undated ones count for
  // neither side. A logbook of undated QSOs only is one when each holds a callsign.
  if (dated == 0) return undated == records && callsTyped;
  return dated * 2 > records - undated;
}

QsoRecord convertOldQso(const OldQsoRecord& old, const OldLabelRouting& routing, const std::string& operatorCall) {
  using Special = OldLabelRouting::Special;
  QsoRecord q;
  const std::string call = UCASE(cleaned(old.raw(oldqso::callsign)));
  q.set(qso::callsign, call);
  q.set(qso::qsoDate, SERIALTODATE(old.serial(oldqso::dateTime)));
  q.set(qso::timeOn, SERIALTOTIME(old.serial(oldqso::dateTime)));
  q.set(qso::timeOff, SERIALTOTIME(old.serial(oldqso::timeOffSerial)));
  q.set(qso::name, cleaned(old.raw(oldqso::name)));
  q.set(qso::qth, cleaned(old.raw(oldqso::qth)));
  q.set(qso::state, cleaned(old.raw(oldqso::state)));
  q.set(qso::country, cleaned(old.raw(oldqso::country)));

  std::string key, country, zone;
  CALLTOENTITY(call, q, key, country, zone);
  // A call the library does not know keeps the country the operator logged.
  if (!key.empty()) {
    q.set(qso::dxccPrefix, key);
    q.set(qso::country, country);
    q.set(qso::cqZone, zone);
  }
  q.set(qso::wpxPrefix, GETWPX(call));

  const std::string comment = cleaned(old.raw(oldqso::comment));
  const std::string special = cleaned(old.raw(oldqso::special));
  if (routing.commentCounty) q.set(qso::county, comment);
  q.set(qso::reportSent, cleaned(old.raw(oldqso::reportSent)));
  q.set(qso::reportRcvd, cleaned(old.raw(oldqso::reportRcvd)));
  q.set(qso::frequency, oldBandFrequency(old.raw(oldqso::band)));
  std::string mode = UCASE(cleaned(old.raw(oldqso::mode)));
  if (mode == "CWN") mode = "CW";
  q.setFullMode(mode);
  q.set(qso::power, cleaned(old.raw(oldqso::power)));
  q.set(qso::operatorCall, operatorCall);

  std::string sent, rcvd;
  PUTQSLSTATUS(UCASE(old.raw(oldqso::qsl)), sent, rcvd);
  q.set(qso::qslSent, sent);
  q.set(qso::qslRcvd, rcvd);
  // LoTW flags as the load keeps them, so that it finds nothing to repair.
  q.set(qso::lotwSent, sent == "L" ? "Y" : "N");
  q.set(qso::lotwRcvd, rcvd == "L" ? "Y" : "N");

  if (!routing.anyComment()) q.set(qso::infoField, comment);
  if (routing.commentTenTen) {
    q.set(qso::tenTen, comment);
  } else if (routing.commentCounty) {
    // already in the county field
  } else if (routing.commentIota) {
    q.set(qso::iota, iotaOf(comment));
  } else if (routing.commentGrid) {
    // A comment or special field goes to the grid only when it is a locator: a test of
    // its first characters for digits would keep every real locator ("FN42") out of it.
    if (isMaidenheadGrid(comment)) q.set(qso::grid, UCASE(comment));
    else q.set(qso::infoField, comment);
  }

  switch (routing.special) {
    case Special::TenTen:
      if (VAL(special) > 0) q.set(qso::tenTen, special);
      else q.set(qso::trackField, special);
      break;
    case Special::Grid:
      if (isMaidenheadGrid(special)) q.set(qso::grid, UCASE(special));
      else q.set(qso::trackField, special);
      break;
    case Special::Iota: q.set(qso::iota, special); break;
    case Special::QslVia: q.set(qso::qslVia, special); break;
    case Special::County: q.set(qso::county, special); break;
    case Special::Track: q.set(qso::trackField, special); break;
  }
  const std::int32_t note = old.noteNumber();
  q.set(qso::noteNumber, note > 0 ? std::to_string(note) : "0");
  return q;
}

OldLogConversion convertOldLogFile(const std::string& path, std::string& error, std::vector<std::int64_t>* leftOut) {
  if (leftOut) leftOut->clear();
  std::string image;
  if (!fs::readAll(path, image, &error)) return OldLogConversion::Failed;
  if (!readsAsOldLayout(image)) return OldLogConversion::NotOldLayout;

  const OldLabelRouting routing = oldLabelRouting(book.TrackLabel, book.InfoLabel);
  const auto n = static_cast<std::int32_t>(image.size() / OldQsoRecord::SIZE);
  std::string converted;
  converted.reserve(static_cast<std::size_t>(n) * QsoRecord::SIZE);
  std::vector<std::int64_t> refused;
  std::int32_t firstCall = -1;
  for (std::int32_t i = 1; i <= n; ++i) {
    BARGRAPH(n, i, "Converting old logbook to new format...", firstCall);
    const OldQsoRecord old = OldQsoRecord::read(std::string_view(image).substr(static_cast<std::size_t>(i - 1) * OldQsoRecord::SIZE, OldQsoRecord::SIZE));
    const std::string record = convertOldQso(old, routing, currentOperator()).write();
    // The logbook refuses a whole file for one record that is no QSO: such a record stays
    // out (the old file keeps it), and the records after it move up.
    if (readsAsQso(record)) converted += record;
    else refused.push_back(i);
  }
  // Nothing that converts to a QSO: no logbook, and nothing is changed.
  if (converted.empty()) return OldLogConversion::NotOldLayout;

  const std::string base = withoutExtension(path);
  if (!fs::copyFile(path, base + ".BAK", true, &error)) return OldLogConversion::Failed;
  // The old logbook stays under its own name until the new one is whole.
  if (!fs::writeAtomic(path, converted, &error)) return OldLogConversion::Failed;
  // A label that named what an old field held no longer captions that field: its
  // contents went to their own fields. The .TRK file keeps the labels as they were.
  if (routing.special != OldLabelRouting::Special::Track) book.TrackLabel.clear();
  if (routing.anyComment()) book.InfoLabel.clear();
  if (leftOut) *leftOut = std::move(refused);
  return OldLogConversion::Converted;
}

std::string oldRecordsLeftOut(const std::string& path, const std::vector<std::int64_t>& leftOut) {
  if (leftOut.empty()) return {};
  constexpr std::size_t NAMED = 12;
  std::string numbers;
  for (std::size_t i = 0; i < leftOut.size() && i < NAMED; ++i) numbers += (i > 0 ? ", " : "") + NUMTEXT(leftOut[i]);
  if (leftOut.size() > NAMED) numbers += ", ...";
  const std::string bak = FILENAMEONLY(withoutExtension(path)) + ".BAK";
  const std::size_t count = leftOut.size();
  return "The logbook of the older layout\\n" + path + "\\nis converted; the old file is kept as " + bak + ".\\n" +
         NUMTEXT(static_cast<std::int64_t>(count)) + (count == 1 ? " record does" : " records do") +
         " not read as a QSO (a callsign, date or time\\nthat is not text) and " + (count == 1 ? "was" : "were") +
         " left out: record" + (count == 1 ? " " : "s ") + numbers + ".\\n" + bak + " keeps " +
         (count == 1 ? "it" : "them") + " until a sort of the logbook replaces that copy.";
}

bool CONVERTOLDLOG(std::string& path) {
  std::string error;
  std::vector<std::int64_t> leftOut;
  switch (convertOldLogFile(path, error, &leftOut)) {
    case OldLogConversion::Converted:
      if (!leftOut.empty()) prompt::message(oldRecordsLeftOut(path, leftOut), 0, " Logbook converted");
      return true;
    case OldLogConversion::NotOldLayout: return false;
    case OldLogConversion::Failed: break;
  }
  prompt::error(path + "\\nis not a valid Log-ZOL logbook\\n" + error);
  return false;
}

}  // namespace zol::logbook

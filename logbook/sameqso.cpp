#include "logbook/sameqso.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/basic.h"
#include "common/radio.h"
#include "logbook/datamode.h"

namespace zol::logbook {

namespace {

bool lotwYes(const QsoRecord& q) { return q.raw(qso::lotwSent) == "Y" || q.raw(qso::lotwRcvd) == "Y"; }

bool dataPair(const QsoRecord& a, const QsoRecord& b) {
  const std::string ma = UCASE(TRIM(a.raw(qso::mode))), mb = UCASE(TRIM(b.raw(qso::mode)));
  return (ma == "DATA" && ISDATAMODE(mb)) || (mb == "DATA" && ISDATAMODE(ma));
}

bool sameText(std::string_view a, std::string_view b, bool anyCase) {
  return anyCase ? UCASE(TRIM(a)) == UCASE(TRIM(b)) : TRIM(a) == TRIM(b);
}

std::size_t timeWidth(bool forceSeconds) { return forceSeconds ? 6 : 4; }

}  // namespace

bool sameQso(const QsoRecord& a, const QsoRecord& b, bool forceSeconds) {
  if (a.raw(qso::callsign) != b.raw(qso::callsign) || a.raw(qso::qsoDate) != b.raw(qso::qsoDate)) return false;
  // Times count to the minute unless the operator forced seconds: a QSO logged with its
  // seconds and the same QSO read from a file of HHMM times (its seconds made up on
  // import, or left 00 by LoTW) are one QSO.
  const std::size_t w = timeWidth(forceSeconds);
  if (a.raw(qso::timeOn).substr(0, w) != b.raw(qso::timeOn).substr(0, w)) return false;
  const bool lotwAny = lotwYes(a) || lotwYes(b);
  const BandInfo x = GETBAND(TRIM(a.raw(qso::frequency)), TRIM(a.fullMode()));
  const BandInfo y = GETBAND(TRIM(b.raw(qso::frequency)), TRIM(b.fullMode()));
  if (x.bandLetter != y.bandLetter) return false;
  if (x.modeCode != y.modeCode && !(lotwAny && dataPair(a, b))) return false;
  if (lotwAny) return true;
  // A copy without a county, grid or TRACK text may be of another place: a rover or a
  // mobile logged once with it and once without is two QSOs, not one to join.
  return sameText(a.raw(qso::county), b.raw(qso::county), true) && sameText(a.raw(qso::grid), b.raw(qso::grid), true) &&
         sameText(a.raw(qso::trackField), b.raw(qso::trackField), false);
}

std::uint64_t sameQsoGroup(std::string_view image, bool forceSeconds) {
  // The callsign, the date and the time as far as it counts, mixed word by word.
  auto word = [](std::string_view bytes) {
    std::uint64_t w = 0;
    std::memcpy(&w, bytes.data(), std::min<std::size_t>(bytes.size(), sizeof w));
    return w;
  };
  std::uint64_t h = 0x243F6A8885A308D3ull;
  auto mix = [&h](std::uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  };
  const std::string_view call = QsoRecord::fieldOf(image, qso::callsign);
  mix(word(QsoRecord::fieldOf(image, qso::qsoDate)));
  mix(word(QsoRecord::fieldOf(image, qso::timeOn).substr(0, timeWidth(forceSeconds))));
  mix(word(call));
  mix(word(call.substr(std::min<std::size_t>(call.size(), 8))));
  return h;
}

std::uint64_t sameQsoGroup(const QsoRecord& q, bool forceSeconds) {
  return sameQsoGroup(std::string_view(q.image().data(), QsoRecord::SIZE), forceSeconds);
}

}  // namespace zol::logbook

#include "logbook/sameqso.h"

#include <functional>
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

// The same text, or one of the two empty.
bool agree(std::string_view a, std::string_view b) {
  const std::string x = UCASE(TRIM(a)), y = UCASE(TRIM(b));
  return x == y || x.empty() || y.empty();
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
  return agree(a.raw(qso::county), b.raw(qso::county)) && agree(a.raw(qso::grid), b.raw(qso::grid)) &&
         agree(a.raw(qso::trackField), b.raw(qso::trackField));
}

std::uint64_t sameQsoGroup(const QsoRecord& q, bool forceSeconds) {
  std::string key(q.raw(qso::callsign));
  key += q.raw(qso::qsoDate);
  key += q.raw(qso::timeOn).substr(0, timeWidth(forceSeconds));
  return std::hash<std::string>{}(key);
}

}  // namespace zol::logbook

#include "awards/qsl.h"

#include <string>

#include "awards/records.h"
#include "common/radio.h"

namespace zol::awards {

namespace {

bool inGroup(char letter, std::string_view group) {
  return letter != ' ' && letter != '\0' && group.find(letter) != std::string_view::npos;
}

char firstOf(const std::string& text) { return text.empty() ? ' ' : text[0]; }

// ---- the tests the awards share; each returns true when the held QSO stays ----

// A received card (or "X") stays against anything but "A"; "X" still beats a plain
// received letter.
bool receivedStays(char s, char l, bool anyCaseA) {
  const bool a = anyCaseA ? isConfirmedA(s) : s == 'A';
  return (isReceived(l) || l == 'X') && !(a || (s == 'X' && isReceived(l)));
}
// A card sent is worth more than a QSO merely worked.
bool sentStaysAgainstWorked(char s, char l) { return isSent(l) && s == 'W'; }
// Two sent letters are worth the same.
bool bothSent(char s, char l) { return isSent(l) && isSent(s); }
// An equal letter replaces only an empty-callsign slot, and only towards an older date.
bool equalStaysUnlessOlder(char s, const NewQso& q, const HeldQso& h) {
  return h.letter == s && !(q.date < h.date && !h.hasCall);
}
// "I" (sent via the bureau in) is not better than any sent letter.
bool infoStaysAgainstSent(char s, char l) { return s == 'I' && isSent(l); }
// A pending card only fills a slot without letter.
bool pendingStays(char s, char l) { return s == 'P' && l != ' '; }
// A pending card stays against a QSO merely worked.
bool pendingStaysAgainstWorked(char s, char l) { return l == 'P' && s == 'W'; }

bool checked(char k) { return k == 'Y' || k == CHECK_CHAR; }

// The tests of every award but DXCC (each keeps the held QSO; their order does not
// matter): no "-", a received card, a card sent against a QSO worked, two sent cards, an
// equal letter but towards an older date into an empty callsign, "I" against a sent card.
bool sharedStays(const NewQso& q, const HeldQso& h, bool anyCaseA) {
  const char s = q.status, l = h.letter;
  return s == '-' || receivedStays(s, l, anyCaseA) || sentStaysAgainstWorked(s, l) || bothSent(s, l) ||
         equalStaysUnlessOlder(s, q, h) || infoStaysAgainstSent(s, l);
}

}  // namespace

bool isReceived(char letter) { return letter == 'p' || inGroup(letter, QSL_GROUP_RECEIVED); }
bool isSent(char letter) { return inGroup(letter, QSL_GROUP_SENT); }
bool isConfirmedA(char letter) { return letter == 'A' || letter == 'a'; }

char dxccStatus(const QsoRecord& qso) {
  const char rcvd = qso.raw(qso::qslRcvd)[0];
  if (rcvd == 'C' || rcvd == 'M') return rcvd;
  if (qso.raw(qso::lotwRcvd)[0] == 'Y') return 'A';
  // The lower-case "p" stays: it is a card received while ours is still pending, and an
  // upper-case "P" would say that no card came.
  return plainStatus(qso);
}

char wasStatus(const QsoRecord& qso) {
  if (qso.raw(qso::lotwRcvd)[0] == 'Y') return 'A';
  return plainStatus(qso);
}

char plainStatus(const QsoRecord& qso) { return plainStatus(qso.raw(qso::qslSent), qso.raw(qso::qslRcvd)); }

char plainStatus(std::string_view qslSent, std::string_view qslRcvd) {
  return firstOf(GETQSLSTATUS(qslSent, qslRcvd));
}

bool dxccReplaces(const NewQso& q, const HeldQso& h, Way way) {
  const char s = q.status, l = h.letter;
  if (s == '-') return false;
  if (checked(h.check) || h.check == 'A') return false;
  if (s == 'C' || s == 'M') return way == Way::PerQso || !(l == 'C' || l == 'M');
  if ((l == 'C' || l == 'M') && s != 'A') return false;
  if (receivedStays(s, l, false)) return false;
  if (bothSent(s, l)) return false;
  // The DXCC equal letter looks for a later date: it fills only a slot without callsign.
  if (s != 'A' && l == s && (!(q.date > h.date) || h.hasCall)) return false;
  if (pendingStays(s, l)) return false;
  if (infoStaysAgainstSent(s, l)) return false;
  if (s == 'W' && !(l == ' ' || isConfirmedA(l) || l == 'X')) return false;
  return true;
}

bool wasReplaces(const NewQso& q, const HeldQso& h, Way way) {
  const char s = q.status, l = h.letter;
  return !(sharedStays(q, h, true) || checked(h.check) || (way == Way::Automatic && pendingStays(s, l)) ||
           pendingStaysAgainstWorked(s, l));
}

bool wazReplaces(const NewQso& q, const HeldQso& h, Way way) {
  const char s = q.status, l = h.letter;
  return !(sharedStays(q, h, false) || checked(h.check) || (way == Way::Automatic && (l == 'A' || pendingStays(s, l))) ||
           pendingStaysAgainstWorked(s, l));
}

bool vuccReplaces(const NewQso& q, const HeldQso& h, Way way) {
  const bool strong = way == Way::Automatic ? isConfirmedA(q.status) : q.status == 'A';
  return !(sharedStays(q, h, false) || (h.check != ' ' && h.check != '\0' && !strong));
}

bool countyReplaces(const NewQso& q, const HeldQso& h) {
  const char s = q.status, l = h.letter;
  return !(s == 'A' || sharedStays(q, h, false) || pendingStays(s, l) || pendingStaysAgainstWorked(s, l));
}

bool tenTenReplaces(const NewQso& q, const HeldQso& h) { return !sharedStays(q, h, false); }

bool iotaReplaces(const NewQso& q, const HeldQso& h) {
  const char s = q.status, l = h.letter;
  return !(sharedStays(q, h, false) || l == 'A' || (l == 'P' && (s == 'W' || s == 'S')));
}

}  // namespace zol::awards

// The contest score: QSO points by contest band and mode group with the bonus rules,
// dupes scoring nothing, distinct multiplier keys, and the operator's final multiplier.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "common/basic.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "contest/contest_internal.h"
#include "logbook/state.h"
#include "shell/timer.h"

namespace zol::contest {

namespace {

bool holds(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The final multiplier the operator enters: a whole number from 1 on; an empty,
// cancelled, unreadable or absurd answer counts as 1.
std::int64_t finalMultiplier() {
  shell::TIMEROFF();
  const std::optional<std::string> answer =
      prompt::input(" Win-ZOL* Contest Mode - FINAL MULTIPLIER",
                    "Enter a FINAL MULTIPLIER (1,2,3... times total score):", "1");
  shell::TIMERON();
  if (!answer) return 1;
  const double v = VAL(*answer);
  if (!std::isfinite(v) || v < 1 || v > 1e6) return 1;
  return std::max<std::int64_t>(1, std::llround(v));
}

// The dupe key of a QSO: its callsign, with the band letter and mode group when dupes
// count per band and mode, behind the sent report (dupes kept per sent report), behind
// the first three characters of a TRACK field of two or more characters.
std::string dupeKey(const QsoRecord& q, const detail::ContestBand& band, bool perSentReport) {
  std::string key(q.raw(qso::callsign));
  if (definition.separateBandModeDupes) key += (band.letter.empty() ? std::string(" ") : band.letter) + band.modeGroup;
  if (perSentReport) key = q.get(qso::reportSent) + key;
  const std::string track = q.get(qso::trackField);
  if (track.size() > 1) key = TRIM(LEFT(track, 3)) + key;
  return PADRIGHT(key, 21);
}

}  // namespace

void CONTESTSCORE() {
  const bool tenTen = detail::tenTenContest();
  CONTESTHEADER(4);
  std::string claimed(cabrillo.raw(cab::claimedScore));
  const std::string c = CLEANCONTESTTEXT(claimed);
  cabrillo.set(cab::claimedScore, claimed);
  ContestResults& r = results;
  if (!c.empty()) {
    r.scoreEstimated = 0;
    return;
  }
  r.scoreEstimated = TRUE_FLAG;
  r.scoreMultipliers = 0;
  r.scoreQsoPoints = 0;
  const std::string upperName = UCASE(definition.ContestName);
  r.keepDupesPerSentReport = 0;
  if (holds(upperName, "QSO") || holds(upperName, "SPRINT"))
    r.keepDupesPerSentReport = FLAG(prompt::yes("Keep dupes separate for each SENT REPORT (Y/N)"));
  MHPRNTNT("Calculating Score...", 32, 42, 0);

  detail::KeepMultiplierKey keep;
  const std::string cabrilloName(cabrillo.raw(cab::contestName));
  const bool oncePerModeClass = holds(cabrilloName, "CO-QSO-PARTY") || holds(cabrilloName, "FL-QSO-PARTY");
  std::set<std::string> seenKeys;
  std::set<std::pair<std::string, std::string>> scored;  // dupe key and multiplier key of each QSO so far
  const QsoRecord& q = logbook::book.QsoBuffer[logbook::fileSlot];
  for (std::int32_t i = 1; i <= logbook::book.QsoCount; ++i) {
    WAGONWHEEL(32, 39);
    if (!detail::readCountedQso(i)) continue;
    const detail::ContestBand band = detail::contestBandOf(q);
    std::string multKey12(12, ' ');
    if (detail::tracksMultipliers()) {
      MULTKEY(logbook::fileSlot);
      std::string key = PADRIGHT(multipliers.MultKey, 14);
      multKey12 = key.substr(0, 12);
      const char modeLetter = band.modeGroup.empty() ? ' ' : band.modeGroup[0];
      if (multipliers.MultPerBandMode && !TRIM(key).empty()) {
        key[12] = band.letter.empty() ? ' ' : band.letter[0];
        key[13] = definition.multGrid ? '1' : modeLetter;
      }
      if (oncePerModeClass && !TRIM(key).empty()) {
        key[12] = '1';
        key[13] = modeLetter;
      }
      if (!TRIM(key).empty() && seenKeys.insert(UCASE(key)).second) ++r.scoreMultipliers;
    }
    double a = detail::qsoPoints(q, band);
    const std::string dupe = dupeKey(q, band, r.keepDupesPerSentReport != 0);
    if (!scored.insert({dupe, multKey12}).second) a = 0;  // a dupe earns nothing
    r.scoreQsoPoints += a;
  }
  MHPRNTNT(std::string(25, ' '), 32, 38, 0);

  const std::int64_t final = tenTen ? 1 : finalMultiplier();
  if (r.scoreMultipliers == 0 && !tenTen) r.scoreMultipliers = 1;
  const double score = tenTen ? r.scoreQsoPoints + r.scoreMultipliers
                              : r.scoreQsoPoints * r.scoreMultipliers * static_cast<double>(final);
  cabrillo.set(cab::claimedScore, NUMTEXT(score));
}

}  // namespace zol::contest

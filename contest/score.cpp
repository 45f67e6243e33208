// The contest score: the QSO points and distinct multipliers of the log (by the rules of
// detail::ContestTally) and the operator's final multiplier.
#include <algorithm>
#include <array>
#include <cmath>

#include "common/basic.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "contest/contest_internal.h"
#include "logbook/state.h"
#include "shell/timer.h"

namespace zol::contest {

namespace {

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

  detail::ContestTally tally(r.keepDupesPerSentReport != 0);
  detail::LogbookBlocks log;
  detail::ContestBands bands;
  detail::PercentSteps progress(logbook::book.QsoCount);
  const QsoRecord& q = logbook::book.QsoBuffer[logbook::fileSlot];
  const bool withKeys = detail::tracksMultipliers();
  const std::string noKey(14, ' ');
  // A few QSOs stay in flight, so that the memory has found the place of a QSO's dupe mark
  // by the time it is decided.
  constexpr std::size_t IN_FLIGHT = 16;
  std::array<detail::TalliedQso, IN_FLIGHT> ring;
  std::size_t oldest = 0, held = 0;
  for (std::int32_t i = 1; i <= logbook::book.QsoCount; ++i) {
    if (progress.step(i)) WAGONWHEEL(32, 39);
    if (!log.readCounted(i)) continue;
    detail::TalliedQso t = tally.start(q, bands.of(q), withKeys ? detail::multiplierKeyOf(q) : noKey);
    if (held == IN_FLIGHT) tally.finish(ring[oldest]);
    else ++held;
    ring[oldest] = std::move(t);
    oldest = (oldest + 1) % IN_FLIGHT;
  }
  for (std::size_t k = 0; k < held; ++k) tally.finish(ring[(oldest + IN_FLIGHT - held + k) % IN_FLIGHT]);
  r.scoreQsoPoints = tally.points();
  r.scoreMultipliers = tally.multipliers();
  MHPRNTNT(std::string(25, ' '), 32, 38, 0);

  const std::int64_t final = tenTen ? 1 : finalMultiplier();
  if (r.scoreMultipliers == 0 && !tenTen) r.scoreMultipliers = 1;
  const double score = tenTen ? r.scoreQsoPoints + r.scoreMultipliers
                              : r.scoreQsoPoints * r.scoreMultipliers * static_cast<double>(final);
  cabrillo.set(cab::claimedScore, NUMTEXT(score));
}

}  // namespace zol::contest

// The passes over a whole contest log: records read in blocks, progress shown once per
// per cent, and the one set of scoring rules the score and the ASCII results share.
#include <algorithm>
#include <functional>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/files.h"
#include "contest/contest.h"
#include "contest/contest_internal.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"

namespace zol::contest::detail {

namespace {

// Records read at once when a pass goes on from one record to the next (some 600 kB, so
// that a block stays in the processor's cache while its QSOs are worked on).
constexpr std::int32_t BLOCK_RECORDS = 2048;

}  // namespace

// ---- Reading in blocks --------------------------------------------------------------

std::string_view LogbookBlocks::image(std::int32_t n) {
  const bool goingOn = n == last_ + 1;
  last_ = n;
  if (n < 1) return {};
  if (n >= first_ && n < first_ + count_) {
    const std::size_t at = static_cast<std::size_t>(n - first_) * QsoRecord::SIZE;
    return std::string_view(block_).substr(at, QsoRecord::SIZE);
  }
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  count_ = 0;
  if (!log) return {};
  const std::int32_t want = goingOn ? std::clamp(logbook::book.QsoCount - n + 1, 1, BLOCK_RECORDS) : 1;
  if (!log->readBytes(static_cast<std::int64_t>(n - 1) * QsoRecord::SIZE + 1,
                      static_cast<std::size_t>(want) * QsoRecord::SIZE, block_) ||
      block_.size() < QsoRecord::SIZE)
    return {};
  first_ = n;
  count_ = static_cast<std::int32_t>(block_.size() / QsoRecord::SIZE);
  return std::string_view(block_).substr(0, QsoRecord::SIZE);
}

bool LogbookBlocks::readCounted(std::int32_t n) {
  const std::string_view record = image(n);
  if (record.empty() || QsoRecord::isDeletedImage(record)) return false;
  logbook::book.QsoBuffer[logbook::fileSlot] = QsoRecord::read(record);
  return true;
}

// ---- Files written as they go -----------------------------------------------------

namespace {
constexpr std::size_t PIECE = std::size_t{1} << 20;
}  // namespace

bool StreamedFile::open(const std::string& path) {
  path_ = path;
  pending_.clear();
  failed_ = false;
  const std::string target = fs::resolve(path);
  std::string error;
  if (!fs::makeDirectories(FILEPATH(target), &error)) {
    reportWriteFailure(path, error);
    return false;
  }
  fs::makeWritable(target);
  if (!writer_.begin(target)) {
    reportWriteFailure(path, writer_.error());
    return false;
  }
  pending_.reserve(PIECE + 4096);
  return true;
}

void StreamedFile::write(std::string_view text) {
  pending_ += text;
  if (pending_.size() >= PIECE) (void)flush();  // a failure is told at the commit
}

bool StreamedFile::flush() {
  if (!failed_ && !pending_.empty() && !writer_.append(pending_)) failed_ = true;
  pending_.clear();
  return !failed_;
}

bool StreamedFile::commit() {
  if (!flush() || !writer_.commit()) {
    reportWriteFailure(path_, writer_.error());
    writer_.abort();
    return false;
  }
  return true;
}

void StreamedFile::abort() {
  writer_.abort();
  pending_.clear();
}

bool PercentSteps::step(std::int32_t n) {
  const std::int64_t percent = total_ > 0 ? static_cast<std::int64_t>(n) * 100 / total_ : 100;
  if (percent == shown_ && n != total_) return false;
  shown_ = percent;
  return true;
}

// ---- The tally ------------------------------------------------------------------------

ContestTally::ContestTally(bool perSentReport)
    : perSentReport_(perSentReport),
      oncePerModeClass_(holds(cabrillo.raw(cab::contestName), "CO-QSO-PARTY") ||
                        holds(cabrillo.raw(cab::contestName), "FL-QSO-PARTY")),
      anyModeDupes_(holds(definition.ContestName, "VHF")),
      rovingMultipliers_(definition.multGrid != 0 || holds(definition.multiplierField, "COUNTY") ||
                         holds(definition.multiplierField, "COUNTIES")),
      seen_([] {
        // Room for every QSO of the log at half load: no growing on the way.
        std::size_t size = std::size_t{1} << 12;
        while (size < static_cast<std::size_t>(std::max(logbook::book.QsoCount, 0)) * 2) size *= 2;
        return size;
      }(), 0) {
  const ContestMultipliers& m = contest::multipliers;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int16_t>(m.MultiplierCount, 0)),
                                                  m.MultiplierNames.size() - 1);
  for (std::size_t j = 1; j <= count; ++j)
    if (!m.MultiplierNames[j].empty()) tableEntries_.insert(m.MultiplierNames[j]);
}

bool ContestTally::insertSeen(std::uint64_t fingerprint) {
  if (fingerprint == 0) fingerprint = 1;  // 0 marks an empty slot
  if ((seenCount_ + 1) * 2 > seen_.size()) {
    memory::LargeTable<std::uint64_t> old(seen_.size() * 2, 0);
    old.swap(seen_);
    seenCount_ = 0;
    for (std::uint64_t f : old)
      if (f != 0) (void)insertSeen(f);
  }
  const std::size_t mask = seen_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(fingerprint) & mask;; at = (at + 1) & mask) {
    if (seen_[at] == fingerprint) return false;
    if (seen_[at] == 0) {
      seen_[at] = fingerprint;
      ++seenCount_;
      return true;
    }
  }
}

namespace {

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

TalliedQso ContestTally::start(const QsoRecord& qso, const ContestBand& band, const std::string& key14) {
  TalliedQso t;
  const ContestDefinition& d = definition;
  const std::size_t j = static_cast<std::size_t>(std::clamp(band.number, 0, CONTEST_BANDS));
  const double base = band.modeGroup == "Phone" ? d.phonePoints[j] : band.modeGroup == "CW" ? d.cwPoints[j] : d.digiPoints[j];
  double bonus = 0;
  if (d.bonusPoints1 != 0 || d.bonusPoints2 != 0) {
    const std::string_view entity = trimmed(qso.raw(qso::dxccPrefix));
    if (d.bonusPoints1 != 0 && entity == trimmed(d.bonusPrefix1)) bonus += d.bonusPoints1;
    if (d.bonusPoints2 != 0 && entity == trimmed(d.bonusPrefix2)) bonus += d.bonusPoints2;
  }
  // No part of the contest: a frequency in none of its bands, or a band or mode it gives
  // no points for.
  if (band.number == 0 || !(base > 0 || bonus > 0)) return t;
  t.counts = true;
  double points = std::max(0.0, base + bonus);

  const std::string_view key12 = std::string_view(key14).substr(0, std::min<std::size_t>(12, key14.size()));
  if (tracksMultipliers()) {
    // The two letters after the key: band and mode class when multipliers count per band
    // and mode class, "1" and the mode class once per mode class, blanks otherwise.
    char first = ' ', second = ' ';
    const char modeLetter = band.modeGroup.empty() ? ' ' : band.modeGroup[0];
    if (contest::multipliers.MultPerBandMode) {
      first = band.letter.empty() ? ' ' : band.letter[0];
      second = d.multGrid ? '1' : modeLetter;
    }
    if (oncePerModeClass_) {
      first = '1';
      second = modeLetter;
    }
    const std::size_t firstIndex = first == ' ' ? 0 : first >= 'A' && first <= 'R' ? static_cast<std::size_t>(first - 'A' + 1)
                                 : first == '1'                ? 19
                                                               : 20;
    const std::size_t secondIndex = second == ' ' ? 0 : second == '1' ? 1 : second == 'P' ? 2 : second == 'C' ? 3 : second == 'D' ? 4 : 5;
    t.slot = firstIndex * 6 + secondIndex;
    t.slotLetters[0] = first;
    t.slotLetters[1] = second;

    const std::string_view whole = trimmed(key12);
    t.keySize = static_cast<std::uint8_t>(std::min(whole.size(), t.key.size()));
    for (std::size_t k = 0; k < t.keySize; ++k) {
      const char c = whole[k];
      t.key[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    t.keyWhole = d.multCountry != 0;
  }

  // The dupe key (21 characters) and the multiplier key (12), one after the other.
  std::string& key = dupeKey_;
  key.clear();
  // A station logged again with another multiplier is a new QSO only where the contest's
  // multiplier is where the station is, and the station may move (a rover's grid square, a
  // mobile's county): elsewhere the multiplier comes with the station, and another one
  // logged for it is a logging slip. The TRACK field then holds the multiplier as well.
  const bool keyTellsApart = rovingMultipliers_ || !d.multAny;
  const std::string_view track = trimmed(qso.raw(qso::trackField));
  if (keyTellsApart && track.size() > 1) key += trimmed(track.substr(0, 3));
  if (perSentReport_) key += trimmed(qso.raw(qso::reportSent));
  key += qso.raw(qso::callsign);
  if (d.separateBandModeDupes) {
    key += band.letter.empty() ? ' ' : band.letter[0];
    if (!anyModeDupes_) key += band.modeGroup;
  }
  key.resize(21, ' ');
  if (rovingMultipliers_) key += key12;
  t.fingerprint = std::hash<std::string_view>{}(key);
  if (t.fingerprint == 0) t.fingerprint = 1;  // 0 marks an empty slot
  __builtin_prefetch(&seen_[static_cast<std::size_t>(t.fingerprint) & (seen_.size() - 1)]);
  t.points = points;
  return t;
}

void ContestTally::finish(TalliedQso& t) {
  if (!t.counts) return;
  if (!insertSeen(t.fingerprint)) {
    // A dupe earns nothing: no points, and no multiplier, whatever was logged for it.
    t.dupe = true;
    t.points = 0;
    return;
  }
  points_ += t.points;
  const std::string_view whole(t.key.data(), t.keySize);
  std::size_t begin = 0;
  while (begin <= whole.size()) {
    const std::size_t slash = t.keyWhole ? std::string_view::npos : whole.find('/', begin);
    const std::size_t end = slash == std::string_view::npos ? whole.size() : slash;
    const std::string_view part = trimmed(whole.substr(begin, end - begin));
    begin = end + 1;
    if (part.empty()) continue;
    auto it = parts_.find(part);
    if (it == parts_.end()) {
      Part p;
      p.inTable = tableEntries_.empty() || tableEntries_.count(std::string(part)) != 0;
      it = parts_.emplace(std::string(part), p).first;
    }
    if (!it->second.inTable || it->second.counted.test(t.slot)) continue;
    it->second.counted.set(t.slot);
    ++multipliers_;
    std::string key = PADRIGHT(part, 14);
    key[12] = t.slotLetters[0];
    key[13] = t.slotLetters[1];
    t.newMultipliers.push_back(std::move(key));
  }
}

}  // namespace zol::contest::detail

#include "awards/grid.h"

#include <unordered_map>

#include "awards/qsl.h"
#include "common/basic.h"
#include "common/prompt.h"
#include "common/dates.h"
#include "common/radio.h"

namespace zol::awards {

namespace {

constexpr std::string_view DXCC_FLOOR = "19451115";
constexpr std::string_view DXCC_CW_FLOOR = "19750101";

// Walks the slots in order and keeps the first of the highest grade; `early` ends the
// walk at the first "A" or checked slot.
template <typename Slots>
AwardSlot best(const Slots& slots, int count, GridKind kind, bool early) {
  int bestGrade = 0;
  int at = -1;
  for (int i = 0; i < count; ++i) {
    const AwardSlot s = slots(i);
    if (early) {
      if (!s.hasCall()) continue;
      if (isConfirmedA(s.letter()) || s.check() != ' ') return s;
    }
    const int g = slotGrade(s, kind);
    if (g > bestGrade) {
      bestGrade = g;
      at = i;
    }
  }
  return at < 0 ? AwardSlot() : slots(at);
}

}  // namespace

int slotGrade(const AwardSlot& s, GridKind kind) {
  const char l = s.letter();
  if (isConfirmedA(l) || (s.check() != ' ' && s.check() != '\0')) return 6;
  if ((l == 'C' || l == 'M') && kind != GridKind::Waz) return 6;
  if (l == 'X') return 5;
  if (isReceived(l)) return 4;
  if (isSent(l)) return 3;
  if (l != ' ') return 2;
  return s.hasCall() ? 1 : 0;
}

AwardSlot bestSlotOfMode(const AwardRecord& r, int mode, GridKind kind) {
  const bool cwFloor = kind == GridKind::Dxcc && mode == MODE_CW;
  return best(
      [&](int i) {
        AwardSlot s = r.slot(mode, i + 1);
        if (cwFloor && s.raw(slot::qsoDate) < DXCC_CW_FLOOR) return AwardSlot();
        return s;
      },
      GRID_BANDS, kind, false);
}

AwardSlot bestSlotOfBand(const AwardRecord& r, int band, GridKind kind) {
  return best([&](int i) { return r.slot(i + 1, band); }, GRID_MODES, kind, false);
}

AwardSlot bestSlotOfRecord(const AwardRecord& r, GridKind kind) {
  return best([&](int i) { return r.slot(i / GRID_BANDS + 1, i % GRID_BANDS + 1); }, GRID_MODES * GRID_BANDS, kind,
              true);
}

DisplayChoice DisplayChoice::of(std::string_view band, std::string_view mode) {
  DisplayChoice d;
  d.mixed = mode == "MIXED";
  d.allBands = band == "ALL";
  double low = 0, high = 0;
  CHECKFREQ(band, low, high);
  d.band = GETBANDNUM(STR(low + 0.01));
  d.mode = GETMODENUM(mode);
  return d;
}

std::string storedSlotDate(std::string_view date) {
  if (date.find('-') == std::string_view::npos) return std::string(date);
  const int code = MID(date, 4, 2) > "12" ? 1 : 2;
  std::string stored(date);
  GETFORMDATE(date, stored, code);
  return stored;
}

AwardSlot shownSlot(const AwardRecord& held, const DisplayChoice& d, GridKind kind) {
  // A DXCC QSO before the award's floor never counts: where a best slot is chosen it takes
  // no part, so that it cannot hide a later QSO of the entity that does count.
  const bool cwView = !d.mixed && d.mode == MODE_CW;
  AwardRecord r = held;
  if (kind == GridKind::Dxcc && (d.mixed || d.allBands)) {
    const std::string_view floor = cwView ? DXCC_CW_FLOOR : DXCC_FLOOR;
    for (int m = 1; m <= GRID_MODES; ++m)
      for (int b = 1; b <= GRID_BANDS; ++b)
        if (storedSlotDate(r.slot(m, b).raw(slot::qsoDate)) < floor) r.setSlot(m, b, AwardSlot());
  }
  AwardSlot s;
  bool cwFloor = false;
  if (d.mixed && d.allBands) {
    s = bestSlotOfRecord(r, kind);
  } else if (d.mixed) {
    if (d.band >= 1 && d.band <= GRID_BANDS) s = bestSlotOfBand(r, d.band, kind);
  } else if (d.allBands) {
    if (d.mode >= 1 && d.mode <= GRID_MODES) s = bestSlotOfMode(r, d.mode, kind);
    cwFloor = d.mode == MODE_CW;
  } else {
    if (d.mode >= 1 && d.mode <= GRID_MODES && d.band >= 1 && d.band <= GRID_BANDS) s = r.slot(d.mode, d.band);
    cwFloor = d.mode == MODE_CW;
  }
  if (s.raw(slot::qsoDate).find('-') != std::string_view::npos) s.set(slot::qsoDate, storedSlotDate(s.raw(slot::qsoDate)));
  if (kind == GridKind::Dxcc) {
    const std::string_view floor = cwFloor ? DXCC_CW_FLOOR : DXCC_FLOOR;
    if (s.raw(slot::qsoDate) < floor) {
      s.clear(slot::callsign);
      s.clear(slot::checkMark);
      s.clear(slot::qslLetter);
    }
  }
  return s;
}

char cellLetter(const AwardSlot& s) {
  if (s.check() != ' ' && s.check() != '\0') return 'A';
  if (s.letter() != ' ') return s.letter();
  return s.hasCall() ? 'W' : ' ';
}

char summaryLetter(const AwardSlot& s, GridKind kind) {
  if (kind == GridKind::Dxcc && s.check() != ' ' && s.check() != '\0') return 'A';
  if (s.letter() != ' ') return s.letter();
  return s.hasCall() ? 'W' : '.';
}

std::string summaryString(const AwardRecord& r, int mode, GridKind kind) {
  std::string out;
  for (int b = 1; b <= GRID_BANDS; ++b) out += summaryLetter(r.slot(mode, b), kind);
  return out;
}

GridCell gridCellOf(const QsoRecord& qso, bool otherAbove144) {
  GridCell c;
  c.mode = GETMODENUM(qso.raw(qso::mode));
  c.band = GETBANDNUM(qso.raw(qso::frequency));
  if (c.band == 0 && frequencyValue(qso.raw(qso::frequency)) > 144.0) {
    c.band = GRID_BANDS;
    if (otherAbove144) c.mode = MODE_OTHER;
  }
  return c;
}

AwardSlot slotOfQso(const QsoRecord& qso, char status, char check) {
  AwardSlot s;
  s.set(slot::callsign, qso.raw(qso::callsign));
  s.set(slot::qsoDate, qso.raw(qso::qsoDate));
  s.set(slot::report, LEFT(qso.raw(qso::reportRcvd), 3));
  s.set(slot::qslLetter, std::string(1, status));
  s.set(slot::checkMark, std::string(1, check));
  return s;
}

HeldQso heldOf(const AwardSlot& s) { return {s.letter(), s.check(), s.hasCall(), s.raw(slot::qsoDate)}; }

bool enterSlot(AwardRecord& r, const GridCell& cell, const QsoRecord& q, char status, bool confirmed, const SlotRule& rule) {
  if (cell.band < 1 || cell.band > GRID_BANDS || cell.mode < 1 || cell.mode > GRID_MODES) return false;
  const AwardSlot held = r.slot(cell.mode, cell.band);
  if (!rule({status, q.raw(qso::qsoDate)}, heldOf(held))) return false;
  r.setSlot(cell.mode, cell.band, slotOfQso(q, status, confirmed ? CHECK_CHAR : held.check()));
  return true;
}

void enterSlot(const AwardFile& f, std::int32_t n, const GridCell& cell, const QsoRecord& q, char status, bool confirmed,
               const SlotRule& rule, std::string_view key) {
  std::string image;
  if (!f.read(n, image)) return;
  AwardRecord r = AwardRecord::read(image);
  if (!key.empty() && r.key() != TRIM(key)) return;
  if (!enterSlot(r, cell, q, status, confirmed, rule)) return;
  const AwardSlot s = r.slot(cell.mode, cell.band);
  if (!f.writeBytes(AwardRecord::slotPosition(n, cell.mode, cell.band), std::string_view(s.image().data(), AwardSlot::SIZE)))
    return;
}

std::vector<AwardRecord> loadGrid(const AwardFile& f) {
  std::vector<AwardRecord> out;
  for (const std::string& r : f.readAll()) out.push_back(AwardRecord::read(r));
  return out;
}

std::vector<std::string> gridRecordsFor(const std::vector<std::string>& keys, const std::vector<std::string>& old,
                                        std::int64_t* lost) {
  std::unordered_map<std::string, std::size_t> byKey;
  for (std::size_t i = 0; i < old.size(); ++i) byKey.emplace(old[i].substr(0, 8), i);
  std::vector<bool> placed(old.size());
  std::vector<std::string> records;
  records.reserve(keys.size());
  for (const std::string& key : keys) {
    const std::string wanted = PADRIGHT(LEFT(key, 8), 8);
    if (const auto it = byKey.find(wanted); it != byKey.end()) {
      placed[it->second] = true;
      records.push_back(old[it->second]);
    } else {
      const AwardRecord fresh = AwardRecord::make(wanted);
      records.emplace_back(fresh.image().data(), AwardRecord::SIZE);
    }
  }
  if (lost) {
    *lost = 0;
    for (std::size_t i = 0; i < old.size(); ++i)
      if (!placed[i] && awardEntries(old[i]) > 0) ++*lost;
  }
  return records;
}

bool repairUnitFile(const AwardFile& file, const std::string& backupPath, const std::vector<std::string>& keys,
                    const std::string& awardName) {
  if (!file.exists()) return false;
  const std::int64_t size = file.size();
  if (size == static_cast<std::int64_t>(keys.size() * AwardRecord::SIZE)) return false;
  std::vector<std::string> old;
  if (!file.load(old)) {
    prompt::error("Could not read the award file " + file.path() + "; it was left as it was.");
    return false;
  }
  // An empty file has nothing to keep; a copy of it would only push an older one aside.
  if (size > 0 && !file.copyTo(backupPath)) return false;
  std::int64_t lost = 0;
  if (!file.replace(gridRecordsFor(keys, old, &lost))) return false;
  std::string text = "The " + awardName + " award file " + file.path() + " was damaged: it held " + std::to_string(size) +
                     " bytes where " + std::to_string(keys.size()) + " records of " + std::to_string(AwardRecord::SIZE) +
                     " bytes belong.\nIt was written anew";
  text += old.empty() ? " with empty records." : ", with every record that could be read in its place.";
  if (lost > 0) text += "\n" + std::to_string(lost) + " records holding QSOs found no place.";
  if (size > 0) text += "\nThe file as it was is kept as " + backupPath + ".";
  prompt::message(text, mb::OK | mb::ICONINFORMATION, "Win-ZOL* Awards");
  return true;
}

bool saveGrid(const AwardFile& f, const std::vector<AwardRecord>& records) {
  std::vector<std::string> images;
  images.reserve(records.size());
  for (const AwardRecord& r : records) images.emplace_back(r.image().data(), AwardRecord::SIZE);
  return f.replace(images);
}

}  // namespace zol::awards

#include "awards/colours.h"
#include "awards/vucc.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "awards/award_file.h"
#include "awards/gridmouse.h"
#include "awards/logscan.h"
#include "awards/manual.h"
#include "awards/qsl.h"
#include "awards/report.h"
#include "awards/screen_kit.h"
#include "awards/sorted_file.h"
#include "awards/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/location.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "platform/console/keys.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::awards {

namespace {

// Contacts dated 1 January 1983 and later count for VUCC.
constexpr std::string_view VUCC_FLOOR = "19830101";

struct VuccBandEdge {
  float low, high;
  const char* text;
  const char* head;
};
constexpr std::array<VuccBandEdge, 10> EDGES = {{{50.0f, 54.0f, "50", "50"},
                                                 {139.9f, 148.1f, "144", "144"},
                                                 {220.0f, 230.0f, "220", "220"},
                                                 {420.0f, 450.0f, "432", "432"},
                                                 {890.0f, 942.0f, "902", "902"},
                                                 {1240.0f, 1300.0f, "1296", "1296"},
                                                 {2300.0f, 2450.0f, "2300", "2300"},
                                                 {3300.0f, 3500.0f, "3400", "3400"},
                                                 {5650.0f, 5850.0f, "5700", "5700"},
                                                 {10000.0f, 10500.0f, "10000", "10G"}}};


std::string& displayBandText() { return shell::settings.VuccBand; }

SortedFile vuccFile() {
  return SortedFile(AwardFile(files.AwardFileNames[VUCC_FILE], VuccGridRecord::SIZE), files.AwardFileNames[VUCC_BACKUP],
                    {[](std::string_view r) { return std::string(r.substr(0, 4)); },
                     [](std::string_view a, std::string_view b) { return a < b; }},
                    indexes.vuccGrids, vuccGridCount());
}

// Where a QSO goes: its grid key and band slot; nothing when it does not enter VUCC.
struct VuccEntry {
  std::string key;
  int band;
};
std::optional<VuccEntry> entryOf(const QsoRecord& q, bool automatic) {
  if (q.isDeleted() || q.raw(qso::qsoDate) < VUCC_FLOOR) return std::nullopt;
  const auto key = vuccGridKey(q.raw(qso::grid));
  if (!key) return std::nullopt;
  std::string frequency(q.raw(qso::frequency));
  int band = VUCCBANDOFMHZ(frequency);
  if (q.raw(qso::mode).find("SAT") != std::string_view::npos || q.raw(qso::frequency).find("SAT") != std::string_view::npos ||
      (automatic && q.raw(qso::trackField).find("SAT") != std::string_view::npos))
    band = VUCC_BANDS;
  if (band == 0) return std::nullopt;
  return VuccEntry{*key, band};
}

VuccSlot vuccSlotOf(const QsoRecord& q, char letter, char check) {
  VuccSlot s;
  s.set(vslot::callsign, q.raw(qso::callsign));
  s.set(vslot::qsoDate, q.raw(qso::qsoDate));
  s.set(vslot::mode, LEFT(q.raw(qso::mode), 4));
  s.set(vslot::qslLetter, std::string(1, letter));
  s.set(vslot::gridCheck, std::string(1, check));
  return s;
}

HeldQso heldOf(const VuccSlot& s) { return {s.letter(), s.check(), s.hasCall(), s.raw(vslot::qsoDate)}; }

// The letter and check an automatic update writes: "A" and the check for an "A" status or
// a LoTW confirmation.
VuccSlot automaticSlot(const QsoRecord& q, char s) {
  const bool confirmed = isConfirmedA(s) || (q.raw(qso::lotwRcvd)[0] & 0xDF) == 'Y';
  return vuccSlotOf(q, confirmed ? 'A' : s, confirmed ? CHECK_CHAR : ' ');
}

std::string bandLabel(int band) {
  if (band == 10) return "10 GHz";
  if (band == VUCC_BANDS) return "SATELLITE";
  return displayBandText() + " MHz";
}

std::string summaryLabel(int band) {
  if (band == 10) return "10 GHz";
  if (band == VUCC_BANDS) return displayBandText() + " SATELLITE";
  return displayBandText() + " MHz";
}

std::vector<VuccGridRecord> allRecords() {
  std::vector<VuccGridRecord> out;
  for (const std::string& r : vuccFile().file().readAll()) out.push_back(VuccGridRecord::read(r));
  return out;
}

bool writeSlot(std::int32_t record, int band, const VuccSlot& s) {
  return vuccFile().file().writeBytes(VUCCSLOTPOS(record, band), std::string_view(s.image().data(), VuccSlot::SIZE));
}

char statusChar(const VuccSlot& s) {
  if (s.check() != ' ' && s.check() != '\0') return CHECK_CHAR;
  if (s.letter() != ' ') return s.letter();
  return s.hasCall() ? 'W' : ' ';
}

std::string bandLetters(const VuccGridRecord& r) {
  std::string out;
  for (int b = 1; b <= VUCC_BANDS; ++b) {
    out += r.slot(b).letter();
    out += std::string(b >= 6 && b <= 9 ? 5 : 4, ' ');
  }
  return out;
}

}  // namespace

std::optional<std::string> vuccGridKey(std::string_view grid) {
  const std::string square = UCASE(LEFT(TRIM(grid), 4));
  if (!validGrid(square)) return std::nullopt;
  return square;
}

int VUCCBANDOFMHZ(std::string& frequency) {
  if (TRIM(frequency) == "10G") frequency = "10000";
  const float v = static_cast<float>(frequencyValue(frequency));
  for (std::size_t b = 0; b < EDGES.size(); ++b)
    if (v >= EDGES[b].low && v <= EDGES[b].high) return static_cast<int>(b) + 1;
  return 0;
}

std::int64_t VUCCSLOTPOS(std::int32_t record, int band) { return VuccGridRecord::slotPosition(record, band); }

int vuccDisplayBand() {
  // A stored "10G" becomes "10000" here, so that the screens, the prints and the setting
  // written back all carry the band's one text.
  const int band = VUCCBANDOFMHZ(displayBandText());
  return band == 0 ? VUCC_BANDS : band;
}

void VUCCLOADINDEX() { vuccFile().load("Loading...", "VUCC OK", "Standby..."); }

void VUCCSORT() {
  if (!vuccFile().sort("Standby...")) return;
}

std::int32_t VUCCFINDGRID(const std::string& grid) { return vuccFile().find(PADRIGHT(LEFT(grid, 4), 4)); }

bool VUCCINSERTGRID(std::int32_t p, const std::string& grid) {
  const VuccGridRecord r = VuccGridRecord::make(LEFT(grid, 4));
  return vuccFile().insert(p, r.write());
}

VuccSlot VUCCREADSLOT(std::int32_t record) {
  std::string bytes;
  if (record < 1 || !vuccFile().file().readBytes(VUCCSLOTPOS(record, vuccDisplayBand()), VuccSlot::SIZE, bytes))
    return VuccSlot();
  return VuccSlot::read(bytes);
}

std::int32_t VUCCWORKEDCOUNT() {
  std::int32_t n = 0;
  for (const VuccGridRecord& r : allRecords())
    for (int b = 1; b <= 10; ++b) n += TRIM(r.slot(b).raw(vslot::callsign)).empty() ? 0 : 1;
  return n;
}

void VUCCUPDATEQSO(const QsoRecord& q) {
  VUCCLOADINDEX();
  const auto entry = entryOf(q, false);
  if (!entry) return;
  const char s = plainStatus(q);
  const VuccSlot now = vuccSlotOf(q, s, s == 'A' ? CHECK_CHAR : ' ');
  const std::int32_t r = VUCCFINDGRID(entry->key);
  if (r < 0) {
    // A grid new to the file: its record with the QSO in place, no rule applied.
    VuccGridRecord record = VuccGridRecord::make(entry->key);
    record.setSlot(entry->band, now);
    if (!vuccFile().insert(-r, record.write())) return;
    return;
  }
  std::string bytes;
  if (!vuccFile().file().readBytes(VUCCSLOTPOS(r, entry->band), VuccSlot::SIZE, bytes)) return;
  if (!vuccReplaces({s, q.raw(qso::qsoDate)}, heldOf(VuccSlot::read(bytes)), Way::PerQso)) return;
  if (!writeSlot(r, entry->band, now)) return;
}

void VUCCAUTOUPDATE() {
  VUCCLOADINDEX();
  SortedFile f = vuccFile();
  std::vector<VuccGridRecord> records = allRecords();
  std::vector<std::string> keys;
  for (const VuccGridRecord& r : records) keys.emplace_back(r.grid());
  std::int32_t updates = 0;
  ScanScreen screen;
  screen.title = "VUCC Auto Update";
  scanLogbook(
      screen,
      [&](std::int32_t, const QsoRecord& q) {
        const auto entry = entryOf(q, true);
        if (!entry) return true;
        const auto at = std::lower_bound(keys.begin(), keys.end(), entry->key);
        const std::size_t i = static_cast<std::size_t>(at - keys.begin());
        const char s = plainStatus(q);
        if (at == keys.end() || *at != entry->key) {
          keys.insert(at, entry->key);
          records.insert(records.begin() + static_cast<std::ptrdiff_t>(i), VuccGridRecord::make(entry->key));
          records[i].setSlot(entry->band, automaticSlot(q, s));
          updates += 2;
          return true;
        }
        if (vuccReplaces({s, q.raw(qso::qsoDate)}, heldOf(records[i].slot(entry->band)), Way::Automatic)) {
          records[i].setSlot(entry->band, automaticSlot(q, s));
          ++updates;
        }
        return true;
      },
      &updates);
  if (updates > 0) {
    std::vector<std::string> images;
    for (const VuccGridRecord& r : records) images.push_back(r.write());
    if (!f.rewrite(images) || !f.file().copyTo(files.AwardFileNames[VUCC_BACKUP])) return;
  }
  shell::PAUSEBOX();
}

void VUCCMANUALUPDATE() {
  for (;;) {
    VUCCLOADINDEX();
    BOX("", 1, 80, 1, 25, highlightColour(), 0);
    std::string grid;
    bool valid = false;
    while (!valid) {
      MHPRNTNT("Enter a GRID SQUARE to check:   ", 4, 16, highlightColour());
      MHPRNTNT("(Press <Esc> to abort)", 5, 16, highlightColour());
      shell::editor.ActionCode = 1;
      shell::editor.editUpperCase = true;
      shell::editor.editWholeLine = true;
      shell::editor.editHighlight = true;
      shell::EDITFIELD(4, 47, grid);
      shell::editor.editWholeLine = false;
      shell::editor.editHighlight = false;
      grid = LEFT(UCASE(TRIM(grid)), 4);
      valid = vuccGridKey(grid).has_value();
      if (!valid && (shell::editor.ActionCode > 100 || shell::loop.quitFlag)) return;
    }
    std::int32_t p = VUCCFINDGRID(grid);
    bool isNew = p < 0;
    VuccSlot current = isNew ? VuccSlot() : VUCCREADSLOT(p);
    if (isNew) p = -p;
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    BOX("", 19, 63, 2, 6, mainColour(), 0);
    MHPRNTNT(" Manual VUCC Record Update ", 2, 24, mainColour());
    MHPRNTNT(labelled("GRID --", grid), 4, 25, mainColour());
    int band = 0;
    ManualScan scan;
    scan.alreadyChecked = [&] { return current.check() == 'Y' || current.check() == CHECK_CHAR; };
    scan.candidate = [&](std::int32_t, QsoRecord& q) {
      std::string frequency(q.raw(qso::frequency));
      band = VUCCBANDOFMHZ(frequency);
      if (band == 0 && q.raw(qso::mode).find("SAT") != std::string_view::npos) band = VUCC_BANDS;
      return band != 0 && q.raw(qso::qsoDate) >= VUCC_FLOOR && !q.isDeleted() && q.raw(qso::qslSent)[0] != '-' &&
             UCASE(q.raw(qso::grid)).find(grid) != std::string::npos;
    };
    scan.lines = [](const QsoRecord& q) {
      return std::vector<FoundLine>{{11, "Callsign -", q.get(qso::callsign)},
                                    {13, "QSO Date -", LEFT(shownDate(q.raw(qso::qsoDate)), 11)},
                                    {14, "Frequency ", q.get(qso::frequency)},
                                    {15, "Mode -----", q.fullMode()},
                                    {17, "GRID -- --", q.get(qso::grid)},
                                    {18, "City -----", q.get(qso::qth)},
                                    {20, "Report ---", q.get(qso::reportRcvd)},
                                    {22, "QSL Info -", q.get(qso::qslSent) + " / " + q.get(qso::qslRcvd)}};
    };
    scan.question = [](const QsoRecord&) { return std::string("SAVE THIS VUCC ENTRY"); };
    scan.accept = [&](std::int32_t, const QsoRecord& q) {
      const char s = plainStatus(q);
      const bool confirmed = q.raw(qso::qslRcvd)[0] == 'A' || (q.raw(qso::lotwRcvd)[0] & 0xDF) == 'Y';
      current = vuccSlotOf(q, confirmed ? 'A' : s, confirmed ? CHECK_CHAR : ' ');
      if (isNew) {
        VuccGridRecord record = VuccGridRecord::make(grid);
        record.setSlot(band, current);
        isNew = false;
        return vuccFile().insert(p, record.write());
      }
      return writeSlot(p, band, current);
    };
    const ManualResult result = walkForCandidates(scan);
    if (result == ManualResult::Offered || result == ManualResult::Left) return;
    // A grid checked on the display band has nothing to take, which is said as such (not
    // as a grid without QSOs); either way another grid is asked for.
    briefNotice(result == ManualResult::AlreadyChecked ? "This GRID is already checked!  No action required."
                                                       : "No entries for grid " + UCASE(grid) + " were found in your logbook.",
                20, 11);
  }
}

// ---- the grid editor ---------------------------------------------------------------------

namespace {

struct EditorLayout {
  int left, right, top, bottom;
};

// The head of a band column: three characters between its lines, so the bands from 1296
// MHz on are named in GHz with one decimal, as the logging screen's VUCC pane names them.
std::string bandHead(int band) {
  const std::string label = TRIM(BANDDISPLAY(band + 11));
  if (label.size() <= 3) return label;
  const auto mhz = static_cast<long>(VAL(label));
  return std::to_string(mhz / 1000) + "." + std::to_string(mhz / 100 % 10);
}

void drawBandLine(const EditorLayout& l, const VuccGridRecord& r, bool pane) {
  BOX("", l.left, l.right, pane ? l.top + 1 : l.top, l.bottom, mainColour(), 0);
  MHPRNTNT(std::string(61, '\xC4'), l.top + 2, l.left + 1, mainColour());
  for (int b = 1; b <= VUCC_BANDS; ++b) {
    const int col = l.left + 1 + 5 * b;
    MHPRNTNT("\xB3 " + bandHead(b), l.top + 1, col, mainColour());
    MHPRNTNT("\xC5", l.top + 2, col, mainColour());
    MHPRNTNT("\xB3  ", l.top + 3, col, mainColour());
    MHPRNTNT(std::string("\xB3 ") + statusChar(r.slot(b)), l.top + 4, col, mainColour());
    MHPRNTNT("\xB3  ", l.top + 5, col, mainColour());
  }
}

// The band chosen on the band line; false on Esc.
bool chooseBand(const EditorLayout& l, int& band) {
  for (;;) {
    band = std::clamp(band, 1, VUCC_BANDS);
    CursorOn();
    PLOCATE(l.top + 4, l.left + 5 * band + 3);
    const Input in = waitInput();
    if (in.click) {
      if (in.row == 24 && in.col >= 65 && in.col <= 67) return false;
      const int n = (in.col - l.left - 1) / 5;
      if (n >= 1 && n <= VUCC_BANDS) {
        band = n;
        return true;
      }
      continue;
    }
    if (in.esc()) return false;
    if (in.enter() || in.fKey(1)) return true;
    if (in.is(console::SC_LEFT)) --band;
    else if (in.is(console::SC_RIGHT)) ++band;
  }
}

// Edits band `band` of grid record `o`; `shownDateText` is the editor's date field, which
// a band without a date leaves as it was. Returns how the fields were left.
FormExit editSlot(const EditorLayout& l, std::int32_t o, int band, std::string& shownDateText, bool pane) {
  std::string bytes;
  if (!vuccFile().file().readBytes(VUCCSLOTPOS(o, band), VuccSlot::SIZE, bytes)) return FormExit::Leave;
  VuccSlot s = VuccSlot::read(bytes);
  displayBandText() = TRIM(BANDDISPLAY(band + 11));
  showSlotDate(s.raw(vslot::qsoDate), shownDateText);
  const QsoRecord& q = logbook::screenQso();
  std::string sent, rcvd;
  if (pane) {
    FILLIT(l.left, 80, l.top + 1, l.top + 6, mainColour());
    MHPRNTNT(std::string(78, '\xC4'), l.bottom, 2, mainColour());
    MHPRNTNT(" Band: " + displayBandText() + " / Grid: " + LEFT(q.raw(qso::grid), 4) + " ", l.top, 45, highlightColour());
    MHPRNTNT("<F1> = Save  ", 23, 66, mainColour());
    MHPRNTNT("<Esc> = Exit ", 25, 65, mainColour());
  } else {
    BOX("", 9, 71, 10, 13, highlightColour(), 0);
    MHPRNTNT("Enter the QSO information below, and hit <F1> when ready to", 11, 11, highlightColour());
    MHPRNTNT("save this VUCC record.  (Or hit <F4> to DELETE this record).", 12, 11, highlightColour());
    BOX("", l.left, l.right, l.top, l.bottom, mainColour(), 0);
    MHPRNTNT(" Band: " + displayBandText() + " ", l.top, l.left + 30, mainColour());
    MHPRNTNT(" <F1>  = Save ", l.top + 3, l.left + 47, highlightColour());
    MHPRNTNT(" <Esc> = Back ", l.top + 4, l.left + 47, highlightColour());
  }
  std::string call = s.get(vslot::callsign), mode = s.get(vslot::mode), letter(1, s.letter());
  // The check field holds the slot's mark as it is stored: the check character or a blank.
  std::string check(1, s.check() != ' ' && s.check() != '\0' ? CHECK_CHAR : ' ');
  int current = 1;
  if (pane) {
    if (s.hasCall()) {
      PUTQSLSTATUS(letter, sent, rcvd);
    } else {
      MHPRNTNT("Hit <F1> to SAVE!", 23, 61, mainColour());
      call = q.get(qso::callsign);
      shownDateText = shownDate(q.raw(qso::qsoDate));
      mode = LEFT(q.raw(qso::mode), 4);
      letter = std::string(1, plainStatus(q));
      sent = q.get(qso::qslSent);
      rcvd = q.get(qso::qslRcvd);
      current = 3;
    }
  }
  const int lc = l.left + 6;
  MHPRNTNT(labelled("Callsign ", call), l.top + 1, lc, mainColour());
  MHPRNTNT(labelled("QSO Date ", PADRIGHT(LEFT(shownDateText, 10), 10) + " [" + RTRIM(shell::settings.DateFormatName) + "]"),
           l.top + 2, lc, mainColour());
  MHPRNTNT(labelled("QSO Mode ", mode), l.top + 3, lc, mainColour());
  MHPRNTNT(labelled("QSL Info ", letter), l.top + 4, lc, mainColour());
  MHPRNTNT(labelled("Grid \xFB --", check + std::string(10, ' ') + "[Y or N]"), l.top + 5, lc, mainColour());
  if (pane) {
    MHPRNTNT(labelled("QSL SENT ", sent), l.top + 4, lc, mainColour());
    MHPRNTNT(labelled("QSL RCVD ", rcvd), l.top + 5, lc, mainColour());
  }
  const int fc = l.left + 17;
  // "Y" (or the check character) checks the grid and anything else clears it, but a
  // letter "A" checks it whatever the field says: the field shows at once what a save
  // will store.
  const auto showCheck = [&] { MHPRNTNT(check, l.top + 5, fc, mainColour()); };
  const auto takeCheck = [&] {
    const bool checked = letter == "A" || (!check.empty() && (check[0] == 'Y' || check[0] == CHECK_CHAR));
    check.assign(1, checked ? CHECK_CHAR : ' ');
    showCheck();
  };
  const auto takeLetter = [&] {
    if (letter != "A") return;
    check.assign(1, CHECK_CHAR);
    showCheck();
  };
  std::vector<FormField> fields = {{l.top + 1, fc, 12, &call, true},
                                   {l.top + 2, fc, 10, &shownDateText, false, true},
                                   {l.top + 3, fc, 4, &mode, true},
                                   {l.top + 4, fc, 1, &letter, true, false, takeLetter},
                                   {l.top + 5, fc, 1, &check, true, false, takeCheck}};
  for (;;) {
    const FormExit exit = editForm(fields, current, pane, pane);
    if (exit == FormExit::Save && !typedDateReads(shownDateText)) {
      current = 2;
      continue;
    }
    if (exit == FormExit::Save) {
      const char lt = letter.empty() ? ' ' : letter[0];
      const bool checked = !check.empty() && check[0] == CHECK_CHAR;
      std::string stored(s.raw(vslot::qsoDate));
      GETFORMDATE(shownDateText, stored, shell::settings.DateFormatCode);
      s.set(vslot::callsign, call);
      s.set(vslot::qsoDate, stored);
      s.set(vslot::mode, mode);
      s.set(vslot::qslLetter, std::string(1, lt));
      check.assign(1, lt == 'A' || checked ? CHECK_CHAR : ' ');
      s.set(vslot::gridCheck, check);
      if (!writeSlot(o, band, s)) return FormExit::Leave;
      if (TRIM(stored).size() > 6) shownDateText = shownDate(stored);
      if (!pane) {
        MHPRNTNT(" SAVED ", 18, 63, highlightColour() | 128);
        current = 1;
        continue;
      }
      // The QSO last read from the logbook, as a one-record logbook beside the logbook in
      // use (the folder that opening it made current).
      QsoRecord one = logbook::book.QsoBuffer[logbook::fileSlot];
      one.set(qso::qslSent, lt == 'X' ? "Y" : std::string(1, lt));
      one.set(qso::qslRcvd, lt == 'X' ? "Y" : "");
      const std::string onePath = logbook::book.LogFolder + "Log-ZOL.ONE";
      std::string why;
      if (!fs::writeAtomic(onePath, one.write(), &why)) prompt::error("Could not write " + onePath + ".\\n" + why);
      MHPRNTNT(std::string(18, ' '), 23, 37, mainColour());
      return FormExit::Save;
    }
    if (exit == FormExit::Delete) {
      if (prompt::yes("DELETE THIS VUCC ENTRY", mb::OK, 0) && !writeSlot(o, band, VuccSlot())) return FormExit::Leave;
      return FormExit::Delete;
    }
    return exit;
  }
}

}  // namespace

void VUCCEDITGRID(std::string& grid) {
  const bool pane = files.awardFromLogScreen != 0;
  const EditorLayout l = pane ? EditorLayout{1, 80, 20, 26} : EditorLayout{9, 71, 15, 21};
  int band = 1;
  if (pane) {
    std::int16_t b = 0, m = 0;
    BANDMODEATMOUSE(b, m);
    if (b == 0) return;
    band = b;
    grid = UCASE(TRIM(grid));
  } else {
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    grid.clear();
  }
  VUCCLOADINDEX();
  std::int32_t o = 0;
  while (o == 0) {
    if (!pane) {
      do {
        MHPRNTNT("Enter the GRID SQUARE to find:     ", 4, 20, mainColour());
        shell::editor.ActionCode = 1;
        shell::editor.editUpperCase = true;
        shell::editor.editWholeLine = true;
        shell::EDITFIELD(4, 52, grid);
        shell::editor.editWholeLine = false;
        grid = UCASE(TRIM(grid));
        if (shell::editor.ActionCode > 100 || shell::loop.quitFlag) return;
      } while (grid.size() < 4);
      BOX("", 1, 80, 1, 25, mainColour(), 0);
    }
    const std::string key = PADRIGHT(LEFT(grid, 4), 4);
    const std::int32_t found = VUCCFINDGRID(key);
    if (found > 0) {
      o = found;
      break;
    }
    if (pane) {
      if (TRIM(key).size() < 4) return;
    } else {
      MHPRNTNT(" GRID " + grid + " not yet recorded. ", 2, 19, highlightColour());
      if (!prompt::yes("Do you want to ADD it", mb::OK, 0)) continue;
    }
    const std::int32_t p = found < 0 ? -found : 1;
    if (!VUCCINSERTGRID(p, key)) return;
    o = p;
  }
  // The date field lives as long as the editor: a band without a date shows the date of
  // the band shown before, and a save stores it.
  std::string shownDateText = shell::settings.DateFormatName;
  for (;;) {
    std::string image;
    if (!vuccFile().file().read(o, image)) return;
    const VuccGridRecord r = VuccGridRecord::read(image);
    if (!pane) {
      BOX("", 1, 80, 1, 25, mainColour(), 0);
      BOX("", 9, 71, 3, 5, mainColour(), 0);
      MHPRNTNT("Edit record for " + std::string(r.grid()), 4, 26, mainColour());
      BOX("", 9, 71, 10, 13, highlightColour(), 0);
      MHPRNTNT("Use <Arrow> keys or mouse to move cursor, then hit <Enter>", 11, 11, highlightColour());
      MHPRNTNT("to edit CALLSIGN, FREQ, MODE, QSL, and ARRL-CHECKED info.", 12, 11, highlightColour());
    }
    drawBandLine(l, r, pane);
    if (!pane && !chooseBand(l, band)) return;
    const FormExit exit = editSlot(l, o, band, shownDateText, pane);
    if (pane) return;
    if (exit == FormExit::PageDown) o = std::min(o + 1, vuccGridCount());
    else if (exit == FormExit::PageUp) o = std::max(o - 1, 1);
  }
}

// ---- menus, views and reports ----------------------------------------------------------

void VUCCCHOOSEBAND() {
  std::vector<std::string> items;
  for (const VuccBandEdge& e : EDGES) items.push_back(std::string(e.text) + " MHz");
  items.emplace_back("SATELLITE");
  // The list opens on the band in use.
  const auto current = std::find_if(items.begin(), items.end(), [](const std::string& item) {
    return item.find(displayBandText()) != std::string::npos;
  });
  const int start = current == items.end() ? 1 : static_cast<int>(current - items.begin()) + 1;
  const int chosen = prompt::chooseFrom("Choose the BAND for record below:", "BAND", items, start);
  if (chosen < 1 || chosen > static_cast<int>(items.size())) return;
  std::string text = items[static_cast<std::size_t>(chosen - 1)];
  for (const std::string cut : {" MHz", "ELLITE"}) {
    const std::size_t at = text.find(cut);
    if (at != std::string::npos) text.erase(at, cut.size());
  }
  displayBandText() = text;
}

void VUCCUPDATEMENU() {
  const UpdateMenuScreen m =
      updateMenuOf({"VUCC", "these", "the callsign, date, report, and QSL information for", "all VUCC records.",
                    "As above, but for a single GRID.",
                    {"<F3> Edit --- Allows you to manually update your VUCC records for",
                     "a callsign prefix.  Enter a GRID SQUARE, and", "Win-ZOL* will display the QSL STATUS for all bands and",
                     "modes for that GRID.  Position the cursor on the", "band/mode desired and hit <Enter> to edit."},
                    "you want to rebuild VUCC from scratch."});
  switch (runUpdateMenu(m)) {
    case 1: VUCCAUTOUPDATE(); break;
    case 2: VUCCMANUALUPDATE(); break;
    case 3: {
      std::string grid;
      VUCCEDITGRID(grid);
      break;
    }
    case 4:
      if (eraseAwardFiles("DELETE ALL VUCC AWARD ENTRIES", {files.AwardFileNames[VUCC_FILE]})) vuccFile().forget();
      break;
    default: break;
  }
}

void VUCCVIEW() {
  const std::vector<VuccGridRecord> records = allRecords();
  const int band = vuccDisplayBand();
  PagerScreen p;
  p.header = {"      GRID         CALLSIGN         DATE          BAND         QSL         ARRL "};
  std::string footer = PADRIGHT(" <PgUp><PgDn>" + arrows() + "<Home><End>", 50) + "...Hit <Esc> to leave display ";
  footer.replace(36, 10, PADRIGHT("[" + displayBandText() + "]", 10));
  p.footer = footer;
  p.count = static_cast<std::int32_t>(records.size());
  // The last page paged to may start 23 grids before the end; a key the view does not
  // name moves one grid on.
  p.lastTopGap = 23;
  p.otherKeysStepOn = true;
  p.line = [&](std::int32_t i) -> std::optional<std::string> {
    const VuccGridRecord& r = records[static_cast<std::size_t>(i - 1)];
    const VuccSlot s = r.slot(band);
    if (TRIM(s.raw(vslot::callsign)).empty()) return std::nullopt;
    return std::string(6, ' ') + std::string(r.grid()) + std::string(7, ' ') + PADRIGHT(s.get(vslot::callsign), 15) + "  " +
           PADRIGHT(LEFT(shownDate(s.raw(vslot::qsoDate)), 11), 15) + displayBandText() + " " +
           std::string(s.raw(vslot::mode)) + std::string(7, ' ') + s.letter() + std::string(9, ' ') + s.check() + "     ";
  };
  runPager(p);
}

void VUCCRECORDPRINT() {
  const std::vector<VuccGridRecord> records = allRecords();
  const int band = vuccDisplayBand();
  const std::string indent(5, ' ');
  // 42 blanks before the date whatever the band's name: under "10000" the title runs to
  // column 82, which the printed page holds.
  const std::string title =
      "      VUCC Record - " + displayBandText() + std::string(42, ' ') + DATETODAY(shell::settings.DateFormatCode);
  Report r;
  int counter = 75;
  bool first = true;
  for (const VuccGridRecord& g : records) {
    const VuccSlot s = g.slot(band);
    if (TRIM(s.raw(vslot::callsign)).empty()) continue;
    // A page is begun only for a grid line to print on it: grids not worked on the band
    // after the last full page leave no page of headings alone.
    if (counter > 50) {
      if (first) r.line();
      else r.formFeed();
      first = false;
      r.line(indent + title);
      r.line();
      r.line(indent + "      GRID         CALLSIGN         DATE          BAND         QSL     ARRL");
      r.line(indent + "     ------       ----------     ----------   -------------   -----    ----");
      r.line();
      counter = 5;
    }
    r.line(indent + indent + std::string(g.grid()) + std::string(7, ' ') + PADRIGHT(s.get(vslot::callsign), 15) + "  " +
           PADRIGHT(LEFT(shownDate(s.raw(vslot::qsoDate)), 11), 15) + displayBandText() + " " +
           std::string(s.raw(vslot::mode)) + std::string(7, ' ') + s.letter() + std::string(9, ' ') +
           (s.check() != ' ' && s.check() != '\0' ? "Y" : " "));
    ++counter;
  }
  // Without a grid there is no table to close: the summary is the first page.
  if (!first) {
    r.line();
    r.line(indent + indent + std::string(80, '_'));
    r.formFeed();
  }
  r.line();
  r.line(indent + title);
  r.line(), r.line();
  r.line(indent + indent + std::string(80, '_'));
  std::int32_t flag = -1;
  VUCCSUMMARY(flag);
  if (!r.close()) return;
  printReport("VUCC Record");
}

void VUCCQSLSUMMARYVIEW() {
  const std::vector<VuccGridRecord> records = allRecords();
  PagerScreen p;
  p.box = false;
  p.header = {std::string(80, ' '),
              "  VUCC QSL SUMMARY   " + PADRIGHT("                            BAND", 59),
              "  ----------------   " + std::string(56, '-') + "   ",
              "       GRID          50  144  220  432  902  1296  2300  3400  5700  10G  SAT   "};
  p.footer = " <PgUp>" + arrows() + "<Home><End>" + std::string(41, ' ') + "<Esc> = Menu     ";
  p.firstRow = 5;
  p.count = static_cast<std::int32_t>(records.size());
  // PgUp goes 21 grids back; any key the view does not name (PgDn among them) pages on.
  p.pageUpBy = 21;
  p.otherKeysPageOn = true;
  p.line = [&](std::int32_t i) -> std::optional<std::string> {
    const VuccGridRecord& r = records[static_cast<std::size_t>(i - 1)];
    return std::string(7, ' ') + std::string(r.grid()) + std::string(10, ' ') + bandLetters(r);
  };
  runPager(p);
}

void VUCCQSLSUMMARYPRINT() {
  const std::vector<VuccGridRecord> records = allRecords();
  MHPRNTNT("Printing Summary...", 35, 53, mainColour());
  const std::string indent(4, ' ');
  Report r;
  int counter = 75;
  bool first = true;
  for (const VuccGridRecord& g : records) {
    if (shell::READKEYNOWAIT() == "\x1b") break;
    if (counter > 50) {
      if (first) r.line();
      else r.formFeed();
      first = false;
      r.line();
      r.line(indent + std::string(76, ' '));
      r.line(indent + "  VUCC QSL SUMMARY  " + "                            BAND                        ");
      r.line(indent + "  ----------------  " + std::string(56, '-'));
      r.line(indent + "       GRID         " + "50  144  220  432  902  1296  2300  3400  5700  10G  SAT");
      r.line(), r.line();
      counter = 1;
    }
    r.line(std::string(11, ' ') + std::string(g.grid()) + std::string(9, ' ') + bandLetters(g));
    ++counter;
  }
  if (!r.close()) return;
  MHPRNTNT(std::string(38, ' '), 35, 53, mainColour());
  printReport("VUCC Record QSL Summary");
}

void VUCCSUMMARY(std::int32_t& printFlag) {
  const int band = vuccDisplayBand();
  const std::string label = summaryLabel(band);
  const std::string date = TRIM(LEFT(shownDate(LEFT(FILEDATETIME(files.AwardFileNames[VUCC_FILE]), 8)), 11));
  std::int32_t worked = 0, confirmed = 0, checked = 0;
  for (const VuccGridRecord& g : allRecords()) {
    const VuccSlot s = g.slot(band);
    if (!callWorked(TRIM(s.raw(vslot::callsign)))) continue;
    ++worked;
    const char l = s.letter();
    if (l == 'X' || isReceived(l) || l == 'A' || l == 'p') ++confirmed;
    if (s.check() == CHECK_CHAR || l == 'A') ++checked;
  }
  const std::int32_t total = VUCCWORKEDCOUNT();
  if (printFlag != 0) {
    Report r(false);
    r.line(), r.line();
    r.at(17, "VUCC Summary for " + label + ":");
    r.line();
    const std::pair<const char*, std::string> lines[] = {{"GRIDs Worked on band --> ", num(worked)},
                                                         {"GRIDs QSL'd -----------> ", num(confirmed)},
                                                         {"GRIDs Worked (NO QSL)--> ", num(worked - confirmed)},
                                                         {"GRIDs Checked by ARRL--> ", num(checked)},
                                                         {"GRIDs on ALL BANDS ----> ", num(total)},
                                                         {"Last VUCC Update ------>  ", date}};
    for (const auto& [text, value] : lines) {
      r.at(20, text + value);
      r.line();
    }
    r.line();
    r.line(std::string(10, ' ') + std::string(80, '_'));
    r.formFeed();
    printFlag = 0;
    return;
  }
  BOX("", 1, 80, 1, 24, mainColour(), 0);
  BOX("", 18, 62, 2, 4, highlightColour(), 0);
  MHPRNTNT("VUCC Summary for " + label, 3, 28, highlightColour());
  BOX("", 18, 62, 7, 22, mainColour(), 0);
  MHPRNTNT("GRIDs Worked on band --------" + num(worked), 9, 21, mainColour());
  MHPRNTNT("GRIDs QSL'd + LoTW OK -------" + num(confirmed), 11, 21, mainColour());
  MHPRNTNT("GRIDs wrkd (NO QSL or LoTW) -" + num(worked - confirmed), 13, 21, mainColour());
  MHPRNTNT("GRIDs Checked by ARRL -------" + num(checked), 15, 21, mainColour());
  MHPRNTNT("UNIQUE on ALL BANDS ---------" + num(vuccGridCount()), 17, 21, mainColour());
  MHPRNTNT("TOTAL for ALL BANDS ---------" + num(total), 18, 21, mainColour());
  MHPRNTNT("Last VUCC Update ----------- " + date, 20, 21, mainColour());
  MHPRNTNT(" <F1> VIEW QSL Summary      <F2> PRINT QSL Summary     HIT ANY KEY for menu...  ", 25, 1, boxColour());
  const Input in = waitInput();
  if (in.fKey(1)) VUCCQSLSUMMARYVIEW();
  else if (in.fKey(2)) VUCCQSLSUMMARYPRINT();
}

namespace {
// The kit's last page, which no screen draws on: room to keep a screen in.
constexpr int SPARE_PAGE = 4;
}  // namespace

void VUCCMENU() {
  if (files.awardFromLogScreen != 0) {
    // The index loaded here shows its progress bar over the logging screen's fields: the
    // screen as it was comes back before the editor opens under the award pane.
    const int page = ScreenPageActiveNow();
    ScreenPageCopy(page, SPARE_PAGE);
    VUCCLOADINDEX();
    ScreenPageCopy(SPARE_PAGE, page);
    std::string grid(logbook::screenQso().raw(qso::grid));
    VUCCEDITGRID(grid);
    return;
  }
  if (vuccGridCount() < 1) VUCCLOADINDEX();
  MenuScreen m;
  m.title = " VUCC - VHF/UHF DX Century Club Award Menu  " + arrows() + " ";
  m.titleCol = 12;
  m.footTop = 30, m.footBottom = 34, m.awardRow = 32, m.awardCol = 23;
  m.award = "VUCC - VHF/UHF Century Club (ARRL)";
  m.items = [] {
    const std::string label = bandLabel(vuccDisplayBand());
    return std::vector<std::string>{" <F1>   Update / Edit VUCC Records using logbook " + UCASE(logbook::book.LogName),
                                    " <F2>   View VUCC Details for " + label,
                                    " <F3>   Print VUCC Details for " + label,
                                    " <F4>   Summary of VUCC Status for " + label,
                                    " <F5>   Change Band used for Display"};
  };
  runMenu(m, files.vuccMenuRow, [](int item) {
    switch (item) {
      case 1: {
        const std::string band = displayBandText();
        VUCCUPDATEMENU();
        displayBandText() = band;
        break;
      }
      case 2: VUCCLOADINDEX(), VUCCVIEW(); break;
      case 3: VUCCLOADINDEX(), VUCCRECORDPRINT(); break;
      case 4: {
        MHPRNTNT("Standby for VUCC Summary...", 23, 28, mainColour());
        VUCCLOADINDEX();
        CursorOff();
        std::int32_t flag = 0;
        VUCCSUMMARY(flag);
        break;
      }
      case 5: VUCCCHOOSEBAND(); break;
      default: break;
    }
  });
}

}  // namespace zol::awards

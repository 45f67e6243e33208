/*
 * Edits one DXCC entity of the prefix library at the console. A first screen takes an entity key,
 * or offers the report or a refresh. collectPrefixEntity gathers that entity's library records
 * into a PrefixEntityEdit, and the edit screen steps through its numbered fields. A save rebuilds
 * the whole record list through editedLibrary and hands it to REINDEXANDRELOAD.
 * shell::editor.ActionCode both carries the next field number and reports the keys: above 1800 is
 * a status switch, above 1900 a save or the report, above 9000 an exit. The report writes every
 * entity's prefixes, page by page, to PRINT.TXT in the output folder.
 */
#include "logbook/prefixedit.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/msgbox.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "logbook/entitychoice.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

// Trims the key and drops one leading '*', so that " *VK0 " becomes "VK0"; entity keys are always
// compared in this form.
std::string withoutStar(std::string key) {
  key = TRIM(key);
  if (!key.empty() && key[0] == '*') key.erase(0, 1);
  return key;
}

// The library record of the edited entity for one call prefix: a fresh record, so that no
// byte of the other layout stays behind when the entity changed between active and deleted.
PrefixLibRecord entityRecord(const PrefixEntityEdit& edit, const std::string& prefix) {
  // Fields 3 to 5 mean different things in the two layouts. For a deleted entity they are the CQ
  // zone, date on and date off; for an active one they are the continent, ITU zone and CQ zone,
  // followed by latitude, longitude and UTC offset in fields 6 to 8. The key is cut to 7
  // characters.
  PrefixLibRecord r;
  r.set(prefixlib::callPrefix, prefix);
  r.set(prefixlib::entityKey, LEFT(edit.field[1], 7));
  r.set(prefixlib::countryName, edit.field[2]);
  if (edit.deleted) {
    r.set(prefixlib::deletedCqZone, edit.field[3]);
    r.markDeleted();
    r.set(prefixlib::dateOn, edit.field[4]);
    r.set(prefixlib::dateOff, edit.field[5]);
  } else {
    r.set(prefixlib::ituZone, edit.field[4]);
    r.set(prefixlib::cqZone, edit.field[5]);
    r.set(prefixlib::continent, edit.field[3]);
    r.set(prefixlib::latitude, edit.field[6]);
    r.set(prefixlib::longitude, edit.field[7]);
    r.set(prefixlib::utcOffset, edit.field[8]);
  }
  return r;
}

// ---- the screens ----

const char* const ACTIVE_LABELS[] = {"", "DXCC Prefix -----", "DXCC Country ----", "Continent -------",
                                     "ITU Zone No. ----", "CQ Zone No. -----", "Latitude --------",
                                     "Longitude -------", "Time Difference -", "Call Prefixes ---"};
// Both tables are indexed by field number 1 to 9, and index 0 is unused; drawEditScreen skips the
// empty labels at 6 to 8 for a deleted entity.
const char* const DELETED_LABELS[] = {"", "DXCC Prefix -----", "DXCC Country ----", "CQ Zone No. -----",
                                      "Date On ---------", "Date Off --------", "", "", "", "Call Prefixes ---"};

// Only formats for display, working on a copy. Field 9 is the joined prefix list, cut to 45
// characters plus "..."; the other fields get hints appended after padding.
std::string shownValue(const PrefixEntityEdit& e, int n) {
  if (n == 9) {
    const std::string list = e.prefixList();
    return list.size() > 45 ? LEFT(list, 45) + "..." : list;
  }
  std::string value = e.field[static_cast<std::size_t>(n)];
  if (e.deleted && (n == 4 || n == 5)) {
    // A deleted entity's date that is not 8 characters once trimmed is shown as a fixed default;
    // the field itself keeps what was typed.
    if (TRIM(value).size() != 8) value = n == 4 ? "01-01-21" : "12-31-94";
    value += "    (yyyymmdd) ";
  }
  if (!e.deleted && (n == 6 || n == 7)) value = PADRIGHT(value, 5) + (n == 6 ? "     (degrees, +N)" : "     (degrees, +E)");
  if (!e.deleted && n == 8) value = PADRIGHT(value, 3) + "       (hours from UTC)";
  return value;
}

// Field n is drawn on row 4 + 2n (field 9 on row 22), the same row the edit loop computes for
// editing it.
void drawEditScreen(const PrefixEntityEdit& e) {
  const int main = shell::colours.mainColor;
  const int box = shell::colours.boxColor;
  BOX("", 1, 80, 1, 25, main, 0);
  MHPRNTNT(" PREFIX.LIB DXCC Library EDIT ", 1, 27, box);
  const char* const* labels = e.deleted ? DELETED_LABELS : ACTIVE_LABELS;
  for (int n = 1; n <= 9; ++n) {
    if (e.deleted && n >= 6 && n <= 8) continue;
    MHPRNTNT(std::string(labels[n]) + shell::settings.PointerMark + shownValue(e, n), 4 + 2 * n, 8, main);
  }
  MHPRNTNT(e.deleted ? " DELETED COUNTRY " : " ACTIVE COUNTRY ", 4, 33, box);
  BOX("", 55, 75, 4, 8, box, 0);
  MHPRNTNT("<F1>  = Save", 5, 58, box);
  MHPRNTNT(std::string("<F2>  = ") + (e.deleted ? "UnDelete" : "Delete"), 6, 58, box);
  MHPRNTNT("<Esc> = Exit", 7, 58, box);
}

void drawFirstScreen() {
  const int main = shell::colours.mainColor;
  const int box = shell::colours.boxColor;
  BOX("", 1, 80, 1, 25, box, 0);
  BOX("", 2, 79, 10, 19, main, 0);
  MHPRNTNT("Hit <F1> to PRINT a REPORT OF ALL PREFIXES FOR EACH COUNTRY", 5, 12, main);
  MHPRNTNT(" PREFIX.LIB DXCC Library EDIT ", 10, 27, box);
  MHPRNTNT("<Esc> = EXIT", 15, 25, main);
  MHPRNTNT("<Enter> REFRESH PREFIX.LIB      (Align Prefixes)", 17, 25, main);
  MHPRNTNT("Enter a DXCC Country Prefix:", 12, 6, main);
}

// One field edited at (row, 27): `width` characters, in upper case when asked.
void editValue(std::string& value, int row, std::size_t width, bool upper) {
  // Padding to `width` sets how many characters the editor offers at column 27. The result is
  // trimmed, and upper-cased when asked.
  std::string text = PADRIGHT(value, width);
  shell::editor.editUpperCase = upper;
  shell::EDITFIELD(row, 27, text);
  value = upper ? UCASE(TRIM(text)) : TRIM(text);
}

void showStandby() { MHPRNTNT(" STANDBY ", 24, 65, 143); }

// The refresh: PREFIX.LIB re-indexed and the lists written anew, without editing.
void refresh() {
  // A failed re-index is reported with its reason; nothing else is retried.
  showStandby();
  std::string why;
  if (!REFRESHPREFIXLIB(&why)) prompt::error("The prefix library could not be re-indexed.\\n" + why);
}

}  // namespace

// Joins with bare commas, so {"VK","VK0"} gives "VK,VK0", a form splitPrefixList reads back into
// the same items.
std::string PrefixEntityEdit::prefixList() const {
  std::string out;
  for (const auto& p : prefixes) out += (out.empty() ? "" : ",") + p;
  return out;
}

// Going to deleted, the CQ zone moves from field 5 to field 3, where the deleted layout keeps it,
// and the dates start empty. Going to active, field 3 is emptied for a continent. Fields 6 to 8
// are left as they were.
void PrefixEntityEdit::switchStatus() {
  if (deleted) {
    field[3].clear();
  } else {
    field[3] = field[5];
    field[4].clear();
    field[5].clear();
  }
  deleted = !deleted;
}

// The key is upper-cased, freed of its star and cut to 7 characters. The first matching record
// supplies the fields; every match adds its record number and call prefix. An empty key matches
// nothing, so the edit then has no records, as a new entity does.
PrefixEntityEdit collectPrefixEntity(const std::string& keyArg) {
  PrefixEntityEdit e;
  const std::string key = LEFT(withoutStar(UCASE(keyArg)), 7);
  e.originalKey = key;
  e.field[1] = key;
  // Latitude and longitude start as five spaces, their edit width, for an entity not found.
  e.field[6] = e.field[7] = "     ";
  // The library is loaded on demand when no prefix is counted.
  if (library.PrefixCount <= 0) LOADPREFIXLIB();
  for (std::int32_t k = 1; k <= library.PrefixCount; ++k) {
    if (withoutStar(library.prefixEntity[static_cast<std::size_t>(k)]) != key || key.empty()) continue;
    const PrefixLibRecord& r = prefixRecord(k);
    if (e.records.empty()) {
      e.deleted = library.prefixDeleted[static_cast<std::size_t>(k)] != 0;
      e.field[2] = r.get(prefixlib::countryName);
      if (e.deleted) {
        e.field[3] = r.get(prefixlib::deletedCqZone);
        e.field[4] = r.get(prefixlib::dateOn);
        e.field[5] = r.get(prefixlib::dateOff);
        e.field[6] = e.field[7] = e.field[8] = "";
      } else {
        e.field[3] = r.get(prefixlib::continent);
        e.field[4] = r.get(prefixlib::ituZone);
        e.field[5] = r.get(prefixlib::cqZone);
        e.field[6] = r.get(prefixlib::latitude);
        e.field[7] = r.get(prefixlib::longitude);
        e.field[8] = r.get(prefixlib::utcOffset);
      }
    }
    e.records.push_back(k);
    e.prefixes.push_back(r.get(prefixlib::callPrefix));
  }
  return e;
}

// Line breaks count as commas, and empty items are dropped, so "vk, vk0\nvk9," gives
// {"VK","VK0","VK9"}. Looping while start <= size reads the last item even without a trailing
// comma.
std::vector<std::string> splitPrefixList(const std::string& typed) {
  std::string text = UCASE(typed);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ',';
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = TRIM(text.substr(start, end - start));
    if (!item.empty()) items.push_back(item);
    start = end + 1;
  }
  return items;
}

// Record 0 is skipped. Records of other entities are copied unless their prefix is blank, which
// drops blanks left by earlier edits. The entity's own records are rebuilt in place with the items
// in order, and surplus items are appended. For example, records 5 and 9 with "A,B,C" give 5=A,
// 9=B and C at the end; with "A" alone, record 9 gets a blank prefix.
std::vector<PrefixLibRecord> editedLibrary(const PrefixEntityEdit& edit, const std::string& prefixList) {
  const std::vector<std::string> items = splitPrefixList(prefixList);
  std::vector<PrefixLibRecord> out;
  std::size_t next = 0;
  const auto& all = library.PrefixRecords;
  for (std::size_t k = 1; k < all.size(); ++k) {
    const bool mine = std::find(edit.records.begin(), edit.records.end(), static_cast<std::int32_t>(k)) != edit.records.end();
    if (!mine) {
      if (!TRIM(all[k].raw(prefixlib::callPrefix)).empty()) out.push_back(all[k]);
      continue;
    }
    // The entity's records take the prefixes in order; those left over stay with a blank
    // prefix, which identifies nothing, at the end of the library until the next re-index
    // drops them.
    out.push_back(entityRecord(edit, next < items.size() ? items[next++] : std::string()));
  }
  for (; next < items.size(); ++next) out.push_back(entityRecord(edit, items[next]));
  return out;
}

// The rebuilt list is written inside REINDEXANDRELOAD, whose result and reason are returned.
bool SAVEPREFIXENTITY(const PrefixEntityEdit& edit, const std::string& prefixList, std::string* error) {
  showStandby();
  return REINDEXANDRELOAD(
      ReindexView::EditorSave,
      [&](std::string* why) { return WRITEINDEXEDLIBRARY({}, editedLibrary(edit, prefixList), why); }, error);
}

// Called from the log screen, it returns -1 at once without editing.
void PREFIXLIBEDIT(std::int16_t& result, const PrefixEditOptions& options) {
  result = 0;
  if (options.fromLogScreen) {
    result = -1;
    return;
  }
  if (library.PrefixCount <= 0) LOADPREFIXLIB();
  // A library with fewer than 100 active or 10 deleted entities is refreshed instead of edited; 99
  // active entities, say, go straight to the refresh.
  if (library.ActiveEntityCount < 100 || library.DeletedEntityCount < 10) {
    refresh();
    return;
  }
  drawFirstScreen();
  std::string key;
  int keyRow = 12, keyCol = 35;
  PrefixEntityEdit edit;
  for (;;) {
    std::string text = PADRIGHT(key, 8);
    // The key is edited until a key leaves its field: Left or Backspace at its start (or
    // a click) keeps it there instead of taking an empty key for the refresh.
    do {
      shell::editor.ActionCode = 1;
      shell::editor.editUpperCase = true;
      shell::EDITFIELD(keyRow, keyCol, text);
    } while (shell::editor.ActionCode == 1 && !shell::loop.quitFlag);
    key = UCASE(TRIM(text));
    // A typed leading '*' is removed and the key is cut to 7 characters, as in
    // collectPrefixEntity.
    if (!key.empty() && key[0] == '*') key = LEFT(key.substr(1), 7);
    // Above 9000 the editor is left with -1; above 1900 (F1 on this screen) the report runs
    // instead of an edit.
    if (shell::editor.ActionCode > 9000) {
      result = -1;
      return;
    }
    if (shell::editor.ActionCode > 1900) {
      std::int16_t done = 0;
      if (!PREFIXREPORT(done, options)) return;
      return;
    }
    // Enter on an empty key starts the refresh, as the first screen offers.
    if (key.empty()) {
      refresh();
      return;
    }
    edit = collectPrefixEntity(key);
    // A key with no records is edited as a new entity only when the operator agrees to add one.
    // Otherwise DXCCPOSSIBLE proposes a key, which is offered again on row 4.
    if (!edit.records.empty()) break;
    if (prompt::ask("ADD a new DXCC Country", mb::YESNO, mb::ICONQUESTION) == Answer::Yes) break;
    std::string possible;
    DXCCPOSSIBLE(key, possible);
    key = possible;
    MHPRNTNT("Enter a DXCC Country Prefix:", 4, 8, shell::colours.mainColor);
    keyRow = 4, keyCol = 37;
  }

  // The typed list, not edit.prefixes, is what a save writes.
  std::string prefixList = edit.prefixList();
  // 1909 is above 1900, so an accepted prefix list takes the save branch just as F1 does.
  constexpr std::int32_t exitF1 = 1909;
  bool redraw = true;
  int code = 1;
  for (;;) {
    if (redraw) drawEditScreen(edit);
    redraw = false;
    const int row = 4 + 2 * code;
    // The editor starts from the field number and leaves the next code or key in ActionCode.
    shell::editor.ActionCode = code;
    switch (code) {
      case 1: {
        std::string value = edit.field[1];
        editValue(value, row, 8, true);
        // A save writes the new key into every record of this entity, so the records under the old
        // key no longer exist; the warning says so before any save.
        if (value != edit.field[1] && !edit.records.empty())
          MHPRNTNT(" Records for DXCC = " + edit.originalKey + " will be lost! ", 11, 36, shell::colours.mainColor);
        edit.field[1] = LEFT(value, 7);
        break;
      }
      case 2: editValue(edit.field[2], row, 24, false); break;
      // The width follows the layout: 2 for a deleted entity's CQ zone, 3 for an active one's
      // continent.
      case 3: editValue(edit.field[3], row, edit.deleted ? 2 : 3, true); break;
      // Dates are 8 characters (yyyymmdd) on a deleted entity; the zones of an active one get 10.
      case 4: case 5: editValue(edit.field[static_cast<std::size_t>(code)], row, edit.deleted ? 8 : 10, true); break;
      case 6: case 7: editValue(edit.field[static_cast<std::size_t>(code)], row, 5, false); break;
      case 8: editValue(edit.field[8], row, 3, false); break;
      default: {
        // The list is offered on the input box's one scrolling line, without the line
        // breaks a box of several lines would want; breaks typed or pasted count as commas.
        const std::optional<std::string> typed = prompt::input(
            " Win-ZOL*, PREFIX LIST for " + edit.field[2],
            "Enter new or change existing CALLSIGN PREFIXES for DXCC country " + TRIM(edit.field[2]) + "." +
                "\\nPlace a comma between each prefix or callsign." +
                "\\nTo force an exact callsign match, place a '=' sign AFTER callsign.",
            prefixList);
        // A cancelled input returns to field 1 with the list unchanged; the continue skips the
        // action checks.
        if (!typed) {
          code = 1;
          continue;
        }
        prefixList = UCASE(*typed);
        BOX("", 1, 80, 1, 25, shell::colours.mainColor, 0);
        shell::editor.ActionCode = exitF1;  // accepted: saved at once
        break;
      }
    }
    const std::int32_t action = shell::editor.ActionCode;
    if (action > 9000) {
      result = -1;
      return;
    }
    if (action > 1900) {
      std::string why;
      if (!SAVEPREFIXENTITY(edit, prefixList, &why))
        prompt::error("The prefix library could not be saved; it is left as it was.\\n" + why);
      return;
    }
    // F2 asks first: No leaves the editor without saving. Yes switches the layout, redraws and
    // restarts at field 1.
    if (action > 1800) {
      const std::string question = edit.deleted ? "Switch status of deleted country to ACTIVE"
                                                : "Switch status of this country to DELETED ENTITY";
      if (prompt::ask(question, mb::YESNO, mb::ICONQUESTION) != Answer::Yes) return;
      edit.switchStatus();
      redraw = true;
      code = 1;
      continue;
    }
    // The direction is taken before wrapping: below 1 wraps to field 9 and above 9 to field 1. On
    // a deleted entity, Up from 9 gives 8 and then 5, while Down from 5 gives 6 and then 9.
    const bool upwards = action < code;
    code = action < 1 ? 9 : action > 9 ? 1 : action;
    // A deleted entity has no fields 6 to 8.
    if (edit.deleted && code >= 6 && code <= 8) code = upwards ? 5 : 9;
  }
}

// Builds the report as CRLF lines. Entities are listed in EntityOrder, each with its prefixes
// followed by ",  ". stopWanted is checked before each entity; a stop still ends the text with the
// rule.
std::string prefixReportText(const std::string& today, const std::function<bool()>& stopWanted) {
  const std::string rule = std::string(5, ' ') + std::string(80, '_');
  std::string out;
  auto line = [&out](const std::string& text = "") { out += text + "\r\n"; };
  int page = 1, lines = 0;
  auto title = [&] {
    line(std::string(5, ' ') + "PREFIX.LIB Prefixes for Each DXCC Country in DX-ZOL " + today + std::string(5, ' ') +
         "Page " + std::to_string(page));
  };
  auto newPage = [&] {
    line("\f");
    line();
    line();
    ++page;
    title();
    lines = 0;
  };
  // The prefixes of each entity, in library order, gathered in one pass over the library.
  std::unordered_map<std::string, std::vector<std::string>> prefixesOf;
  for (std::int32_t k = 1; k <= library.PrefixCount; ++k)
    prefixesOf[withoutStar(library.prefixEntity[static_cast<std::size_t>(k)])].push_back(
        TRIM(library.prefixKey[static_cast<std::size_t>(k)]) + ",  ");
  // Entities without a prefix in the map get this empty list.
  const std::vector<std::string> none;
  line();
  line();
  line();
  title();
  for (std::int32_t p = 1; p <= library.EntityCount; ++p) {
    if (stopWanted && stopWanted()) break;
    const std::size_t sorted = static_cast<std::size_t>(library.EntityOrder[static_cast<std::size_t>(p)]);
    const DxccLibLine& e = library.EntityTable[sorted];
    // The entity at position ActiveEntityCount + 1 opens the deleted part: a form feed and
    // heading, then a new page. Otherwise a page ends once more than 60 lines are counted.
    if (p == library.ActiveEntityCount + 1) {
      line("\f");
      line(std::string(19, ' ') + "------------ DXCC DELETED COUNTRIES -----------");
      newPage();
    } else if (lines > 60) {
      line(rule);
      newPage();
    }
    const std::string key = e.entityKey();
    const auto found = prefixesOf.find(key);
    const std::vector<std::string>& prefixes = found == prefixesOf.end() ? none : found->second;
    line(rule);
    line(std::string(5, ' ') + PADRIGHT(key, 8) + " Country:  " + PADRIGHT(e.entityName(), 23));
    std::string text = std::string(14, ' ') + "Prefixes: ";
    // Four lines per entity: the rule, the name, the last prefix line and the blank one. Each
    // wrapped line adds one more.
    lines += 4;
    // Six to a line, fewer where long exact calls would run past column 80, beyond
    // which a printed page has no room.
    int onLine = 0;
    for (const std::string& p : prefixes) {
      // The check runs before a prefix is added: a full line of six, or a prefix that would push
      // the trimmed line past 80, starts a continuation line indented by 24.
      if (onLine == 6 || (onLine > 0 && RTRIM(text + p).size() > 80)) {
        line(RTRIM(text));
        text = std::string(24, ' ');
        onLine = 0;
        ++lines;
      }
      text += p;
      ++onLine;
    }
    line(RTRIM(text));
    line();
  }
  line(rule);
  return out;
}

// result is always -1. False means the output folder or PRINT.TXT could not be written; Esc
// pressed while the text is built cuts the report short.
bool PREFIXREPORT(std::int16_t& result, const PrefixEditOptions& options) {
  result = -1;
  BOX("", 1, 80, 1, 25, shell::colours.mainColor, 0);
  MHPRNTNT("Preparing LIBRARY Report...", 15, 31, shell::colours.mainColor);
  CursorOff();
  if (library.PrefixCount <= 0) LOADPREFIXLIB();
  std::string why;
  const std::string path = outputFolder() + "PRINT.TXT";
  if (!fs::makeDirectories(outputFolder(), &why) ||
      !fs::writeAtomic(path, prefixReportText(DATETODAY(shell::settings.DateFormatCode),
                                              [] { return ConsoleTakeKey("\x1b"); }),
                       &why)) {
    prompt::error("The report " + path + " could not be written.\\n" + why);
    return false;
  }
  // Printing is left to the caller's print callback, when one is given.
  if (options.print) options.print("DXCC Library Report");
  MHPRNTNT(std::string(27, ' '), 35, 53, shell::colours.mainColor);
  return true;
}

}  // namespace zol::logbook

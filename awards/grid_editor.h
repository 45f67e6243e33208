// The record editor of the grid awards (DXCC, WAS, WAZ): the 3 x 11 grid of one unit, a
// cell chosen with the arrows or the mouse, and its slot edited field by field (callsign,
// date, report, QSL letter, check mark), saved or deleted. Its compact form on the
// logging screen's award pane edits the clicked cell for the unit of the QSO on the
// screen, filled from that QSO, with its QSL SENT and QSL RCVD letters in place of the
// slot's letter and check.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "awards/award_file.h"
#include "awards/grid.h"
#include "awards/screen_kit.h"
#include "common/qso_record.h"

namespace zol::awards {

struct GridEditor {
  GridEditor(GridKind k, std::string name, AwardFile f) : kind(k), award(std::move(name)), file(std::move(f)) {}
  GridKind kind;
  std::string award;  // "DXCC", "WAS", "WAZ"
  AwardFile file;
  // The display band and mode, which an opened cell sets to its own.
  std::string* band = nullptr;
  std::string* mode = nullptr;
  // The status of the QSO on the screen, and the check mark a save gives the slot from
  // its letter and the check field as edited (the letter may follow the check field).
  std::function<char(const QsoRecord&)> status;
  std::function<char(char& letter, bool checked)> checkOnSave;
  // The label of the check field ("ARRL " check " ---") and the sponsor's word for it in
  // the grid's help line.
  std::string checkLabel;
  std::string checkedWord = "ARRL CHECKED";
  // Units 1 to `units`: PgUp and PgDn move between them (0: they stay in the field).
  std::int32_t units = 0;
  // The colour of the full form's box over the whole screen (the main colour when empty).
  std::function<int()> screen = {};
  // Draws the unit's lines above the grid (full form).
  std::function<void(std::int32_t record)> drawUnit;
  // The unit's name on the compact form's top line (" / DXCC: DL").
  std::string paneUnit;

  // The forms' texts, as WAS and WAZ have them (DXCC's labels run a character longer).
  // The values stand after the label and the field marker.
  std::string callLabel = "Callsign ", dateLabel = "QSO Date ", reportLabel = "Report --";
  std::string letterLabel = "QSL Info ";
  // What stands between the date and the date-format hint ("[dd-mm-yyyy]").
  std::string hintGap = " ";
  std::string sentLabel = "QSL SENT ", rcvdLabel = "QSL RCVD ";
  // The column of the band and mode on the full form's top line (0: centred on it).
  int titleCol = 39;
  // The key lines right of the full form (from row 17) and the column of " SAVED ".
  std::vector<std::string> keyLines = {" <F1>  = Save ", " <Esc> = Back "};
  int keyCol = 56, savedCol = 63;
  // Blanks between the check field and its "[Y or N]" hint; whether an "A" typed into the
  // check field checks the slot (else only "Y" does).
  int checkGap = 10;
  bool checkTakesA = true;
  // The check field shows the slot's mark itself (the check character, a blank for none)
  // and what is typed into it becomes that mark at once; else it shows "Y" or "N".
  bool checkShownAsMark = false;
  // A letter "A" typed into the full form's letter field checks the slot at once: the
  // check field shows it before the save.
  bool letterAChecks = false;
  // The names of the grid's mode rows; an opened cell's mode becomes the display mode
  // as its row names it (trimmed), or upper-cased.
  std::array<std::string, 3> modeNames = {"Phone", " CW  ", "Other"};
  bool upperDisplayMode = false;
  // A click off the grid's cells that leaves it as Esc (nothing: any click under it).
  std::function<bool(int row, int col)> escClick;
  // The full form after a delete: back to the grid, or on at field 1 with the cleared
  // slot shown.
  bool stayAfterDelete = false;
  // The keys of the full and the compact form, as the award takes them.
  FormRules fullKeys, paneKeys{true, true};
  // The compact form: its rule over the form, the save hints of a slot that holds a
  // QSO (with its column) and of an empty one, and whether an empty slot takes the screen
  // QSO's date also when the QSO is on another band or mode than the clicked cell.
  int paneRuleCol = 7, paneRuleLength = 73;
  std::string paneSaveKey = " <F1> = Save ";
  int paneSaveKeyCol = 65;
  std::string paneSaveHint = "Hit <F1> to SAVE!";
  bool paneDateAlways = true;
  // A checked slot on the compact form shows "A" as its letter and as received, so that a
  // save keeps it checked through that "A"; else (WAS, WAZ) its letters are those its letter
  // stands for, and a save keeps its check mark unless the letter it gets is "A".
  bool paneCheckedAsA = true;
};

// The full form, from the 2 m OTHER cell, until Esc in the grid.
void editGridRecord(const GridEditor& e, std::int32_t record);
// The compact form on the clicked cell; ends after a save or Esc.
void editPaneCell(const GridEditor& e, std::int32_t record, int band, int mode);

}  // namespace zol::awards

// The record editor of the grid awards (DXCC, WAS, WAZ): the 3 x 11 grid of one unit, a
// cell chosen with the arrows or the mouse, and its slot edited field by field (callsign,
// date, report, QSL letter, check mark), saved or deleted. Its compact form on the
// logging screen's award pane edits the clicked cell for the unit of the QSO on the
// screen, filled from that QSO, with its QSL SENT and QSL RCVD letters in place of the
// slot's letter and check.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "awards/award_file.h"
#include "awards/grid.h"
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
  // Draws the unit's lines above the grid (full form).
  std::function<void(std::int32_t record)> drawUnit;
  // The unit's name on the compact form's top line (" / DXCC: DL").
  std::string paneUnit;
};

// The full form, from the 2 m OTHER cell, until Esc in the grid.
void editGridRecord(const GridEditor& e, std::int32_t record);
// The compact form on the clicked cell; ends after a save or Esc.
void editPaneCell(const GridEditor& e, std::int32_t record, int band, int mode);

}  // namespace zol::awards

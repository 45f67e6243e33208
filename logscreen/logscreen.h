// The logging screen: the page on which the QSO in QsoBuffer slot 2 is entered, edited
// and saved. LOGSCREEN runs its loop; the drawing routines put the frame, the fields and
// the date, time and report lines where the field table below says.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zol::logscreen {

// ---- The fields ---------------------------------------------------------------------
// ScreenField: the numbers 1 to 28 of the logging screen's fields with the place of
// their value (the label stands before it: label, a blank, character 16, the value).
struct ScreenFieldPlace {
  int row;
  int column;  // of the value
  int width;
};
// Entry 0 unused. Fields 2 and 3 (reports) and 11 and 12 (custom labels) may stand
// elsewhere in contest mode or with other labels; fieldPlace() gives where they are now.
inline constexpr std::array<ScreenFieldPlace, 29> SCREEN_FIELDS = {{
    {0, 0, 0},
    {2, 12, 12}, {4, 15, 10}, {5, 15, 10}, {7, 8, 25}, {8, 8, 25}, {9, 9, 5}, {10, 11, 24},
    {12, 13, 9}, {13, 8, 5}, {14, 15, 4}, {16, 0, 12}, {17, 0, 36}, {18, 12, 1}, {18, 26, 1},
    {18, 35, 15}, {19, 13, 1}, {19, 27, 1}, {12, 34, 11}, {13, 37, 8}, {14, 37, 8},
    {12, 57, 4}, {13, 58, 6}, {14, 65, 8}, {15, 61, 2}, {16, 58, 6}, {17, 61, 6}, {18, 60, 20},
    {19, 62, 9}}};
// Where field n (1 to 28) stands on the screen now: the custom labels of fields 11 and
// 12 set their columns; in contest mode the reports move (REPORT SENT to row 7, REPORT
// RCVD to row 4 when the contest asks for the received exchange first).
ScreenFieldPlace fieldPlace(int field);

// ---- The loop -----------------------------------------------------------------------
// Runs until the screen state changes to another screen, the pull-down menu is asked
// for, or the program is shutting down. Enter with the ActionCode to start from (9001
// redraws the screen first).
void LOGSCREEN();

// ---- The field the cursor is in ------------------------------------------------------
// A field keeps only what the operator types: one the cursor merely rests in puts nothing
// back into the QSO when it is left. What the program writes into that field of the
// screen QSO meanwhile (the tick: the rig's frequency and mode, the band plan's mode, the
// default reports of a new mode) is shown in it and stays in the QSO, until the operator
// types there. The tick calls followFieldInEdit after its work.
void followFieldInEdit();
// The operator has typed in field `field` of the logging screen, which the cursor is in
// (or a box opened from it is over it): what the field shows is the operator's.
bool operatorTypedIn(int field);

// ---- Drawing --------------------------------------------------------------------------
// The frame: menu bar, state line, operator and F-key column, rig line, the panels and
// the bottom status line. Honours and clears the partial and full redraw requests.
void DRAWLOGSCREEN();
// The bottom status line: operator, logbook name and QSO count (nothing in label printing),
// and below it the cluster link's line.
void DRAWLOGHEADER();
// The line below the status line: while the cluster link is down, that it is and where it
// is being connected again; else blank. Drawn again by the tick when the link goes down or
// comes back.
constexpr int BOTTOM_LINE_ROW = 35;
void DRAWLINKSTATUS();
// What DRAWLINKSTATUS last showed differs from the link as it is now.
bool linkStatusChanged();
// The field lines of the QSO on the screen (with the edit-mode extras), then the date,
// time and report lines.
void DRAWQSOFIELDS();
// The date, time and report lines and the QSO-start lines; sets the highest field of
// the cycle.
void DRAWDATEREPORTLINES();
// Fills date, time on and time off of the screen QSO from the QSO stamps, taking the
// program clock when the start stamp is 0.
void STAMPQSOTIME();
// Starts a new QSO unless the screen QSO is kept, chooses the field to start in and
// redraws the screen; REFRESHLOGSCREEN redraws it for the QSO as it is.
void STARTNEWQSO();
void REFRESHLOGSCREEN();
// The TRACK text of a new QSO: the default of [Default Reports], or the rig's name when
// the logbook's first custom label is "RIG" and the default asks for it.
std::string trackDefault();
// The TRACK text that a new callsign puts in place of another station's data: the same
// default, but with the rig chosen in the Setup (its type), whether or not it answers.
std::string trackOfNewCallsign();

// ---- The QSO in progress while a logged QSO is edited ----------------------------------
// An edit takes the screen: the QSO being logged goes aside into QsoBuffer's scratch slot
// together with its start stamp, and comes back with it on every way out of the edit, so
// that nothing the edit did to the stamps (its DATE and TIME fields, F2) reaches the QSO
// being logged or the next one.
void keepQsoInProgress();
void restoreQsoInProgress();

}  // namespace zol::logscreen

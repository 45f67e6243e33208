// Contest operation: the contest definitions and the contest in use, the multipliers and
// their notices, the set-up editor, the Cabrillo entry form and results file, the score,
// the callsign matches, the dupe sheets and the ASCII results.
//
// The routines work on the shared state of contest/state.h, the open logbook and its QSO
// buffer (logbook/state.h): slot 1 (fileSlot) for records read from the logbook, slot 2
// (screenSlot) for the QSO on the logging screen. Deleted QSOs never count in a score, a
// Cabrillo file, a dupe sheet or the ASCII results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/qso_record.h"
#include "contest/state.h"

namespace zol::contest {

// ---- Definitions and the contest in use ----------------------------------------------

// Prepares contest mode: the band labels and default points, the definition of
// Contest/CONTEST.ID, and the numbered file Contest/CONTEST.nn that holds a contest of the
// same name (the lowest number wins; CONTEST.01 when none does).
void CONTESTINIT();
// Reads one definition from the text file open under `fileNumber` (from its start) into
// `definition`, and derives the kind flags. A file that ends early keeps the rest of the
// definition as it was.
void READCONTESTDEF(int& fileNumber);
// The definition in the file at `path` (READCONTESTDEF on it); false when it cannot be read.
bool readContestDefinition(const std::string& path);
// The first free number of Contest/CONTEST.nn: sets DefinitionPath and definitionNumber
// and `found`; with all 99 numbers taken, an error box and nothing changes.
void NEWCONTESTFILE(bool& found);
// Writes the definition to Contest/CONTEST.ID and to DefinitionPath (nothing when the
// contest name is blank). False when a write failed; the operator was told.
[[nodiscard]] bool SAVECONTESTDEF();
// The 27 lines of a definition file for the definition in use, as they are written.
std::string definitionText();
// The kind flags, the multiplier label and the Sweepstakes flag from the definition.
void deriveDefinitionFlags();

// ---- The contest screens --------------------------------------------------------------

// Clears the screen and draws the header of a contest screen: 1 dupe sheets, 2 ASCII
// results, 3 Cabrillo entry, 4 Cabrillo results and score, any other the set-up.
void CONTESTHEADER(int type);
// Every ";" of `text` becomes ":" (in the caller's text); returns the text up to its first
// blank.
std::string CLEANCONTESTTEXT(std::string& text);

// ---- Multipliers ----------------------------------------------------------------------

// Prepares contest mode for the open logbook: the kind flags, the multiplier tables
// (Contest/<name>.MLT), the Cabrillo location and category, the two-transmitter flag and,
// in the Ten-Ten contest, the own Ten-Ten number. Outside contest mode it empties the tables.
void CONTESTSETUPLOG();
// What the logging screen reads of a contest, cleared while contest mode is off, so that
// nothing of a contest stays in normal logging: the tables and kinds, the received
// report's place, the Sweepstakes form, the serial numbers, the dupe rule, the two
// exchanges and the transmitter id (also the screen QSO's).
void leaveContestState();
// Builds the multiplier key of the QSO in QsoBuffer slot `slot` into MultKey (14
// characters), and notes that QSO's band and mode slot in MultSlot.
void MULTKEY(int slot);
// Stores MultKey into the screen QSO's field for the contest's multiplier kind and shows
// whether it is a new multiplier.
void SETQSOMULT();
// A multiplier the operator typed may be stored: for entities it must be an entity key of
// the library (or, with states as well, a state the state library knows). False, the
// operator told, when it is none.
bool acceptTypedMultiplier(const std::string& typed);
// The operator emptied the multiplier entry, which SETQSOMULT passes over: the screen QSO's
// field that gave its key is emptied, and MultKey becomes what the QSO still yields (with
// STATE and COUNTRY, its entity once the state is gone), checked as SETQSOMULT checks.
void clearQsoMultiplier();
// Another station's QSO starts: MultKey is emptied, and a " NEW MULTIPLIER! " notice of the
// station before goes from the screen with it.
void forgetMultiplierKey();
// The " NEW MULTIPLIER! " notice of MultKey drawn again (or its place blanked), as after a
// redraw of the screen with the QSO of that key still on it.
void showMultiplierNotice();
// Looks at each "/"-separated part of `key` (trimmed and upper-cased in place; a grid cut
// to 4 characters) that names a multiplier of the loaded tables: `isNew` becomes -1 when
// one was not worked yet. With `mark` non-zero the parts are marked worked (in the slot of
// the QSO MULTKEY saw last) and nothing is shown; with `mark` 0 nothing is marked, the
// screen QSO's slot counts and " NEW MULTIPLIER! " (or blanks) is shown at row 7, column 27.
void CHECKNEWMULT(std::string& key, std::int32_t mark, std::int16_t& isNew);
// Draws the needed-multipliers panel (page NeededMultPage) when the award view shows it,
// tables are loaded and no logged QSO is being edited.
void SHOWNEEDEDMULTS();

// The band and mode slot (1 to 33) of a QSO for per-band multiplier marks: the band number
// for grid multipliers, else (mode class - 1) x 11 + band number.
int multiplierSlot(const QsoRecord& qso);
// Every multiplier back to needed.
void resetWorkedMultipliers();
// What a logbook load asks of the contest: the marks set back (true when the contest
// tracks multipliers), each QSO of the load counted (QsoBuffer slot `slot`), and the next
// serial number asked for after the load.
bool startMultiplierCount();
void countMultiplier(int slot);
void askNextSerial();
// The kind of multiplier of the contest in use: entities, ITU zones, or states.
bool multipliersAreEntities();
bool multipliersAreItuZones();
bool multipliersAreStates();

// ---- Set-up editor ---------------------------------------------------------------------

// The set-up editor: options and points of the definition in use, <F1> another contest,
// <F2> a new one, <F3> the Cabrillo entry; Esc asks whether to use and save the set-up
// (No switches contest mode off).
void CONTESTSETUP();
// The list of the definition files (CONTEST.01 on, up to the first gap); the one chosen
// becomes the definition in use.
void CHOOSECONTEST();
// The names of the multiplier tables in the Contest folder, beside the set-up editor.
void SHOWMULTTABLES();
// The Sweepstakes exchange form of the logging screen: which 0 edits the screen QSO's
// sent report, any other value its received report, at `row`. ActionCode comes in as the
// logging screen's field the form stands in and leaves as the field editor leaves it for
// that field: Enter past the last part is the next field, Up before the first the one
// before, any other key that key on this field.
void SSEXCHANGE(std::int32_t row, std::int32_t which);

// ---- Cabrillo ------------------------------------------------------------------------

// The Cabrillo entry form; its fields are stored in Contest/CABRILLO.XXX.
void CABRILLOINFO();
// Reads Contest/CABRILLO.XXX into `cabrillo` (the lines it holds; none when it is missing).
void readCabrilloFile();
// Writes the 17 lines of `cabrillo` to Contest/CABRILLO.XXX; false (the operator told)
// when the file could not be written.
[[nodiscard]] bool writeCabrilloFile();
// The score of the contest log into the claimed score (unless one was entered).
void CONTESTSCORE();

// The six layouts of a Cabrillo QSO line.
enum class CabrilloLayout { Canada, TenTen, Iota, Party, Sweepstakes, Default };
struct CabrilloFormat {
  CabrilloLayout layout = CabrilloLayout::Default;
  int recordLength = 83;  // bytes of a line, CR LF included
  bool naqp = false, naSprint = false, helv = false, cqww = false, vhf = false, two = false;
  // The frequency column of a QSO logged without a frequency: the band designator of a
  // single-band entry, else of the band of the QSO written before it, else of the
  // contest's first band with points.
  std::string entryBand, firstBand;
  mutable std::string lastFrequency;  // of the last QSO written that had one
  // The frequency column and the mode code of the last QSO written, kept for the next
  // one, which mostly has the same frequency and mode.
  mutable std::string frequencyText, frequencyColumn, modeText, modeColumn;
};
// The layout and flags of a Cabrillo file for the contest in use and `cabrillo`.
CabrilloFormat CABRILLOLAYOUT();
// The QSO line of the QSO in QsoBuffer slot 1 in that layout (recordLength - 2
// characters, without CR LF). Every value is cut to its column's width less one, so that
// the line splits at blanks into its fields.
std::string CABRILLOQSOLINE(const CabrilloFormat& format);
// The Cabrillo results file in the Output folder: header, one line per QSO that is not
// deleted in date and time order, "END-OF-LOG:"; the score is told and the file opened in
// the text editor.
void CABRILLOWRITE();
// The path of the Cabrillo results file: the station call with every character but
// A-Z, 0-9, "_" and "-" made "_", ".TXT", in the Output folder.
std::string cabrilloFilePath();
// The contest a file was written for when it holds a Cabrillo log: the value of its
// "CONTEST:" header line (empty when the line names none); nothing when the file holds
// no such line before its QSO lines (it is no Cabrillo log) or cannot be read.
std::optional<std::string> cabrilloContestOf(const std::string& path);

// ---- Logging help and reports ---------------------------------------------------------

// The QSOs of the open logbook whose callsign holds the partial callsign of the screen
// QSO; the one chosen becomes the screen QSO's callsign.
void CALLMATCHES();
// The dupe sheets, to the printer (PRINT.TXT) or to .DUP files in the Output folder.
void DUPESHEETS();
// The classic ASCII results: PRINT.TXT, ARRL.TXT and the multiplier checklist
// Contest/<logbook>.MPY.
void ASCIIRESULTS();

}  // namespace zol::contest

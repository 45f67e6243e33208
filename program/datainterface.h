// The QSO data interface: QSOs logged in a digital-modes program reach the open logbook
// as hand-off files (Interface/MixW_*.QSO, eighteen lines each) that the bridge program
// writes. While the main loop is in the interface mode, each complete file found is
// saved as a new QSO and deleted, or set aside under a unique .ERR name when it fails a
// check or cannot be saved; a file that is still being written waits for the next scan,
// and one that stays unfinished for a few seconds is taken as it stands (and set aside).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "common/qso_record.h"
#include "platform/files/files.h"

namespace zol::program {

// A hand-off file as read: its eighteen lines cut to their widths and trimmed (line 18,
// the checksum, whole), and the number of the last check that failed (0 = good).
struct HandOffFile {
  static constexpr int LINES = 18;
  bool complete = false;  // all eighteen lines are there, each with its line end
  std::array<std::string, LINES + 1> line;  // 1-based
  int error = 0;
};

// Reads the content of a hand-off file. An incomplete file (fewer than eighteen ended
// lines) comes back with `complete` false and nothing else read, unless it is to be
// taken as it stands: then its unended last line counts and the missing lines are empty.
HandOffFile readHandOff(std::string_view content, bool asItStands = false);

// Fills the QSO from a checked hand-off file: the file's fields, the entity, country and
// CQ zone of the callsign's library record (deleted entities passed over), its WPX
// prefix, "N" for QSL received and both LoTW flags, every other field blank.
void fillHandOffQso(const HandOffFile& file, QsoRecord& qso);

// The name a hand-off file is set aside under: the extension (only) becomes ".ERR", with
// "-1", "-2" ... before it when that name is taken.
std::string errorFileName(const std::string& path);

// One run of the interface mode: the counters, the last QSO imported, the files already
// dealt with that could not be deleted or renamed (so that they are not imported or
// counted again), and the unfinished files with how many scans have found each unchanged.
struct InterfaceRun {
  std::int32_t imported = 0;
  std::int32_t errors = 0;
  QsoRecord lastImported;
  std::set<std::string> passedOver;
  struct Unfinished {
    fs::FileStamp stamp;
    int scans = 0;
  };
  std::map<std::string, Unfinished> unfinished;
};

// One scan of the Interface folder: every complete hand-off file imported or set aside,
// the status box brought up to date. The QSO of the logging screen is not touched.
// Returns how many files were dealt with.
int scanInterfaceFolder(InterfaceRun& run);

// The interface mode (ScreenState 21): the status screen, a scan every 100 ms until Esc
// (or until the program is told to end), then the settings, the ports and the logging
// screen restored. The rig port that the logging screen's Ctrl-I closed for the
// digital-modes program (marked unavailable) is opened again. The logging screen keeps
// its QSO (an empty one stays empty), on the frequency and mode of the last QSO imported,
// or on its own when none was.
void QSODATAINTERFACE();

}  // namespace zol::program

// One logbook QSO as an ADIF 3.1 record: the fields, their order and lines, and the
// tests that refuse a QSO ADIF cannot carry. WIN-ZOL's export and FILE-ZOL's export
// build their records here; AdifRecordRules holds where the two differ.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/qso_record.h"

namespace zol::adif {

struct AdifRecordRules {
  // The tag of the TRACK field.
  std::string trackTag = "APP_ZOL_TRACK";
  // The logbook's field labels (lines 1 and 2 of its TRACK label file).
  std::string trackLabel;
  std::string infoLabel;
  // A QSO marked deleted is refused ("QSO MARKED FOR DELETION IN LOG").
  bool refuseDeleted = false;
  // A time off that cannot be written takes the time on, and never refuses the QSO.
  bool timeOffFromTimeOn = false;
  // BAND from the frequency with every point after the first removed.
  bool bandFromSinglePoint = false;
  // STATE or VE_PROV by the DXCC entity number of the QSO's entity (VE_PROV for Canada,
  // STATE for any other entity), instead of by the code.
  bool stateByEntity = false;
  // A state of any length goes out (an Australian NSW, an Argentine C), and the county
  // with any state: every value that ADIF carries leaves the logbook.
  bool everyState = false;
  // A TRACK of "EME" is written as PROP_MODE EME, not under the TRACK tag.
  bool emeTrackAsPropMode = false;
  // FISTS is written when the TRACK label (not the TRACK text) holds "FIST".
  bool fistsByTrackLabel = false;
  // The reason given for a QSO that has neither MODE nor PROP_MODE.
  std::string modeReason = "Mode (empty)";

  // FILE-ZOL's rules.
  static AdifRecordRules converter(const std::string& trackLabel, const std::string& infoLabel);
};

struct AdifRecord {
  bool refused = false;
  std::string reason;  // of the last test that failed: "Callsign", "Date", "Start Time", ...
  std::string text;    // the record's lines, each ending in CR LF, "<EOR>" and an empty line
  // The fields of the QSO that it fills and the record does not carry as they stand: a
  // value that is no value of ADIF's kind for it (an IOTA that is no reference, a power
  // that is no number), a character Windows-1252 lacks. Bits by qso::Number, and above
  // them those of the contest fields that no number names (bitOf).
  std::uint32_t notCarried = 0;
  bool carries(qso::Number n) const { return (notCarried & (std::uint32_t{1} << bitOf(n))) == 0; }
  bool carries(qso::Field f) const { return (notCarried & (std::uint32_t{1} << bitOf(f))) == 0; }
  static constexpr int bitOf(qso::Number n) { return static_cast<int>(n); }
  // Of serialSent or transmitterId.
  static constexpr int bitOf(qso::Field f) { return qso::LAST_NUMBER + (f == qso::serialSent ? 1 : 2); }
};
// The contest fields that no number names and a record carries in the program's own
// fields (OWN_SERIAL_SENT, OWN_TRANSMITTER).
inline constexpr std::array<qso::Field, 2> CONTEST_FIELDS = {qso::serialSent, qso::transmitterId};

// The program's own fields that carry a report as it stands, where the ADIF fields give
// it in another form (a contest exchange in STX_STRING or SRX_STRING, a report whose
// dashes ADIF drops); read back only while those fields say what they were written as.
inline constexpr std::string_view OWN_REPORT_SENT = "APP_ZOL_RST_SENT";
inline constexpr std::string_view OWN_REPORT_RCVD = "APP_ZOL_RST_RCVD";
// The program's own fields of a contest QSO's serial number sent and transmitter, which
// ADIF has no field for as the logbook keeps them (its STX is a number the import adds
// to the report sent, as other programs mean it).
inline constexpr std::string_view OWN_SERIAL_SENT = "APP_ZOL_SERIAL_SENT";
inline constexpr std::string_view OWN_TRANSMITTER = "APP_ZOL_XMTR_ID";

// The ADIF fields of a QSO's reports as the record writes them: the tag (RST_SENT or
// STX_STRING; RST_RCVD or SRX_STRING; empty for none) and value of each. `track` is the
// TRACK text, which goes behind an exchange received.
struct ReportFields {
  std::string_view sentTag, receivedTag;
  std::string sent, received;
  // Whether the record carries the report as it stands in its own field too.
  bool ownSent = false, ownReceived = false;
};
ReportFields reportFields(std::string_view sent, std::string_view received, std::string_view track);

// The logbook's mode of a record's MODE and SUBMODE as the import reads them back, from
// loggedModeOf(MODE, SUBMODE): SSB as the sideband of its frequency (LSB below 8 MHz, but
// USB on 60 m and from 8 MHz on, unless the frequency text holds an "M"); MFSK16 as MFSK.
std::string modeReadBack(std::string_view loggedMode, std::string_view frequency);

// Whether a value is one of ADIF's kinds: a Maidenhead locator of 2, 4, 6 or 8
// characters; an IOTA reference (continent, "-", three digits); a CQ zone 1 to 40.
bool isLocator(std::string_view grid);
bool isIotaReference(std::string_view reference);
bool isCqZone(std::string_view zone);

// The header line that names the version of ADIF the exports write.
inline constexpr std::string_view VERSION_LINE = "<ADIF_VER:5>3.1.4";

// The first lines of an export's header, each ending in CR LF: `title`, a line of text
// (a file whose first character is "<" has no header by the rules of ADIF, and a strict
// reader takes the header's fields for a record), then the version of ADIF, the program
// and its version.
std::string headerOpening(std::string_view title);

// The fields whose values the records of an export do not carry as they stand
// (AdifRecord::notCarried), each counted with the QSOs, for the box that closes it.
class NotCarried {
 public:
  void add(const AdifRecord& record);
  bool empty() const { return total_ == 0; }
  // "COUNTY (1 QSO), STATE (2 QSOs)": each field by its name, in the order of the field
  // numbers and then the contest fields, a few to a line, `lineBreak` between two lines;
  // empty when none.
  std::string text(std::string_view lineBreak) const;

 private:
  // By AdifRecord::bitOf.
  std::array<std::int64_t, qso::LAST_NUMBER + 1 + CONTEST_FIELDS.size()> counts_{};
  std::int64_t total_ = 0;
};

// The QSOs an export refused: counted by reason for the box that closes the export, and
// each named with its reason in a list the box points to.
class Refusals {
 public:
  // QSO `number` refused for `reason`; `logbook` names its logbook where one export reads
  // several (empty otherwise).
  void add(const std::string& reason, std::int64_t number, const QsoRecord& qso, std::string_view logbook = {});
  std::int64_t total() const { return total_; }
  // "2 without a callsign of 3 or more characters, 1 marked for deletion": each reason
  // once, in the order met, `between` between two; empty when none was refused.
  std::string text(std::string_view between = ", ") const;
  // One line per refused QSO, in the order met: "QSO #12: K1ABC on 20240115, freq. 14.025,
  // mode XYZ: Mode (empty)."
  const std::vector<std::string>& lines() const { return lines_; }
  // Writes the list of the refused QSOs beside the ADIF file `adifPath`, as
  // <name>_NOT_EXPORTED.TXT (crash-safely, replacing an older list), and returns what the
  // closing box adds: the first QSOs by name and where the whole list is, or why it could
  // not be written, each line after the box's line break and `indent`. When none was
  // refused, an older list of that name (of an earlier export) is removed; empty then,
  // unless it could not be removed (why, for the box).
  std::string writeList(const std::string& adifPath, std::string_view indent = {}) const;
  // The list's path for the ADIF file `adifPath`.
  static std::string listPath(const std::string& adifPath);

 private:
  std::vector<std::pair<std::string, std::int64_t>> counts_;
  std::vector<std::string> lines_;
  std::int64_t total_ = 0;
};

// The record of `qso`; `note` is the text of its note (the six 80-character lines of its
// NoteRecord), empty when it has none. Names, QTHs, comments and notes are written in
// Windows-1252, and every length counts the bytes written. The mode is written in ADIF
// 3.1's form (MODE, and SUBMODE where ADIF has one). A QSO with neither a mode ADIF can
// name nor a propagation mode is refused (rules.modeReason); one whose propagation goes
// out as PROP_MODE keeps a mode ADIF cannot name as APP_ZOL_MODE.
AdifRecord buildRecord(const QsoRecord& qso, std::string_view note, const AdifRecordRules& rules);
// The same into a record kept by the caller, whose room is used again (for an export of
// many QSOs).
void buildRecord(const QsoRecord& qso, std::string_view note, const AdifRecordRules& rules, AdifRecord& record);

}  // namespace zol::adif

// Band, mode and QSL vocabulary of the support library: which band a frequency lies
// in (award bands, contest bands, ADIF and Cabrillo names), which class a mode belongs
// to, the band plans, and the QSL status letters with their order of merit.
//
// Frequencies are texts in MHz as the logbook stores them ("14.025", " 7.0305", and the
// program's own "14.025.30"), read by frequencyValue. Band edges are inclusive.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zol {

// Award bands 1 to 11: 160, 80, 40, 30, 20, 17, 15, 12, 10, 6 and 2 m.
constexpr int AWARD_BAND_COUNT = 11;

// Mode classes of the awards.
enum ModeClass : int { MODE_NONE = 0, MODE_PHONE = 1, MODE_CW = 2, MODE_OTHER = 3 };

// What GETBAND tells about a frequency and a mode.
struct BandInfo {
  std::string bandName;    // "160" ... "2" in metres, "220" ... "24000" in MHz above 2 m; "??" in no band
  std::string bandLetter;  // one character of its own per band: "A" (160 m) ... "I" (10 m),
                           // "J" 6 m, "K" 2 m, "L" 220 ... "R" 5700 MHz, "S" 10 GHz ... "Y"
                           // 241 GHz; "0" 2190 m, "1" 630 m, "2" 560 m, "3" 60 m, "4" 4 m;
                           // a blank in no band
  std::string bandOrder;   // two digits that sort the bands from low to high frequency
                           // ("00" 2190 m ... "03" 160 m, "05" 60 m ...); "99" in no band
  std::string modeCode;    // two characters: "CW", "PH", "AM", "FM", "RY", "DG", "SA"; "??" unknown
  std::string modeText;    // the mode's name ("SSB", "PSK31", "SAT"), the trimmed text when unknown
  int modeClass = MODE_NONE;
  int bandNumber = 0;      // award band 1..11, 12 and up for the bands above 2 m, 0 none
};

// Band and mode of a QSO. The band letters are codes, not an order (60 m and 4 m have
// digits of their own); bandOrder sorts the bands by frequency.
BandInfo GETBAND(std::string_view frequency, std::string_view mode);
void GETBAND(std::string_view frequency, std::string_view mode, std::string& bandName,
             std::string& bandLetter, std::string& modeCode, std::string& modeText, int& modeClass,
             int& bandNumber);

// Award band 1..11 of a frequency; 0 when it lies in none of them.
int GETBANDNUM(std::string_view frequency);
inline void GETBANDNUM(std::string_view frequency, int& bandNumber) { bandNumber = GETBANDNUM(frequency); }

// Mode class of a mode text (the logbook's four characters, or a display choice such as
// "PHONE", "CW", "OTHER"): 1 PHONE, 2 CW, 3 OTHER for any other text; 0 for a blank mode.
int GETMODENUM(std::string_view mode);
inline void GETMODENUM(std::string_view mode, int& modeClass) { modeClass = GETMODENUM(mode); }

// Band label by band code: 1 to 11 the award bands from 2 m up to 160 m (so award band b
// has the code 12 - b), 12 to 22 the bands from 50 MHz up ("50", "144", "220", "432",
// "902", "1296", "2300", "3400", "5700", "10G", "SAT"); empty for any other code.
std::string BANDDISPLAY(int code);

// Frequency window in MHz of a display band ("160" ... "2", "6", the MHz names of the
// VHF bands, "ALL"). An unknown band or "ALL" gives 0 to 10000 and false.
bool CHECKFREQ(std::string_view bandText, double& lowMhz, double& highMhz);

// What the band check made of a frequency about to be stored.
enum class FrequencyCheck {
  Blank,    // no frequency at all
  Stored,   // the text (tidied, perhaps turned from kHz into MHz) may be stored
  Refused,  // not a number, or the operator would not store it: the QSO stays on the screen
};
// The value in MHz of a frequency text, read from its start: blanks skipped, a decimal
// comma read as a point, and the program's own form of MHz, kHz and tens of hertz
// ("14.025.30", as the rig poll and a picked spot write it) read whole, its second point
// only grouping the digits (14.0253). 0 when the text does not begin with a number.
double frequencyValue(std::string_view text);
// A frequency text: digits with at most one decimal point or comma, or the program's own
// form (three digits of kHz, a second point and digits); blanks around.
bool isFrequencyText(std::string_view text);
// Tidies a frequency text in place before a QSO is stored: blanks trimmed, a decimal
// comma becomes a point; the width of the text is kept when it was padded. A text that is
// not a number (nor the band word "SAT" of a satellite QSO) is refused with a message. With `askBand`, a value in no amateur band
// that would be in one when read as kHz is offered as that many MHz (Yes focused; No
// keeps the QSO on the screen), and any other value in no band is stored only when the
// operator says so.
FrequencyCheck CHECKBAND(std::string& frequency, bool askBand = true);
// Tidies a mode text in place: trimmed, upper case, left-aligned in its width.
// False when there is no mode: a QSO is never stored without one.
bool CHECKMODE(std::string& mode);
// A mode the program knows: its own modes and those of ADIF 3.1, modes and submodes; a
// five-character text also as the start of a longer ADIF name, as the logbook keeps five
// characters ("PSK12", "OLIVI").
bool isKnownMode(std::string_view fullMode);

// Contest band of a QSO: band letter "A" (160 m) to "R" (5700 MHz and up), empty in no
// contest band; band text the band's label; mode group "Phone", "CW" or "Digital".
void GETCONTESTBAND(std::string_view frequency, std::string& bandText, std::string& bandLetter,
                    std::string_view mode, std::string& modeGroup);

// Frequency column of a Cabrillo QSO line: kHz below 30 MHz, the band designator above
// ("50", "144", "1.2G", ...). Empty for an empty or zero frequency.
std::string CABRILLOFREQ(std::string_view frequency);
inline void CABRILLOFREQ(std::string_view frequency, std::string& result) { result = CABRILLOFREQ(frequency); }

// ADIF 2.2.7 band name ("20m", "70cm") of a frequency; empty in no band.
std::string ADIFBAND(std::string_view frequency);
inline void ADIFBAND(std::string_view frequency, std::string& band) { band = ADIFBAND(frequency); }
// The lower edge in MHz of an ADIF 2.2.7 band named in any case ("20m" gives "14", "70CM"
// "420"), as a number text; empty when ADIF has no such band.
std::string ADIFBANDFREQ(std::string_view adifBand);
// A logged mode as ADIF 3.1 writes it: MODE, and SUBMODE where ADIF names the mode as
// one of a family ("FT4" gives MFSK and FT4, "USB" SSB and USB, "C4FM" DIGITALVOICE and
// C4FM, "PSK63" PSK and PSK63, "FT8" FT8 alone). Both empty when ADIF has no name for it
// ("PHONE", "DATA", a blank mode).
struct AdifModeForm {
  std::string mode;
  std::string submode;
};
AdifModeForm adifModeForm(std::string_view loggedMode);
// The MODE of that form (the name the support library's ADIFMODE gives).
std::string ADIFMODE(std::string_view mode);
inline void ADIFMODE(std::string_view mode, std::string& adifMode) { adifMode = ADIFMODE(mode); }
// The mode the logbook keeps (up to five characters, upper case) for an ADIF MODE and
// SUBMODE: the submode where the logbook can keep it and write it back as that submode
// (FT4, C4FM, JS8, PSK31, USB), else the mode (its family: MFSK16 is kept as MFSK).
std::string loggedModeOf(std::string_view adifMode, std::string_view submode);

// DXCC entity numbers of ADIF. With number above 0: entityKey and entityName of that
// entity (empty when the number names none). Otherwise: number and entityName of the
// entity whose key is entityKey (number stays 0 when the key is unknown).
void ADIFCOUNTRY(std::int32_t& number, std::string& entityKey, std::string& entityName);
// The table behind ADIFCOUNTRY: one entity per line "number;key;name" (";" lines that
// start with ";" are comments; a key's leading "*" is dropped, and a line whose number or
// key an earlier line gave is passed over). Loaded on first use from the program folder's
// "DXCCNUM.LIB"; a test may load its own.
bool loadAdifEntities(const std::string& path);
void resetAdifEntities();

// Band plan of a region: the segment that holds the frequency gives its label and its
// mode ("" when the segment names no mode). A frequency in no segment of the plan gives
// "OUT OF BAND"; a region "NONE", an empty one or one without a plan file gives nothing.
// The plan is the file program folder + "Bandplans/" + region (".BPL" added when the
// region names no extension); "North America" falls back to "IARU Region 2.BPL".
void GETPLAN(std::string_view region, std::string_view frequency, std::string& text, std::string& mode);
// Forgets the plans read so far (they are kept after the first read).
void resetBandPlans();

// QSL status letter of a QSO from its QSL SENT and QSL RCVD letters:
//   "-" sent: "-" (the QSO does not count)         "A" received: "A" (confirmed for awards)
//   "C" / "M" received: that letter                 "Y" / "E" received: "X" when our card
//   went out, "p" when it is still to go ("P"), "R" otherwise
//   nothing received: "S" for sent "Y", the sent letter for "B", "D", "O", "E", "P", "I",
//   "S" for "M" (sent via the manager), "W" (worked) for "N", blank or any other letter.
std::string GETQSLSTATUS(std::string_view qslSent, std::string_view qslRcvd);
// The two letters a status letter stands for (the reverse of GETQSLSTATUS).
void PUTQSLSTATUS(std::string_view status, std::string& qslSent, std::string& qslRcvd);

// QSL letter groups, best first.
inline constexpr std::string_view QSL_GROUP_ARRL = "A";
inline constexpr std::string_view QSL_GROUP_X = "X";
inline constexpr std::string_view QSL_GROUP_RECEIVED = "RYCM";
inline constexpr std::string_view QSL_GROUP_SENT = "SDBMYOE";
// Rank of a QSL letter: 5 "A", "C", "M"; 4 "X"; 3 the rest of "RYCM"; 2 the rest of
// "SDBMYOE"; 1 any other letter; 0 blank. A lower-case letter ranks as its capital.
int QSLRANK(std::string_view letter);

}  // namespace zol

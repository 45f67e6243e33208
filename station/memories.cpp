// The rig's frequency memories: 22 memories of frequency, mode and comment in a small
// file of the program folder, saved from and recalled onto the logging screen.
#include <algorithm>
#include <cmath>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/fieldend.h"
#include "shell/listkey.h"
#include "shell/state.h"
#include "station/cat.h"
#include "station/memories.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::station {

namespace {

const char* const MEMORY_MODES[] = {"", "LSB", "USB", "CW", "FM", "AM", "FSK", "CWN"};

// Zero bytes (a fresh file) stand for blanks, and are written back as blanks.
std::string blanksForZeros(std::string text) {
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

}  // namespace

MemoryRecord MemoryRecord::read(std::string_view bytes) {
  std::string image(bytes.substr(0, SIZE));
  image.resize(SIZE, '\0');
  MemoryRecord m;
  m.frequencyDigits = blanksForZeros(image.substr(0, 11));
  m.modeCode = image[12] == '\0' ? ' ' : image[12];
  m.comment = blanksForZeros(image.substr(13, 25));
  m.image = image;
  return m;
}

std::string MemoryRecord::write() const {
  if (damaged() && image.size() == SIZE) return image;
  const std::string digits = PADRIGHT(frequencyDigits, 11);
  return digits + "0" + std::string(1, modeCode == '\0' ? ' ' : modeCode) + PADRIGHT(comment, 25) + "0" + digits;
}

namespace {

// The frequency field with its blanks (zero bytes of a fresh file) read as "0".
std::string zeroFilled(const std::string& digits) {
  std::string d = digits;
  for (char& c : d)
    if (c == ' ' || c == '\0') c = '0';
  return d;
}

}  // namespace

bool MemoryRecord::damaged() const {
  return zeroFilled(frequencyDigits).find_first_not_of("0123456789") != std::string::npos;
}

bool MemoryRecord::inUse() const { return !damaged() && VAL(zeroFilled(frequencyDigits)) > 0; }

std::string MEMFREQDIGITS(const std::string& frequency) {
  // Hertz as 11 digits: anything up to 99 999.999 999 MHz keeps every digit (the digits of
  // frequencies below 1000 MHz are the ones older files hold).
  const double mhz = frequencyValue(frequency);
  if (!(mhz > 0) || mhz >= 100000) return std::string(11, '0');
  std::string digits = std::to_string(static_cast<long long>(std::llround(mhz * 1e6)));
  return std::string(11 - digits.size(), '0') + digits;
}

std::string memoryFrequencyText(const std::string& digits) {
  std::string d = RIGHT(std::string(11, '0') + zeroFilled(digits), 11);
  std::string mhz = d.substr(0, 5);
  ZEROTRIM(mhz);
  return mhz + "." + d.substr(5, 3) + "." + d.substr(8, 2);
}

char memoryModeCode(const std::string& mode) {
  std::string m = UCASE(TRIM(mode));
  if (m == "RTTY") m = "FSK";  // the file has one code for both
  for (int code = 1; code <= 7; ++code)
    if (m == MEMORY_MODES[code]) return static_cast<char>('0' + code);
  return ' ';
}

std::string memoryModeText(char code) {
  return code >= '1' && code <= '7' ? MEMORY_MODES[code - '0'] : std::string(4, ' ');
}

bool readMemoryFile(const std::string& path, std::array<MemoryRecord, MEMORY_COUNT>& memories, std::string* error) {
  std::string content;
  if (!fs::readAll(path, content, error)) return false;
  for (std::size_t n = 0; n < MEMORY_COUNT; ++n) {
    const std::size_t offset = n * MemoryRecord::SIZE;
    if (offset < content.size()) memories[n] = MemoryRecord::read(std::string_view(content).substr(offset, MemoryRecord::SIZE));
  }
  return true;
}

bool writeMemoryFile(const std::string& path, const std::array<MemoryRecord, MEMORY_COUNT>& memories) {
  std::string content;
  for (const MemoryRecord& m : memories) content += m.write();
  return fs::writeAtomic(path, content);
}

namespace {

struct MemoryScreen {
  std::array<MemoryRecord, MEMORY_COUNT> memories{};
  std::string path;
  bool unreadable = false;  // the file is there but could not be read: it is not written
  int selected = 1;
  std::string frequency, mode;
};

std::string memoryPath() { return fs::resolve(programFolder() + memories.fileName); }

void saveMemories(const MemoryScreen& s) {
  if (s.unreadable) return;
  if (!writeMemoryFile(s.path, s.memories)) prompt::error("Could not write " + s.path);
}

// Opens the file in use: what it holds is read, and every record written back, so that a
// missing file (or missing records) takes the memories shown before. A file that is there
// but cannot be read is left as it is.
void openMemoryFile(MemoryScreen& s) {
  s.path = memoryPath();
  std::string error;
  s.unreadable = fs::exists(s.path) && !readMemoryFile(s.path, s.memories, &error);
  if (s.unreadable) {
    prompt::error("Could not read " + s.path + ": " + error);
    return;
  }
  // A record whose frequency is no number (a damaged file) shows as an empty memory; its
  // bytes are written back as they are until a memory is saved over it.
  std::string damaged;
  for (std::size_t n = 0; n < MEMORY_COUNT; ++n)
    if (s.memories[n].damaged()) damaged += (damaged.empty() ? "" : ", ") + std::to_string(n + 1);
  if (!damaged.empty())
    prompt::error("Memory " + damaged + " of " + s.path + " holds no frequency of 11 digits.\\n" +
                  "It is shown empty and kept in the file as it is.");
  saveMemories(s);
}

void drawRow(const MemoryScreen& s, int n) {
  const MemoryRecord& m = s.memories[static_cast<std::size_t>(n - 1)];
  const int colour = n == s.selected ? shell::colours.highlightColor : shell::colours.mainColor;
  const std::string frequency = m.inUse() ? memoryFrequencyText(m.frequencyDigits) : std::string();
  const bool damaged = m.damaged();  // shown empty
  MHPRNTNT(PADRIGHT(std::to_string(n), 2) + "    ", n + 2, 2, colour);
  MHPRNTNT(PADRIGHT(frequency, 15), n + 2, 8, colour);
  MHPRNTNT(PADRIGHT(damaged ? std::string() : memoryModeText(m.modeCode), 4) + std::string(6, ' '), n + 2, 22, colour);
  MHPRNTNT(PADRIGHT(damaged ? std::string() : m.comment, 25) + " ", n + 2, 32, colour);
}

void drawList(const MemoryScreen& s) {
  BOX("", 1, 58, 2, 25, shell::colours.mainColor, shell::colours.mainColor);
  MHPRNTNT(std::string(80, ' '), 1, 1, shell::colours.mainColor);
  MHPRNTNT("MEM\xC4\xC4" "FREQUENCY", 2, 3, shell::colours.mainColor);
  MHPRNTNT("MODE" + std::string(8, '\xC4'), 2, 22, shell::colours.mainColor);
  MHPRNTNT("COMMENT", 2, 32, shell::colours.mainColor);
  for (int n = 1; n <= static_cast<int>(MEMORY_COUNT); ++n) drawRow(s, n);
}

void drawNote(const MemoryScreen& s) {
  BOX("", 59, 80, 12, 20, shell::colours.boxColor, shell::colours.boxColor);
  MHPRNTNT("NOTE", 12, 61, shell::colours.boxColor);
  MHPRNTNT("Hit <F1> to save", 14, 61, shell::colours.boxColor);
  MHPRNTNT(s.frequency + " MHz " + s.mode + " ", 15, 61, shell::colours.boxColor);
  MHPRNTNT("as memory #" + std::to_string(s.selected) + ".  ", 16, 61, shell::colours.boxColor);
  MHPRNTNT("FILE: " + memories.fileName, 18, 61, shell::colours.boxColor);
}

// A field of a memory: what is typed replaces the whole text ("Enter new info"), Enter
// keeps it as it stands. False when the field was left with Esc: the text is as before.
bool editMemoryField(int row, int column, std::string& text) {
  const std::string before = text;
  shell::editor.ActionCode = 0;
  {
    const shell::FirstKeyReplaces replaces;
    shell::EDITFIELD(row, column, text);
  }
  if (shell::fieldEnd().key != shell::exitcode::ESC) return true;
  text = before;
  return false;
}

void editComment(MemoryScreen& s) {
  MemoryRecord& m = s.memories[static_cast<std::size_t>(s.selected - 1)];
  MHPRNTNT(">", s.selected + 2, 31, shell::colours.mainColor);
  std::string comment = PADRIGHT(m.comment, 25);
  if (editMemoryField(s.selected + 2, 32, comment)) m.comment = PADRIGHT(comment, 25);
  if (m.inUse()) saveMemories(s);
  MHPRNTNT(" ", s.selected + 2, 31, shell::colours.mainColor);
  drawRow(s, s.selected);
}

// F3: frequency, mode and comment of the selected memory; Esc in any of them leaves the
// memory as it was.
void editMemory(MemoryScreen& s) {
  MemoryRecord& m = s.memories[static_cast<std::size_t>(s.selected - 1)];
  const MemoryRecord before = m;
  const int row = s.selected + 2;
  MHPRNTNT("EDIT IN PROGRESS...", 14, 61, shell::colours.boxColor);
  MHPRNTNT("Enter new info or  ", 15, 61, shell::colours.boxColor);
  MHPRNTNT("select \x11\xC4\xD9 to keep ", 16, 61, shell::colours.boxColor);
  MHPRNTNT(">", row, 7, shell::colours.mainColor);
  std::string frequency = PADRIGHT(m.inUse() ? memoryFrequencyText(m.frequencyDigits) : std::string(), 13);
  bool kept = editMemoryField(row, 8, frequency);
  MHPRNTNT(" ", row, 7, shell::colours.mainColor);
  std::string mode = PADRIGHT(before.damaged() ? std::string() : memoryModeText(m.modeCode), 4);
  if (kept) {
    MHPRNTNT(">", row, 21, shell::colours.mainColor);
    kept = editMemoryField(row, 22, mode);
    MHPRNTNT(" ", row, 21, shell::colours.mainColor);
  }
  std::string comment = PADRIGHT(before.damaged() ? std::string() : m.comment, 25);
  if (kept) {
    MHPRNTNT(">", row, 31, shell::colours.mainColor);
    kept = editMemoryField(row, 32, comment);
    MHPRNTNT(" ", row, 31, shell::colours.mainColor);
  }
  if (kept) {
    m.frequencyDigits = frequencyValue(frequency) > 0 ? MEMFREQDIGITS(frequency) : std::string(11, '0');
    m.modeCode = memoryModeCode(mode);
    m.comment = PADRIGHT(comment, 25);
    if (m.inUse() || before.inUse()) saveMemories(s);
  } else {
    m = before;
  }
  drawRow(s, s.selected);
}

}  // namespace

void RIGMEMORIES(std::string& frequency, std::string& mode) {
  MemoryScreen s;
  s.frequency = TRIM(frequency);
  s.mode = TRIM(mode);
  const std::int16_t screenBefore = shell::loop.ScreenState;
  shell::loop.ScreenState = shell::SCREEN_RIG_MEMORIES;
  // The tick keeps off the screen (its clock would stand on the function-key box).
  shell::loop.tickBusy = -1;
  BOX("", 59, 80, 2, 11, shell::colours.boxColor, shell::colours.boxColor);
  MHPRNTNT("FUNCTION KEYS:", 2, 61, shell::colours.boxColor);
  const char* const keys[] = {"<F1>  = Save", "<F2>  = Recall", "<F3>  = Edit", "<F4>  = Mem Files",
                              "<F5>  = New File", "\x18\x19  = Memory No.", "<Esc> = Exit"};
  for (int i = 0; i < 7; ++i) MHPRNTNT(keys[i], 4 + i, 61, shell::colours.boxColor);
  BOX("", 59, 80, 21, 25, shell::colours.boxColor, shell::colours.boxColor);
  MHPRNTNT("   Win-ZOL*", 22, 63, shell::colours.boxColor);
  FILLIT(1, 80, 26, 36, shell::colours.mainColor);
  CursorOff();
  openMemoryFile(s);
  drawList(s);
  for (;;) {
    drawNote(s);
    std::int16_t row = static_cast<std::int16_t>(s.selected + 2), key = 0, overflow = 0;
    shell::LISTKEY(3, 1, 24, row, key, overflow);
    s.selected = std::clamp(row - 2, 1, static_cast<int>(MEMORY_COUNT));
    if (key == 27 || shell::loop.quitFlag) break;
    MemoryRecord& m = s.memories[static_cast<std::size_t>(s.selected - 1)];
    switch (key) {
      case 59:  // F1: save
        if (frequencyValue(s.frequency) > 0) {
          const std::string digits = MEMFREQDIGITS(s.frequency);
          if (VAL(digits) > 0) {
            m.frequencyDigits = digits;
            m.modeCode = memoryModeCode(s.mode);
            drawRow(s, s.selected);
            editComment(s);
            saveMemories(s);
          }
        }
        drawList(s);
        break;
      case 60:  // F2
      case 13:
        if (m.inUse()) {
          std::string f = memoryFrequencyText(m.frequencyDigits);
          std::string md = TRIM(memoryModeText(m.modeCode));
          QsoRecord& qso = logbook::screenQso();
          qso.set(qso::frequency, f);
          qso.set(qso::mode, logbookMode(md));
          frequency = PADRIGHT(f, 9);
          mode = PADRIGHT(logbookMode(md), 4);
          QSYRIG(f, md);
        }
        break;
      case 61:  // F3
        editMemory(s);
        drawList(s);
        break;
      case 62: {  // F4
        std::string name = memories.fileName;
        const std::string chosen = GETFILE(programFolder() + "*.MEM", name, "Rig Memory File");
        std::string file = chosen.empty() ? std::string("WIN-ZOL.MEM") : FILENAMEONLY(chosen);
        if (file.find('.') == std::string::npos) file += ".MEM";
        memories.fileName = file;
        openMemoryFile(s);
        drawList(s);
        break;
      }
      case 63: {  // F5
        const auto answer = prompt::input("Enter Win-ZOL* Rig Memory Name", "(Memory FOLDER is " + programFolder() + ")",
                                          memories.fileName);
        if (answer) {
          std::string file = FILENAMEONLY(fs::mapPath(TRIM(*answer)));
          if (const std::size_t point = file.rfind('.'); point != std::string::npos) file.erase(point);
          if (!file.empty()) {
            memories.fileName = file + ".MEM";
            openMemoryFile(s);
          }
        }
        drawList(s);
        break;
      }
      case 71:  // Home
        s.selected = 1;
        drawList(s);
        break;
      case 79:  // End
        s.selected = static_cast<int>(MEMORY_COUNT);
        drawList(s);
        break;
      default:
        drawList(s);
        break;
    }
  }
  shell::CLEARSCREEN();
  shell::loop.tickBusy = 0;
  shell::loop.ScreenState = screenBefore;
}

}  // namespace zol::station

/*
 * Builds KeyEvent values (character, scan code, virtual-key code, modifier bits) and decodes
 * terminal bytes into key, mouse and focus events. positionOf gives each printable ASCII character
 * its US-layout scan code and virtual-key code; charKey, ctrlLetter, altKey and ctrlDigit build on
 * it, while specialKey covers keys with no character position. Decoder appends bytes to buffer_
 * and repeatedly asks decodeOne how many leading bytes it used, where 0 means wait for more.
 * timeout() decodes with final set, which turns such waits into a lone Esc, an Alt key or a drop,
 * then empties the buffer. keyByName parses names such as "Ctrl+Alt+F" for tests.
 */
#include "platform/console/keys.h"

#include <algorithm>

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"

namespace zol::console {

namespace {

// A zero scan and vk mean the character has no entry; shifted says Shift is needed to type it.
struct KeyPosition {
  std::uint8_t scan = 0;
  std::uint16_t vk = 0;
  bool shifted = false;
};

// Where each printable ASCII character sits on a US keyboard.
KeyPosition positionOf(unsigned char c) {
  // Built once, on the first call; entries never set stay zero.
  static const std::array<KeyPosition, 128> table = [] {
    std::array<KeyPosition, 128> t{};
    auto set = [&t](char plain, char shifted, std::uint8_t scan, std::uint16_t vk) {
      t[static_cast<unsigned char>(plain)] = {scan, vk, false};
      // A zero shifted character means the key has no shifted form here, as for the space bar.
      if (shifted) t[static_cast<unsigned char>(shifted)] = {scan, vk, true};
    };
    const char* row1 = "1234567890";
    const char* row1s = "!@#$%^&*()";
    // The digit row takes scan codes 2 to 11 in order, so '1' gets 2 and '0' gets 11; the vk is
    // the digit's ASCII code.
    for (int i = 0; i < 10; ++i) set(row1[i], row1s[i], static_cast<std::uint8_t>(2 + i), static_cast<std::uint16_t>(row1[i]));
    const char* letters = "qwertyuiop";
    // The letter rows start at scans 16, 30 and 44. Both cases share one key, with the uppercase
    // ASCII code as vk, and the uppercase entry is marked shifted. Example: 'w' is at index 1, so
    // it gets scan 17 and vk 'W'.
    for (int i = 0; i < 10; ++i) set(letters[i], static_cast<char>(std::toupper(letters[i])), static_cast<std::uint8_t>(16 + i), static_cast<std::uint16_t>(std::toupper(letters[i])));
    letters = "asdfghjkl";
    for (int i = 0; i < 9; ++i) set(letters[i], static_cast<char>(std::toupper(letters[i])), static_cast<std::uint8_t>(30 + i), static_cast<std::uint16_t>(std::toupper(letters[i])));
    letters = "zxcvbnm";
    for (int i = 0; i < 7; ++i) set(letters[i], static_cast<char>(std::toupper(letters[i])), static_cast<std::uint8_t>(44 + i), static_cast<std::uint16_t>(std::toupper(letters[i])));
    set('-', '_', 12, 0xBD);
    set('=', '+', 13, 0xBB);
    set('[', '{', 26, 0xDB);
    set(']', '}', 27, 0xDD);
    set(';', ':', 39, 0xBA);
    set('\'', '"', 40, 0xDE);
    set('`', '~', 41, 0xC0);
    set('\\', '|', 43, 0xDC);
    set(',', '<', 51, 0xBC);
    set('.', '>', 52, 0xBE);
    set('/', '?', 53, 0xBF);
    set(' ', 0, SC_SPACE, VK_SPACE);
    return t;
  }();
  // Bytes from 128 up get an all-zero position.
  return c < 128 ? table[c] : KeyPosition{};
}

// Ctrl with a key of the digit row (or "-"), delivered as an extended key.
KeyEvent ctrlDigit(char digit, std::uint32_t moreMods = 0) {
  const KeyPosition p = positionOf(static_cast<unsigned char>(digit));
  // ch stays 0, so the event is an extended key with only scan, vk and Ctrl. For '2' that is scan
  // 3 and vk '2'.
  return KeyEvent{0, p.scan, p.vk, MOD_CTRL | moreMods};
}

}  // namespace

std::string KeyEvent::text() const {
  // A character key gives its one byte. A key with only a scan code gives the two bytes NUL and
  // scan. A key with neither gives an empty string.
  if (ch != 0) return std::string(1, static_cast<char>(ch));
  if (scan != 0) return std::string{'\0', static_cast<char>(scan)};
  return {};
}

KeyEvent charKey(unsigned char ch, std::uint32_t mods) {
  const KeyPosition p = positionOf(ch);
  // Shift is added when the table marks the character as shifted, so charKey('A') carries
  // MOD_SHIFT and charKey('a') does not. Bytes above 127 get no scan or vk.
  return KeyEvent{ch, p.scan, p.vk, mods | (p.shifted ? MOD_SHIFT : 0u)};
}

KeyEvent ctrlLetter(char letter, std::uint32_t moreMods) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const KeyPosition p = positionOf(static_cast<unsigned char>(upper));
  // ch is the uppercase letter minus '@': 'c' becomes 'C' and gives ch 3. Shift from the table is
  // not added, so Ctrl with 'a' and with 'A' give the same event.
  return KeyEvent{static_cast<unsigned char>(upper - '@'), p.scan, p.vk, MOD_CTRL | moreMods};
}

KeyEvent altKey(unsigned char ch, std::uint32_t moreMods) {
  const KeyPosition p = positionOf(ch);
  // ch is 0, so Alt keys are extended keys. Shift is still added for shifted characters, so
  // altKey('F') carries Alt and Shift.
  return KeyEvent{0, p.scan, p.vk, MOD_ALT | moreMods | (p.shifted ? MOD_SHIFT : 0u)};
}

KeyEvent specialKey(Special key, std::uint32_t mods) {
  KeyEvent k;
  // Each case sets the base event without the caller's mods, which are merged after the switch.
  switch (key) {
    case Special::Enter: k = {13, SC_ENTER, VK_RETURN, 0}; break;
    case Special::Tab: k = {9, SC_TAB, VK_TAB, 0}; break;
    case Special::BackTab: k = {0, SC_TAB, VK_TAB, MOD_SHIFT}; break;
    case Special::Backspace: k = {8, SC_BACKSPACE, VK_BACK, 0}; break;
    case Special::Escape: k = {27, SC_ESC, VK_ESCAPE, 0}; break;
    case Special::Space: k = {32, SC_SPACE, VK_SPACE, 0}; break;
    case Special::Up: k = {0, SC_UP, VK_UP, 0}; break;
    case Special::Down: k = {0, SC_DOWN, VK_DOWN, 0}; break;
    case Special::Left: k = {0, SC_LEFT, VK_LEFT, 0}; break;
    case Special::Right: k = {0, SC_RIGHT, VK_RIGHT, 0}; break;
    case Special::Home: k = {0, SC_HOME, VK_HOME, 0}; break;
    case Special::End: k = {0, SC_END, VK_END, 0}; break;
    case Special::PgUp: k = {0, SC_PGUP, VK_PRIOR, 0}; break;
    case Special::PgDn: k = {0, SC_PGDN, VK_NEXT, 0}; break;
    case Special::Insert: k = {0, SC_INSERT, VK_INSERT, 0}; break;
    case Special::Delete: k = {0, SC_DELETE, VK_DELETE, 0}; break;
    case Special::F1: case Special::F2: case Special::F3: case Special::F4: case Special::F5:
    case Special::F6: case Special::F7: case Special::F8: case Special::F9: case Special::F10: {
      // F1 to F10 are mapped by their offset from F1 in Special, added to SC_F1 and VK_F1; F5
      // gives n = 4.
      const int n = static_cast<int>(key) - static_cast<int>(Special::F1);
      k = {0, static_cast<std::uint8_t>(SC_F1 + n), static_cast<std::uint16_t>(VK_F1 + n), 0};
      break;
    }
    case Special::F11: k = {0, SC_F11, VK_F1 + 10, 0}; break;
    case Special::F12: k = {0, SC_F12, VK_F12, 0}; break;
    case Special::Kp0: case Special::Kp1: case Special::Kp2: case Special::Kp3: case Special::Kp4:
    case Special::Kp5: case Special::Kp6: case Special::Kp7: case Special::Kp8: case Special::Kp9: {
      static constexpr std::uint8_t scans[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
      const int n = static_cast<int>(key) - static_cast<int>(Special::Kp0);
      // The digit is the character, and MOD_KEYPAD marks the key as coming from the keypad.
      k = {static_cast<unsigned char>('0' + n), scans[n], static_cast<std::uint16_t>(VK_NUMPAD0 + n), MOD_KEYPAD};
      break;
    }
    case Special::KpMultiply: k = {'*', SC_KP_MULTIPLY, VK_MULTIPLY, MOD_KEYPAD}; break;
    case Special::KpAdd: k = {'+', SC_KP_PLUS, VK_ADD, MOD_KEYPAD}; break;
    case Special::KpSubtract: k = {'-', SC_KP_MINUS, VK_SUBTRACT, MOD_KEYPAD}; break;
    case Special::KpDecimal: k = {'.', SC_DELETE, VK_DECIMAL, MOD_KEYPAD}; break;
    // The scan code is 53, the same one positionOf gives '/' on the main keys.
    case Special::KpDivide: k = {'/', 53, VK_DIVIDE, MOD_KEYPAD}; break;
    case Special::KpEnter: k = {13, SC_ENTER, VK_RETURN, MOD_KEYPAD}; break;
    case Special::KpBegin: k = {0, SC_KP_5, 0x0C, MOD_KEYPAD}; break;
    case Special::ScrollLock: k = {0, SC_SCROLL_LOCK, VK_SCROLL, 0}; break;
  }
  k.mods |= mods;
  // Ctrl-Enter gives a line feed, as on a PC; Alt turns a character key into an extended one.
  if ((mods & MOD_CTRL) && (key == Special::Enter || key == Special::KpEnter)) k.ch = 10;
  if ((mods & MOD_ALT) && k.ch != 0) k.ch = 0;
  return k;
}

std::uint32_t xtermModifiers(int parameter) {
  // The parameter is 1 plus a bit mask, and values below 2 mean no modifiers. Example: 6 gives
  // bits 5, that is Shift and Ctrl; 3 gives bits 2, that is Alt.
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  std::uint32_t mods = 0;
  if (bits & 1) mods |= MOD_SHIFT;
  if (bits & 2) mods |= MOD_ALT;
  if (bits & 4) mods |= MOD_CTRL;
  if (bits & 8) mods |= MOD_ALT;  // Meta counts as Alt
  return mods;
}

namespace {

// The key of a character code with modifiers, as reported by the modified-key forms.
std::optional<KeyEvent> keyOfCode(long code, std::uint32_t mods) {
  // Enter, Tab, Esc, Backspace (codes 8 and 127) and Space become their special keys with the
  // modifiers applied.
  switch (code) {
    case 13: return specialKey(Special::Enter, mods);
    // Shift alone with Tab is BackTab with no other mods; Shift together with Ctrl or Alt stays
    // Tab carrying all of them.
    case 9: return (mods & MOD_SHIFT) && !(mods & (MOD_CTRL | MOD_ALT)) ? specialKey(Special::BackTab)
                                                                       : specialKey(Special::Tab, mods);
    case 27: return specialKey(Special::Escape, mods);
    case 8:
    case 127: return specialKey(Special::Backspace, mods);
    case 32: return specialKey(Special::Space, mods);
    default: break;
  }
  // Other control codes, and values past the Unicode range, give no key.
  if (code < 32 || code > 0x10FFFF) return std::nullopt;
  // A non-ASCII code point is mapped to a code-page byte; a result of 0 means it has no byte, and
  // no key is made.
  unsigned char ch = code < 128 ? static_cast<unsigned char>(code) : codepage::byteOf(static_cast<char32_t>(code));
  if (ch == 0) return std::nullopt;
  if (mods & MOD_CTRL) {
    // Ctrl with a letter drops Shift as well, so Ctrl+Shift+A yields the same event as Ctrl+A.
    if (std::isalpha(ch)) return ctrlLetter(static_cast<char>(ch), mods & ~MOD_CTRL & ~MOD_SHIFT);
    // Ctrl with a digit or '-' keeps only Alt from the other modifiers. Ctrl with any other
    // character falls through with Ctrl left in mods.
    if (std::isdigit(ch) || ch == '-') return ctrlDigit(static_cast<char>(ch), mods & MOD_ALT);
  }
  if (mods & MOD_ALT) return altKey(ch, mods & ~MOD_ALT);
  KeyEvent k = charKey(ch);
  k.mods |= mods;
  // A lowercase code reported with Shift gives the uppercase character; both cases share one scan
  // and vk.
  if ((mods & MOD_SHIFT) && std::islower(ch)) k.ch = static_cast<unsigned char>(std::toupper(ch));
  return k;
}

// Splits parameters on ';' or ':', gives -1 for an empty field and skips other characters. "1;5"
// gives {1, 5}, ";2" gives {-1, 2}, and an empty string gives {-1}.
std::vector<long> parameters(std::string_view text) {
  std::vector<long> out;
  long value = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      // Capping at 0x10FFFF, the largest code point, keeps a long run of digits from overflowing.
      if (value > 0x10FFFF) value = 0x10FFFF;
    } else if (c == ';' || c == ':') {
      out.push_back(value);
      value = -1;
    }
  }
  out.push_back(value);
  return out;
}

// Maps the number n of an Esc [ n ~ sequence to its key; any number not listed gives nullopt and
// no key.
std::optional<Special> tildeKey(long n) {
  switch (n) {
    case 1: case 7: return Special::Home;
    case 2: return Special::Insert;
    case 3: return Special::Delete;
    case 4: case 8: return Special::End;
    case 5: return Special::PgUp;
    case 6: return Special::PgDn;
    case 11: return Special::F1;
    case 12: return Special::F2;
    case 13: return Special::F3;
    case 14: return Special::F4;
    case 15: return Special::F5;
    case 17: return Special::F6;
    case 18: return Special::F7;
    case 19: return Special::F8;
    case 20: return Special::F9;
    case 21: return Special::F10;
    case 23: return Special::F11;
    case 24: return Special::F12;
    default: return std::nullopt;
  }
}

// Final letters shared by the CSI and SS3 forms: the arrows, Home, End, KpBegin and F1 to F4.
std::optional<Special> letterKey(char final) {
  switch (final) {
    case 'A': return Special::Up;
    case 'B': return Special::Down;
    case 'C': return Special::Right;
    case 'D': return Special::Left;
    case 'H': return Special::Home;
    case 'F': return Special::End;
    case 'E': return Special::KpBegin;
    case 'P': return Special::F1;
    case 'Q': return Special::F2;
    case 'R': return Special::F3;
    case 'S': return Special::F4;
    default: return std::nullopt;
  }
}

std::optional<Special> keypadKey(char final) {
  // 'p' to 'y' are the keypad digits by their offset from Kp0, so 's' gives Kp3.
  if (final >= 'p' && final <= 'y') return static_cast<Special>(static_cast<int>(Special::Kp0) + (final - 'p'));
  switch (final) {
    case 'j': return Special::KpMultiply;
    case 'k': return Special::KpAdd;
    case 'l': return Special::KpAdd;  // the separator key of some keypads
    case 'm': return Special::KpSubtract;
    case 'n': return Special::KpDecimal;
    case 'o': return Special::KpDivide;
    case 'M': return Special::KpEnter;
    default: return std::nullopt;
  }
}

// Builds a MouseEvent from an xterm button code and a 1-based position, clamping positions below 1
// to 1. Bits 4, 8 and 16 are Shift, Alt and Ctrl. Bit 64 marks the wheel (low bits 0 for up, else
// down), and bit 32 marks motion. Otherwise the low two bits pick the button and release decides
// between Press and Release. Example: code 35 is 32 plus 3, a move with BUTTON_NONE.
MouseEvent mouseOf(long code, long col, long row, bool release) {
  MouseEvent m;
  m.col = static_cast<int>(col < 1 ? 1 : col);
  m.row = static_cast<int>(row < 1 ? 1 : row);
  if (code & 4) m.mods |= MOD_SHIFT;
  if (code & 8) m.mods |= MOD_ALT;
  if (code & 16) m.mods |= MOD_CTRL;
  const int low = static_cast<int>(code & 3);
  static constexpr std::uint8_t buttons[4] = {BUTTON_LEFT, BUTTON_MIDDLE, BUTTON_RIGHT, BUTTON_NONE};
  if (code & 64) {
    m.action = low == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
    m.button = BUTTON_NONE;
  } else if (code & 32) {
    m.action = MouseAction::Move;
    m.button = buttons[low];
  } else {
    m.action = release ? MouseAction::Release : MouseAction::Press;
    m.button = buttons[low];
  }
  return m;
}

}  // namespace

void Decoder::feed(std::string_view bytes) {
  // Decoding runs at once with final false, so an incomplete tail stays in buffer_ until more
  // bytes come or timeout() is called.
  buffer_.append(bytes);
  decode(false);
}

std::optional<InputEvent> Decoder::next() {
  if (events_.empty()) return std::nullopt;
  InputEvent e = events_.front();
  events_.pop_front();
  return e;
}

// Called when no more bytes came in time: incomplete tails are resolved or dropped, and the buffer
// is emptied.
void Decoder::timeout() { decode(true); }

void Decoder::decode(bool final) {
  while (!buffer_.empty()) {
    // decodeOne returns how many bytes to remove from the front; 0 means it needs more, which
    // stops the loop until the next feed.
    const std::size_t used = decodeOne(final);
    if (used == 0) break;
    buffer_.erase(0, used);
  }
  // A final pass can still stop at 0, for example on a cut-off UTF-8 character; clearing drops
  // that tail so the next feed starts clean.
  if (final) buffer_.clear();
}

void Decoder::emitControl(unsigned char b, bool alt) {
  const std::uint32_t altMod = alt ? MOD_ALT : 0u;
  KeyEvent k;
  // NUL is Ctrl+2, 0x1C to 0x1F are Ctrl with 4, 5, 6 and '-', and Tab, Enter, Esc and DEL are
  // their own keys. Every other code is Ctrl with '@' plus the byte, so 0x08 gives Ctrl+H, not
  // Backspace.
  switch (b) {
    case 0x00: k = ctrlDigit('2', altMod); break;
    case 0x08: k = ctrlLetter('H', altMod); break;
    case 0x09: k = specialKey(Special::Tab, altMod); break;
    case 0x0A: k = ctrlLetter('J', altMod); break;
    case 0x0D: k = specialKey(Special::Enter, altMod); break;
    case 0x1B: k = specialKey(Special::Escape, altMod); break;
    case 0x1C: k = ctrlDigit('4', altMod); break;
    case 0x1D: k = ctrlDigit('5', altMod); break;
    case 0x1E: k = ctrlDigit('6', altMod); break;
    case 0x1F: k = ctrlDigit('-', altMod); break;
    case 0x7F: k = specialKey(Special::Backspace, altMod); break;
    default: k = ctrlLetter(static_cast<char>('@' + b), altMod); break;
  }
  // With Alt the character is cleared, making the key an extended one as altKey does.
  if (alt) k.ch = 0;
  emitKey(k);
}

std::size_t Decoder::decodeOne(bool final) {
  const unsigned char b = static_cast<unsigned char>(buffer_[0]);
  // Esc starts a sequence. Other control bytes and DEL are one-byte keys, printable ASCII is a
  // character key, and bytes from 0x80 up are read as UTF-8.
  if (b == 0x1B) return decodeEscape(final);
  if (b < 0x20 || b == 0x7F) {
    emitControl(b, false);
    return 1;
  }
  if (b < 0x80) {
    emitKey(charKey(b));
    return 1;
  }
  return decodeUtf8(0, false);
}

std::size_t Decoder::decodeEscape(bool final) {
  if (buffer_.size() == 1) {
    // A lone Esc may be the start of a sequence, so it waits for more bytes; only a timeout turns
    // it into the Esc key.
    if (!final) return 0;
    emitKey(specialKey(Special::Escape));
    return 1;
  }
  const unsigned char b = static_cast<unsigned char>(buffer_[1]);
  if (b == '[') {
    if (buffer_.size() == 2) {
      if (!final) return 0;
      // Esc [ with nothing after it becomes Alt+[ on a timeout.
      emitKey(altKey('['));
      return 2;
    }
    // Offset 2 skips Esc and '['. decodeCsi returns the end offset counted from the buffer start,
    // which is also the number of bytes to remove.
    const std::size_t used = decodeCsi(2, false);
    if (used == 0 && final) {  // an unfinished sequence: dropped
      return buffer_.size();
    }
    return used;
  }
  if (b == 'O') {
    if (buffer_.size() == 2) {
      if (!final) return 0;
      emitKey(altKey('O'));
      return 2;
    }
    const std::size_t used = decodeSs3(2, false, final);
    if (used == 0 && final) return buffer_.size();
    return used;
  }
  if (b == 0x1B) {
    // Esc Esc: Alt with a sequence (Esc Esc [ A is Alt-Up), else the Esc key on its own.
    if (buffer_.size() == 2) {
      if (!final) return 0;
      emitKey(specialKey(Special::Escape));
      // Only the first Esc is used; the second is decoded again as the start of a new sequence.
      return 1;
    }
    const unsigned char c = static_cast<unsigned char>(buffer_[2]);
    if (c == '[' || c == 'O') {
      if (buffer_.size() == 3) {
        if (!final) return 0;
        emitKey(specialKey(Special::Escape));
        return 1;
      }
      // Esc Esc [ or Esc Esc O is decoded from offset 3 with Alt added.
      const std::size_t used = c == '[' ? decodeCsi(3, true) : decodeSs3(3, true, final);
      if (used == 0 && final) return buffer_.size();
      return used;
    }
    emitKey(specialKey(Special::Escape));
    return 1;
  }
  // Alt with a character.
  if (b < 0x20 || b == 0x7F) {
    // Esc followed by a control byte is that control key with Alt: Esc 0x01 gives Ctrl+Alt+A with
    // ch cleared.
    emitControl(b, true);
    return 2;
  }
  if (b < 0x80) {
    emitKey(altKey(b));
    return 2;
  }
  // Esc followed by a UTF-8 character gives that character with Alt. The returned end offset
  // counts from the buffer start, so it covers the Esc too.
  const std::size_t used = decodeUtf8(1, true);
  return used == 0 ? 0 : used;
}

std::size_t Decoder::decodeUtf8(std::size_t start, bool alt) {
  const unsigned char lead = static_cast<unsigned char>(buffer_[start]);
  std::size_t length = 0;
  char32_t cp = 0;
  // Lead bytes 0xC2 to 0xF4 set the length, and their low bits start the code point; 0xC3 starts a
  // two-byte character.
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; cp = lead & 0x1F; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; cp = lead & 0x0F; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; cp = lead & 0x07; }
  else return start + 1;  // not a lead byte: dropped
  if (buffer_.size() < start + length) {
    // More bytes may complete the character; a timeout drops it.
    for (std::size_t i = start + 1; i < buffer_.size(); ++i) {
      if ((static_cast<unsigned char>(buffer_[i]) & 0xC0) != 0x80) return i;  // broken: dropped
    }
    // Otherwise 0 asks for more bytes; a final pass keeps this 0, and decode then clears the tail.
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(buffer_[start + i]);
    if ((c & 0xC0) != 0x80) return start + i;  // broken: dropped
    // Each continuation byte adds six bits. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  const unsigned char ch = codepage::byteOf(cp);
  // Only bytes from 0x80 up are emitted. A code point with no byte, or one mapping into ASCII, is
  // consumed without a key.
  if (ch >= 0x80) emitKey(charKey(ch, alt ? MOD_ALT : 0u));
  return start + length;
}

std::size_t Decoder::decodeSs3(std::size_t start, bool alt, bool final) {
  // Esc O [modifier digits] final
  std::size_t i = start;
  int modParam = 0;
  while (i < buffer_.size() && buffer_[i] >= '0' && buffer_[i] <= '9') {
    // A parameter of more digits than any modifier has stays at its largest value.
    modParam = std::min(modParam * 10 + (buffer_[i] - '0'), 0xFFFF);
    ++i;
  }
  // The digits run to the end of the buffer: wait for more, or drop everything on a timeout.
  if (i >= buffer_.size()) {
    if (!final) return 0;
    return buffer_.size();
  }
  const char f = buffer_[i];
  // For example, Esc O 5 P gives Ctrl+F1.
  std::uint32_t mods = xtermModifiers(modParam) | (alt ? MOD_ALT : 0u);
  if (auto key = letterKey(f)) {
    emitKey(specialKey(*key, mods));
  } else if (auto kp = keypadKey(f)) {
    emitKey(specialKey(*kp, mods));
  } else if (i == start && !alt) {
    // Not a known SS3 key: Alt-O followed by the character.
    emitKey(altKey('O'));
    // Returning start consumes only Esc O, so the byte after it is decoded again on its own.
    return start;
  }
  // Any other final byte after digits, or with Alt, is dropped together with the sequence.
  return i + 1;
}

std::size_t Decoder::decodeCsi(std::size_t start, bool alt) {
  // start is the offset just past '['. The function emits at most one event and returns the offset
  // past the sequence, or 0 when more bytes are needed.
  const std::uint32_t altMod = alt ? MOD_ALT : 0u;
  // Linux console function keys: Esc [ [ A ... Esc [ [ E.
  if (buffer_[start] == '[') {
    if (buffer_.size() < start + 2) return 0;
    const char f = buffer_[start + 1];
    // Only A to E are function keys; any other final byte is still consumed.
    if (f >= 'A' && f <= 'E') emitKey(specialKey(static_cast<Special>(static_cast<int>(Special::F1) + (f - 'A')), altMod));
    return start + 2;
  }
  // X10 mouse report: Esc [ M b x y.
  if (buffer_[start] == 'M') {
    // X10 reports have a fixed length, and each value is offset by 32.
    if (buffer_.size() < start + 4) return 0;
    const long b = static_cast<unsigned char>(buffer_[start + 1]) - 32;
    const long x = static_cast<unsigned char>(buffer_[start + 2]) - 32;
    const long y = static_cast<unsigned char>(buffer_[start + 3]) - 32;
    // Button code 3 with neither the motion bit nor the wheel bit is a release.
    const bool release = (b & 3) == 3 && !(b & 32) && !(b & 64);
    MouseEvent m = mouseOf(b, x, y, release);
    if (release) m.button = x10Button_;  // the report does not say which button came up
    else if (m.action == MouseAction::Press) x10Button_ = m.button;
    events_.push_back(InputEvent::ofMouse(m));
    return start + 4;
  }
  // Parameter bytes, intermediate bytes, final byte.
  std::size_t i = start;
  while (i < buffer_.size() && static_cast<unsigned char>(buffer_[i]) >= 0x30 && static_cast<unsigned char>(buffer_[i]) <= 0x3F) ++i;
  while (i < buffer_.size() && static_cast<unsigned char>(buffer_[i]) >= 0x20 && static_cast<unsigned char>(buffer_[i]) <= 0x2F) ++i;
  // There is no final byte yet, so wait. On a timeout the caller drops the whole buffer.
  if (i >= buffer_.size()) return 0;
  const unsigned char f = static_cast<unsigned char>(buffer_[i]);
  // A byte outside the final range ends the scan. The bytes before it are dropped and decoding
  // resumes at that byte.
  if (f < 0x40 || f > 0x7E) return i;  // not a sequence: dropped up to here
  const std::string_view params(buffer_.data() + start, i - start);
  const std::size_t end = i + 1;

  if (!params.empty() && params[0] == '<') {  // SGR mouse
    if (f == 'M' || f == 'm') {
      const auto p = parameters(params.substr(1));
      // SGR reports give button;col;row, with 'm' for a release. Fewer than three fields, or an
      // empty button field, yields nothing.
      if (p.size() >= 3 && p[0] >= 0) events_.push_back(InputEvent::ofMouse(mouseOf(p[0], p[1], p[2], f == 'm')));
    }
    return end;
  }
  if (!params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '=')) return end;  // replies: ignored

  const auto p = parameters(params);
  const long first = p.empty() ? -1 : p[0];
  // The second parameter, when present, is the xterm modifier; Alt from Esc Esc is added to it.
  const std::uint32_t mods = (p.size() >= 2 ? xtermModifiers(static_cast<int>(p[1])) : 0) | altMod;
  if (params.empty() && f == 'I') {
    events_.push_back(InputEvent{InputEvent::Type::FocusIn, {}, {}});
    return end;
  }
  if (params.empty() && f == 'O') {
    events_.push_back(InputEvent{InputEvent::Type::FocusOut, {}, {}});
    return end;
  }
  if (f == 'Z') {
    // BackTab already carries Shift; other reported modifiers are kept.
    emitKey(specialKey(Special::BackTab, mods & ~MOD_SHIFT));
    return end;
  }
  if (f == '~') {
    if (first == 27 && p.size() >= 3) {  // modified key: 27;modifiers;code
      if (auto k = keyOfCode(p[2], xtermModifiers(static_cast<int>(p[1])) | altMod)) emitKey(*k);
      return end;
    }
    // Esc [ 5 ; 5 ~ gives Ctrl+PgUp: 5 picks PgUp, and modifier 5 is bits 4, Ctrl.
    if (auto key = tildeKey(first)) emitKey(specialKey(*key, mods));
    return end;
  }
  if (f == 'u') {  // modified key: code;modifiers u
    if (first >= 0) {
      // Without a second field the key gets no xterm modifiers.
      const std::uint32_t m = (p.size() >= 2 ? xtermModifiers(static_cast<int>(p[1])) : 0) | altMod;
      if (auto k = keyOfCode(first, m)) emitKey(*k);
    }
    return end;
  }
  // For letter finals the first parameter is not used: Esc [ 1 ; 2 A gives Shift+Up.
  if (auto key = letterKey(static_cast<char>(f))) {
    emitKey(specialKey(*key, mods));
    return end;
  }
  return end;  // unknown sequence: dropped whole
}

std::optional<KeyEvent> keyByName(std::string_view name) {
  // Strips Shift+, Ctrl+ and Alt+ prefixes in any order and number, then looks the rest up among
  // the special-key names. Failing that, a single character is taken as that key.
  std::uint32_t mods = 0;
  for (;;) {
    auto strip = [&name](std::string_view prefix) {
      // A prefix is stripped only when something follows it, so "Ctrl+" alone stays whole and the
      // lookup fails.
      if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
        name.remove_prefix(prefix.size());
        return true;
      }
      return false;
    };
    if (strip("Shift+")) mods |= MOD_SHIFT;
    else if (strip("Ctrl+")) mods |= MOD_CTRL;
    else if (strip("Alt+")) mods |= MOD_ALT;
    else break;
  }
  static const std::pair<std::string_view, Special> names[] = {
      {"Enter", Special::Enter}, {"Tab", Special::Tab}, {"BackTab", Special::BackTab},
      {"Backspace", Special::Backspace}, {"Esc", Special::Escape}, {"Space", Special::Space},
      {"Up", Special::Up}, {"Down", Special::Down}, {"Left", Special::Left}, {"Right", Special::Right},
      {"Home", Special::Home}, {"End", Special::End}, {"PgUp", Special::PgUp}, {"PgDn", Special::PgDn},
      {"Ins", Special::Insert}, {"Del", Special::Delete}, {"F1", Special::F1}, {"F2", Special::F2},
      {"F3", Special::F3}, {"F4", Special::F4}, {"F5", Special::F5}, {"F6", Special::F6},
      {"F7", Special::F7}, {"F8", Special::F8}, {"F9", Special::F9}, {"F10", Special::F10},
      {"F11", Special::F11}, {"F12", Special::F12}, {"KP0", Special::Kp0}, {"KP1", Special::Kp1},
      {"KP2", Special::Kp2}, {"KP3", Special::Kp3}, {"KP4", Special::Kp4}, {"KP5", Special::Kp5},
      {"KP6", Special::Kp6}, {"KP7", Special::Kp7}, {"KP8", Special::Kp8}, {"KP9", Special::Kp9},
      {"KP*", Special::KpMultiply}, {"KP+", Special::KpAdd}, {"KP-", Special::KpSubtract},
      {"KP.", Special::KpDecimal}, {"KP/", Special::KpDivide}, {"KPEnter", Special::KpEnter},
      {"ScrollLock", Special::ScrollLock},
  };
  for (const auto& [text, key] : names) {
    if (name == text) {
      // Shift+Tab alone becomes BackTab without extra mods, which is also what the decoder gives
      // for Esc [ Z.
      if (key == Special::Tab && mods == MOD_SHIFT) return specialKey(Special::BackTab);
      return specialKey(key, mods);
    }
  }
  if (name.size() != 1) return std::nullopt;
  const unsigned char c = static_cast<unsigned char>(name[0]);
  if (mods & MOD_CTRL) {
    // Ctrl with a letter keeps any Shift and Alt that were named with it.
    if (std::isalpha(c)) return ctrlLetter(static_cast<char>(c), mods & ~MOD_CTRL);
    // Ctrl with a digit or '-' keeps only Alt; Ctrl with any other character is not a valid name.
    if (std::isdigit(c) || c == '-') return ctrlDigit(static_cast<char>(c), mods & MOD_ALT);
    return std::nullopt;
  }
  if (mods & MOD_ALT) return altKey(c, mods & ~MOD_ALT);
  // charKey adds Shift for shifted characters, so "A" and "Shift+A" give the same event.
  return charKey(c, mods);
}

}  // namespace zol::console

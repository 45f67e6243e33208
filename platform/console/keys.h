// Keys and mouse events as the program sees them, and the decoder that turns the byte
// sequences of a terminal into them.
//
// A key carries what a PC keyboard reports: the character (CP850, 0 for an extended key),
// the PC scan code (set 1: F1 = 59 ... F10 = 68, F11 = 87, F12 = 88, Home 71, Up 72,
// PgUp 73, Left 75, Right 77, End 79, Down 80, PgDn 81, Ins 82, Del 83, the letters by
// their key position, the digit row 2 to 11, "-" 12, "=" 13), the virtual-key code
// (VK_... values: letters and digits as their upper-case ASCII code, keypad 0-9 = 96-105,
// keypad * + - . / = 106, 107, 109, 110, 111, F1 = 112 ... F12 = 123) and the state of
// Alt, Ctrl, Shift and Scroll Lock. Modified F-keys keep the scan code of the plain key;
// the modifier state tells them apart.
//
// Alt with a character key arrives as an extended key (character 0) with that key's scan
// code, as the programs expect "Alt-F" to be scan code 33. Keypad keys carry the KEYPAD
// flag and their own virtual-key codes, so that keypad "*" and the "*" of the main keys
// can be told apart where the terminal sends different codes for them.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace zol::console {

// Modifier and lock state of a key or mouse event.
enum Modifier : std::uint32_t {
  MOD_ALT = 1,
  MOD_CTRL = 2,
  MOD_SHIFT = 4,
  MOD_SCROLL_LOCK = 8,  // the program's own Scroll Lock toggle (see Console::setScrollLock)
  MOD_KEYPAD = 16,      // a key of the numeric keypad
};

// Scan codes used by name.
enum Scan : std::uint8_t {
  SC_ESC = 1,
  SC_BACKSPACE = 14,
  SC_TAB = 15,
  SC_ENTER = 28,
  SC_KP_MULTIPLY = 55,
  SC_SPACE = 57,
  SC_F1 = 59,
  SC_F10 = 68,
  SC_SCROLL_LOCK = 70,
  SC_HOME = 71,
  SC_UP = 72,
  SC_PGUP = 73,
  SC_KP_MINUS = 74,
  SC_LEFT = 75,
  SC_KP_5 = 76,
  SC_RIGHT = 77,
  SC_KP_PLUS = 78,
  SC_END = 79,
  SC_DOWN = 80,
  SC_PGDN = 81,
  SC_INSERT = 82,
  SC_DELETE = 83,
  SC_F11 = 87,
  SC_F12 = 88,
};

// Virtual-key codes used by name.
enum VirtualKeyCode : std::uint16_t {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SEPARATOR = 0x6C,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F12 = 0x7B,
  VK_SCROLL = 0x91,
};

struct KeyEvent {
  unsigned char ch = 0;      // CP850 character; 0 for an extended key
  std::uint8_t scan = 0;     // PC scan code
  std::uint16_t vk = 0;      // virtual-key code
  std::uint32_t mods = 0;    // Modifier flags

  bool extended() const { return ch == 0; }
  bool alt() const { return (mods & MOD_ALT) != 0; }
  bool ctrl() const { return (mods & MOD_CTRL) != 0; }
  bool shift() const { return (mods & MOD_SHIFT) != 0; }
  bool keypad() const { return (mods & MOD_KEYPAD) != 0; }
  // The key as the programs read it: one character, or a zero character followed by the
  // scan code for an extended key.
  std::string text() const;
  bool operator==(const KeyEvent&) const = default;
};

enum class MouseAction : std::uint8_t { Press, Release, Move, WheelUp, WheelDown };
enum MouseButton : std::uint8_t { BUTTON_NONE = 0, BUTTON_LEFT = 1, BUTTON_RIGHT = 2, BUTTON_MIDDLE = 3 };

struct MouseEvent {
  int row = 1;  // 1-based screen position
  int col = 1;
  MouseAction action = MouseAction::Move;
  std::uint8_t button = BUTTON_NONE;  // the button pressed or released; for a move the one held
  std::uint32_t mods = 0;
  bool operator==(const MouseEvent&) const = default;
};

struct InputEvent {
  enum class Type : std::uint8_t { Key, Mouse, FocusIn, FocusOut };
  Type type = Type::Key;
  KeyEvent key;
  MouseEvent mouse;

  static InputEvent ofKey(const KeyEvent& k) { return InputEvent{Type::Key, k, {}}; }
  static InputEvent ofMouse(const MouseEvent& m) { return InputEvent{Type::Mouse, {}, m}; }
  bool isKey() const { return type == Type::Key; }
  bool isMouse() const { return type == Type::Mouse; }
  bool operator==(const InputEvent&) const = default;
};

// Keys built by kind, as a PC keyboard with the US layout reports them.
// A CP850 character typed on the main keys (Shift set for upper-case letters and the
// shifted symbols; other characters carry no scan code).
KeyEvent charKey(unsigned char ch, std::uint32_t mods = 0);
// Ctrl with a letter A-Z (character 1-26; Ctrl-M and Ctrl-I keep the letters' scan codes).
KeyEvent ctrlLetter(char letter, std::uint32_t moreMods = 0);
// Alt with a character key: an extended key with that key's scan code.
KeyEvent altKey(unsigned char ch, std::uint32_t moreMods = 0);

enum class Special : std::uint8_t {
  Enter, Tab, BackTab, Backspace, Escape, Space,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Kp0, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9,
  KpMultiply, KpAdd, KpSubtract, KpDecimal, KpDivide, KpEnter, KpBegin,
  ScrollLock,
};
KeyEvent specialKey(Special key, std::uint32_t mods = 0);

// A key by name, for scripts and tests: "a", "Enter", "Esc", "Tab", "Backspace", "Space",
// "Up" ... "PgDn", "Ins", "Del", "F1" ... "F12", "KP0" ... "KP9", "KP*", "KP+", "KP-",
// "KP.", "KP/", "KPEnter", with any of the prefixes "Shift+", "Ctrl+", "Alt+"
// ("Alt+F", "Ctrl+A", "Shift+F3", "Ctrl+2"). Nothing for an unknown name.
std::optional<KeyEvent> keyByName(std::string_view name);

// Turns terminal input bytes into events. Understands the xterm family: the cursor and
// editing keys in normal and application mode (CSI and SS3 forms, with modifier
// parameters), the function keys, the application keypad, Alt as an Esc prefix, the
// modified-key reports (CSI 27;m;c~ and CSI c;m u), SGR and X10 mouse reports, focus
// reports and UTF-8 characters (taken into CP850; characters CP850 lacks are dropped).
class Decoder {
 public:
  void feed(std::string_view bytes);
  // Decoded events, oldest first.
  std::optional<InputEvent> next();
  bool hasEvents() const { return !events_.empty(); }
  // True while the bytes fed so far end in the beginning of a sequence (a lone Esc, or
  // part of a longer sequence) that more bytes may complete.
  bool incomplete() const { return !buffer_.empty(); }
  // No more bytes came in time: a lone Esc is the Esc key, Esc with "[" or "O" is Alt
  // with that key, and any other unfinished sequence is dropped.
  void timeout();

 private:
  void decode(bool final);
  // Decodes one item at the start of buffer_; returns the bytes used, 0 when incomplete.
  std::size_t decodeOne(bool final);
  std::size_t decodeEscape(bool final);
  std::size_t decodeCsi(std::size_t start, bool alt);
  std::size_t decodeSs3(std::size_t start, bool alt, bool final);
  std::size_t decodeUtf8(std::size_t start, bool alt);
  void emitKey(KeyEvent key) { events_.push_back(InputEvent::ofKey(key)); }
  void emitControl(unsigned char byte, bool alt);

  std::string buffer_;
  std::deque<InputEvent> events_;
  std::uint8_t x10Button_ = BUTTON_LEFT;
};

// Modifier flags of an xterm modifier parameter (2 = Shift, 3 = Alt, 5 = Ctrl, ...).
std::uint32_t xtermModifiers(int parameter);

}  // namespace zol::console

// The keys of WIN-ZOL.INI as one table: the section and key, how the text is read, what
// the loader writes back, and the member of a state struct that takes the value. A key's
// default is the value of that member in a reset state: it stands in the struct, once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zol::program {

// How the text of a key becomes its value.
enum class ReadAs : std::uint8_t {
  Exact,        // flag: true when the text is the true word
  NotWord,      // flag: true unless the text is the false word
  Trimmed,      // flag: true when the trimmed text is the true word
  TrimmedNot,   // flag: true unless the trimmed text is the false word
  TrimUpper,    // flag: true when the trimmed, upper-cased text is the true word
  NonZero,      // flag: true when the number is not 0
  Number,       // the number, kept within the member's width
  Text,         // the text as read
  TrimmedText,
  UpperText,
};

// What the loader writes back.
enum class WriteBack : std::uint8_t {
  None,
  // A blank key (see SettingKey::emptyOnly; a number is blank when it is 0) gets
  // `blankText`, or else the default, written, and the member takes its reset value.
  Blank,
  // The text read is written back at every load.
  Always,
};

// A member of a state struct and the same member of a reset struct.
template <class T>
struct Member {
  T* live = nullptr;
  const T* reset = nullptr;
};
using SettingTarget = std::variant<std::monostate, Member<std::int16_t>, Member<std::int32_t>, Member<std::string>>;

template <class S>
const S& resetOf() {
  static const S reset{};
  return reset;
}

// The member `field` of the state `live`.
template <class S, class T>
SettingTarget member(S& live, T S::*field) {
  return Member<T>{&(live.*field), &(resetOf<S>().*field)};
}

class SettingsReader;
using SettingsStep = void (*)(const SettingsReader&);

struct SettingKey {
  const char* section = nullptr;  // none: `then` is a step of the loader of its own
  const char* key = nullptr;
  SettingTarget target;
  ReadAs readAs = ReadAs::Text;
  const char* trueWord = "ON";
  const char* falseWord = "OFF";
  WriteBack writeBack = WriteBack::None;
  const char* blankText = nullptr;  // written for a blank key instead of the default
  bool emptyOnly = false;           // only an empty text is blank (a quoted blank is a value)
  std::size_t width = 0;            // texts: cut to this width (0: as they are)
  bool pad = false;                 // and padded with blanks to it
  // Numbers below `lowest` take `belowLowest`, or the default when there is none.
  std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  std::optional<std::int64_t> belowLowest;
  SettingsStep then = nullptr;      // runs after the key is read
};

// Every key the loader reads, in the order it reads them, with its steps between them.
const std::vector<SettingKey>& settingKeys();

// The text that reads as the member's reset value (the default of the key).
std::string defaultText(const SettingKey& key);

}  // namespace zol::program

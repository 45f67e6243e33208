// Text of any content pasted into a field (Ctrl-V): one line into a field of any length,
// in insert and overwrite mode, upper-case only and with the date mask, and several lines
// into a block of fields, one line after another. No fault; a field never holds more than
// it can show, nor a control character; an upper-case field holds no small letter; a
// block's paste ends within its lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/clipboard/clipboard.h"
#include "platform/console/headless.h"
#include "platform/console/keys.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace {

using namespace zol;

// One field edited with the paste and Enter; the text it keeps.
std::string pasteInto(std::string text) {
  fuzzing::headless().key(console::ctrlLetter('V')).key("Enter");
  shell::EDITFIELD(5, 10, text);
  return text;
}

void check(const std::string& text, std::size_t room, bool upper) {
  if (text.size() > room) fuzzing::fail("a paste overfilled its field");
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) fuzzing::fail("a control character was pasted into a field");
    if (upper && c >= 'a' && c <= 'z') fuzzing::fail("a small letter in an upper-case field");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool noDesktop = [] {
    ::unsetenv("DISPLAY");  // only the program's own clipboard
    ::unsetenv("WAYLAND_DISPLAY");
    return true;
  }();
  (void)noDesktop;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first byte shapes the field: its length and whether the pasted text is inserted.
  const unsigned char shape = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
  if (!input.empty()) input.remove_prefix(1);
  const std::size_t length = 1 + shape % 90;  // beyond the 79 a field can show, too

  for (int variant = 0; variant < 3; ++variant) {
    fuzzing::freshProgram();
    clipboard::reset();
    (void)clipboard::copy(input);
    shell::settings.DateFormatName = "dd-mm-yyyy";
    shell::editor.insertMode = (shape & 0x80) != 0;
    shell::editor.editWholeLine = false;
    shell::editor.editUpperCase = variant == 1;
    shell::editor.editDateMask = variant == 2;
    const std::string text = pasteInto(std::string(length, 'x'));
    check(text, length >= 79 ? 79 : length, variant == 1);
  }

  // A block of six lines: each field takes the next line while more is left.
  fuzzing::freshProgram();
  clipboard::reset();
  (void)clipboard::copy(input);
  shell::editor.editWholeLine = true;
  shell::editor.lineBlock = shell::LineBlock{};
  for (int line = 0; line < 6; ++line) {
    const std::string text = line == 0 ? pasteInto("") : [] {
      std::string next;
      fuzzing::headless().key("Enter");
      shell::EDITFIELD(5 + 1, 1, next);
      return next;
    }();
    check(text, 79, false);
    if (!shell::editor.pendingPaste) break;
  }
  shell::editor.lineBlock.reset();
  return 0;
}

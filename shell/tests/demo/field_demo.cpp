// One field of the logging screen on the terminal, for the end-to-end test of the field
// editor: shows "CALLSIGN" with DL1ABC in it, edits it until a key ends the field, then
// shows the result and waits for one more key.
//
//   shell_field_demo [--clipboard TEXT]    ("\n" in TEXT stands for a line break)
#include <cstdio>
#include <string>

#include "common/clipboard.h"
#include "platform/console/console.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

int main(int argc, char** argv) {
  using namespace zol;
  std::string clip;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--clipboard") clip = argv[i + 1];
  for (std::size_t at; (at = clip.find("\\n")) != std::string::npos;) clip.replace(at, 2, "\n");

  auto backend = console::makeTerminalBackend();
  if (!backend) {
    std::fprintf(stderr, "shell_field_demo: needs a terminal\n");
    return 2;
  }
  console::Console& con = console::install(std::move(backend));
  console::installSignalHandlers();
  if (!clip.empty()) TEXTTOCLIPBOARD(clip);

  con.clear(7);
  con.write(2, 2, "CALLSIGN \x10", 31);
  std::string text = "DL1ABC      ";
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::editor.editHighlight = true;
  shell::editor.ActionCode = 1;
  shell::EDITFIELD(2, 12, text);
  con.write(4, 2, "RESULT=[" + text + "] ACTION=" + std::to_string(shell::editor.ActionCode) + " REST=[" +
                      shell::editor.pasteRemainder + "]");
  con.write(6, 2, "Press a key to end.");
  con.flush();
  con.wait();
  console::uninstall();
  return 0;
}

/*
 * Puts each shared state group back to its struct defaults by assigning a freshly built value.
 */
#include "shell/state.h"

namespace zol::shell {

void resetState() {
  settings = Settings{};
  loop = MainLoop{};
  editor = EditorState{};
  colours = Colours{};
  answers = Answers{};
  qsoEdit = QsoEditMode{};
}

}  // namespace zol::shell

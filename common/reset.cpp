#include "common/reset.h"

#include "common/console_kit.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/shellsound.h"
#include "common/textcodepage.h"
#include "common/timing.h"
#include "platform/codepage/codepage.h"
#include "platform/files/files.h"

namespace zol {

void resetCommonState() {
  CLOSEALLFILES();
  clock::reset();
  resetConsoleKit();
  resetAdifEntities();
  resetBandPlans();
  SETTEXTCODEPAGE(codepage::OEM_CODE_PAGE);
  fs::resetDriveRoots();
  setPrompts(nullptr);
  resetSounds();
  forgetOpened();
}

}  // namespace zol

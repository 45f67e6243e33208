// DigiBridge: hands the QSOs saved in the digital-modes program MixW to WIN-ZOL's QSO
// data interface. WIN-ZOL starts it without arguments.
#include <QApplication>

#include "common/files.h"
#include "common/prompt.h"
#include "digibridge/interfaceform.h"
#include "qtkit/qtprompts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("MixW --> Win-ZOL*");
  zol::digibridge::InterfaceForm form(zol::programFolder());
  const auto prompts = zol::qtkit::makeQtPrompts(&form, zol::qtkit::Texts::CodePage850);
  zol::setPrompts(prompts.get());
  form.show();
  const int result = QApplication::exec();
  zol::setPrompts(nullptr);
  return result;
}

// DigiBridge: hands the QSOs saved in the digital-modes program MixW to WIN-ZOL's QSO
// data interface. WIN-ZOL starts it without arguments.
#include <QApplication>

#include "common/files.h"
#include "common/prompt.h"
#include "digibridge/interfaceform.h"
#include "digibridge/qtprompts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("MixW --> Win-ZOL*");
  zol::digibridge::InterfaceForm form(zol::programFolder());
  zol::digibridge::QtPrompts prompts(&form);
  zol::setPrompts(&prompts);
  form.show();
  const int result = QApplication::exec();
  zol::setPrompts(nullptr);
  return result;
}

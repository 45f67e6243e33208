#include "common/basic.h"
#include "common/screen.h"
#include "logscreen/entryhelpers.h"
#include "logbook/state.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::logscreen {

void EDITQSLFLAG(int selector) {
  shell::editor.editUpperCase = true;
  const qso::Field field = selector ? qso::qslSent : qso::qslRcvd;
  std::string text(logbook::screenQso().raw(field));
  shell::EDITFIELD(18, selector ? 12 : 26, text);
  logbook::screenQso().set(field, LEFT(text, 1));
}

void EDITLOTWFLAG(int selector) {
  shell::editor.editUpperCase = true;
  const qso::Field field = selector ? qso::lotwSent : qso::lotwRcvd;
  const int column = selector ? 13 : 27;
  std::string text(logbook::screenQso().raw(field));
  shell::EDITFIELD(19, column, text);
  text = LEFT(text, 1);
  if (text != "Y" && text != "N") {
    text = "N";
    MHPRNTNT(text, 19, column, shell::colours.highlightColor);
  }
  logbook::screenQso().set(field, text);
  if (!selector && text == "Y" && logbook::screenQso().get(qso::lotwSent) != "Y") {
    logbook::screenQso().set(qso::lotwSent, "Y");
    MHPRNTNT("Y", 19, 13, 0);
  }
}

}  // namespace zol::logscreen

// The GOLIST QSL-manager database, read through its library: which manager (or DIRECT)
// a station names, its notes, IOTA reference, LoTW and OQRS.
#include <string>

#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/msgbox.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "lookup/links.h"
#include "lookup/lookup.h"
#include "lookup/outside.h"
#include "lookup/state.h"
#include "platform/files/files.h"
#include "platform/spawn/spawn.h"
#include "shell/state.h"

namespace zol::lookup {

namespace {


// The text after the first CR LF of a reply (the whole reply when it has none).
std::string afterFirstLine(const std::string& reply) {
  const std::size_t at = reply.find("\r\n");
  return at == std::string::npos ? reply : reply.substr(at + 2);
}

// A text of the database as one line of a record: its CR LF pairs taken out, any other
// control character a blank.
std::string withoutLineEnds(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 2);
  return controlsAsBlanks(text);
}

// The manager a report names in front of its first "- " (position 2 or later); empty
// when there is none.
bool managerOf(const std::string& report, std::string& manager) {
  const std::size_t at = report.find("- ");
  if (at == std::string::npos || at < 1) return false;
  manager = report.substr(0, at);
  return true;
}

// The report as a message box shows it: its lines broken where the reply breaks them.
std::string boxText(const std::string& reply) {
  std::string out;
  for (std::size_t i = 0; i < reply.size(); ++i) {
    if (reply.compare(i, 2, "\r\n") == 0) {
      out += "\\n";
      ++i;
    } else if (reply[i] == '\n' || reply[i] == '\r') {
      out += "\\n";
    } else {
      out += reply[i];
    }
  }
  return out;
}

}  // namespace

void SETGOLISTPATH(std::int32_t driveNumber) {
  CallbookSettings& cb = callbook;
  const std::string letters = DRIVELETTERS();
  std::string folder;
  if (driveNumber == 0) {
    cb.GolistAvailable = 0;
    cb.GolistFolder.clear();
    cb.GolistProgramPath.clear();
  } else if (driveNumber >= 1 && static_cast<std::size_t>(driveNumber) <= letters.size()) {
    folder = std::string(1, letters[static_cast<std::size_t>(driveNumber - 1)]) + ":\\GOLIST\\";
  } else {
    folder = programFolder();
  }
  if (driveNumber > 0) {
    cb.GolistFolder = folder;
    const std::int32_t ok = outside::goSetPath(folder);
    cb.GolistAvailable = static_cast<std::int16_t>(FLAG(ok != 0));
    if (cb.GolistAvailable == 0) {
      prompt::error("Valid GOLIST not found in " + folder);
    } else {
      // The GOLIST program is offered only where it can be run here.
      const std::string program = folder + "GOWIN.EXE";
      cb.GolistProgramPath = MHFILEEXISTS(program) && !spawn::findExecutable(fs::resolve(program)).empty() ? program : "";
    }
  }
  cb.GolistDriveNumber = driveNumber;
  storeSetting(programFolder() + "WIN-ZOL.INI", "GOLIST", "drivenum", NUMTEXT(driveNumber));
}

void GOLISTLOOKUP(std::string& call, std::int32_t showMore) {
  call = TRIM(call);
  if (call.empty()) return;
  GolistAnswer answer;
  answer.result = outside::goFindMgr(call, answer.manager);
  if (answer.result != 0 && shell::loop.contestMode == 0) outside::goFindFull(call, answer.full);
  showGolistAnswer(call, showMore, answer);
}

void showGolistAnswer(const std::string& call, std::int32_t showMore, const GolistAnswer& answer) {
  CallbookSettings& cb = callbook;
  const auto& colours = shell::colours;
  const bool contest = shell::loop.contestMode != 0;
  const bool fillMode = logbook::found.FillEmptyFields;
  QsoRecord& qso = logbook::screenQso();
  bool found = false, none = false;

  const std::string& managerText = answer.manager;
  const std::int32_t r = answer.result;
  if (const std::size_t at = UCASE(managerText).find("ISSUE"); at != std::string::npos)
    cb.GolistIssue = MID(managerText, at + 7, 4);

  if (r != 0 && !contest) {
    const std::string fullText = UCASE(answer.full);
    std::string notice;
    if (fullText.find("LOTW") != std::string::npos && fullText.find("NO LOTW") == std::string::npos) notice = "LoTW";
    if (fullText.find("OQRS") != std::string::npos) notice = notice.size() > 1 ? notice + ",OQRS" : "OQRS";
    if (const std::size_t at = fullText.find("(IOTA "); at != std::string::npos) {
      const std::string rest = fullText.substr(at + 6);
      const std::size_t close = rest.find(')');
      // Without a closing bracket the reference is the rest less its last character.
      std::string ref = close != std::string::npos ? rest.substr(0, close) : rest.substr(0, rest.empty() ? 0 : rest.size() - 1);
      ref = controlsAsBlanks(LEFT(ref, 6));
      qso.set(qso::iota, ref);
      MHPRNTNT(ref, 16, 58, colours.mainColor);
      if (shell::settings.AwardView == 5 && shell::settings.BottomWindowMode < 6 && links.showIotaStatus)
        links.showIotaStatus(ref);
    }
    if (!shell::qsoEdit.editingLoggedQso() && notice.size() > 3) MHPRNTNT("(" + notice + ")", 2, 31, 0);
  }

  if (r == 0) {
    none = true;
  } else if (r == -1) {
    std::string line = TRIM(withoutLineEnds(TRIM(LEFT(afterFirstLine(managerText), 40))));
    if (line == call) line.clear();
    qso.set(qso::qslVia, line);
    found = true;
  } else if (r == 301 || r == 302) {
    if (r == 301 || !fillMode) prompt::error("Error reading GOLIST.");
  } else if (r > 0) {
    std::string report = TRIM(LEFT(afterFirstLine(managerText), 2900));
    std::string manager;
    if (report.size() < 30 && !fillMode) {
      report = withoutLineEnds(report);
      const std::string info = RTRIM(qso.raw(qso::infoField));
      if (info.find(report) == std::string::npos && UCASE(report).find("SOME LOGS ON") == std::string::npos)
        qso.set(qso::infoField, LEFT(LTRIM(TRIM(info) + " " + report), 36));
      MHPRNTNT(logbook::infoCaption() + " " + '\x10' + std::string(qso.raw(qso::infoField)), 17, 2, 0);
      if (managerOf(report, manager)) {
        if (TRIM(manager) == call) manager.clear();
        qso.set(qso::qslVia, manager);
        found = true;
      }
    } else {
      if (showMore && !contest) prompt::message(boxText(managerText), mb::OK, "GOLIST REPORT FOR " + call);
      if (managerOf(report, manager) && TRIM(manager) != call) {
        manager = withoutLineEnds(manager);
        qso.set(qso::qslVia, manager);
        found = true;
      }
    }
  }

  if (shell::settings.BottomWindowMode == 4 || fillMode) return;
  if (found) {
    if (!TRIM(qso.raw(qso::qslVia)).empty()) MHPRNTNT(std::string(qso.raw(qso::qslVia)), 18, 35, colours.highlightColor);
    MHPRNTNT("  [ GOLIST #" + cb.GolistIssue + " ]", 19, 33, 0);
  } else if (none) {
    MHPRNTNT("(No manager found)", 19, 33, 0);
  }
  if (!showMore && r > 1) MHPRNTNT(found ? " <F5> MORE INFO!  " : " <F5> for QSL MGR ", 19, 34, 0);
}

}  // namespace zol::lookup

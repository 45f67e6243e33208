// The backup program's command line: "backup logName [outPath]".
#include <ostream>

#include "backup/backup.h"
#include "common/basic.h"
#include "common/files.h"
#include "common/version.h"

namespace zol::backup {

namespace {

void banner(std::ostream& out) {
  const std::string border = " +" + std::string(75, '-') + "+";
  out << border << "\n"
      << " | BACKUP.EXE - Command-line tool for backup of Win-ZOL* logbook files, etc. |\n"
      << " | For use with Win-ZOL* v. " << PROGRAM_VERSION << " and above.               Rev. " << PROGRAM_BUILD
      << "  |\n"
      << border << "\n";
}

int usage(std::ostream& out) {
  out << "  OOPS ==> Incorrect number of command-line arguments.\n\n"
      << "  Usage: BACKUP logName [outPath], e.g. BACKUP N0CALL or BACKUP N0CALL Z:\\\n"
      << "         (No wildcards allowed).\n\n"
      << "         BACKUP assumes that it is invoked from the Win-ZOL* program folder.\n\n";
  return 255;
}

// The shell has split the command line already: one or two words, none empty, no
// wildcard; the logbook name is a bare name, so that it cannot lead out of Logs/.
bool acceptable(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return false;
  for (const std::string& arg : args)
    if (arg.empty() || arg.find_first_of("*?") != std::string::npos) return false;
  const std::string& name = args[0];
  return name.find_first_of("/\\ ") == std::string::npos && name != "." && name != "..";
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

int WINMAIN(const std::vector<std::string>& args, std::ostream& out) {
  banner(out);
  if (!acceptable(args)) return usage(out);
  // The folder is taken as typed: folder names on Linux differ by case, and in capitals it
  // could name another folder than the one meant, or none, in the result line too.
  std::string outPath = args.size() == 2 ? args[1] : std::string();
  // The second word is a folder: one given without its trailing separator still is.
  if (!outPath.empty() && outPath.back() != '/' && outPath.back() != '\\') outPath += '/';
  const std::string logName = UCASE(args[0]);
  const std::string logFolder = FILEPATH(EXENAME()) + "LOGS/";
  DRIVELETTERS();  // an outPath on a drive letter leads to the folder set for it
  if (!MHFILEEXISTS(logFolder + logName + ".LOG")) {
    out << "  ERROR: Logbook file " << logName << ".LOG not found.\n\n";
    return 255;
  }
  const std::string zipName = outPath + replaceAll(replaceAll(DUPEFILENAME(), "DUPES", logName), ".LOG", "");
  std::string result;
  ZIPLOGQUIET(zipName, logFolder, logName, result);
  out << " " << result << "\n\n";
  return result.find("files stored in") != std::string::npos ? 0 : 255;
}

}  // namespace zol::backup

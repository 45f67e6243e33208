#include "helplib/helpzol.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/files.h"
#include "platform/spawn/spawn.h"

namespace {

bool endsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char a = text[text.size() - end.size() + i];
    if ((a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) != end[i]) return false;
  }
  return true;
}

// The page shown for a help file: Help/NAME.html beside NAME.CHM, else the file itself.
std::string helpPage(const std::string& helpFile) {
  const std::string mapped = zol::fs::mapPath(helpFile);
  if (!endsWithNoCase(mapped, ".CHM")) return mapped;
  const std::size_t slash = mapped.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : mapped.substr(0, slash + 1);
  const std::string name = mapped.substr(folder.size(), mapped.size() - folder.size() - 4);
  return folder + "Help/" + name + ".html";
}

// What the viewer is asked to show: the help file's page at its index, as a help viewer
// opens with its index tab (a file URL with the fragment "#index"; an opener that takes
// only file names drops it and shows the page from its top); any other page as it is.
std::string shownTarget(const std::string& helpFile, const std::string& page) {
  if (!endsWithNoCase(zol::fs::mapPath(helpFile), ".CHM")) return page;
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : page) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
        std::string_view("-._~/").find(c) != std::string_view::npos) {
      url += c;
    } else {
      url += '%';
      url += HEX[byte >> 4];
      url += HEX[byte & 15];
    }
  }
  return url + "#index";
}

int result(int code, const std::string& text, char* message, size_t size) {
  if (message && size > 0) {
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(message, text.data(), n);
    message[n] = '\0';
  }
  return code;
}

}  // namespace

extern "C" int OPENHELP(const char* helpFile, char* message, size_t messageSize) {
  const std::string file = helpFile ? helpFile : "";
  const std::string page = zol::fs::resolve(helpPage(file));
  if (file.empty() || !zol::fs::isFile(page))
    return result(OPENHELP_NO_FILE, "The help file " + page + " is not installed.", message, messageSize);
  using Outcome = zol::spawn::DesktopOpen::Outcome;
  const zol::spawn::DesktopOpen opened = zol::spawn::openWithDesktop(shownTarget(file, page));
  if (opened.outcome == Outcome::NoOpener)
    return result(OPENHELP_NO_VIEWER, std::string("The help file cannot be shown: ") + zol::spawn::NO_VIEWER_WORDS + ".",
                  message, messageSize);
  if (opened.outcome == Outcome::NotStarted)
    return result(OPENHELP_NOT_STARTED, "The help viewer could not be started: " + opened.error, message,
                  messageSize);
  if (opened.outcome == Outcome::NotShown)
    return result(OPENHELP_NOT_SHOWN,
                  "No viewer of the desktop could show the help (xdg-open ended with " +
                      std::to_string(opened.exitStatus) + "). Open " + page + " in a web browser.",
                  message, messageSize);
  return result(OPENHELP_STARTED, "", message, messageSize);
}

// What a PDF says, for the tests: its text (pdftotext) and its page count.
#pragma once

#include <cstdio>
#include <string>

namespace zol::print::testing {

inline std::string runText(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The text of the PDF with its layout kept; pages end in a form feed.
inline std::string pdfText(const std::string& path) { return runText("pdftotext -layout '" + path + "' - 2>&1"); }

// The text with every run of blanks made one blank, for checks that do not care about
// the columns pdftotext chose.
inline std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

inline int pdfPages(const std::string& path) {
  const std::string info = runText("pdfinfo '" + path + "' 2>/dev/null");
  const auto at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

// "WxH" of the first page in points, as pdfinfo gives it.
inline std::string pdfPageSize(const std::string& path) {
  const std::string info = runText("pdfinfo '" + path + "' 2>/dev/null");
  const auto at = info.find("Page size:");
  if (at == std::string::npos) return {};
  const std::string rest = info.substr(at + 10, info.find('\n', at) - at - 10);
  double w = 0, h = 0;
  if (std::sscanf(rest.c_str(), " %lf x %lf", &w, &h) != 2) return {};
  return std::to_string(static_cast<int>(w + 0.5)) + "x" + std::to_string(static_cast<int>(h + 0.5));
}

}  // namespace zol::print::testing

#include "backup/library/backupzol.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "backup/backup.h"

namespace {

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Copies as much of `value` as fits, always ending the buffer with its zero.
void giveText(const std::string& value, char* out, size_t size) {
  if (!out || size == 0) return;
  const size_t n = std::min(value.size(), size - 1);
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
}

}  // namespace

extern "C" {

void ZIPLOG(const char* zipPath, const char* logFolder, const char* logName) {
  zol::backup::ZIPLOG(text(zipPath), text(logFolder), text(logName));
}

void ZIPLOGQUIET(const char* zipPath, const char* logFolder, const char* logName, char* result,
                 size_t resultSize) {
  std::string line;
  zol::backup::ZIPLOGQUIET(text(zipPath), text(logFolder), text(logName), line);
  giveText(line, result, resultSize);
}

void UNZIPNAME(const char* zipPath, char* name, size_t nameSize) {
  std::string found;
  zol::backup::UNZIPNAME(text(zipPath), found);
  giveText(found, name, nameSize);
}

// The result is told in the box; a caller of the library has nothing more to act on.
void UNZIPLOG(const char* zipPath, const char* logFolder) {
  (void)zol::backup::UNZIPLOG(text(zipPath), text(logFolder));
}

void UNZIPINI(const char* zipPath, const char* unused) {
  (void)zol::backup::UNZIPINI(text(zipPath), text(unused));
}

int WINMAIN(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(text(argv[i]));
  const int code = zol::backup::WINMAIN(args, std::cout);
  std::cout.flush();
  return code;
}

}  // extern "C"

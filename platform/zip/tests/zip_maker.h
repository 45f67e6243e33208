// Archives made entry by entry for tests, with what a backup never writes: names with
// folders, absolute names, "..", symbolic links. The test links the zip library itself.
#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zol::testing {

struct MadeEntry {
  MadeEntry(std::string name, std::string bytes, bool link = false)
      : name(std::move(name)), bytes(std::move(bytes)), link(link) {}
  std::string name;
  std::string bytes;      // the content; for a link, the path it points to
  bool link = false;
  std::string file;       // when set, the content is read from this file instead
};

inline void makeZip(const std::string& path, const std::vector<MadeEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot make " + path);
  for (const MadeEntry& e : entries) {
    zip_source_t* source = e.file.empty() ? zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0)
                                          : zip_source_file(archive, e.file.c_str(), 0, -1);
    const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_RAW);
    if (index < 0) throw std::runtime_error("cannot add " + e.name);
    const zip_uint32_t mode = e.link ? (S_IFLNK | 0777) : (S_IFREG | 0644);
    zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path);
}

// A one-entry archive whose headers state `statedSize` as the size of the entry, whatever
// its bytes are: the entry is stored as it is, the sizes in a ZIP64 field so that any
// size can be stated.
inline void makeForgedZip(const std::string& path, const std::string& name, const std::string& bytes,
                          std::uint64_t statedSize) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  std::string out;
  const auto put = [&out](std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const auto sizes = [&] {  // the ZIP64 field: size, then compressed size
    put(0x0001, 2);
    put(16, 2);
    put(statedSize, 8);
    put(bytes.size(), 8);
  };
  const auto common = [&] {
    put(45, 2);       // version needed
    put(0, 2);        // flags
    put(0, 2);        // stored
    put(0, 2);        // time
    put(0x21, 2);     // date: 1980-01-01
    put(crc, 4);
    put(0xFFFFFFFF, 4);
    put(0xFFFFFFFF, 4);
    put(name.size(), 2);
    put(20, 2);       // extra field length
  };
  put(0x04034b50, 4);
  common();
  out += name;
  sizes();
  out += bytes;
  const std::size_t directory = out.size();
  put(0x02014b50, 4);
  put(0x031E, 2);  // made on Unix
  common();
  put(0, 2);  // comment length
  put(0, 2);  // disk
  put(0, 2);  // internal attributes
  put(std::uint64_t{S_IFREG | 0644} << 16, 4);
  put(0, 4);  // offset of the local header
  out += name;
  sizes();
  const std::size_t directorySize = out.size() - directory;
  put(0x06054b50, 4);
  put(0, 2);
  put(0, 2);
  put(1, 2);
  put(1, 2);
  put(directorySize, 4);
  put(directory, 4);
  put(0, 2);
  std::ofstream(path, std::ios::binary) << out;
}

}  // namespace zol::testing

/*
 * Maps a whole file read-only into memory and records which file it was and when it changed.
 * open() drops any earlier mapping through close(), then opens, stats and maps the descriptor. The
 * descriptor is closed once the mapping exists, since the mapping outlives it. On a failure error_
 * holds the message and the object stays empty.
 */
#include "platform/files/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/atomic_writer.h"
#include "platform/files/files.h"

namespace zol::fs {

bool MappedFile::open(std::string_view path, bool readAhead) {
  close();
  const std::string target = resolve(path);
  const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = detail::errorText("Cannot read", target, errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error_ = detail::errorText("Cannot read", target, errno);
    ::close(fd);
    return false;
  }
  size_ = static_cast<std::size_t>(st.st_size);
  // An empty file is not mapped: data_ stays null, bytes() is empty, and open still succeeds.
  if (size_ > 0) {
    void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | (readAhead ? MAP_POPULATE : 0), fd, 0);
    if (mapped == MAP_FAILED) {
      error_ = detail::errorText("Cannot read", target, errno);
      size_ = 0;
      ::close(fd);
      return false;
    }
    data_ = mapped;
  }
  ::close(fd);
  // Times become nanoseconds as seconds times 10^9 plus the nanosecond part: 3 s and 5 ns give
  // 3000000005.
  stamp_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  changedNs_ = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

void MappedFile::close() {
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
  stamp_ = {};
  changedNs_ = 0;
}

}  // namespace zol::fs

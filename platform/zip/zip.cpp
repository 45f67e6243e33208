#include "platform/zip/zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/atomic_writer.h"
#include "platform/files/files.h"

namespace zol::zip {

namespace {

constexpr std::size_t CHUNK = 1 << 16;

bool setError(int* code, std::string* error, int number, const std::string& text) {
  if (code) *code = number;
  if (error) *error = text;
  return false;
}

std::string libraryText(int zipCode) {
  zip_error_t e;
  zip_error_init_with_code(&e, zipCode);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

bool syncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool create(std::string_view path, const std::vector<Source>& files, const std::string& comment, int* code,
            std::string* error, int level) {
  const std::string target = fs::resolve(path);
  if (target.empty() || target.back() == '/' || fs::isDirectory(target))
    return setError(code, error, ZIP_ER_OPEN, "Cannot write " + std::string(path) + ": it is a folder");
  if (files.empty()) return setError(code, error, ZIP_ER_NOENT, "There are no files to put into " + target + ".");
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);

  // mkstemp makes the file for the owner alone; the zip library keeps that mode for the
  // copy it writes and renames into the temporary name. Both names carry this process, so
  // that no start-up clean-up takes them while the archive is written.
  std::string temp = fs::workFilePath(target, "XXXXXX");
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    return setError(code, error, e, "Cannot write " + target + ": " + std::strerror(e));
  }
  ::close(fd);
  const auto giveUp = [&](int number, const std::string& text) {
    ::unlink(temp.c_str());
    return setError(code, error, number, text);
  };

  int openError = 0;
  zip_t* archive = ::zip_open(temp.c_str(), ZIP_TRUNCATE, &openError);
  if (!archive) return giveUp(openError, "Cannot write " + target + ": " + libraryText(openError));
  const auto discard = [&](const std::string& what) {
    const zip_error_t* e = ::zip_get_error(archive);
    const int number = zip_error_code_zip(e);
    const std::string text = what + ": " + ::zip_strerror(archive);
    ::zip_discard(archive);
    return giveUp(number, text);
  };
  for (const Source& file : files) {
    const std::string from = fs::resolve(file.path);
    if (!fs::isFile(from) || ::access(from.c_str(), R_OK) != 0) {
      const int e = fs::isFile(from) ? errno : ENOENT;
      ::zip_discard(archive);
      return giveUp(ZIP_ER_READ, "Cannot read " + from + ": " + std::strerror(e));
    }
    zip_source_t* source = ::zip_source_file(archive, from.c_str(), 0, -1);
    if (!source) return discard("Cannot read " + from);
    const zip_int64_t index = ::zip_file_add(archive, file.name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
      ::zip_source_free(source);
      return discard("Cannot add " + from);
    }
    if (level > 0 && ::zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                                static_cast<zip_uint32_t>(std::min(level, 9))) < 0)
      return discard("Cannot add " + from);
  }
  if (!comment.empty() &&
      ::zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(std::min<std::size_t>(comment.size(), 65535))) < 0)
    return discard("Cannot write " + target);
  if (::zip_close(archive) != 0) return discard("Cannot write " + target);

  if (!syncPath(temp, O_RDONLY) || ::chmod(temp.c_str(), 0600) != 0) {
    const int e = errno;
    return giveUp(e, "Cannot write " + target + ": " + std::strerror(e));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    return giveUp(e, "Cannot write " + target + ": " + std::strerror(e));
  }
  syncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  if (code) *code = 0;
  return true;
}

struct Reader::Handle {
  zip_t* archive = nullptr;
  ~Handle() {
    if (archive) ::zip_discard(archive);
  }
};

Reader::Reader() = default;
Reader::~Reader() = default;

void Reader::close() {
  handle_.reset();
  entries_.clear();
}

bool Reader::fail(const std::string& what) {
  error_ = what;
  return false;
}

bool Reader::open(std::string_view path) {
  close();
  error_.clear();
  code_ = 0;
  const std::string file = fs::resolve(path);
  if (!fs::isFile(file)) {
    code_ = ZIP_ER_NOENT;
    return fail("The archive " + std::string(path) + " does not exist.");
  }
  // The zip library takes an empty file for an empty archive; it is none.
  if (fs::fileSize(file) == 0) {
    code_ = ZIP_ER_NOZIP;
    return fail(file + " is empty: it is not a zip archive.");
  }
  int openError = 0;
  zip_t* archive = ::zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
  if (!archive) {
    code_ = openError;
    return fail(file + " cannot be read as a zip archive: " + libraryText(openError));
  }
  handle_ = std::make_unique<Handle>();
  handle_->archive = archive;
  return load();
}

bool Reader::openMemory(std::string_view bytes) {
  close();
  error_.clear();
  code_ = 0;
  if (bytes.empty()) {
    code_ = ZIP_ER_NOZIP;
    return fail("The data cannot be read as a zip archive: there is none.");
  }
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* source = ::zip_source_buffer_create(bytes.data(), bytes.size(), 0, &e);
  zip_t* archive = source ? ::zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &e) : nullptr;
  if (!archive) {
    if (source) ::zip_source_free(source);
    code_ = zip_error_code_zip(&e);
    const std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return fail("The data cannot be read as a zip archive: " + text);
  }
  zip_error_fini(&e);
  handle_ = std::make_unique<Handle>();
  handle_->archive = archive;
  return load();
}

bool Reader::load() {
  zip_t* archive = handle_->archive;
  const zip_int64_t count = ::zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    if (::zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name) {
      code_ = zip_error_code_zip(::zip_get_error(archive));
      const std::string why = ::zip_strerror(archive);
      close();
      return fail("An entry of the archive cannot be read: " + why);
    }
    Entry entry;
    entry.name = st.name;
    entry.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    entry.directory = !entry.name.empty() && entry.name.back() == '/';
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (::zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
      const mode_t mode = static_cast<mode_t>(attributes >> 16);
      entry.link = S_ISLNK(mode);
      entry.special = S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
      if (S_ISDIR(mode)) entry.directory = true;
    }
    entries_.push_back(std::move(entry));
  }
  return true;
}

template <typename Sink>
bool Reader::stream(std::size_t index, std::uint64_t limit, Sink&& sink) {
  if (!handle_ || index >= entries_.size()) return fail("There is no such entry in the archive.");
  const std::string& name = entries_[index].name;
  zip_file_t* file = ::zip_fopen_index(handle_->archive, index, 0);
  if (!file) {
    code_ = zip_error_code_zip(::zip_get_error(handle_->archive));
    return fail("The entry " + name + " cannot be read: " + ::zip_strerror(handle_->archive));
  }
  std::string buffer(CHUNK, '\0');
  std::uint64_t total = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t n = ::zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) {
      code_ = zip_error_code_zip(::zip_file_get_error(file));
      ok = fail("The entry " + name + " cannot be read: " + ::zip_file_strerror(file));
      break;
    }
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (total > limit) {
      code_ = ZIP_ER_INCONS;
      ok = fail("The entry " + name + " is too large.");
      break;
    }
    if (!sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)), total)) {
      ok = false;
      break;
    }
  }
  ::zip_fclose(file);
  return ok;
}

bool Reader::read(std::size_t index, std::string& bytes, std::uint64_t limit) {
  bytes.clear();
  return stream(index, limit, [&](std::string_view chunk, std::uint64_t) {
    bytes.append(chunk);
    return true;
  });
}

bool Reader::extract(std::size_t index, std::string_view path, std::uint64_t limit,
                     const std::function<void(std::uint64_t)>& written, bool ownerOnly, fs::Move* kept) {
  fs::detail::AtomicWriter writer;
  const auto cannotWrite = [&] {
    code_ = ZIP_ER_WRITE;
    return fail(writer.error());
  };
  if (!writer.begin(path, ownerOnly)) return cannotWrite();
  const bool read = stream(index, limit, [&](std::string_view chunk, std::uint64_t total) {
    if (!writer.append(chunk)) return cannotWrite();
    if (written) written(total);
    return true;
  });
  if (!read) return false;  // the writer drops its temporary file
  if (kept) {
    kept->to = writer.target();
    kept->from = writer.keep();
    return !kept->from.empty() || cannotWrite();
  }
  if (!writer.commit()) return cannotWrite();
  return true;
}

}  // namespace zol::zip

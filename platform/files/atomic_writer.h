// Internal to the platform layers (files, zip): a whole file written to a temporary file
// beside its target and renamed over it when complete.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zol::fs {
struct LogbookPlaces;
}

namespace zol::fs::detail {

class AtomicWriter {
 public:
  AtomicWriter() = default;
  ~AtomicWriter() { abort(); }
  AtomicWriter(AtomicWriter&& other) noexcept;
  AtomicWriter& operator=(AtomicWriter&& other) noexcept;
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  // Creates the temporary file for `path`; the target itself is not touched yet. The new
  // file gets the old one's permissions (a new one the usual), or with `ownerOnly` lets
  // only its owner read and write it, from before its first byte.
  [[nodiscard]] bool begin(std::string_view path, bool ownerOnly = false);
  [[nodiscard]] bool append(std::string_view bytes);
  // Flushes the temporary file to the disk and renames it over the target (without
  // `replace`, an existing target makes it fail). The temporary file never stays behind.
  [[nodiscard]] bool commit(bool replace = true);
  // As commit, but the new file stays open for reading and writing: its descriptor is
  // handed over (-1 on failure). With `lock` it takes the lock of RandomFile::lockForUse
  // before the rename, so that the file is never on the disk without it.
  [[nodiscard]] int commitOpen(bool lock);
  // Flushes the temporary file to the disk and leaves it where it is, for the caller to
  // put in place (moveTogether) or remove: its path, empty on failure (it is then gone).
  [[nodiscard]] std::string keep();
  // Drops the temporary file; the target stays as it was.
  void abort();
  bool active() const { return fd_ >= 0; }
  const std::string& target() const { return target_; }
  const std::string& error() const { return error_; }
  // The system's number of the error that stopped the writer; 0 while none did.
  int errorNumber() const { return errorNumber_; }

 private:
  bool fail(const std::string& what, int errnum);

  int fd_ = -1;
  bool failed_ = false;
  std::string temp_;
  std::string target_;
  std::string error_;
  int errorNumber_ = 0;
};

// Whether a file name has the form of the work files (workFilePath).
bool isWorkFileName(std::string_view name);
// The name of the file a work file was made for (".MAIN.LOG.pid12.FZWORK" was made for
// "MAIN.LOG"); empty when its name was cut to fit (a name near the longest a name may
// be), nothing when the name is no work file's.
std::optional<std::string> workFileTarget(std::string_view name);
// The number of the process whose work file `name` is; nothing for any other name.
std::optional<long> workFileProcess(std::string_view name);
// Whether `work` is the very name of a work file made for the file `target` of the same
// folder (the archive library's copy of one is not).
bool isWorkFileFor(std::string_view work, std::string_view target);
// The names of the work files in `folder` (with a trailing "/") whose programs have ended.
std::vector<std::string> staleWorkFiles(const std::string& folder);
// Settles the journals of sets of renames in `folder` (with a trailing "/") that no
// running program makes (`places`: as for removeStaleTemporaries). `held`: a set there (or
// one found earlier that names files there) is not settled, and no work file of the
// folder may go; `report` says why, for the operator; `told` says which sets were taken
// back.
struct Unsettled {
  bool held = false;
  std::string report;
  std::string told;
};
Unsettled finishMovesIn(const std::string& folder, const LogbookPlaces* places);
// The tag of the work file that a user's file is set aside to on its way to the trash:
// until it is there, that work file is the file's only copy.
inline constexpr std::string_view SET_ASIDE_TAG = "TRASHD";
// Whether `name` is such a work file.
bool isSetAside(std::string_view name);
// Finishes the files `names` of `folder` (with a trailing "/"), each set aside by a program
// that has ended: into the trash, or, where the trash takes nothing, back in its place.
// Which went where is added to `told`; one that neither takes (or whose file its name no
// longer tells) is kept as it is, and added to `kept`. One that a running program holds
// is left to it.
void finishSetAside(const std::string& folder, const std::vector<std::string>& names, std::string* told,
                    std::string* kept);
// Removes the work files `names` of `folder` (with a trailing "/") that no running program
// holds, each under a lock of its own; never one set aside on its way to the trash.
// Returns how many were removed.
int removeWorkFiles(const std::string& folder, const std::vector<std::string>& names);
// Adds `text` to the message `to` (when there is one), a blank line between texts, a text
// already there only once.
void addText(std::string* to, const std::string& text);
// rename() that refuses to replace an existing target; raw paths, errno set on failure.
bool renameNoReplaceRaw(const std::string& from, const std::string& to);
// The text of an operating-system error for a path, as messages show it.
std::string errorText(const std::string& what, const std::string& path, int errnum);

}  // namespace zol::fs::detail

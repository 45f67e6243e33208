// Files and folders on Linux: the one place that calls the operating system for files.
//
// Every function takes a path as the program spells it: "\" or "/" as separators, names
// in any case. Such a path is mapped ("\" becomes "/", a leading drive letter becomes its
// configured root) and each existing part is found whatever the case of its name, so that
// folders copied from Windows work. Parts that do not exist are kept as written.
// Texts are byte strings; names are used as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zol::fs {

// "\" to "/"; nothing else changes (a leading "C:" is left to resolve()).
std::string mapPath(std::string_view path);
// The mapped path with a leading drive letter replaced by its root and every existing
// component found whatever its case. A trailing "/" is kept.
std::string resolve(std::string_view path);
// The root that a drive letter stands for ("C:" is "/" until set otherwise).
// An empty root forgets the letter; a path on a letter without a root is kept as written.
void setDriveRoot(char letter, std::string_view root);
std::string driveRoot(char letter);
// Forgets every root but the default "C:" -> "/".
void resetDriveRoots();

// Case-insensitive (ASCII) match of a file name with a pattern of "*" and "?".
// "*.*" matches every name, with or without a point.
bool wildcardMatch(std::string_view name, std::string_view pattern);

bool exists(std::string_view path);       // a file or a folder
bool isFile(std::string_view path);       // a regular file (links followed)
bool isDirectory(std::string_view path);
[[nodiscard]] bool makeDirectories(std::string_view path, std::string* error = nullptr);
// Size in bytes, -1 when the file does not exist.
std::int64_t fileSize(std::string_view path);
// The bytes the user may still write on the file system that holds `path` (a file or a
// folder, or the nearest folder above it that exists); -1 when that cannot be told.
std::int64_t freeSpace(std::string_view path);
// Last modification, seconds since 1970-01-01 UTC; nothing when the file does not exist.
std::optional<std::int64_t> modificationTime(std::string_view path);
// What tells one version of a file from another without reading it: the file itself on
// the disk, its size and its modification time to the nanosecond (size -1: no file).
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = -1;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(std::string_view path);
// The names (no folder) in the folder part of `pattern` that match its last part
// ("Logs/*.LOG"), sorted byte-wise. Hidden names (leading ".") are never listed.
// Files only, unless `folders` is set: then folders only.
std::vector<std::string> listFolder(std::string_view pattern, bool folders = false);
// Work files: a file built beside the one it is to replace, hidden, named "." + that
// file's name + ".pid" + the number of the process that builds it + "." + six characters
// (`tag`); the process holds a lock on it while it works on it. The path of this
// process's work file for `path`.
std::string workFilePath(std::string_view path, std::string_view tag);
// Where a logbook's files are, for the sets that rename or set aside all of them at once
// (a rename, a deletion): its own files in `folder`, each its name with one of
// `extensions` (the first is the logbook itself, ".LOG"), and its award files in
// `awardFolder`, each its name with one of `awardExtensions`. The journals of such a set
// are carried out only there (below).
struct LogbookPlaces {
  std::string folder;
  std::vector<std::string> extensions;
  std::string awardFolder;
  std::vector<std::string> awardExtensions;
};
// Removes from `folder` the work files that no running program holds, the half-written
// copies of a program that was killed: names of exactly the form workFilePath gives
// (".NAME.pidN.xxxxxx", and ".NAME.pidN.xxxxxx.yyyyyy" for the archive library's copy of
// one), and no other hidden file. A work file stays while a program holds a lock on it or
// the process its name gives still runs, however long it is left unchanged (an import
// may not touch its notes for minutes). A file set aside on its way to the trash
// (moveToTrashTogether) is the only copy of a user's file: it is never removed, but
// finished into the trash (or, when the trash takes nothing, put back in its place), and
// `told` receives what the operator is to be told of it. Returns how many were removed.
// The journals of sets of renames (below) in the folder are settled first, with
// `places` when the folder is a logbook's or the award folder (without, only a
// replacement's journal is carried out); a rename or deletion taken back is added to
// `told`. While a journal there cannot be read or carried out, no work file goes:
// `unsettled` then receives what the operator is to be told (which files are kept,
// where, and why).
int removeStaleTemporaries(std::string_view folder, std::string* unsettled = nullptr,
                           const LogbookPlaces* places = nullptr, std::string* told = nullptr);

// Finishes what a program stopped while it deleted the logbook `logbook` (the path of its
// .LOG file) left on its way to the trash: each of the logbook's own files (beside it,
// `places` folder and extensions) and award files (the award folder, theirs) set aside to
// a work file goes into the trash, or, where the trash takes nothing, back in its place;
// `told` receives what the operator is to be told. The half-written copies of the
// logbook's files and of its journal that a killed program left there are removed, once
// no journal of the logbook stands in their folder. The start-up clean-up does so for the
// folders it looks at; the opening of a logbook does it for that logbook wherever it is
// kept. No file of another logbook, nor one a running program holds, is touched.
void finishSetAside(std::string_view logbook, const LogbookPlaces& places, std::string* told);

// ---- Files changed together ----
// Renames that must be made all or none (a logbook and its notes file replaced by new
// ones, a logbook renamed with its companion files): a journal that names them is written
// first, whole and flushed; a program killed part way leaves it, and the next
// finishMoves on it completes the set (Complete: each `from`, a finished work file, takes
// the place of its `to`) or takes back the renames made (Undo: no `to` may exist). The
// start-up clean-up of a folder finishes the journals in it first and removes no work file
// of a folder while a journal there is unfinished. A journal names files of its own folder
// only, and knows each by its name and size: it still finishes when the program folder was
// moved or copied back whole. A Complete set renames in the journal's folder only: each
// work file (workFilePath) of one program takes the place it was made for, one of them
// that of the file the journal is named after (MAIN.LOG for MAIN.R_J).
// An Undo set is one of two changes to a logbook's files (`places`): each file of the
// logbook (MAIN for MAIN.R_J) set aside to a work file of its own on its way to the trash,
// or each given the same extension under one new name (a rename, the logbook itself among
// them). Its journal beside the logbook decides the set; the award files have a journal
// of the same name in the award folder, which a rename always writes (even when no award
// file moves) and a setting aside when one does. The deciding journal is written after
// the other and removed before it, and whichever journal of the set is finished settles
// the whole set (taken back while the deciding one is there; once it is gone the other is
// only removed, when its files stand all moved or none and the logbook's own files stand
// as they do). A journal of any other change, in any other folder, that names a name
// twice, or that names part of a replacement, is carried out in no part (finishMoves:
// Unreadable), and never removed.
struct Move {
  std::string from, to;
};
enum class AfterKill { Complete, Undo };
// All: every rename was made. None: none was (taken back, for Undo), the reason in
// `error`; the files are as they were. Pending: some were made and the rest could not
// be; the journal stays, and the files it names belong to it until finishMoves settles
// it (for Complete, they must not be removed).
enum class Moved { All, None, Pending };
[[nodiscard]] Moved moveTogether(const std::vector<Move>& moves, std::string_view journal, AfterKill afterKill,
                                 std::string* error = nullptr, const LogbookPlaces* places = nullptr);
// Nothing: no journal. Done: its set was completed or taken back and the journal removed
// (a set taken back is added to `told`). Busy: a running program is making the set.
// Failed: it could not be settled (the files are not as it left them, or a rename
// failed). Unreadable: the journal is damaged, of another kind, or of a change made
// nowhere but `places` (none given: a set taken back is never carried out). After Failed
// and Unreadable nothing was renamed by this call, the journal stays, and its folder's
// files must be left alone; `error` says why, which work files are kept and how the
// folder is set free.
enum class Finished { Nothing, Done, Busy, Failed, Unreadable };
Finished finishMoves(std::string_view journal, std::string* error = nullptr, const LogbookPlaces* places = nullptr,
                     std::string* told = nullptr);
// The journal of a set of files named after one of them (a logbook): beside it, its name
// without the extension + ".R_J".
std::string moveJournalPath(std::string_view path);

bool readAll(std::string_view path, std::string& content, std::string* error = nullptr);
// Replaces the file as a whole: a temporary file in the same folder is written, flushed
// to the disk and renamed over the old one. On failure the old file is untouched and the
// temporary file removed. A new file gets the usual permissions, an old one keeps its own.
[[nodiscard]] bool writeAtomic(std::string_view path, std::string_view content, std::string* error = nullptr);
// As writeAtomic, giving 0 when done, else the system's number of the error (errno).
[[nodiscard]] int writeAtomicStatus(std::string_view path, std::string_view content, std::string* error = nullptr);
// Held by every program while it reads a file, changes it and writes it back, so that two
// programs never each write back what they read before the other wrote (the later one
// then reads the earlier one's version). The lock is taken on the file's folder, which a
// crash-safe write never replaces; a program that holds it longer than `waitMs` (a
// write stuck on a failing disk) is not waited for: locked() is then false and the
// caller goes on.
class UpdateLock {
 public:
  explicit UpdateLock(std::string_view path, int waitMs = 10000);
  ~UpdateLock();
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
[[nodiscard]] bool removeFile(std::string_view path, std::string* error = nullptr);
// Renames a file; refuses when the target already exists.
[[nodiscard]] bool renameNoReplace(std::string_view from, std::string_view to, std::string* error = nullptr);
// Puts a finished file in the place of another (which may exist, and is then replaced
// in one step): `from` is flushed to the disk, renamed over `to`, and the rename made
// durable. On failure `to` is as it was and `from` stays.
[[nodiscard]] bool replaceFile(std::string_view from, std::string_view to, std::string* error = nullptr);
// Copies a file crash-safely (the target appears whole or not at all). Without
// `replace` an existing target is left alone and the copy fails.
[[nodiscard]] bool copyFile(std::string_view from, std::string_view to, bool replace = true,
              std::string* error = nullptr);
// Makes `to` (which must not exist) hold what `from` holds now: `from` itself under a
// second name where the file system has them, else a copy. Only for a file that is
// replaced whole by a rename before it is written again, never changed in place while
// the two names stand: until one of them goes, they are one file.
[[nodiscard]] bool linkOrCopy(std::string_view from, std::string_view to, std::string* error = nullptr);
// Gives the owner write permission (the program's files are made writable before use).
bool makeWritable(std::string_view path);
// Gives `to` the permissions of `from` and, where the user may, its group: a file built
// to take another's place keeps what the owner set on the old one. False when `from`
// cannot be read or the permissions cannot be set.
bool copyPermissions(std::string_view from, std::string_view to);
// Lets only the owner read and write the file (for files that hold credentials).
bool makePrivate(std::string_view path);

std::string currentDirectory();  // with a trailing "/"
bool changeDirectory(std::string_view path, std::string* error = nullptr);
// Value of an environment variable; empty when unset.
std::string environment(const std::string& name);
// The user's home folder ($HOME, else the password database), without a trailing "/".
std::string homeDirectory();
// Full path of the running program.
std::string executablePath();
// The one absolute name of an existing file (links and "." and ".." resolved, the case
// of its parts as they are on the disk), so that two spellings of the same file compare
// equal; a path that does not exist comes back resolved as far as resolve() goes.
std::string canonicalPath(std::string_view path);

// Moves a file to the desktop's trash ($XDG_DATA_HOME/Trash, with its .trashinfo),
// from where the user can restore it: to its own place, or to `originalPath` when that is
// given (a file moved aside on its way to the trash is shown and restored as what it was).
[[nodiscard]] bool moveToTrash(std::string_view path, std::string* error = nullptr, std::string* trashedAs = nullptr,
                               std::string_view originalPath = {});
// Moves the files of one set (a logbook with its notes and companion files, `places`) to
// the trash as one: first they all leave their places together (set aside under a
// journal, fs::moveTogether, that puts them all back when the program is killed part
// way), then each goes to the trash under its own name. A kill after the first step
// leaves the set gone and its files aside as work files, which the next start finishes
// into the trash; never a part of the set in place. Files that are not there are left
// out. False, with the reason, when it could not be done: then every file is in its place
// again and the reason ends in "Nothing was deleted." (else it names the files that are
// not).
[[nodiscard]] bool moveToTrashTogether(const std::vector<std::string>& paths, std::string_view journal,
                                       const LogbookPlaces& places, std::string* error = nullptr);
// Puts a file that moveToTrash moved (to `trashedAs`) back where it was, and drops its
// entry in the trash.
[[nodiscard]] bool restoreFromTrash(std::string_view trashedAs, std::string_view original, std::string* error = nullptr);

}  // namespace zol::fs

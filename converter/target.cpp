#include "converter/target.h"

#include <algorithm>
#include <array>

#include "common/files.h"
#include "converter/console_helpers.h"
#include "converter/pipeline.h"
#include "logbook/logfiles.h"
#include "platform/console/console.h"
#include "platform/files/files.h"

namespace zol::converter {

namespace {

constexpr std::size_t BLOCK_BYTES = 1 << 20;
constexpr std::int64_t READ_RECORDS = 4096;

// Where a new file is built: hidden beside the file it is to replace, named with this
// process, in the form the program's start-up sweeps away once no program holds it.
std::string workPathOf(const std::string& path) { return fs::workFilePath(path, "FZWORK"); }

}  // namespace

std::string companionPathOf(const std::string& logbookPath, const std::string& extension) {
  // As Win-ZOL* names them: the logbook's name without its extension, points inside the
  // name kept, so that both programs find the same notes of DX.2024.LOG (DX.2024.NOT).
  std::string base = logbookPath;
  EXTREMOVE(base);
  return base + extension;
}

std::string notesPathOf(const std::string& logbookPath) { return companionPathOf(logbookPath, ".NOT"); }

std::string logbookInUse(const std::string& path) {
  return "The logbook " + path + " is in use by a Win-ZOL*.\\nClose it there (choose another logbook or leave Win-ZOL*),\\nor start File-ZOL* from that Win-ZOL*'s File menu.";
}

namespace {

// Takes the lock by which a Win-ZOL* holds its logbook, on the file at `path` as it is
// now; a missing file needs none. False, with the reason, when it is held elsewhere.
bool lockLogbook(fs::RandomFile& file, const std::string& path, std::string& error) {
  if (!fs::isFile(path)) return true;
  if (!file.open(path, QsoRecord::SIZE, false)) {
    error = file.lastError();
    return false;
  }
  if (file.lockForUse()) return true;
  error = logbookInUse(path);
  file.close();
  return false;
}

// Completes or takes back what a killed program left half made of the logbook's files
// before it is read or replaced; what that did is told, as at the start of FILE-ZOL.
bool settle(const std::string& path, std::string& error) {
  std::string told;
  const bool settled = logbook::settleFileSet(path, &error, &told);
  if (!told.empty()) MESSAGEBOX(told, mb::TOPMOST, " Unfinished change of files");
  return settled;
}

}  // namespace

bool logbookHeld(const std::string& path) {
  fs::RandomFile file;
  return fs::isFile(path) && file.open(path, QsoRecord::SIZE, false) && !file.lockForUse();
}

namespace {

// The record as a logbook holds it (LoTW flags Y or N, the CR LF that ends every
// record), so that Win-ZOL* finds nothing to repair in it and keeps no .BAK: `qso`'s own
// image, or the repaired one in `repaired`.
std::string_view storedImage(const QsoRecord& qso, std::string& repaired) {
  QsoRecord stored = qso;
  if (!logbook::repairRecord(stored)) return std::string_view(qso.image().data(), QsoRecord::SIZE);
  repaired = stored.write();
  return repaired;
}

}  // namespace

bool holdsAsQso(const QsoRecord& qso) {
  std::string repaired;
  return logbook::readsAsQso(storedImage(qso, repaired));
}

// ---- TargetLogbook -----------------------------------------------------------------

TargetLogbook::~TargetLogbook() {
  if (open_) abandon();
}

bool TargetLogbook::openPart(Part& part, const std::string& path, std::size_t recordSize, bool append) {
  part.finalPath = path;
  part.recordSize = recordSize;
  part.block.clear();
  part.blockStart = 0;
  part.records = 0;
  part.workPath = workPathOf(path);
  if (fs::isFile(part.workPath) && !fs::removeFile(part.workPath, &error_)) return false;
  // An append starts from a copy of the file: the file itself is not written until the
  // new one is complete.
  if (append && fs::isFile(path) && !fs::copyFile(path, part.workPath, true, &error_)) return false;
  // Held from the start: a work file that no program holds is swept away.
  if (!part.file.open(part.workPath, recordSize, true) || part.file.isReadOnly() || !part.file.lockForUse()) {
    error_ = part.file.lastError().empty() ? "Cannot write " + part.workPath : part.file.lastError();
    part.file.close();
    return false;
  }
  // The new file takes the old one's place with the permissions and group the owner gave
  // the old one (it is open already, so a mode without write permission does not stop it).
  if (fs::isFile(path)) static_cast<void>(fs::copyPermissions(path, part.workPath));
  return true;
}

bool TargetLogbook::open(const std::string& path, bool append, std::string* error) {
  if (open_) abandon();
  path_ = path;
  written_ = 0;
  refused_.clear();
  error_.clear();
  // The lock first: a logbook that is copied while a Win-ZOL* still writes to it could
  // lose the QSOs logged there when the new one takes its place.
  // A replacement of the logbook's files that a killed program left half made is settled
  // before the logbook is read or replaced.
  bool opened = settle(path, error_) && lockLogbook(inUse_, path, error_) &&
                openPart(log_, path, QsoRecord::SIZE, append) && openPart(notes_, notesPathOf(path), NoteRecord::SIZE, append);
  open_ = true;
  if (!opened) {
    abandon();
    if (error) *error = error_;
    return false;
  }
  return true;
}

bool TargetLogbook::Part::flushBlock(std::string& error) {
  if (block.empty()) return true;
  const std::int64_t position = (blockStart - 1) * static_cast<std::int64_t>(recordSize) + 1;
  const bool ok = file.writeBytes(position, block);
  block.clear();
  if (!ok) error = file.lastError();
  return ok;
}

bool TargetLogbook::Part::put(std::int64_t n, std::string_view image, std::string& error) {
  if (n < 1) return true;
  const auto pending = static_cast<std::int64_t>(block.size() / recordSize);
  if (!block.empty() && n != blockStart + pending) {
    if (!flushBlock(error)) return false;
  }
  if (block.empty()) blockStart = n;
  block += image;
  records = std::max(records, n);
  return block.size() < BLOCK_BYTES || flushBlock(error);
}

bool TargetLogbook::write(std::int64_t n, const QsoRecord& qso) {
  std::string repaired;
  const std::string_view image = storedImage(qso, repaired);
  // Win-ZOL* refuses a whole logbook for one record that is no QSO: such a record stays
  // out, and the records after it take the places it leaves.
  const auto before = [this](std::int64_t k) {
    return std::lower_bound(refused_.begin(), refused_.end(), k) - refused_.begin();
  };
  if (!logbook::readsAsQso(image)) {
    if (open_) refused_.insert(refused_.begin() + before(n), n);
    return open_;
  }
  return put(n - before(n), image);
}

bool writeImported(TargetLogbook& target, std::int64_t n, const QsoRecord& qso) {
  const std::int64_t refused = target.refused();
  if (!target.write(n, qso)) return false;
  if (target.refused() == refused) keepRecordNotes(qso);
  return true;
}

bool TargetLogbook::writeAsFound(std::int64_t n, const QsoRecord& record) {
  // The record as it stands, with the CR LF that ends every record.
  const std::string_view image(record.image().data(), QsoRecord::SIZE);
  return image.substr(QsoRecord::SIZE - 2) != "\r\n" ? put(n, record.write()) : put(n, image);
}

bool TargetLogbook::stopped() {
  // A conversion of a large file takes minutes without a look at the keys: once the
  // program is told to end (its terminal closed, a termination signal), it writes no more
  // and the conversion gives up as on a failed write, so that the program ends at once
  // and the old logbook stays as it was.
  if (!console::current().shutdownRequested()) return false;
  error_ = "The program is being ended: the conversion stopped, and the logbook stays as it was.";
  return true;
}

bool TargetLogbook::put(std::int64_t n, std::string_view image) {
  if (stopped()) return false;
  const bool ok = open_ && log_.put(n, image, error_);
  if (ok) ++written_;
  return ok;
}

bool TargetLogbook::writeNote(std::int64_t n, const NoteRecord& note) {
  if (stopped()) return false;
  return open_ && notes_.put(n, note.write(), error_);
}

bool TargetLogbook::commit(std::string* error) {
  if (!open_) return false;
  bool ok = true;
  for (Part* part : {&log_, &notes_}) {
    ok = ok && part->flushBlock(error_);
    if (ok && !part->file.flush()) {
      error_ = part->file.lastError();
      ok = false;
    }
  }
  if (!ok) {
    abandon();
    if (error) *error = error_;
    return false;
  }
  // The new logbook stays open, and so locked, while it takes the old one's place: no
  // Win-ZOL* can open either in between.
  notes_.file.close();
  // Both in their places as one: a program killed between the two renames leaves a
  // journal by which the next start or opening of the logbook puts the second in place,
  // never the old logbook beside the new notes.
  const fs::Moved moved = fs::moveTogether({{notes_.workPath, notes_.finalPath}, {log_.workPath, log_.finalPath}},
                                           fs::moveJournalPath(path_), fs::AfterKill::Complete, &error_);
  if (moved != fs::Moved::None) notes_.workPath = log_.workPath = "";  // in place, or the journal's now
  if (moved != fs::Moved::All) {
    if (moved == fs::Moved::Pending)
      error_ += "\\nThe new logbook takes the old one's place when " + path_ + " is next opened.";
    abandon();
    if (error) *error = error_;
    return false;
  }
  log_.file.close();
  inUse_.close();
  open_ = false;
  return true;
}

void TargetLogbook::abandon() {
  for (Part* part : {&log_, &notes_}) {
    part->block.clear();
    part->file.close();
    if (!part->workPath.empty()) {
      static_cast<void>(fs::removeFile(part->workPath));
      part->workPath.clear();
    }
  }
  inUse_.close();
  open_ = false;
}

// ---- SourceLogbook -----------------------------------------------------------------

bool SourceLogbook::open(const std::string& path, bool forWriting) {
  error_.clear();
  block_.clear();
  blockFirst_ = 0;
  count_ = 0;
  if (!settle(path, error_)) return false;
  if (forWriting) fs::makeWritable(path);
  if (!file_.open(path, QsoRecord::SIZE, false)) return false;
  if (forWriting && !file_.lockForUse()) {
    error_ = logbookInUse(path);
    file_.close();
    return false;
  }
  count_ = file_.count();
  return true;
}

QsoRecord SourceLogbook::read(std::int64_t n) {
  if (n < 1 || n > count_) return QsoRecord{};
  const auto held = static_cast<std::int64_t>(block_.size() / QsoRecord::SIZE);
  if (block_.empty() || n < blockFirst_ || n >= blockFirst_ + held) {
    blockFirst_ = n;
    const std::int64_t records = std::min(READ_RECORDS, count_ - n + 1);
    if (!file_.readBytes((n - 1) * static_cast<std::int64_t>(QsoRecord::SIZE) + 1,
                         static_cast<std::size_t>(records) * QsoRecord::SIZE, block_))
      block_.clear();
    block_.resize(block_.size() - block_.size() % QsoRecord::SIZE);
    if (block_.empty()) return QsoRecord{};
  }
  const auto offset = static_cast<std::size_t>(n - blockFirst_) * QsoRecord::SIZE;
  return QsoRecord::read(std::string_view(block_).substr(offset, QsoRecord::SIZE));
}

QsoRecord SourceLogbook::readOne(std::int64_t n) const {
  std::array<char, QsoRecord::SIZE> image{};
  if (n < 1 || n > count_ ||
      file_.readInto((n - 1) * static_cast<std::int64_t>(QsoRecord::SIZE) + 1, image.data(), image.size()) !=
          static_cast<std::int64_t>(image.size()))
    return QsoRecord{};
  return QsoRecord::read(std::string_view(image.data(), image.size()));
}

std::int32_t SourceLogbook::highestNoteNumber() {
  std::int32_t highest = 0;
  for (std::int64_t n = 1; n <= count_; ++n) highest = std::max(highest, read(n).noteRecordNumber());
  return highest;
}

bool SourceLogbook::markLotwSent(const std::vector<std::int64_t>& numbers) {
  block_.clear();
  const std::size_t flag = qso::LAYOUT[qso::lotwSent].offset;
  std::size_t i = 0;
  while (i < numbers.size()) {
    // A run of consecutive QSOs, read and written back as one block.
    std::size_t j = i + 1;
    while (j < numbers.size() && numbers[j] == numbers[j - 1] + 1 && static_cast<std::int64_t>(j - i) < READ_RECORDS) ++j;
    const std::int64_t first = numbers[i];
    const auto count = static_cast<std::int64_t>(j - i);
    const std::int64_t position = (first - 1) * static_cast<std::int64_t>(QsoRecord::SIZE) + 1;
    std::string run;
    if (!file_.readBytes(position, static_cast<std::size_t>(count) * QsoRecord::SIZE, run) ||
        run.size() != static_cast<std::size_t>(count) * QsoRecord::SIZE)
      return false;
    for (std::int64_t k = 0; k < count; ++k) run[static_cast<std::size_t>(k) * QsoRecord::SIZE + flag] = 'Y';
    if (!file_.writeBytes(position, run)) return false;
    i = j;
  }
  return file_.flush();
}

std::string readNoteText(fs::RandomFile& notes, std::int64_t k) {
  std::string text;
  if (k < 1 || !notes.isOpen() || !notes.read(k, text)) return {};
  return text;
}

}  // namespace zol::converter

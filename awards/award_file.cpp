#include "awards/award_file.h"

#include "awards/records.h"
#include "awards/state.h"
#include "common/files.h"
#include "common/prompt.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"

namespace zol::awards {

bool AwardFile::fail(const std::string& what, const std::string& why) const {
  prompt::error("Could not " + what + " the award file " + path_ + (why.empty() ? "" : ".\\n" + why));
  return false;
}

bool AwardFile::exists() const { return fs::isFile(path_); }

std::int64_t AwardFile::size() const {
  const std::int64_t s = fs::fileSize(path_);
  return s < 0 ? 0 : s;
}

std::int64_t AwardFile::count() const { return size() / static_cast<std::int64_t>(length_); }

std::int64_t AwardFile::entries() const {
  std::int64_t n = 0;
  for (const std::string& r : readAll()) n += awardEntries(r);
  return n;
}

bool AwardFile::load(std::vector<std::string>& records) const {
  records.clear();
  if (!fs::isFile(path_)) return true;
  std::string content;
  if (!fs::readAll(path_, content)) return false;
  records.reserve(content.size() / length_);
  for (std::size_t at = 0; at + length_ <= content.size(); at += length_) records.push_back(content.substr(at, length_));
  return true;
}

std::vector<std::string> AwardFile::readAll() const {
  std::vector<std::string> records;
  if (!load(records)) records.clear();
  return records;
}

bool AwardFile::read(std::int64_t n, std::string& record) const {
  if (n < 1) return false;
  fs::RandomFile f;
  return f.open(path_, length_, false) && f.read(n, record);
}

bool AwardFile::readBytes(std::int64_t position, std::size_t length, std::string& bytes) const {
  fs::RandomFile f;
  return f.open(path_, length_, false) && f.readBytes(position, length, bytes);
}

bool AwardFile::write(std::int64_t n, std::string_view record) const {
  ++files.awardFileChanges;
  fs::makeWritable(path_);
  fs::RandomFile f;
  if (!f.open(path_, length_, true)) return fail("open", f.lastError());
  if (!f.write(n, record) || !f.flush()) return fail("write", f.lastError());
  return true;
}

bool AwardFile::writeBytes(std::int64_t position, std::string_view bytes) const {
  ++files.awardFileChanges;
  fs::makeWritable(path_);
  fs::RandomFile f;
  if (!f.open(path_, length_, true)) return fail("open", f.lastError());
  if (!f.writeBytes(position, bytes) || !f.flush()) return fail("write", f.lastError());
  return true;
}

bool AwardFile::replace(const std::vector<std::string>& records) const {
  ++files.awardFileChanges;
  std::string content;
  content.reserve(records.size() * length_);
  for (const std::string& r : records) {
    std::string image = r.substr(0, length_);
    image.resize(length_, ' ');
    content += image;
  }
  std::string why;
  if (!fs::writeAtomic(path_, content, &why)) return fail("write", why);
  return true;
}

bool AwardFile::replaceTrashingOld(const std::vector<std::string>& records) const {
  // The file as it is keeps a second name (the same file where the disk allows) until the
  // new one has taken its place; only that name goes to the trash.
  std::string old, why;
  if (fs::isFile(path_)) {
    old = fs::workFilePath(path_, "OLDBIN");
    if (fs::exists(old)) static_cast<void>(fs::removeFile(old));
    if (!fs::linkOrCopy(path_, old, &why)) old.clear();
  }
  if (!replace(records)) {
    if (!old.empty()) static_cast<void>(fs::removeFile(old));
    return false;
  }
  if (!old.empty() && !fs::moveToTrash(old, &why, nullptr, path_)) {
    static_cast<void>(fs::removeFile(old));
    old.clear();
  }
  if (old.empty() && !why.empty()) fail("move to the trash", why);
  return true;
}

bool AwardFile::create() const {
  ++files.awardFileChanges;
  if (fs::isFile(path_)) {
    fs::makeWritable(path_);
    return true;
  }
  std::string why;
  if (!fs::makeDirectories(FILEPATH(path_), &why) || !fs::writeAtomic(path_, "", &why)) return fail("create", why);
  return true;
}

bool AwardFile::copyTo(const std::string& backupPath) const {
  ++files.awardFileChanges;
  if (!fs::isFile(path_)) return true;
  std::string why;
  if (fs::isFile(backupPath)) {
    const AwardFile backup(backupPath, length_);
    const std::int64_t held = backup.entries();
    if (held > entries()) {
      std::string aside;
      for (int n = 2; aside.empty() || fs::exists(aside); ++n) aside = backupPath + std::to_string(n);
      if (!fs::renameNoReplace(backupPath, aside, &why)) {
        prompt::error("Could not keep the award file copy " + backupPath + " before it is replaced.\\n" + why +
                      "\\nNothing was copied.");
        return false;
      }
      prompt::message("The copy " + backupPath + " held " + std::to_string(held) + " award entries, more than " + path_ +
                          " holds now.\\nIt was kept as " + aside + ".",
                      mb::OK | mb::ICONINFORMATION, "Win-ZOL* Awards");
    }
  }
  fs::makeWritable(backupPath);
  if (!fs::copyFile(path_, backupPath, true, &why)) {
    prompt::error("Could not copy the award file " + path_ + " to " + backupPath + ".\\n" + why);
    return false;
  }
  return true;
}

bool AwardFile::trash() const {
  ++files.awardFileChanges;
  if (!fs::isFile(path_)) return true;
  std::string why;
  if (!fs::moveToTrash(path_, &why)) return fail("move to the trash", why);
  return true;
}

}  // namespace zol::awards

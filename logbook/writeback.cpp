#include "logbook/writeback.h"

#include <algorithm>
#include <cstring>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"

namespace zol::logbook {

namespace {

// The system writes a file page by page; a write may stop between two pages, never
// inside one. Larger pages are multiples of this one.
constexpr std::int64_t PAGE = 4096;

constexpr std::string_view JOURNAL_MAGIC = "WIN-ZOL LOGBOOK WRITE-BACK";
constexpr std::string_view JOURNAL_END = "END ";

// One QSO of a journal: its number and the bytes of its record that change, as they were
// and as they become.
struct JournalEntry {
  std::int64_t record = 0;
  std::size_t offset = 0;
  std::string before;
  std::string after;
};

std::uint64_t checksum(std::string_view text) {
  std::uint64_t h = 14695981039346656037ULL;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

std::string hex16(std::uint64_t v) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = DIGITS[v & 15];
  return out;
}

void appendEntry(std::string& out, std::int64_t record, std::size_t offset, std::string_view before,
                 std::string_view after) {
  out += PADLEFT(std::to_string(record), 10);
  out += PADLEFT(std::to_string(offset), 3);
  out += PADLEFT(std::to_string(before.size()), 3);
  out += before;
  out += after;
  out += "\r\n";
}

std::string sealed(std::string body, std::size_t entries) {
  std::string out(JOURNAL_MAGIC);
  out += "\r\n" + std::to_string(entries) + "\r\n" + body;
  out += std::string(JOURNAL_END) + hex16(checksum(out)) + "\r\n";
  return out;
}

// A decimal field of the journal (blanks before the digits); false for anything else.
bool numberField(std::string_view text, std::size_t& value) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  value = 0;
  for (char c : text.substr(first)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return true;
}

// Reads a journal; false for a text that is not a whole journal (one cut short).
bool decode(std::string_view text, std::vector<JournalEntry>& entries) {
  const std::size_t trailer = JOURNAL_END.size() + 16 + 2;
  if (text.size() < trailer || text.substr(text.size() - 2) != "\r\n") return false;
  const std::string_view body = text.substr(0, text.size() - trailer);
  if (text.substr(body.size(), JOURNAL_END.size()) != JOURNAL_END ||
      text.substr(body.size() + JOURNAL_END.size(), 16) != hex16(checksum(body)))
    return false;
  std::size_t at = body.find("\r\n");
  if (at == std::string_view::npos || body.substr(0, at) != JOURNAL_MAGIC) return false;
  const std::size_t countEnd = body.find("\r\n", at + 2);
  std::size_t count = 0;
  if (countEnd == std::string_view::npos || !numberField(body.substr(at + 2, countEnd - at - 2), count)) return false;
  at = countEnd + 2;
  entries.clear();
  for (std::size_t e = 0; e < count; ++e) {
    std::size_t record = 0, offset = 0, length = 0;
    if (at + 16 > body.size() || !numberField(body.substr(at, 10), record) ||
        !numberField(body.substr(at + 10, 3), offset) || !numberField(body.substr(at + 13, 3), length) ||
        record < 1 || offset + length > QsoRecord::SIZE || at + 16 + 2 * length + 2 > body.size() ||
        body.substr(at + 16 + 2 * length, 2) != "\r\n")
      return false;
    JournalEntry entry;
    entry.record = static_cast<std::int64_t>(record);
    entry.offset = offset;
    entry.before = std::string(body.substr(at + 16, length));
    entry.after = std::string(body.substr(at + 16 + length, length));
    entries.push_back(std::move(entry));
    at += 16 + 2 * length + 2;
  }
  return at == body.size();
}

// Whether the bytes from..to (inclusive) of QSO n lie on two pages of the file.
bool crossesPage(std::int64_t n, std::size_t from, std::size_t to) {
  const std::int64_t base = (n - 1) * static_cast<std::int64_t>(QsoRecord::SIZE);
  return (base + static_cast<std::int64_t>(from)) / PAGE != (base + static_cast<std::int64_t>(to)) / PAGE;
}

}  // namespace

std::string sealedWriteBackJournal(std::string entries, std::size_t count) { return sealed(std::move(entries), count); }

std::string writeBackJournalPath() { return book.LogFolder + book.LogName + ".L_J"; }

QsoWriteBack::~QsoWriteBack() {
  if (!failed_ && (!staged_.empty() || journalUsed_)) (void)finish();
}

bool QsoWriteBack::fail(std::string text) {
  error_ = std::move(text);
  failed_ = true;
  staged_.clear();
  return false;
}

bool QsoWriteBack::put(std::int32_t n, const QsoRecord& qso) {
  if (failed_) return false;
  if (n < 1) return fail("There is no QSO number " + std::to_string(n) + ".");
  if (staged_.empty() || staged_.back().first < n) {
    staged_.emplace_back(n, qso);
  } else {
    const auto it = std::lower_bound(staged_.begin(), staged_.end(), n,
                                     [](const auto& entry, std::int32_t number) { return entry.first < number; });
    if (it != staged_.end() && it->first == n) it->second = qso;
    else staged_.insert(it, {n, qso});
  }
  return staged_.size() < BLOCK_RECORDS || writeStaged();
}

const QsoRecord* QsoWriteBack::staged(std::int32_t n) const {
  const auto it = std::lower_bound(staged_.begin(), staged_.end(), n,
                                   [](const auto& entry, std::int32_t number) { return entry.first < number; });
  return it != staged_.end() && it->first == n ? &it->second : nullptr;
}

bool QsoWriteBack::writeStaged() {
  if (failed_) return false;
  if (staged_.empty()) return true;
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (!log) return fail("The logbook is not open.");
  constexpr std::size_t SIZE = QsoRecord::SIZE;
  // The new images, and which of them change their QSO, in runs of QSOs that follow one
  // another; the records as they stand are read a run at a time.
  std::string after(staged_.size() * SIZE, ' ');
  std::vector<char> changed(staged_.size(), 0);
  std::string body;
  std::size_t entries = 0;
  std::string before;
  for (std::size_t first = 0; first < staged_.size();) {
    std::size_t last = first;
    while (last + 1 < staged_.size() && staged_[last + 1].first == staged_[last].first + 1) ++last;
    const std::size_t records = last - first + 1;
    const std::int64_t position = static_cast<std::int64_t>(staged_[first].first - 1) * static_cast<std::int64_t>(SIZE) + 1;
    if (!log->readBytes(position, records * SIZE, before) || before.size() != records * SIZE)
      return fail("QSO number " + std::to_string(staged_[first + before.size() / SIZE].first) +
                  " is not in the logbook " + book.LogFolder + book.LogName + ".");
    for (std::size_t k = first; k <= last; ++k) {
      char* image = after.data() + k * SIZE;
      std::memcpy(image, staged_[k].second.image().data(), SIZE);
      image[SIZE - 2] = '\r';
      image[SIZE - 1] = '\n';
      const char* old = before.data() + (k - first) * SIZE;
      if (std::memcmp(image, old, SIZE) == 0) continue;
      changed[k] = 1;
      std::size_t from = 0, to = SIZE - 1;
      while (image[from] == old[from]) ++from;
      while (image[to] == old[to]) --to;
      if (!crossesPage(staged_[k].first, from, to)) continue;
      appendEntry(body, staged_[k].first, from, std::string_view(old + from, to - from + 1),
                  std::string_view(image + from, to - from + 1));
      ++entries;
    }
    first = last + 1;
  }

  if (entries > 0) {
    const std::string text = sealed(std::move(body), entries);
    if ((!journal_.isOpen() && !journal_.open(writeBackJournalPath(), 1, true)) || !journal_.truncate(0) ||
        !journal_.writeBytes(1, text))
      return fail("Could not write the journal " + writeBackJournalPath() + ". " + journal_.lastError());
    journalUsed_ = true;
    if (writeBackCheckpoint) writeBackCheckpoint();
  }
  // The changed QSOs, each run of them in one write.
  for (std::size_t first = 0; first < staged_.size();) {
    if (!changed[first]) {
      ++first;
      continue;
    }
    std::size_t last = first;
    while (last + 1 < staged_.size() && changed[last + 1] && staged_[last + 1].first == staged_[last].first + 1) ++last;
    const std::int64_t position = static_cast<std::int64_t>(staged_[first].first - 1) * static_cast<std::int64_t>(SIZE) + 1;
    if (!log->writeBytes(position, std::string_view(after).substr(first * SIZE, (last - first + 1) * SIZE)))
      return fail("Could not write QSO number " + std::to_string(staged_[first].first) + " back to the logbook " +
                  book.LogFolder + book.LogName + ". " + log->lastError());
    written_ += static_cast<std::int64_t>(last - first + 1);
    first = last + 1;
  }
  // The block stands whole in the logbook: its journal is done with.
  if (entries > 0 && !journal_.truncate(0))
    return fail("Could not empty the journal " + writeBackJournalPath() + ". " + journal_.lastError());
  staged_.clear();
  return true;
}

bool QsoWriteBack::finish() {
  if (!writeStaged()) return false;
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (log && !log->flush())
    return fail("Could not write the logbook " + book.LogFolder + book.LogName + " to the disk. " + log->lastError());
  if (journalUsed_) {
    std::string why;
    journal_.close();
    if (!fs::removeFile(writeBackJournalPath(), &why))
      return fail("Could not remove the journal " + writeBackJournalPath() + ". " + why);
    journalUsed_ = false;
  }
  return true;
}

void finishWriteBack() {
  const std::string path = writeBackJournalPath();
  if (!fs::isFile(path)) return;
  std::string text, why;
  std::vector<JournalEntry> entries;
  if (!fs::readAll(path, text, &why)) {
    prompt::error("Could not read the journal " + path + "\\n" + why);
    return;
  }
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (!log) return;
  // A journal not written whole: the QSOs of its block were not touched yet.
  bool written = true;
  if (decode(text, entries)) {
    std::string image;
    for (const JournalEntry& e : entries) {
      if (!log->read(e.record, image)) continue;
      const std::string_view now = std::string_view(image).substr(e.offset, e.after.size());
      if (now == e.after) continue;
      // Only a QSO whose bytes are each the old or the new one was cut short here; one
      // that holds anything else was changed since, and is left alone.
      bool cutShort = true;
      for (std::size_t i = 0; i < now.size() && cutShort; ++i) cutShort = now[i] == e.before[i] || now[i] == e.after[i];
      if (!cutShort) continue;
      image.replace(e.offset, e.after.size(), e.after);
      if (!log->write(e.record, image)) {
        written = false;
        break;
      }
    }
    written = written && log->flush();
  }
  if (!written) {
    prompt::error("Could not complete the QSOs that a write to the logbook " + book.LogFolder + book.LogName +
                  " left half done.\\n" + log->lastError() + "\\nThe journal " + path + " is kept for the next opening.");
    return;
  }
  if (!fs::removeFile(path, &why)) prompt::error("Could not remove the journal " + path + "\\n" + why);
}

}  // namespace zol::logbook

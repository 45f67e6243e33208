#include "logbook/prefixlib.h"

#include "logbook/links.h"
#include "logbook/logfiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_set>

#include "common/basic.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "platform/files/atomic_writer.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

const PrefixLibRecord kBlankRecord;

// Reads a file of fixed-length records; a missing file reads as empty.
std::string readFileOrEmpty(const std::string& path) {
  std::string content;
  if (!fs::isFile(path) || !fs::readAll(path, content)) content.clear();
  return content;
}

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// An entity list is usable when it holds whole records, `limit` at most.
bool listFits(const std::string& content, std::int64_t limit) {
  return content.size() % DxccLibLine::SIZE == 0 &&
         static_cast<std::int64_t>(content.size() / DxccLibLine::SIZE) <= limit;
}

// Unusable entity lists go, so that the DXCC award writes them anew from the library.
void removeLists() {
  for (const std::string& path : {library.DxccLibPath, library.DeletedLibPath}) {
    std::string why;
    if (fs::isFile(path) && !fs::removeFile(path, &why))
      prompt::error("The entity list " + path + " is damaged and could not be removed.\\n" + why);
  }
}

PrefixLibRecord sentinelRecord() {
  PrefixLibRecord r;
  r.set(prefixlib::countryName, "NOT IN LIBRARY!");
  r.set(prefixlib::ituZone, "?");
  r.set(prefixlib::cqZone, "?");
  r.set(prefixlib::continent, "?");
  r.set(prefixlib::latitude, "0");
  r.set(prefixlib::longitude, "0");
  return r;
}

}  // namespace

namespace {

using SortKey = ReferenceLibrary::SortKey;

SortKey sortKeyOf(std::string_view key) {
  SortKey k;
  k.fill(0xFF);
  for (std::size_t i = 0; i < std::min(key.size(), k.size()); ++i) {
    k[i] = key[i] == ' ' ? 0xFF : static_cast<unsigned char>(key[i]);
  }
  return k;
}

// a < b byte by byte, as memcmp orders them, in two word compares: a search of the keys
// costs a few dozen of these.
bool sortKeyBefore(const SortKey& a, const SortKey& b) {
  static_assert(std::tuple_size_v<SortKey> == 12);
  const auto word = [](const unsigned char* p, auto zero) {
    decltype(zero) w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::little) {
      if constexpr (sizeof w == 8) w = __builtin_bswap64(w);
      else w = __builtin_bswap32(w);
    }
    return w;
  };
  const std::uint64_t a8 = word(a.data(), std::uint64_t{}), b8 = word(b.data(), std::uint64_t{});
  if (a8 != b8) return a8 < b8;
  return word(a.data() + 8, std::uint32_t{}) < word(b.data() + 8, std::uint32_t{});
}

}  // namespace

std::string prefixLibPath() { return programFolder() + "PREFIX.LIB"; }

bool prefixLibAtHand() {
  if (library.PrefixCount > 0 || MHFILEEXISTS(prefixLibPath())) return true;
  prompt::error("FILE " + prefixLibPath() + " NOT FOUND");
  return false;
}

void setEntityListPaths() {
  library.DxccLibPath = awardFolder() + "DXCC.LIB";
  library.DeletedLibPath = awardFolder() + "DELETED.LIB";
}


int compareLibKeys(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  // The bytes both texts hold alike order nothing: passed over a word at a time (the
  // library's neighbouring keys mostly begin alike).
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t start = 0;
  for (std::uint64_t wa, wb; start + 8 <= common; start += 8) {
    std::memcpy(&wa, a.data() + start, 8);
    std::memcpy(&wb, b.data() + start, 8);
    if (wa != wb) {
      if constexpr (std::endian::native == std::endian::little)
        start += static_cast<std::size_t>(std::countr_zero(wa ^ wb)) / 8;
      break;
    }
  }
  while (start < common && a[start] == b[start]) ++start;
  for (std::size_t i = start; i < n; ++i) {
    // A blank, or the end of a shorter text, counts above every character.
    unsigned ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 32u;
    unsigned cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 32u;
    if (ca == 32u) ca = 256u;
    if (cb == 32u) cb = 256u;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

namespace {

void makeSortKeys() {
  if (library.sortKeys.size() != static_cast<std::size_t>(library.PrefixCount)) {
    library.sortKeys.resize(static_cast<std::size_t>(library.PrefixCount));
    for (std::int32_t i = 1; i <= library.PrefixCount; ++i) library.sortKeys[static_cast<std::size_t>(i - 1)] = sortKeyOf(library.prefixKey[i]);
  }
}

}  // namespace

std::int32_t findKeyRun(std::string_view key) {
  if (library.PrefixCount <= 0 || key.size() > PrefixLibRecord::KEY_WIDTH) return 0;
  makeSortKeys();
  const SortKey k = sortKeyOf(key);
  auto it = std::lower_bound(library.sortKeys.begin(), library.sortKeys.end(), k, sortKeyBefore);
  if (it == library.sortKeys.end() || *it != k) return 0;
  return static_cast<std::int32_t>(it - library.sortKeys.begin()) + 1;
}

namespace {

using KeyPart = ReferenceLibrary::KeyPart;

constexpr unsigned char kBlank = 0xFF;  // a blank in the sort form
// A part is named by its slot + 2 (1: the empty part) beside a character in 32 bits.
constexpr std::size_t kMaxKeyPartSlots = std::size_t{1} << 23;
constexpr std::uint32_t kEmptyPart = 1;
constexpr std::uint32_t kNoPart = 0;  // past a blank no key has there

std::uint32_t branchOf(std::uint32_t part, unsigned char c) { return part << 8 | c; }

// The slot of a branch: its own, or the empty slot where it would stand.
std::size_t branchSlot(const std::vector<KeyPart>& slots, std::uint32_t branch) {
  const std::size_t mask = slots.size() - 1;
  std::size_t at = static_cast<std::size_t>((branch * 0x9e3779b97f4a7c15ull) >> 32) & mask;
  while (slots[at].branch != branch && slots[at].branch != 0) at = (at + 1) & mask;
  return at;
}

SortKey significantKey(std::int32_t i, std::size_t& length) {
  const SortKey key = sortKeyOf(library.prefixKey[i]);
  length = key.size();
  while (length > 0 && key[length - 1] == kBlank) --length;
  return key;
}

// The parts of every key in `slots`, three quarters of them used at most (a part that
// is no key's is told after a probe or two); false when they do not fit.
bool fillKeyParts(std::vector<KeyPart>& slots, std::int32_t& blankRun) {
  const std::size_t limit = slots.size() / 4 * 3;
  std::size_t used = 0;
  for (std::int32_t i = 1; i <= library.PrefixCount; ++i) {
    std::size_t significant = 0;
    const SortKey key = significantKey(i, significant);
    if (significant == 0 && blankRun == 0) blankRun = i;
    std::uint32_t part = kEmptyPart;
    for (std::size_t length = 1; length <= significant; ++length) {
      const std::uint32_t branch = branchOf(part, key[length - 1]);
      const std::size_t at = branchSlot(slots, branch);
      if (slots[at].branch == 0) {
        if (++used > limit) return false;
        slots[at].branch = branch;
      }
      part = static_cast<std::uint32_t>(at) + 2;
      // The first record of a key: the records of one key stand together.
      if (length == significant && slots[at].run == 0) slots[at].run = i;
    }
  }
  return true;
}

// False when the library has too many parts to be named in the table.
bool makeKeyParts() {
  if (!library.keyParts.empty()) return true;
  // The shipped library has three parts a key or fewer; a table too small is made again
  // twice as large.
  for (std::size_t size = std::bit_ceil(static_cast<std::size_t>(library.PrefixCount) * 3 + 64);
       size <= kMaxKeyPartSlots; size *= 2) {
    std::vector<KeyPart> slots(size);
    std::int32_t blankRun = 0;
    if (fillKeyParts(slots, blankRun)) {
      library.keyParts = std::move(slots);
      library.blankKeyRun = blankRun;
      return true;
    }
  }
  return false;
}

}  // namespace

LeadingKeyRuns leadingKeyRuns(std::string_view text) {
  LeadingKeyRuns runs{};
  if (library.PrefixCount <= 0) return runs;
  const std::size_t longest = std::min(text.size(), PrefixLibRecord::KEY_WIDTH);
  if (!makeKeyParts()) {
    for (std::size_t len = 1; len <= longest; ++len) runs[len] = findKeyRun(text.substr(0, len));
    return runs;
  }
  const std::vector<KeyPart>& slots = library.keyParts;
  // The first len characters in sort form are the same key as those up to their last
  // character that is not a blank: a part that ends in a blank has the run of that
  // shorter part. A part that ends in another character and is no key's leading part
  // ends the search: no longer part can be a key either.
  std::uint32_t part = kEmptyPart;
  std::int32_t run = library.blankKeyRun;
  for (std::size_t len = 1; len <= longest; ++len) {
    const unsigned char c = text[len - 1] == ' ' ? kBlank : static_cast<unsigned char>(text[len - 1]);
    if (c == kBlank) {
      if (part != kNoPart) {
        const std::size_t at = branchSlot(slots, branchOf(part, c));
        part = slots[at].branch != 0 ? static_cast<std::uint32_t>(at) + 2 : kNoPart;
      }
    } else {
      if (part == kNoPart) break;
      const std::size_t at = branchSlot(slots, branchOf(part, c));
      if (slots[at].branch == 0) break;
      part = static_cast<std::uint32_t>(at) + 2;
      run = slots[at].run;
    }
    runs[len] = run;
  }
  return runs;
}

const PrefixLibRecord& prefixRecord(std::int32_t n) {
  if (n < 1 || n >= static_cast<std::int32_t>(library.PrefixRecords.size())) return kBlankRecord;
  return library.PrefixRecords[static_cast<std::size_t>(n)];
}

namespace {

// The library files read; the tables over the prefix records built too when `withTables`.
void loadLibrary(bool withTables, const std::function<std::string(const fs::MappedFile&)>& problemOf = {}) {
  // 1. The entity-list paths come from the DXCC award.
  if (library.DxccLibPath.empty()) setEntityListPaths();

  // 2-3. Active entities.
  library.EntityTable.assign(1, DxccLibLine());
  std::vector<std::int32_t> libraryPosition(1, 0);
  fs::makeWritable(library.DxccLibPath);
  std::string active = readFileOrEmpty(library.DxccLibPath);
  library.ActiveEntityCount = 0;
  if (!listFits(active, MAX_ENTITIES)) {
    removeLists();
  } else {
    for (std::size_t off = 0; off < active.size(); off += DxccLibLine::SIZE) {
      DxccLibLine line = DxccLibLine::read(std::string_view(active).substr(off, DxccLibLine::SIZE));
      line.setActive(true);
      library.EntityTable.push_back(line);
      ++library.ActiveEntityCount;
      libraryPosition.push_back(library.ActiveEntityCount);
    }
  }

  // 4-5. Deleted entities.
  fs::makeWritable(library.DeletedLibPath);
  std::string deleted = readFileOrEmpty(library.DeletedLibPath);
  library.DeletedEntityCount = 0;
  if (!listFits(deleted, MAX_ENTITIES - library.ActiveEntityCount)) {
    // Neither list can be trusted now; the prefix tables stay as they were.
    removeLists();
    library.EntityTable.assign(1, DxccLibLine());
    library.EntityOrder.assign(1, 0);
    library.ActiveEntityCount = 0;
    library.EntityCount = 0;
    return;
  }
  for (std::size_t off = 0; off < deleted.size(); off += DxccLibLine::SIZE) {
    DxccLibLine line = DxccLibLine::read(std::string_view(deleted).substr(off, DxccLibLine::SIZE));
    if (TRIM(line.rawName()).empty()) break;
    line.setActive(false);
    library.EntityTable.push_back(line);
    ++library.DeletedEntityCount;
    libraryPosition.push_back(library.ActiveEntityCount + library.DeletedEntityCount);
  }
  library.EntityCount = library.ActiveEntityCount + library.DeletedEntityCount;

  // 6. Sort, carrying the library positions along.
  std::vector<std::int32_t> order(static_cast<std::size_t>(library.EntityCount));
  for (std::int32_t i = 0; i < library.EntityCount; ++i) order[static_cast<std::size_t>(i)] = i + 1;
  std::stable_sort(order.begin(), order.end(), [](std::int32_t a, std::int32_t b) {
    return library.EntityTable[static_cast<std::size_t>(a)].text() < library.EntityTable[static_cast<std::size_t>(b)].text();
  });
  std::vector<DxccLibLine> sorted(1);
  library.EntityOrder.assign(static_cast<std::size_t>(library.EntityCount) + 1, 0);
  for (std::int32_t s = 1; s <= library.EntityCount; ++s) {
    std::int32_t from = order[static_cast<std::size_t>(s - 1)];
    sorted.push_back(library.EntityTable[static_cast<std::size_t>(from)]);
    library.EntityOrder[static_cast<std::size_t>(libraryPosition[static_cast<std::size_t>(from)])] = s;
  }
  library.EntityTable = std::move(sorted);

  // 7-9. PREFIX.LIB. A missing library is not created: it stays missing, so that the
  // identification can report it. WIN-ZOL reads the records straight into their table; a
  // reader of the records alone maps the file instead.
  const std::string path = prefixLibPath();
  const bool present = fs::isFile(path);
  std::int64_t size = 0;
  std::size_t n = 0;
  std::shared_ptr<fs::MappedFile> mapped;  // the file as it stands, a partial record at its end too
  if (withTables) {
    fs::RandomFile file;
    size = present && file.open(path, PrefixLibRecord::SIZE, false) ? file.size() : 0;
    n = static_cast<std::size_t>(size) / PrefixLibRecord::SIZE;
    library.PrefixRecords.makeOwned(n);
    if (n > 0) {
      const std::int64_t got = file.readInto(1, reinterpret_cast<char*>(library.PrefixRecords.ownedData() + 1), n * PrefixLibRecord::SIZE);
      n = got > 0 ? static_cast<std::size_t>(got) / PrefixLibRecord::SIZE : 0;
      library.PrefixRecords.keepOwned(n);
    }
  } else {
    // Only the records looked at are brought in.
    mapped = std::make_shared<fs::MappedFile>();
    if (!present || !mapped->open(path, false)) mapped->close();
    library.PrefixRecords.useMapped(mapped);
  }
  library.prefixKey.assign(1, std::string());
  library.prefixEntity.assign(1, std::string());
  library.prefixDeleted.assign(1, 0);
  library.PrefixCount = 0;
  if (withTables) {
    library.prefixKey.reserve(n + 1);
    library.prefixEntity.reserve(n + 1);
    library.prefixDeleted.reserve(n + 1);
    std::int32_t blanks = 0;
    for (std::size_t r = 1; r <= n; ++r) {
      const PrefixLibRecord& rec = library.PrefixRecords[r];
      library.prefixKey.emplace_back(rec.raw(prefixlib::callPrefix));
      library.prefixEntity.emplace_back(rec.raw(prefixlib::entityKey));
      library.prefixDeleted.push_back(rec.raw(prefixlib::zoneField58).find("DELETED") != std::string_view::npos ? -1 : 0);
      if (rec.raw(prefixlib::callPrefix).find_first_not_of(' ') == std::string_view::npos) ++blanks;
    }
    library.PrefixCount = static_cast<std::int32_t>(n) - blanks;
  }
  library.sortKeys.clear();
  library.keyParts.clear();
  library.blankKeyRun = 0;
  library.trimmedKeys.clear();
  if (present) {
    // A partial record at the end is not in the table; it is told as such.
    const std::string problem = !withTables ? problemOf(*mapped)
                                : size % static_cast<std::int64_t>(PrefixLibRecord::SIZE) != 0
                                    ? std::string("it ends in a partial record (it was cut short)")
                                    : prefixLibProblem(library.PrefixRecords.bytes());
    if (!problem.empty())
      prompt::error("The prefix library " + prefixLibPath() + " is damaged: " + problem +
                    ".\\nCalls may be identified wrongly or not at all. Put the shipped PREFIX.LIB back, or "
                    "rebuild it with the prefix library editor.");
  }
}

}  // namespace

void LOADPREFIXLIB() { loadLibrary(true); }

void loadPrefixRecords(const std::function<std::string(const fs::MappedFile& library)>& problemOf) {
  loadLibrary(false, problemOf ? problemOf : [](const fs::MappedFile& library) { return prefixLibProblem(library.bytes()); });
}

std::string prefixLibProblem(std::string_view lib) {
  if (lib.empty()) return "it is empty";
  if (lib.size() % PrefixLibRecord::SIZE != 0) return "it ends in a partial record (it was cut short)";
  const std::size_t n = lib.size() / PrefixLibRecord::SIZE;
  std::string_view previous;
  for (std::size_t r = 0; r < n; ++r) {
    const std::string_view image = lib.substr(r * PrefixLibRecord::SIZE, PrefixLibRecord::SIZE);
    if (image.substr(PrefixLibRecord::SIZE - 2) != "\r\n")
      return "record " + std::to_string(r + 1) + " is not a library record";
    const std::string_view key = PrefixLibRecord::fieldOf(image, prefixlib::callPrefix);
    if (key.find_first_not_of(' ') == std::string_view::npos) continue;
    if (!previous.empty() && compareLibKeys(previous, key) > 0)
      return "its keys are out of order at record " + std::to_string(r + 1);
    previous = key;
  }
  return {};
}

// ---- re-index ----

PrefixLibIndex INDEXPREFIXRECORDS(std::vector<PrefixLibRecord> records) {
  const std::size_t n = records.size();

  // Sort forms: blanks become "~", or 127, 128 ... for the second, third ... of equal
  // neighbouring keys, so that such keys keep their order.
  std::vector<std::string> keys(n);
  unsigned repeat = 0;
  for (std::size_t k = 0; k < n; ++k) {
    std::string_view raw = records[k].raw(prefixlib::callPrefix);
    repeat = (k > 0 && raw == records[k - 1].raw(prefixlib::callPrefix)) ? repeat + 1 : 0;
    std::string key(raw);
    for (char& c : key) {
      if (c == ' ') c = static_cast<char>(126 + std::min(repeat, 129u));
    }
    keys[k] = std::move(key);
  }
  auto above = [](const std::string& a, const std::string& b) {
    return std::memcmp(a.data(), b.data(), std::min(a.size(), b.size())) > 0;
  };

  // Gap-halving exchange sort, as the library has always been ordered: equal sort forms
  // that do not stand side by side end in no particular order among themselves.
  std::size_t gap = n;
  while (gap > 1) {
    gap /= 2;
    bool swapped = true;
    while (swapped) {
      swapped = false;
      for (std::size_t k = 0; k + gap < n; ++k) {
        if (above(keys[k], keys[k + gap])) {
          std::swap(keys[k], keys[k + gap]);
          std::swap(records[k], records[k + gap]);
          swapped = true;
        }
      }
    }
  }

  // Shared prefixes: mark both records, and move a deleted record before the active one.
  // Records without a prefix (an edit emptied them) share none.
  for (std::size_t k = 1; k < n; ++k) {
    if (records[k - 1].raw(prefixlib::callPrefix) != records[k].raw(prefixlib::callPrefix)) continue;
    if (TRIM(records[k].raw(prefixlib::callPrefix)).empty()) continue;
    for (std::size_t j : {k - 1, k}) {
      std::string_view key = records[j].raw(prefixlib::entityKey);
      if (key.empty() || key[0] != '*') records[j].set(prefixlib::entityKey, "*" + std::string(key));
    }
    if (records[k].isDeleted() && !records[k - 1].isDeleted()) std::swap(records[k - 1], records[k]);
  }
  records.push_back(sentinelRecord());

  // Entities in file order: the first record of a key decides its name and status.
  PrefixLibIndex index;
  std::vector<DxccLibLine> entities;
  std::unordered_set<std::string> known;  // the keys of the entities so far
  for (const PrefixLibRecord& rec : records) {
    std::string key = rec.entityPrefix();
    if (key.empty()) continue;
    key = LEFT(key, 7);
    if (known.count(key) != 0) continue;
    const bool active = !rec.isDeleted();
    entities.push_back(DxccLibLine::make(key, LEFT(rec.raw(prefixlib::countryName), 23), active));
    known.insert(entities.back().entityKey());
    if (active && rec.get(prefixlib::continent) == "AS") index.asianEntityKeys.push_back(key);
  }
  std::sort(entities.begin(), entities.end(),
            [](const DxccLibLine& a, const DxccLibLine& b) { return a.text() < b.text(); });
  index.entities = std::move(entities);
  index.records = std::move(records);
  return index;
}

bool WRITEINDEXEDLIBRARY(std::string_view folderArg, std::vector<PrefixLibRecord> records, std::string* error,
                         bool trashOld) {
  const std::string folder = folderArg.empty() ? programFolder() : std::string(folderArg);
  const std::string libPath = folder + "PREFIX.LIB";
  if (fs::isFile(libPath)) {
    std::string why;
    if (!fs::copyFile(libPath, folder + "PREFIX.BAK", true, &why)) return fail(error, why);
  }
  PrefixLibIndex index = INDEXPREFIXRECORDS(std::move(records));

  std::string lib;
  lib.reserve(index.records.size() * PrefixLibRecord::SIZE);
  for (const auto& rec : index.records) lib += rec.write();
  std::string dxcc, deleted, dxccMlt, asMlt;
  for (const auto& e : index.entities) {
    if (e.isActive()) {
      dxcc += e.write();
      dxccMlt += e.entityKey() + "\r\n";
    } else {
      deleted += e.write();
    }
  }
  for (const auto& key : index.asianEntityKeys) asMlt += key + "\r\n";

  const std::string awardsFolder = folder + "Awards/";
  const std::string contest = folder + "Contest/";
  std::string why;
  if (!fs::makeDirectories(awardsFolder, &why) || !fs::makeDirectories(contest, &why)) return fail(error, why);
  // Every new file is written whole beside its old one first; only then do they replace
  // the old ones, so that a failed write leaves the library and its lists as they were.
  const std::pair<std::string, const std::string*> files[] = {{awardsFolder + "DXCC.LIB", &dxcc},
                                                              {awardsFolder + "DELETED.LIB", &deleted},
                                                              {contest + "DXCC.MLT", &dxccMlt},
                                                              {contest + "DXCC_AS.MLT", &asMlt},
                                                              {libPath, &lib}};
  std::vector<fs::detail::AtomicWriter> writers(std::size(files));
  for (std::size_t i = 0; i < std::size(files); ++i) {
    if (!writers[i].begin(files[i].first) || !writers[i].append(*files[i].second)) return fail(error, writers[i].error());
  }
  // The library and its entity lists as they were go to the trash too, from where they are
  // restored as what they were. A copy goes, not the file, so that the old file stays in
  // its place until the new one takes it; a copy the trash cannot take leaves PREFIX.BAK.
  if (trashOld) {
    for (const std::string& path : {libPath, awardsFolder + "DXCC.LIB", awardsFolder + "DELETED.LIB"}) {
      if (!fs::isFile(path)) continue;
      if (const std::string aside = fs::workFilePath(path, "OLDLIB"); fs::copyFile(path, aside, true)) {
        if (!fs::moveToTrash(aside, nullptr, nullptr, path)) static_cast<void>(fs::removeFile(aside));
      }
    }
  }
  for (auto& w : writers) {
    if (!w.commit()) return fail(error, w.error());
  }
  return true;
}

bool REINDEXPREFIXLIB(std::string_view folderArg, std::string* error, bool trashOld) {
  const std::string folder = folderArg.empty() ? programFolder() : std::string(folderArg);
  const std::string old = readFileOrEmpty(folder + "PREFIX.LIB");
  std::vector<PrefixLibRecord> records;
  for (std::size_t off = 0; off + PrefixLibRecord::SIZE <= old.size(); off += PrefixLibRecord::SIZE) {
    PrefixLibRecord rec = PrefixLibRecord::read(std::string_view(old).substr(off, PrefixLibRecord::SIZE));
    if (!TRIM(rec.raw(prefixlib::callPrefix)).empty()) records.push_back(rec);
  }
  return WRITEINDEXEDLIBRARY(folder, std::move(records), error, trashOld);
}

bool REINDEXANDRELOAD(ReindexView view, const std::function<bool(std::string*)>& write, std::string* error) {
  const int main = shell::colours.mainColor;
  switch (view) {
    case ReindexView::LogScreen: MHPRNTNT(" DXCC libraries re-indexing... ", 25, 27, main); break;
    case ReindexView::Refresh: shell::CLEARSCREEN(); break;
    case ReindexView::EditorSave: BOX("DXCC Library Update", 22, 58, 6, 10, main, 0); break;
  }
  MHPRNTNT("DXCC Entities:", 8, 30, main);
  if (!write(error)) return false;
  library.ActiveEntityCount = library.DeletedEntityCount = library.EntityCount = 0;
  LOADPREFIXLIB();
  if (view != ReindexView::LogScreen) {
    MHPRNTNT(STR(static_cast<std::int64_t>(library.EntityCount)), 8, 45, main);
    std::int16_t firstCall = -1;
    BARGRAPH(library.EntityCount, library.EntityCount, "Updating Libraries", firstCall);
  }
  MHPRNTNT(std::string(std::size("DXCC Entities:") - 1, ' '), 8, 30, main);
  callLink(links.rebuildDxcc);
  return true;
}

bool REFRESHPREFIXLIB(std::string* error, ReindexView view) {
  return REINDEXANDRELOAD(view, [](std::string* why) { return REINDEXPREFIXLIB({}, why); }, error);
}

}  // namespace zol::logbook

#include "converter/prefix_keys.h"

#include <bit>
#include <cstring>
#include <optional>

#include "common/librecords.h"
#include "logbook/prefixlib.h"
#include "platform/files/files.h"

namespace zol::converter {

namespace {

// The file: a header of twelve numbers, the order check's text padded to a multiple of 8
// bytes, then the table's image (LibraryKeys::image).
constexpr char MAGIC[8] = {'Z', 'O', 'L', 'K', 'E', 'Y', 'S', '1'};
constexpr std::uint64_t ORDER_MARK = 0x0102030405060708ULL;  // reads otherwise on a machine of the other byte order
struct Header {
  char magic[8];
  std::uint64_t orderMark;
  std::uint64_t formatMark;  // LibraryKeys::formatMark
  // The library the keys were made from: the file on the disk, as it was when it was
  // last written, and some of its records.
  std::uint64_t device;
  std::uint64_t inode;
  std::uint64_t size;
  std::uint64_t modifiedNs;
  std::uint64_t changedNs;
  std::uint64_t sample;
  std::uint64_t problemSize;
  std::uint64_t imageSize;
  std::uint64_t bodyHash;  // of every byte after the header: a file damaged since is told
};
static_assert(sizeof(Header) == 96);

std::uint64_t padded(std::uint64_t n) { return (n + 7) / 8 * 8; }

std::string_view trimmedKey(std::string_view library, std::int32_t record) {
  const std::size_t at = static_cast<std::size_t>(record - 1) * PrefixLibRecord::SIZE;
  std::string_view key = PrefixLibRecord::fieldOf(library.substr(at, PrefixLibRecord::SIZE), prefixlib::callPrefix);
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  while (!key.empty() && key.front() == ' ') key.remove_prefix(1);
  return key;
}

// A check of the library's content beside its stamp, made of some of its records (the
// first, the last and every 256th) and its length: a library put in the place of another
// on a file system whose times are too coarse to tell them apart is mostly told by it.
std::uint64_t sampleOf(std::string_view library) {
  constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ULL, P2 = 0xC2B2AE3D27D4EB4FULL;
  std::uint64_t h = library.size() * P1;
  const auto take = [&h](std::string_view bytes) {
    std::uint64_t w;
    for (; bytes.size() >= 8; bytes.remove_prefix(8)) {
      std::memcpy(&w, bytes.data(), 8);
      h = std::rotl((h ^ w) * P2, 29) * P1;
    }
    for (const char c : bytes) h = std::rotl((h ^ static_cast<unsigned char>(c)) * P2, 29);
  };
  const std::size_t step = 256 * PrefixLibRecord::SIZE;
  for (std::size_t at = 0; at < library.size(); at += step) take(library.substr(at, PrefixLibRecord::SIZE));
  if (library.size() > PrefixLibRecord::SIZE) take(library.substr(library.size() - PrefixLibRecord::SIZE));
  return h ^ (h >> 31);
}

Header headerOf(const fs::MappedFile& library) {
  Header h{};
  std::memcpy(h.magic, MAGIC, sizeof MAGIC);
  h.orderMark = ORDER_MARK;
  h.formatMark = LibraryKeys::formatMark();
  const fs::FileStamp& stamp = library.stamp();
  h.device = stamp.device;
  h.inode = stamp.inode;
  h.size = library.bytes().size();
  h.modifiedNs = static_cast<std::uint64_t>(stamp.modifiedNs);
  h.changedNs = static_cast<std::uint64_t>(library.changedNs());
  h.sample = sampleOf(library.bytes());
  return h;
}

// The keys of the file when it was made from the library of `expected`; nothing when it
// was not, or does not read as such a file.
std::optional<PrefixKeys> readKeys(const std::shared_ptr<const fs::MappedFile>& file, const Header& expected,
                                   std::size_t records) {
  const std::string_view bytes = file->bytes();
  Header h;
  if (bytes.size() < sizeof h) return std::nullopt;
  std::memcpy(&h, bytes.data(), sizeof h);
  const std::uint64_t body = bytes.size() - sizeof h;
  if (std::memcmp(h.magic, expected.magic, sizeof h.magic) != 0 || h.orderMark != expected.orderMark ||
      h.formatMark != expected.formatMark || h.device != expected.device || h.inode != expected.inode ||
      h.size != expected.size || h.modifiedNs != expected.modifiedNs || h.changedNs != expected.changedNs ||
      h.sample != expected.sample || h.problemSize > body || h.imageSize > body ||
      padded(h.problemSize) + h.imageSize != body || h.bodyHash != hashBytes(bytes.substr(sizeof h)))
    return std::nullopt;
  PrefixKeys found;
  found.problem.assign(bytes.substr(sizeof h, h.problemSize));
  auto keys = std::make_shared<LibraryKeys>();
  if (!keys->view(bytes.substr(sizeof h + padded(h.problemSize)), records, file)) return std::nullopt;
  found.keys = std::move(keys);
  return found;
}

}  // namespace

std::uint64_t hashBytes(std::string_view bytes) {
  // Four lanes side by side over 32 bytes at a time, then the rest, then mixed.
  constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ULL, P2 = 0xC2B2AE3D27D4EB4FULL, P3 = 0x165667B19E3779F9ULL;
  const auto round = [](std::uint64_t acc, std::uint64_t word) { return std::rotl(acc + word * P2, 31) * P1; };
  const auto word = [](const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  std::uint64_t lane[4] = {P1 + P2, P2, 0, 0 - P1};
  for (; n >= 32; p += 32, n -= 32)
    for (int i = 0; i < 4; ++i) lane[i] = round(lane[i], word(p + 8 * i));
  std::uint64_t h = std::rotl(lane[0], 1) + std::rotl(lane[1], 7) + std::rotl(lane[2], 12) + std::rotl(lane[3], 18);
  for (const std::uint64_t l : lane) h = (h ^ round(0, l)) * P1 + P3;
  h += bytes.size();
  for (; n >= 8; p += 8, n -= 8) h = std::rotl(h ^ round(0, word(p)), 27) * P1 + P3;
  for (; n > 0; ++p, --n) h = std::rotl(h ^ (static_cast<unsigned char>(*p) * P3), 11) * P1;
  h ^= h >> 33;
  h *= P2;
  h ^= h >> 29;
  h *= P3;
  return h ^ (h >> 32);
}

std::shared_ptr<const LibraryKeys> buildPrefixKeys(std::string_view library) {
  auto keys = std::make_shared<LibraryKeys>();
  keys->build(library.size() / PrefixLibRecord::SIZE, [library](std::int32_t r) { return trimmedKey(library, r); });
  return keys;
}

std::string prefixKeysPath(const std::string& folder) { return folder + "PREFIX.IDX"; }

PrefixKeys openPrefixKeys(const fs::MappedFile& library, const std::string& path) {
  const std::string_view bytes = library.bytes();
  const std::size_t records = bytes.size() / PrefixLibRecord::SIZE;
  if (bytes.empty()) return {buildPrefixKeys(bytes), logbook::prefixLibProblem(bytes)};
  Header h = headerOf(library);
  if (fs::isFile(path)) {
    auto file = std::make_shared<fs::MappedFile>();
    if (file->open(path)) {
      if (std::optional<PrefixKeys> found = readKeys(file, h, records)) return *found;
    }
  }
  PrefixKeys made{buildPrefixKeys(bytes), logbook::prefixLibProblem(bytes)};
  const std::string image = made.keys->image();
  h.problemSize = made.problem.size();
  h.imageSize = image.size();
  std::string out(reinterpret_cast<const char*>(&h), sizeof h);
  out += made.problem;
  out.resize(sizeof h + padded(made.problem.size()), '\0');
  out += image;
  h.bodyHash = hashBytes(std::string_view(out).substr(sizeof h));
  std::memcpy(out.data(), &h, sizeof h);
  // A folder that does not take the file costs the next run the build again, nothing more.
  [[maybe_unused]] const bool kept = fs::writeAtomic(path, out);
  return made;
}

}  // namespace zol::converter

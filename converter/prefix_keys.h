// The prefix keys of a conversion kept from one run of FILE-ZOL to the next: the table of
// keys over PREFIX.LIB's records and what the library's order check found, in PREFIX.IDX
// beside the library. A run whose library is the very file the keys were made from maps
// PREFIX.IDX and reads the table where it stands; any other file there (made from another
// library or from this one before it was written again, cut short, damaged, of another
// make) is made anew.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "converter/library_keys.h"
#include "platform/files/mapped_file.h"

namespace zol::converter {

struct PrefixKeys {
  std::shared_ptr<const LibraryKeys> keys;
  std::string problem;  // logbook::prefixLibProblem of the library
};

// The file of the keys of the library in `folder` (with its trailing "/").
std::string prefixKeysPath(const std::string& folder);

// The keys and the order check of `library` (PREFIX.LIB mapped as it stands, a partial
// record at the end too): read from the file at `path` when it was made from this very
// file, else built, and the file written anew (safely; a folder that does not take it
// costs the next run the build again, nothing more).
PrefixKeys openPrefixKeys(const fs::MappedFile& library, const std::string& path);

// A hash of the bytes, the same on every run of the program.
std::uint64_t hashBytes(std::string_view bytes);

// The keys of the whole records of `library`, built.
std::shared_ptr<const LibraryKeys> buildPrefixKeys(std::string_view library);

}  // namespace zol::converter

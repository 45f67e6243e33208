// The entity lists Awards/DXCC.LIB and Awards/DELETED.LIB of any content, loaded with the
// prefix library as the program loads them, and the entities looked up: no fault; the
// entity table is in key order (the award's look-ups search it by halves), its order list
// points at every entry once, and a list that is refused is gone (the DXCC award writes it
// anew from PREFIX.LIB) rather than half read.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "awards/entity.h"
#include "common/librecords.h"
#include "fuzz/fuzz_support.h"
#include "logbook/identify.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"

namespace {

// The first records of the shipped PREFIX.LIB (read from the seeded program folder before
// the first input replaces it): a library in order, small enough to load for every input.
const std::string& smallPrefixLib(const std::string& home) {
  static const std::string lib = [&] {
    const std::string all = zol::fuzzing::readFile(home + "PREFIX.LIB");
    return all.substr(0, std::min<std::size_t>(all.size(), 300 * zol::PrefixLibRecord::SIZE));
  }();
  return lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  namespace lb = zol::logbook;
  const std::string& home = fuzzing::freshProgram(true);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = fuzzing::splitInput(input, "\n##DELETED##\n");
  const std::string active = home + "Awards/DXCC.LIB";
  const std::string deleted = home + "Awards/DELETED.LIB";
  fuzzing::writeFile(home + "PREFIX.LIB", smallPrefixLib(home));
  fuzzing::writeFile(active, parts[0]);
  if (parts.size() > 1) fuzzing::writeFile(deleted, parts[1]);
  else std::filesystem::remove(deleted);

  lb::LOADPREFIXLIB();
  const lb::ReferenceLibrary& lib = lb::library;
  const auto count = static_cast<std::size_t>(lib.EntityCount);
  if (lib.EntityCount != lib.ActiveEntityCount + lib.DeletedEntityCount || lib.EntityTable.size() != count + 1 ||
      (count > 0 && lib.EntityOrder.size() != count + 1))
    fuzzing::fail("the entity table does not hold the entities counted");
  std::vector<bool> seen(count + 1, false);
  for (std::size_t p = 1; p < lib.EntityOrder.size(); ++p) {
    const std::int32_t s = lib.EntityOrder[p];
    if (s < 1 || static_cast<std::size_t>(s) > count || seen[static_cast<std::size_t>(s)])
      fuzzing::fail("the order list does not point at every entity once");
    seen[static_cast<std::size_t>(s)] = true;
  }
  for (std::size_t i = 2; i <= count; ++i)
    if (lib.EntityTable[i - 1].rawKey() > lib.EntityTable[i].rawKey()) fuzzing::fail("the entity table is out of order");
  if (lib.ActiveEntityCount == 0 && !parts[0].empty() && std::filesystem::exists(active))
    fuzzing::fail("a refused DXCC.LIB was left in place");

  for (std::size_t i = 1; i <= count && i <= 20; ++i) {
    const std::string key(lib.EntityTable[i].rawKey());
    const std::int32_t at = awards::findEntity(key);
    if (at < 1 || lib.EntityTable[static_cast<std::size_t>(at)].rawKey() != key)
      fuzzing::fail("entity " + key + " is not found");
    lb::ENTITYLOOKUP(key);
  }
  lb::ENTITYLOOKUP("DL");
  return 0;
}

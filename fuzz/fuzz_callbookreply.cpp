// A reply of the QRZ or HamQTH callbook of any content, read as the look-up reads it: the
// key and error elements, then the whole reply into the look-up result. No fault, every
// value one line of code page 850 without blanks at its ends, and every address line
// exactly as long as a label line.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lookup/lookup.h"
#include "lookup/state.h"

namespace {

void checkValue(const std::string& value, const std::string& what) {
  if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) zol::fuzzing::fail(what + " keeps a blank at an end");
  for (char c : value)
    if (static_cast<unsigned char>(c) < 32) zol::fuzzing::fail(what + " holds a control character");
}

void checkResult() {
  const zol::lookup::CallbookResult& r = zol::lookup::result;
  for (const std::string* v : {&r.city, &r.state, &r.county, &r.grid, &r.iota, &r.licenceClass}) checkValue(*v, "a value");
  for (const std::string& line : r.addressLines)
    if (line.size() != zol::lookup::ADDRESS_LINE_WIDTH) zol::fuzzing::fail("an address line of another length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  fuzzing::freshProgram();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  for (const char* tag : {"Key", "Error", "session_id", "error", "fname", "qsl_via"})
    checkValue(lookup::XMLTAGVALUE(reply, tag), tag);
  for (std::string& line : lookup::result.addressLines) line.assign(lookup::ADDRESS_LINE_WIDTH, '\0');
  lookup::PARSEQRZREPLY(reply);
  checkResult();
  lookup::PARSEHAMQTHREPLY(reply);
  checkResult();
  return 0;
}

// The readers of the online services' replies take whatever a server sends: the first
// two bytes choose the status code, the rest is the reply's content. Every reply gives
// one of the known result codes, and only a reply that holds an ADIF header counts as a
// LoTW report.
#include <cstdint>
#include <string>

#include "common/basic.h"
#include "fuzz/fuzz_support.h"
#include "uploader/netpost.h"

namespace {

bool known(std::int32_t code) {
  switch (code) {
    case 0: case 1: case 2: case 4: case 8: case 16: case 32: case 64: case 128: case 256: case 512:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol::uploader;
  if (size < 2) return 0;
  zol::http::Response reply;
  reply.status = 100 + (data[0] << 8 | data[1]) % 500;
  reply.body.assign(reinterpret_cast<const char*>(data + 2), size - 2);
  for (const auto reader : {lotwUploadResult, lotwReportResult, clubLogResult, hamQthResult})
    if (!known(reader(reply))) zol::fuzzing::fail("an unknown result code");
  const bool report = lotwReportResult(reply) == UPLOAD_OK;
  if (report && zol::UCASE(reply.body).find("<EOH>") == std::string::npos)
    zol::fuzzing::fail("a reply without <EOH> taken as a report");
  return 0;
}

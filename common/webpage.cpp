#include "common/webpage.h"

#include "platform/spawn/web_address.h"

namespace zol {

bool OPENWEBPAGE(const std::string& address) { return spawn::openWebAddress(address).started; }

}  // namespace zol

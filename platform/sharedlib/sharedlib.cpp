#include "platform/sharedlib/sharedlib.h"

#include <dlfcn.h>

namespace zol::sharedlib {

Library::~Library() {
  if (handle_) ::dlclose(handle_);
}

std::unique_ptr<Library> Library::open(const std::string& path, const std::vector<std::string>& entryPoints,
                                       std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return std::unique_ptr<Library>();
  };
  // A bare name would be searched for on the system's library path: only a file the
  // user named is loaded.
  if (path.find('/') == std::string::npos) return fail("not a path to a library file: " + path);
  ::dlerror();
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* text = ::dlerror();
    return fail(text ? std::string(text) : "cannot load " + path);
  }
  std::unique_ptr<Library> library(new Library(handle, path));
  for (const std::string& name : entryPoints) {
    if (!library->symbol(name)) return fail(path + " has no entry point " + name);
  }
  if (why) why->clear();
  return library;
}

void* Library::symbol(const std::string& name) const {
  ::dlerror();
  void* address = ::dlsym(handle_, name.c_str());
  return ::dlerror() ? nullptr : address;
}

}  // namespace zol::sharedlib

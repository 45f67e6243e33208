#include "platform/sharedlib/sharedlib.h"

#include <gtest/gtest.h>

namespace zol::sharedlib {
namespace {

TEST(SharedLibrary, ALibraryWithEveryEntryPointIsLoadedAndCalled) {
  std::string why = "x";
  auto library = Library::open(FIXTURE_LIBRARY, {"fixture_answer"}, &why);
  ASSERT_TRUE(library) << why;
  EXPECT_TRUE(why.empty());
  auto answer = reinterpret_cast<int (*)()>(library->symbol("fixture_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(library->symbol("no_such_entry"), nullptr);
}

TEST(SharedLibrary, AMissingEntryPointOrFileOrBareNameIsRefusedWithTheReason) {
  struct Case {
    std::string path;
    std::vector<std::string> names;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {FIXTURE_LIBRARY, {"fixture_answer", "fixture_missing"}, "fixture_missing"},
      {"/nonexistent/libnothing.so", {}, "libnothing.so"},
      {"libc.so.6", {}, "not a path"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(Library::open(c.path, c.names, &why)) << c.path;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace zol::sharedlib

#include "platform/secret/secret.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace zol::secret {
namespace {

// A keyring in memory that can be switched off or made to refuse.
class MemoryKeyring final : public Keyring {
 public:
  bool on = true;
  bool refuses = false;
  std::map<std::string, std::string> items;  // "program/setting" -> password
  std::map<std::string, std::string> labels;

  bool available() override { return on; }
  std::optional<std::string> load(const Place& p) override {
    const auto it = items.find(key(p));
    if (!on || it == items.end()) return std::nullopt;
    return it->second;
  }
  bool store(const Place& p, const std::string& label, const std::string& password) override {
    if (!on || refuses) return false;
    items[key(p)] = password;
    labels[key(p)] = label;
    return true;
  }
  bool erase(const Place& p) override { return on && items.erase(key(p)) > 0; }

 private:
  static std::string key(const Place& p) { return p.program + "/" + p.setting; }
};

// A stand-in scrambler that shows where it was used.
std::string rot(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(c ^ 1);
  return out;
}

class SecretTest : public ::testing::Test {
 protected:
  void SetUp() override { setKeyring(&memory); }
  void TearDown() override { setKeyring(nullptr); }
  MemoryKeyring memory;
  const Place place{"logsender", "LoTW/Password"};
};

TEST_F(SecretTest, WithAKeyringNewPasswordsGoThereAndTheFileKeepsNothing) {
  const Kept kept = keep(place, "LogSender: LoTW password", "s3cret", rot);
  EXPECT_TRUE(kept.inKeyring);
  EXPECT_EQ(kept.storedValue, "");
  EXPECT_EQ(memory.items["logsender/LoTW/Password"], "s3cret");
  EXPECT_EQ(recall(place, "", rot), "s3cret");

  // An empty password (a Forget command) leaves nothing behind.
  EXPECT_EQ(keep(place, "x", "", rot).storedValue, "");
  EXPECT_TRUE(memory.items.empty());
  EXPECT_EQ(recall(place, "", rot), "");
}

TEST_F(SecretTest, TheOldStoredFormIsStillReadAndMovesToTheKeyringOnTheNextWrite) {
  memory.items["logsender/LoTW/Password"] = "older";
  const std::string password = recall(place, rot("typed"), rot);
  EXPECT_EQ(password, "typed");  // the file's value wins: it is the newer one
  EXPECT_EQ(keep(place, "x", password, rot).storedValue, "");
  EXPECT_EQ(memory.items["logsender/LoTW/Password"], "typed");
}

TEST_F(SecretTest, WithoutAKeyringThePasswordStaysScrambledInTheFile) {
  for (const bool refusing : {false, true}) {
    memory.on = refusing;  // off, or on but refusing
    memory.refuses = refusing;
    const Kept kept = keep(place, "x", "s3cret", rot);
    EXPECT_FALSE(kept.inKeyring);
    EXPECT_EQ(kept.storedValue, rot("s3cret"));
    EXPECT_EQ(recall(place, kept.storedValue, rot), "s3cret");
  }
  EXPECT_TRUE(memory.items.empty());
}

TEST(DesktopKeyring, IsNotUsedWithoutASessionBus) {
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
  setKeyring(nullptr);
  EXPECT_FALSE(keyring().available());
  EXPECT_EQ(keep({"test", "x"}, "x", "pw", rot).storedValue, rot("pw"));
  EXPECT_EQ(recall({"test", "x"}, "", rot), "");
}

}  // namespace
}  // namespace zol::secret

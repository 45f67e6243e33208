// Passwords the programs keep: in the desktop's keyring (the Secret Service, through
// libsecret) where one runs, else in the program's own settings file in a scrambled
// form, the file then readable by its owner only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zol::secret {

// Where a password belongs: the program and the setting it stands for.
struct Place {
  std::string program;  // "logsender"
  std::string setting;  // "LoTW/Password"
};

// A keyring: the desktop's, or one a test puts in its place.
class Keyring {
 public:
  virtual ~Keyring() = default;
  // A keyring is there to take passwords.
  virtual bool available() = 0;
  // The password kept for the place; nothing when none is kept or the keyring cannot
  // be reached.
  virtual std::optional<std::string> load(const Place& place) = 0;
  // Keeps the password under a label the keyring's own tools show; false when it
  // could not.
  virtual bool store(const Place& place, const std::string& label, const std::string& password) = 0;
  virtual bool erase(const Place& place) = 0;
};

// The keyring in use: the desktop's unless another was installed.
Keyring& keyring();
// Installs a keyring (not owned; it must outlive its use), or the desktop's for nullptr.
void setKeyring(Keyring* other);

// Turns a password into the stored form of a settings file, and back.
using Scrambler = std::function<std::string(const std::string&)>;

// The password of a setting: the settings file's value unscrambled when it holds one
// (the form every earlier version stored), else the keyring's (empty when none).
std::string recall(const Place& place, const std::string& storedValue, const Scrambler& unscramble);

struct Kept {
  std::string storedValue;  // what the settings file is to hold for the password
  bool inKeyring = false;   // the keyring holds it (the file then holds nothing)
};
// Keeps a password: in the keyring when one is available (the settings file's value is
// then emptied), else as its scrambled form for the settings file, which the caller
// must write readable by its owner only. An empty password is dropped from the keyring.
Kept keep(const Place& place, const std::string& label, const std::string& password, const Scrambler& scramble);

}  // namespace zol::secret

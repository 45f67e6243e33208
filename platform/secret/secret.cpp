#include "platform/secret/secret.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

namespace zol::secret {

namespace {

const SecretSchema* schema() {
  static const SecretSchema s = {"org.win-zol.Password",
                                 SECRET_SCHEMA_NONE,
                                 {{"program", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"setting", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A session bus to reach the keyring through, without starting one.
bool sessionBusReachable() {
  if (!environment("DBUS_SESSION_BUS_ADDRESS").empty()) return true;
  const std::string runtime = environment("XDG_RUNTIME_DIR");
  struct stat st {};
  return !runtime.empty() && ::stat((runtime + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

class DesktopKeyring final : public Keyring {
 public:
  bool available() override {
    std::call_once(checked_, [this] {
      if (!sessionBusReachable()) return;
      GError* error = nullptr;
      gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "program", "win-zol", "setting",
                                                 "availability check", nullptr);
      if (found) secret_password_free(found);
      available_ = error == nullptr;
      if (error) g_error_free(error);
    });
    return available_;
  }

  std::optional<std::string> load(const Place& place) override {
    if (!available()) return std::nullopt;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "program", place.program.c_str(),
                                               "setting", place.setting.c_str(), nullptr);
    if (error) g_error_free(error);
    if (!found) return std::nullopt;
    std::string password = found;
    secret_password_free(found);
    return password;
  }

  bool store(const Place& place, const std::string& label, const std::string& password) override {
    if (!available()) return false;
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
                                   &error, "program", place.program.c_str(), "setting", place.setting.c_str(), nullptr);
    if (error) g_error_free(error);
    return stored;
  }

  bool erase(const Place& place) override {
    if (!available()) return false;
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "program", place.program.c_str(), "setting",
                               place.setting.c_str(), nullptr);
    const bool ok = error == nullptr;
    if (error) g_error_free(error);
    return ok;
  }

 private:
  std::once_flag checked_;
  bool available_ = false;
};

Keyring* installed = nullptr;

}  // namespace

Keyring& keyring() {
  static DesktopKeyring desktop;
  return installed ? *installed : desktop;
}

void setKeyring(Keyring* other) { installed = other; }

std::string recall(const Place& place, const std::string& storedValue, const Scrambler& unscramble) {
  if (!storedValue.empty()) return unscramble(storedValue);
  return keyring().load(place).value_or("");
}

Kept keep(const Place& place, const std::string& label, const std::string& password, const Scrambler& scramble) {
  Keyring& k = keyring();
  if (password.empty()) {
    if (k.available()) k.erase(place);
    return {};
  }
  if (k.available() && k.store(place, label, password)) return {"", true};
  return {scramble(password), false};
}

}  // namespace zol::secret

/*
 * Gives a test its own program folder and points ONDREL_APPDIR at it for the lifetime of the
 * object. The constructor saves the previous value and the destructor puts it back; the variable
 * belongs to the whole process, so objects that overlap must be destroyed in reverse order. The
 * file helpers work on paths below that folder, and the setting overloads go through IniStore.
 */
#include "support/temp_app_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/ini_store.h"

namespace tg::test {

TempAppDir::TempAppDir() : dir_(QDir::tempPath() + "/ondrel-test-XXXXXX") {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
  path_ = dir_.path().toStdString() + "/";
  // hadEnv_ tells an unset variable from an empty one, so that the destructor can restore either.
  if (const char* old = std::getenv("ONDREL_APPDIR")) {
    hadEnv_ = true;
    oldEnv_ = old;
  }
  setenv("ONDREL_APPDIR", path_.c_str(), 1);
}

// This body runs before dir_ is destroyed, so the permissions are back by the time QTemporaryDir
// removes the folder. The error_code overloads report failures without throwing, as a destructor
// must not throw.
TempAppDir::~TempAppDir() {
  if (hadEnv_)
    setenv("ONDREL_APPDIR", oldEnv_.c_str(), 1);
  else
    unsetenv("ONDREL_APPDIR");
  // Make everything removable again (tests may make folders read-only).
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Done before the iterator advances, because advancing is what opens a subfolder.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
}

void TempAppDir::write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path p(path_ + name);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string TempAppDir::read(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TempAppDir::folder(const std::string& sub,
                               const std::vector<std::string>& names) const {
  // Needed for an empty names list, where no write call would create the folder.
  std::filesystem::create_directories(path_ + sub);
  for (const auto& n : names) write(sub + n, "x");
  return path_ + sub;
}

void TempAppDir::setting(const std::string& key, int32_t value) const {
  IniStore(file("Ondrel.ini")).WriteIniInteger("OndrelTG", key, value);
}

void TempAppDir::setting(const std::string& key, const std::string& value) const {
  IniStore(file("Ondrel.ini")).WriteIniString("OndrelTG", key, value);
}

std::vector<std::string> NumberedTracks(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    char buf[16];
    // Two digits keep text order equal to number order for up to 100 tracks; t100.mid would sort
    // before t11.mid.
    std::snprintf(buf, sizeof buf, "t%02d.mid", i);
    names.push_back(buf);
  }
  return names;
}

}  // namespace tg::test

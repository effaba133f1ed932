#include "support/temp_app_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tg::test {

TempAppDir::TempAppDir() : dir_(QDir::tempPath() + "/ondrel-test-XXXXXX") {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
  path_ = dir_.path().toStdString() + "/";
  if (const char* old = std::getenv("ONDREL_APPDIR")) {
    hadEnv_ = true;
    oldEnv_ = old;
  }
  setenv("ONDREL_APPDIR", path_.c_str(), 1);
}

TempAppDir::~TempAppDir() {
  if (hadEnv_)
    setenv("ONDREL_APPDIR", oldEnv_.c_str(), 1);
  else
    unsetenv("ONDREL_APPDIR");
  // Make everything removable again (tests may make folders read-only).
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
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

}  // namespace tg::test

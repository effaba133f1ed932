#pragma once
// A fresh temporary program folder for one test: created empty, named by
// ONDREL_APPDIR while it lives, removed afterwards.
#include <QTemporaryDir>
#include <string>

namespace tg::test {

class TempAppDir {
 public:
  TempAppDir();
  ~TempAppDir();
  TempAppDir(const TempAppDir&) = delete;
  TempAppDir& operator=(const TempAppDir&) = delete;

  // The folder with a trailing "/".
  const std::string& path() const { return path_; }
  // path() + name
  std::string file(const std::string& name) const { return path_ + name; }
  // Writes bytes to path() + name (creating folders on the way).
  void write(const std::string& name, const std::string& bytes) const;
  // Reads path() + name; empty when missing.
  std::string read(const std::string& name) const;

 private:
  QTemporaryDir dir_;
  std::string path_;
  std::string oldEnv_;
  bool hadEnv_ = false;
};

}  // namespace tg::test

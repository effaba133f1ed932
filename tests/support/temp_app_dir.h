#pragma once
// A fresh temporary program folder for one test: created empty, named by
// ONDREL_APPDIR while it lives, removed afterwards.
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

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
  // Makes the folder path() + sub (sub ends in "/") holding the named files
  // (content "x") and returns its full path.
  std::string folder(const std::string& sub, const std::vector<std::string>& names = {}) const;
  // Writes a value of the settings file "Ondrel.ini" (section "OndrelTG").
  void setting(const std::string& key, int32_t value) const;
  void setting(const std::string& key, const std::string& value) const;

 private:
  QTemporaryDir dir_;
  std::string path_;
  std::string oldEnv_;
  bool hadEnv_ = false;
};

// Track names "t00.mid", "t01.mid", ... of n tracks.
std::vector<std::string> NumberedTracks(int n);

}  // namespace tg::test

#pragma once
// What the fuzz targets share: a failed check that says which target and
// why, whole files read and written, and a temporary folder of their own.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace tg::fuzz {

// The target's name in the message of a failed check; each target sets it.
inline const char* g_target = "fuzz";

inline void Check(bool ok, const char* what = "a check") {
  if (ok) return;
  std::fprintf(stderr, "%s: check failed: %s\n", g_target, what);
  std::abort();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces the file with bytes; a failure ends the run.
inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(out.good(), "cannot write the temporary file");
}

// A new folder "<TMPDIR or /tmp>/tg-<name>-XXXXXX/" (with the "/").
inline std::string MakeTempFolder(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tg-" + name + "-XXXXXX";
  Check(::mkdtemp(pattern.data()) != nullptr, "cannot make a temporary folder");
  return pattern + "/";
}

}  // namespace tg::fuzz

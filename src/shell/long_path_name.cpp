#include "shell/long_path_name.h"

#include <unistd.h>

#include <cerrno>

#include <vector>

#include "platform/file_system.h"
#include "platform/path_words.h"

namespace tg {

namespace {

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string Absolute(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return IncludeTrailingPathDelimiter(CurrentFolder()) + path;
}

}  // namespace

std::string FindFirstName(const std::string& path) {
  const std::string name = ExtractFileName(path);
  if (name.empty() || !PathExists(path)) return {};
  return name;
}

std::string LongFolderPath(const std::string& path) {
  // Each step goes to a strictly shorter parent, so the recursion ends at
  // the root or at a text without any "/".
  if (path == "/" || path.find('/') == std::string::npos) return path;
  const std::string name = FindFirstName(path);
  return IncludeTrailingPathDelimiter(LongFolderPath(ParentFolder(path))) + name;
}

std::string LongPathName(const std::string& text) {
  const std::string path = Absolute(text);
  const std::string folder = LongFolderPath(ParentFolder(path));
  if (ExtractFileName(path).empty()) return folder;
  return IncludeTrailingPathDelimiter(folder) + FindFirstName(path);
}

}  // namespace tg

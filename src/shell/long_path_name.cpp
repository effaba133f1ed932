#include "shell/long_path_name.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>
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
  // The chain of parents, each a prefix of path, ends at the root or at a
  // text without any "/", which stays as it is. The walk goes back up it,
  // adding each component's stored name. A missing entry has nothing below
  // it, so after the first one no more look-ups are made: time and memory
  // stay in proportion to the path, however many components it has.
  std::vector<size_t> ends;  // prefix lengths, longest first
  size_t length = path.size();
  for (;;) {
    const std::string_view prefix(path.data(), length);
    if (prefix == "/" || prefix.find('/') == std::string_view::npos) break;
    ends.push_back(length);
    const size_t slash = prefix.rfind('/');
    length = slash == 0 ? 1 : slash;  // ParentFolder: the root keeps its "/"
  }
  std::string out = path.substr(0, length);
  std::string probe = path;  // cut at each prefix in turn for the look-up
  bool found = true;
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    const size_t end = *it;
    const size_t slash = std::string_view(path.data(), end).rfind('/');
    const std::string_view name(path.data() + slash + 1, end - slash - 1);
    if (found && !name.empty()) {
      const char kept = probe[end];
      probe[end] = '\0';
      found = PathExists(probe.c_str());
      probe[end] = kept;
    }
    if (out.empty() || out.back() != '/') out += '/';
    if (found) out += name;
  }
  return out;
}

std::string LongPathName(const std::string& text) {
  const std::string path = Absolute(text);
  const std::string folder = LongFolderPath(ParentFolder(path));
  if (ExtractFileName(path).empty()) return folder;
  return IncludeTrailingPathDelimiter(folder) + FindFirstName(path);
}

}  // namespace tg

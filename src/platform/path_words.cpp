/*
 * Splits, joins and tidies paths purely as text, so nothing here asks the disk whether a name
 * exists or is a folder. The splitting functions look for the last "/", and the extension and
 * parent-folder forms build on them. NormalPath goes through the components once, building its
 * result as it goes.
 */
#include "platform/path_words.h"

#include <string_view>
#include <vector>

namespace tg {

std::string ExtractFilePath(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& path) {
  const std::string name = ExtractFileName(path);
  // Searching the name alone keeps a dot in a folder out of it: "/a.b/c" has no extension. A name
  // such as ".conf" is all extension.
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ParentFolder(const std::string& path) {
  std::string folder = ExtractFilePath(path);
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
  if (!path.empty() && path.back() == '/') return path;
  return path + "/";
}

std::string LastComponent(const std::string& folder) {
  std::string f = folder;
  if (!f.empty() && f.back() == '/') f.pop_back();
  return ExtractFileName(f);
}

// For example, "a/./b/../c" grows to "a/b/", is cut back to "a/" by "..", and ends as "a/c".
std::string NormalPath(const std::string& path) {
  if (path.empty()) return path;
  const bool absolute = path.front() == '/';
  std::string out = absolute ? "/" : "";
  const size_t root = out.size();
  // Where each kept component starts in out; ".." that cannot go back (in a
  // relative path) is kept as a component too.
  std::vector<size_t> starts;
  size_t keptUp = 0;  // leading ".." components of a relative path
  bool folder = false;
  // pos may equal the size, so a path ending in "/" yields one last empty part, which sets folder.
  for (size_t pos = 0; pos <= path.size();) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + pos, end - pos);
    folder = part.empty() || part == "." || part == "..";
    if (part == "..") {
      // Components up to keptUp are themselves "..", which a further ".." must not remove: "../.."
      // stays "../../".
      if (starts.size() > keptUp) {
        out.resize(starts.back());
        starts.pop_back();
      } else if (!absolute) {
        starts.push_back(out.size());
        out += "../";
        ++keptUp;
      }
    } else if (!part.empty() && part != ".") {
      starts.push_back(out.size());
      out.append(part);
      out += '/';
    }
    pos = end + 1;
  }
  // Every kept component was written with a "/" after it.
  if (out.size() > root && !folder) out.pop_back();
  // "a/.." cancels out completely and becomes "./", since an empty result would no longer name a
  // folder.
  if (out.empty()) return folder ? "./" : ".";
  return out;
}

std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace tg

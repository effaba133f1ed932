/*
 * Works on the cache path without its trailing slashes, so the checks, the rename and the creation
 * all name the same folder.
 */
#include "settings/cache_folder.h"

#include "platform/file_system.h"

namespace tg {
namespace {

// "/a/Cache//" becomes "/a/Cache"; the size test keeps "/" whole.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

void PrepareCacheFolder(const std::string& appDir, const std::string& cacheDir) {
  const std::string cache = WithoutTrailingSlash(cacheDir);
  const std::string legacy = appDir + "Cash";
  if (!DirectoryExists(cache) && DirectoryExists(legacy))
    RenameFolder(legacy, cache);  // never replaces whatever is at `cache`
  if (!PathExists(cache)) CreateFolder(cache);
}

}  // namespace tg

#pragma once
#include <string>

namespace tg {

// Prepares CacheDir (AppDir + "Cache/") at start: when it is not an existing
// folder but AppDir + "Cash" is, that legacy folder is renamed to it with its
// contents; then CacheDir is created if missing. Failures are ignored: the
// cache and history files fail on their own terms later.
void PrepareCacheFolder(const std::string& appDir, const std::string& cacheDir);

}  // namespace tg

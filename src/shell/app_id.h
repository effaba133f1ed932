#pragma once
// The application id: the name of the desktop entry (kAppId + ".desktop"),
// the icon in the hicolor theme and the AppStream metainfo file.

namespace tg {

constexpr const char* kAppId = "org.ondrel.tonegrove";

}  // namespace tg

#pragma once
// The desktop's own file dialog, used where the platform offers one: its
// result is a file URL, decoded to the exact bytes of the path.
#include <QStringList>
#include <optional>
#include <string>

class QWidget;

namespace tg {

// Runs the desktop's dialog for a folder (folders) or an existing file,
// starting in startFolder with selectName selected. Nothing when the
// platform has no dialog of its own; an empty path for a cancel.
std::optional<std::string> ChooseNatively(QWidget* parent, bool folders,
                                          const std::string& startFolder,
                                          const std::string& selectName,
                                          const QStringList& filters);

}  // namespace tg

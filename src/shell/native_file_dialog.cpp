#include "shell/native_file_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>

#include "platform/file_url.h"

namespace tg {

std::optional<std::string> ChooseNatively(QWidget* parent, bool folders,
                                          const std::string& startFolder,
                                          const std::string& selectName,
                                          const QStringList& filters) {
  if (QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs)) return std::nullopt;
  QFileDialog dialog(parent);
  // Qt makes its own widgets (a button box among them) only when the
  // platform offers no dialog; its own dialog hides names that are not
  // UTF-8, so the program's dialog is used then.
  if (dialog.findChild<QDialogButtonBox*>()) return std::nullopt;
  dialog.setSupportedSchemes({QStringLiteral("file")});
  if (folders) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
  }
  dialog.setDirectoryUrl(FileUrlFromPath(startFolder));
  if (!selectName.empty()) dialog.selectUrl(FileUrlFromPath(startFolder + selectName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty()) return std::string();
  // A place outside the local file system counts as a cancel.
  return PathFromFileUrl(dialog.selectedUrls().first());
}

}  // namespace tg

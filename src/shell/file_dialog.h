#pragma once
// The program's own folder browser and open-file dialog, over the platform
// layer's folder listing, so that every name is listed whatever its bytes
// and the chosen path comes back byte for byte. Keys: Enter opens a folder
// or accepts a file, Backspace (or Alt+Up) goes up, typing in the list
// jumps to a name, Ctrl+H shows or hides hidden entries. A path typed in the
// place field is gone to by Enter; a text that names no folder is reported
// under the field, which keeps it. Enter accepts only a chosen entry or a
// typed name; the folder shown is accepted by the OK button alone.
#include <QDialog>
#include <string>

#include "shell/folder_listing.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace tg {

class ByteFileDialog : public QDialog {
 public:
  ByteFileDialog(FolderListing::Mode mode, QWidget* parent = nullptr);

  // Shows folder, with the entry named selectName selected when listed.
  bool ShowFolder(const std::string& folder, const std::string& selectName = {});
  // The chosen path after an accepted run; empty otherwise.
  const std::string& chosen() const { return chosen_; }

  FolderListing& listing() { return listing_; }
  QTreeWidget* view() const { return view_; }
  QLineEdit* nameEdit() const { return nameEdit_; }
  QComboBox* typeBox() const { return typeBox_; }
  QCheckBox* hiddenBox() const { return hiddenBox_; }
  QLineEdit* placeEdit() const { return placeEdit_; }
  // Says why a typed place was not gone to; hidden otherwise.
  QLabel* placeNote() const { return placeNote_; }

  // Goes up one folder, selecting the folder left.
  void GoUp();
  // Enter on the selected entry: into a folder, or accepts a file.
  void ActivateSelected();
  // Enter in the place field: shows the folder typed there.
  void GoToPlace();
  // The OK button, and Enter where a name is typed or an entry selected.
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Fill(const std::string& selectName);
  int SelectedIndex() const;
  void SelectionChanged();
  void ReportMissing(const std::string& path);

  FolderListing listing_;
  std::string chosen_;
  QLineEdit* placeEdit_;
  QLabel* placeNote_;
  QToolButton* upButton_;
  QTreeWidget* view_;
  QLineEdit* nameEdit_;
  QComboBox* typeBox_ = nullptr;
  QCheckBox* hiddenBox_;
  QPushButton* okButton_;
  bool filling_ = false;  // the view is being refilled
};

// The folder browser: starts at initDir (selected in its parent folder),
// centred on the screen. The desktop's own dialog where it keeps the bytes.
// Empty for a cancel.
std::string ChooseFolder(QWidget* parent, const std::string& initDir);
// The open-file dialog with the four filters, starting at initDir. Empty
// for a cancel.
std::string ChooseFile(QWidget* parent, const std::string& initDir);

}  // namespace tg

/*
 * Shows a folder's entries for picking a file or a folder, and hands the choice back as a byte
 * string. The listing holds the folder, the filter and the entries; Fill rebuilds the view from it
 * after each change, and every row carries the index of its entry. Buttons, keys and the place
 * field change the listing first and call Fill afterwards. A choice ends in `chosen_` followed by
 * QDialog::accept. ChooseFolder and ChooseFile try the native dialog first and run this one when
 * it gives no answer.
 */
#include "shell/file_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/text_codec.h"
#include "shell/fitted_message_box.h"
#include "shell/native_file_dialog.h"
#include "shell/open_sources.h"

namespace tg {

namespace {

// Item data under this role is the row's index in listing_.entries(), valid until the listing
// changes.
constexpr int kIndexRole = Qt::UserRole;

// A negative size gives an empty cell; other sizes use units that step by 1024.
QString SizeText(int64_t size) {
  if (size < 0) return {};
  return QLocale::system().formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat);
}

// Enter on the number pad carries KeypadModifier, so that one is ignored; any other modifier makes
// the test fail.
bool IsEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         !(key->modifiers() & ~Qt::KeypadModifier);
}

}  // namespace

// Builds the controls only: no folder is open yet, so ShowFolder has to succeed before the dialog
// is run.
ByteFileDialog::ByteFileDialog(FolderListing::Mode mode, QWidget* parent)
    : QDialog(parent),
      listing_(mode, mode == FolderListing::Mode::Files ? MusicFileFilters()
                                                        : std::vector<NameFilter>{}) {
  const bool files = mode == FolderListing::Mode::Files;
  setObjectName(files ? QStringLiteral("OpenDialog1") : QStringLiteral("plBrowseFolder1"));
  setWindowTitle(files ? QStringLiteral("開く") : QStringLiteral("フォルダーの参照"));
  setSizeGripEnabled(true);

  auto* grid = new QGridLayout(this);

  auto* placeLabel = new QLabel(QStringLiteral("場所(&I):"), this);
  placeEdit_ = new QLineEdit(this);
  placeEdit_->setObjectName(QStringLiteral("place"));
  placeEdit_->installEventFilter(this);
  placeLabel->setBuddy(placeEdit_);
  upButton_ = new QToolButton(this);
  upButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  upButton_->setToolTip(QStringLiteral("1 つ上のフォルダーへ (Backspace)"));
  connect(upButton_, &QToolButton::clicked, this, &ByteFileDialog::GoUp);
  auto* top = new QHBoxLayout;
  top->addWidget(placeLabel);
  top->addWidget(placeEdit_, 1);
  top->addWidget(upButton_);
  grid->addLayout(top, 0, 0, 1, 3);

  placeNote_ = new QLabel(this);
  placeNote_->setObjectName(QStringLiteral("placeNote"));
  placeNote_->setTextFormat(Qt::PlainText);
  // A long path is cut at the dialog's edge rather than widening it.
  placeNote_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  placeNote_->hide();
  // textEdited is sent for the user's typing and not for setText, so Fill hides the note itself.
  connect(placeEdit_, &QLineEdit::textEdited, placeNote_, &QWidget::hide);
  grid->addWidget(placeNote_, 1, 0, 1, 3);

  view_ = new QTreeWidget(this);
  view_->setObjectName(QStringLiteral("entries"));
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setAllColumnsShowFocus(true);
  QStringList headers{QStringLiteral("名前")};
  if (files) headers << QStringLiteral("サイズ");
  headers << QStringLiteral("更新日時");
  view_->setHeaderLabels(headers);
  QHeaderView* header = view_->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c < headers.size(); ++c)
    header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  if (files) view_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  view_->installEventFilter(this);
  connect(view_, &QTreeWidget::itemActivated, this, [this] { ActivateSelected(); });
  connect(view_, &QTreeWidget::itemSelectionChanged, this, &ByteFileDialog::SelectionChanged);
  grid->addWidget(view_, 2, 0, 1, 3);

  auto* nameLabel = new QLabel(
      files ? QStringLiteral("ファイル名(&N):") : QStringLiteral("フォルダー(&F):"), this);
  nameEdit_ = new QLineEdit(this);
  nameLabel->setBuddy(nameEdit_);
  grid->addWidget(nameLabel, 3, 0);
  grid->addWidget(nameEdit_, 3, 1);

  auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
  okButton_ = buttons->addButton(files ? QStringLiteral("開く(&O)") : QStringLiteral("OK"),
                                 QDialogButtonBox::AcceptRole);
  QPushButton* cancel =
      buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  okButton_->setDefault(true);
  // This is the override, which may go into a folder or report a missing name and leave the dialog
  // open.
  connect(okButton_, &QPushButton::clicked, this, &ByteFileDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &ByteFileDialog::reject);
  grid->addWidget(buttons, 3, 2, 2, 1, Qt::AlignTop);

  int row = 4;
  if (files) {
    auto* typeLabel = new QLabel(QStringLiteral("ファイルの種類(&T):"), this);
    typeBox_ = new QComboBox(this);
    // The items go in before the signal is connected: the first one makes index 0 current, which
    // would otherwise run Fill on a listing with no folder opened. Their order is that of
    // filters(), as the box's index is passed on unchanged.
    for (const NameFilter& f : listing_.filters()) typeBox_->addItem(f.shown);
    typeLabel->setBuddy(typeBox_);
    connect(typeBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
      // The selected name is taken before the filter changes, because the old index may then mean
      // another entry or none.
      const int selected = SelectedIndex();
      const std::string keep = selected >= 0 ? listing_.entries()[selected].name : std::string();
      listing_.SetFilterIndex(index);
      Fill(keep);
    });
    grid->addWidget(typeLabel, row, 0);
    grid->addWidget(typeBox_, row, 1);
    ++row;
  }
  hiddenBox_ = new QCheckBox(QStringLiteral("隠しファイルを表示する(&H)"), this);
  connect(hiddenBox_, &QCheckBox::toggled, this, [this](bool on) {
    const int selected = SelectedIndex();
    const std::string keep = selected >= 0 ? listing_.entries()[selected].name : std::string();
    listing_.SetShowHidden(on);
    Fill(keep);
  });
  grid->addWidget(hiddenBox_, row, 1);
  grid->setColumnStretch(1, 1);

  auto* up = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
  connect(up, &QShortcut::activated, this, &ByteFileDialog::GoUp);
  auto* hidden = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
  // Goes through the check box, so the key and a click share the handler above and the box shows
  // the state.
  connect(hidden, &QShortcut::activated, hiddenBox_, &QCheckBox::toggle);

  // Wide enough for a long name beside a whole size and date.
  resize(640, 420);
  view_->setFocus();
}

// On false the view is not refilled; callers use the result to fall back to another folder.
bool ByteFileDialog::ShowFolder(const std::string& folder, const std::string& selectName) {
  if (!listing_.Open(folder)) return false;
  Fill(selectName);
  return true;
}

void ByteFileDialog::Fill(const std::string& selectName) {
  const bool files = listing_.mode() == FolderListing::Mode::Files;
  // Clearing and filling the tree moves the selection; the flag keeps SelectionChanged from using
  // rows that do not match the new entries.
  filling_ = true;
  view_->clear();
  placeEdit_->setText(DisplayPath(listing_.folder()));
  placeNote_->hide();
  upButton_->setEnabled(listing_.folder() != "/");
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
  const int dateColumn = files ? 2 : 1;
  QTreeWidgetItem* select = nullptr;
  const auto& entries = listing_.entries();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const ListingEntry& e = entries[i];
    auto* item = new QTreeWidgetItem;
    item->setText(0, e.shown);
    item->setIcon(0, e.folder ? folderIcon : fileIcon);
    item->setData(0, kIndexRole, static_cast<int>(i));
    if (files) {
      item->setText(1, SizeText(e.size));
      item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (e.modified.isValid())
      item->setText(dateColumn, e.modified.toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    // Compares the entry's own name, not the text shown for it. A name that is no longer listed
    // leaves nothing selected.
    if (!selectName.empty() && e.name == selectName) select = item;
    items.push_back(item);
  }
  view_->addTopLevelItems(items);
  if (select) {
    view_->setCurrentItem(select);
    view_->scrollToItem(select);
  }
  // Has to come before the call to SelectionChanged, which returns at once while the flag is set.
  filling_ = false;
  view_->viewport()->update();
  SelectionChanged();
  // SelectionChanged leaves the name alone when nothing is selected, so a name from the previous
  // listing is removed here.
  if (!select) nameEdit_->clear();
}

// The current item may be unselected, for instance after a Ctrl click, so both are checked; -1
// means no choice.
int ByteFileDialog::SelectedIndex() const {
  QTreeWidgetItem* item = view_->currentItem();
  if (!item || !item->isSelected()) return -1;
  return item->data(0, kIndexRole).toInt();
}

void ByteFileDialog::SelectionChanged() {
  if (filling_) return;
  const int index = SelectedIndex();
  // Losing the selection keeps the text, so a typed name is not wiped.
  if (index < 0) return;
  const ListingEntry& e = listing_.entries()[static_cast<size_t>(index)];
  const bool files = listing_.mode() == FolderListing::Mode::Files;
  // A folder in the open dialog is gone into, so its name is not a choice.
  if (files && e.folder)
    nameEdit_->clear();
  else
    nameEdit_->setText(e.shown);
}

// The folder just left is selected in its parent, so going up keeps the user's place.
void ByteFileDialog::GoUp() {
  std::string left;
  if (listing_.Up(&left)) Fill(left);
}

void ByteFileDialog::GoToPlace() {
  // Folder and selection are noted before the listing moves, since both are needed to tell a
  // reload from a real move.
  const std::string was = listing_.folder();
  const int selected = SelectedIndex();
  const std::string keep =
      selected >= 0 ? listing_.entries()[static_cast<size_t>(selected)].name : std::string();
  const FolderListing::PlaceResult place = listing_.GoToPlace(placeEdit_->text());
  using P = FolderListing::Place;
  if (place.outcome == P::Shown) {
    // Only a reload of the same folder keeps the selection; elsewhere an entry of the same name
    // would be a different one.
    Fill(listing_.folder() == was ? keep : std::string());
    view_->setFocus();
    return;
  }
  const QString why = place.outcome == P::NotFolder ? QStringLiteral("フォルダーではありません。")
                      : place.outcome == P::Unreadable
                          ? QStringLiteral("フォルダーを開けません。")
                          : QStringLiteral("フォルダーが見つかりません。");
  // The place field keeps what was typed, so it can be corrected; the next edit hides this note.
  placeNote_->setText(why + QLatin1Char('\n') + DisplayPath(place.path));
  placeNote_->show();
}

void ByteFileDialog::ActivateSelected() {
  // Nothing chosen: the folder shown is taken by the OK button only.
  const int index = SelectedIndex();
  if (index < 0) return;
  if (listing_.entries()[static_cast<size_t>(index)].folder) {
    if (listing_.Enter(index)) Fill({});
    return;
  }
  // Takes the entry by its index and calls the base accept, so the text in the name field plays no
  // part.
  chosen_ = listing_.PathOf(index);
  QDialog::accept();
}

// Replaces QDialog's accept: the listing weighs the typed name and the selected row, and only the
// Accept outcome closes the dialog.
void ByteFileDialog::accept() {
  const FolderListing::Choice choice = listing_.Confirm(nameEdit_->text(), SelectedIndex());
  switch (choice.outcome) {
    case FolderListing::Outcome::Navigate:
      if (ShowFolder(choice.path)) nameEdit_->clear();
      return;
    case FolderListing::Outcome::Accept:
      chosen_ = choice.path;
      QDialog::accept();
      return;
    case FolderListing::Outcome::Missing:
      // An empty path means there is nothing to name, so the dialog just stays open.
      if (!choice.path.empty()) ReportMissing(choice.path);
      return;
  }
}

void ByteFileDialog::ReportMissing(const std::string& path) {
  const bool files = listing_.mode() == FolderListing::Mode::Files;
  FittedMessageBox box(QMessageBox::Warning, windowTitle(),
                       DisplayPath(path) + QLatin1Char('\n') +
                           (files ? QStringLiteral("ファイルが見つかりません。")
                                  : QStringLiteral("フォルダーが見つかりません。")),
                       QMessageBox::Ok, this);
  // Plain text keeps a path that looks like markup from being rendered as such.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void ByteFileDialog::keyPressEvent(QKeyEvent* event) {
  // Enter that no control took (the name field, the type box, ...): never
  // the folder shown by itself, which the default button would accept.
  if (IsEnter(event)) {
    event->accept();
    // A selected folder in the open dialog leaves the name empty, so the selection is tested as
    // well as the text.
    if (!nameEdit_->text().isEmpty() || SelectedIndex() >= 0) accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Sees keys before the watched control does; returning true stops them there, so Enter in the
// place field never reaches the default button.
bool ByteFileDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == placeEdit_ && event->type() == QEvent::KeyPress &&
      IsEnter(static_cast<QKeyEvent*>(event))) {
    GoToPlace();
    return true;
  }
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys with a modifier pass on untouched, which leaves combinations such as Alt+Up to the
    // shortcuts.
    if (key->modifiers() & ~Qt::KeypadModifier) return QDialog::eventFilter(watched, event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      ActivateSelected();
      return true;
    }
    // Watched on the list alone, so Backspace still deletes text in the edit fields.
    if (key->key() == Qt::Key_Backspace) {
      GoUp();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

std::string ChooseFolder(QWidget* parent, const std::string& initDir) {
  std::string selectName;
  const std::string start = FolderListing::FolderBrowserStart(initDir, &selectName);
  // Any native answer is returned as it is, even an empty one; only no answer at all leads to the
  // dialog below.
  if (auto native = ChooseNatively(parent, true, start, selectName, {})) return *native;
  ByteFileDialog dialog(FolderListing::Mode::Folders, parent);
  // A start folder that cannot be opened is replaced by the root, so the list has something to
  // show.
  if (!dialog.ShowFolder(start, selectName)) dialog.ShowFolder("/");
  // The browser stands at the centre of the screen.
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QRect s = screen->geometry();
    // A 640 x 420 dialog on a 1920 x 1080 screen at the origin goes to (640, 330); s.x() and s.y()
    // keep it on its own screen when there are several.
    dialog.move(s.x() + (s.width() - dialog.width()) / 2,
                s.y() + (s.height() - dialog.height()) / 2);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.chosen();
}

// Returns an empty string when the dialog is cancelled, as ChooseFolder does; no entry is selected
// at the start.
std::string ChooseFile(QWidget* parent, const std::string& initDir) {
  const std::string start = FolderListing::OpenDialogStart(initDir);
  if (auto native = ChooseNatively(parent, false, start, {}, OpenDialogFilters())) return *native;
  ByteFileDialog dialog(FolderListing::Mode::Files, parent);
  if (!dialog.ShowFolder(start)) dialog.ShowFolder("/");
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.chosen();
}

}  // namespace tg

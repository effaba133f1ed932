#include "shell/form1.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/mci_commands.h"
#include "engine/sound_font_setting.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/path_words.h"
#include "settings/cache_folder.h"
#include "settings/startup_settings.h"
#include "shell/app_font.h"
#include "shell/button_glyphs.h"
#include "shell/escape_key.h"
#include "shell/long_path_name.h"
#include "shell/menu_item_accessible.h"
#include "shell/message_box_prompts.h"
#include "shell/mode_button.h"
#include "shell/open_sources.h"
#include "shell/outer_geometry.h"
#include "shell/status_line.h"
#include "shell/track_bar.h"
#include "shell/view_binder.h"
#include "shell/window_icon.h"

namespace {

constexpr int kToolBarHeight = 26;
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;
constexpr int kTrackBarLeft = 213;
constexpr int kTimeLabelWidth = 72;
constexpr int kStatusBarHeight = 19;
constexpr int kClientWidth = 412;
constexpr int kClientHeight = 46;
// The narrowest the position bar gets: the window is never made narrower
// than the fixed controls, this and the time label.
constexpr int kMinTrackBarWidth = 40;

QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                 const QKeySequence& shortcut = {}) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) item->setShortcut(shortcut);
  return item;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
  QAction* item = menu->addSeparator();
  item->setObjectName(QString::fromLatin1(name));
  return item;
}

QMenu* AddSubmenu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name) + "Item");
  // An empty menu asks for no room at all, and a popup once given an empty
  // size is marked as lying outside the screen; Qt keeps that mark when the
  // popup later grows while hidden, and never shows the window again. At
  // least one pixel keeps every later opening visible.
  menu->setMinimumSize(1, 1);
  return menu;
}

template <class Button = QToolButton>
Button* AddButton(QWidget* bar, const char* name, int left, const QString& hint, bool enabled) {
  auto* button = new Button(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, 2, kButtonWidth, kButtonHeight);
  button->setToolTip(hint);
  button->setAccessibleName(hint);
  button->setEnabled(enabled);
  button->setAutoRaise(false);
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

QWidget* AddSpacer(QWidget* bar, const char* name, int left) {
  auto* panel = new QWidget(bar);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setGeometry(left, 0, 3, kToolBarHeight);
  return panel;
}

}  // namespace

TForm1::TForm1(tg::MediaPort& port, tg::UserPrompts* prompts, QWidget* parent)
    : QMainWindow(parent), player_(port) {
  InstallFontSubstitutes();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(tg::kProductName));
  tg::ApplyWindowIcon(this);
  QFont font(QString::fromUtf8(kDesignFont));
  font.setPixelSize(12);
  setFont(font);

  // Assistive tools read menu items by their captions alone.
  tg::InstallMenuItemAccessibility();
  BuildMenus();
  BuildToolBar();

  StatusBar1 = new tg::StatusLine(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(kStatusBarHeight);
  setStatusBar(StatusBar1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

  move(197, 110);
  resize(kClientWidth, MainMenu1->sizeHint().height() + kClientHeight);

  if (!prompts) {
    ownPrompts_ = std::make_unique<tg::MessageBoxPrompts>(this);
    prompts = ownPrompts_.get();
  }
  engine().SetPrompts(*prompts);

  binder_ = new tg::ViewBinder(engine().view, *this);
  binder_->onTrackChosen = [this](int index) {
    engine().RunCommand([&] { engine().PlayFile1Click(index); });
  };
  binder_->onHistoryChosen = [this](int tag) {
    engine().RunCommand([&] { history().HistoryPlay1Click(tag); });
  };
  binder_->ApplyAll();

  builder().IsEscapeDown = [] { return tg::IsEscapeKeyDown(); };
  tg::IsEscapeKeyDown();  // starts following the key now

  openSources_ = std::make_unique<tg::OpenSources>(
      this, state(),
      [this](const std::string& folder, const std::string& name) { LoadPlayList(folder, name); });
  openSources_->OfferSoundFont = [this](const std::string& path) {
    engine().RunCommand([&] {
      if (engine().prompts().Confirm(tg::SoundFontQuestion(path)))
        tg::StoreSoundFontSetting(engine().port(), state().AppDir, path);
    });
  };
  connect(Folder1, &QAction::triggered, this, [this] { openSources_->Folder1Click(); });
  connect(FolderBtn, &QToolButton::clicked, this, [this] { openSources_->Folder1Click(); });
  connect(Open1, &QAction::triggered, this, [this] { openSources_->Open1Click(); });
  connect(FileBtn, &QToolButton::clicked, this, [this] { openSources_->Open1Click(); });
  connect(Reload1, &QAction::triggered, this, &TForm1::Reload1Click);

  FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::InstallFontSubstitutes() {
  QFont::insertSubstitution(QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QString::fromUtf8(kDesignFont), QStringLiteral("IPAPGothic"));
}

void TForm1::BuildMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MainMenu1->setFont(tg::FixedCaptionFont(font()));

  File1 = AddSubmenu(MainMenu1, "File1", QStringLiteral("ファイル(&F)"));
  Open1 = AddItem(File1, "Open1", QStringLiteral("ファイルを開く(&O)"));
  Folder1 = AddItem(File1, "Folder1", QStringLiteral("フォルダを開く(&F)"),
                    QKeySequence(Qt::CTRL | Qt::Key_F));
  Reload1 = AddItem(File1, "Reload1", QStringLiteral("前のフォルダを開く(&R)"));
  N3 = AddSeparator(File1, "N3");
  Property1 = AddItem(File1, "Property1", QStringLiteral("プロパティ(&P)"));
  Property1->setEnabled(false);
  Close1 = AddItem(File1, "Close1", QStringLiteral("リストを閉じる(&C)"));
  Close1->setEnabled(false);
  N1 = AddSeparator(File1, "N1");
  Exit1 = AddItem(File1, "Exit1", QStringLiteral("終了(&X)"));

  List1 = AddSubmenu(MainMenu1, "List1", QStringLiteral("演奏リスト(&L)"));

  P1 = AddSubmenu(MainMenu1, "P1", QStringLiteral("再生(&P)"));
  PlayMenu = AddItem(P1, "PlayMenu", QStringLiteral("再生(&P)"), QKeySequence(Qt::Key_Space));
  PauseMenu = AddItem(P1, "PauseMenu", QStringLiteral("一時停止(&O)"), QKeySequence(Qt::Key_Space));
  StopMenu =
      AddItem(P1, "StopMenu", QStringLiteral("停止(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
  N2 = AddSeparator(P1, "N2");
  BeforeMenu = AddItem(P1, "BeforeMenu", QStringLiteral("前の曲に戻る(&B)"));
  NextMenu = AddItem(P1, "NextMenu", QStringLiteral("次の曲に進む(&F)"));
  N4 = AddSeparator(P1, "N4");
  R1 = AddItem(P1, "R1", QStringLiteral("単曲繰り返し(&R)"), QKeySequence(Qt::CTRL | Qt::Key_R));
  M1 = AddItem(P1, "M1", QStringLiteral("ランダム演奏(&M)"), QKeySequence(Qt::CTRL | Qt::Key_M));
  for (QAction* a : {PlayMenu, PauseMenu, StopMenu, BeforeMenu, NextMenu}) a->setEnabled(false);
  R1->setCheckable(true);
  M1->setCheckable(true);

  History1 = AddSubmenu(MainMenu1, "History1", QStringLiteral("ヒストリー(&G)"));

  Help1 = AddSubmenu(MainMenu1, "Help1", QStringLiteral("ヘルプ(&H)"));
  H1 = AddItem(Help1, "H1", QStringLiteral("ヘルプ表示(&H)"));
  About1 = AddItem(Help1, "About1", QStringLiteral("バージョン情報(&A)"));
  N5 = AddSeparator(Help1, "N5");
  E1 = AddItem(Help1, "E1", QStringLiteral("設定(&E)"));

  connect(PlayMenu, &QAction::triggered, this, &TForm1::PlayBtnClick);
  connect(PauseMenu, &QAction::triggered, this, &TForm1::PauseBtnClick);
  connect(StopMenu, &QAction::triggered, this, &TForm1::StopBtnClick);
  connect(BeforeMenu, &QAction::triggered, this, &TForm1::BeforeBtnClick);
  connect(NextMenu, &QAction::triggered, this, &TForm1::NextBtnClick);
  connect(R1, &QAction::triggered, this, &TForm1::RepeatBtnClick);
  connect(M1, &QAction::triggered, this, &TForm1::RandomBtnClick);
  connect(Close1, &QAction::triggered, this, &TForm1::Close1Click);
  connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
  connect(H1, &QAction::triggered, this, &TForm1::H1Click);
  connect(About1, &QAction::triggered, this, &TForm1::About1Click);
  connect(Property1, &QAction::triggered, this, &TForm1::Property1Click);
  connect(E1, &QAction::triggered, this, &TForm1::E1Click);
}

void TForm1::BuildToolBar() {
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = new QWidget(client);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setFixedHeight(kToolBarHeight);
  layout->addWidget(ToolBar1);
  layout->addStretch(1);
  client->setMinimumHeight(kToolBarHeight);
  ToolBar1->setMinimumWidth(kTrackBarLeft + kMinTrackBarWidth + kTimeLabelWidth);
  setCentralWidget(client);

  FolderBtn = AddButton(ToolBar1, "FolderBtn", 0, QStringLiteral("演奏フォルダを開く"), true);
  FileBtn = AddButton(ToolBar1, "FileBtn", 23, QStringLiteral("演奏ファイルを開く"), true);
  Panel1 = AddSpacer(ToolBar1, "Panel1", 46);
  PlayBtn = AddButton(ToolBar1, "PlayBtn", 49, QStringLiteral("再生"), false);
  PauseBtn = AddButton(ToolBar1, "PauseBtn", 72, QStringLiteral("一時停止"), false);
  StopBtn = AddButton(ToolBar1, "StopBtn", 95, QStringLiteral("停止"), false);
  BeforeBtn = AddButton(ToolBar1, "BeforeBtn", 118, QStringLiteral("前へ"), false);
  NextBtn = AddButton(ToolBar1, "NextBtn", 141, QStringLiteral("次へ"), false);
  Panel2 = AddSpacer(ToolBar1, "Panel2", 164);
  RepeatBtn =
      AddButton<tg::ModeButton>(ToolBar1, "RepeatBtn", 167, QStringLiteral("単曲繰り返し"), true);
  RandomBtn =
      AddButton<tg::ModeButton>(ToolBar1, "RandomBtn", 190, QStringLiteral("ランダム演奏"), true);

  TrackBar1 = new tg::TrackBar(ToolBar1);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setGeometry(kTrackBarLeft, 2, 124, kButtonHeight);
  TrackBar1->setEnabled(false);

  TimeLabel = new QLabel(QStringLiteral("00:00/00:00"), ToolBar1);
  TimeLabel->setObjectName(QStringLiteral("TimeLabel"));
  TimeLabel->setAccessibleDescription(QStringLiteral("演奏時間"));  // its name is the time shown
  TimeLabel->setGeometry(kTrackBarLeft + 124, 2, kTimeLabelWidth, kButtonHeight);
  TimeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont labelFont(QString::fromUtf8(kDesignFont));
  labelFont.setPixelSize(13);
  labelFont = tg::FixedCaptionFont(labelFont);
  // IPA P Gothic sets digits wider than the designed face: narrow the
  // label's font so that a time such as "00:00/00:00" fits its 72 pixels.
  const int designed = QFontMetrics(labelFont).horizontalAdvance(QStringLiteral("00:00/00:00"));
  if (designed > kTimeLabelWidth - 2) labelFont.setStretch(100 * (kTimeLabelWidth - 2) / designed);
  TimeLabel->setFont(labelFont);

  connect(PlayBtn, &QToolButton::clicked, this, &TForm1::PlayBtnClick);
  connect(PauseBtn, &QToolButton::clicked, this, &TForm1::PauseBtnClick);
  connect(StopBtn, &QToolButton::clicked, this, &TForm1::StopBtnClick);
  connect(BeforeBtn, &QToolButton::clicked, this, &TForm1::BeforeBtnClick);
  connect(NextBtn, &QToolButton::clicked, this, &TForm1::NextBtnClick);
  connect(RepeatBtn, &QToolButton::clicked, this, &TForm1::RepeatBtnClick);
  connect(RandomBtn, &QToolButton::clicked, this, &TForm1::RandomBtnClick);
  // The buttons are checked while their mode is on, as the menu items are.
  connect(R1, &QAction::toggled, RepeatBtn, &QToolButton::setChecked);
  connect(M1, &QAction::toggled, RandomBtn, &QToolButton::setChecked);
  RepeatBtn->setChecked(R1->isChecked());
  RandomBtn->setChecked(M1->isChecked());
  connect(TrackBar1, &QSlider::valueChanged, this, [this](int position) {
    engine().TrackBarMoved(position);
    // While the handle is held the label follows it; the seek waits for
    // the release.
    if (TrackBar1->isSliderDown()) engine().ShowTime(position, engine().CurrentLength());
  });
  // A press on the handle or the groove: the label shows where it is held.
  connect(TrackBar1, &QSlider::sliderPressed, this,
          [this] { engine().ShowTime(TrackBar1->Position(), engine().CurrentLength()); });
  TrackBar1->onRelease = [this] {
    engine().RunCommand([this] {
      engine().TrackBarMoved(TrackBar1->Position());  // where the handle was let go
      engine().TrackBarRelease();
    });
  };
  TrackBar1->onEnter = [this] { TrackBar1Enter(); };

  ToolBar1->installEventFilter(this);
}

void TForm1::LoadButtonGlyphs() {
  const QPalette& pal = QApplication::palette();
  FolderBtn->setIcon(tg::PictureIcon(QStringLiteral("FOLDER"), pal));
  FileBtn->setIcon(tg::PictureIcon(QStringLiteral("DOCUMENT"), pal));
  const QColor text = pal.color(QPalette::WindowText);
  const QColor active = tg::ModeSymbolColour(pal, true);
  const QColor inactive = tg::ModeSymbolColour(pal, false);
  PlayBtn->setIcon(tg::GlyphIcon(QStringLiteral("PLAYBTN"), text, pal));
  PauseBtn->setIcon(tg::GlyphIcon(QStringLiteral("PAUSEBTN"), text, pal));
  StopBtn->setIcon(tg::GlyphIcon(QStringLiteral("STOPBTN"), text, pal));
  BeforeBtn->setIcon(tg::GlyphIcon(QStringLiteral("BEFOREBTN"), text, pal));
  NextBtn->setIcon(tg::GlyphIcon(QStringLiteral("NEXTBTN"), text, pal));
  binder_->SetModeGlyphs(tg::GlyphIcon(QStringLiteral("REPEAT"), inactive, pal),
                         tg::GlyphIcon(QStringLiteral("REPEAT"), active, pal),
                         tg::GlyphIcon(QStringLiteral("RANDOM"), inactive, pal),
                         tg::GlyphIcon(QStringLiteral("RANDOM"), active, pal));
}

void TForm1::FormCreate() {
  // The player takes the program folder (ONDREL_APPDIR when set) and its
  // cache folder, and starts with no list, nothing playing, no guard set,
  // empty lists and the task-bar text "OndrelTG". There is no help file to
  // register.
  player_.Prepare(tg::ApplicationFolder());

  // The previous and next items show their arrow keys themselves.
  BeforeMenu->setShortcut(QKeySequence(Qt::Key_Up));
  BeforeMenu->setText(BeforeMenu->text() + QStringLiteral("\t↑Up"));
  NextMenu->setShortcut(QKeySequence(Qt::Key_Down));
  NextMenu->setText(NextMenu->text() + QStringLiteral("\t↓Down"));

  // The arrow keys reach the seek through this filter; the track bar's
  // release and focus hooks are set with the bar.
  qApp->installEventFilter(this);

  // Folders and files may be dropped on the window.
  setAcceptDrops(true);

  // The mode glyphs are drawn from the palette.
  LoadButtonGlyphs();

  // The options: "TgNo", geometry, and the options kept in the state.
  ApplyStartupSettings();

  // "Cash" becomes "Cache"; the cache folder exists from here on. Then the
  // folder history, when its file exists.
  player_.PrepareFolders();

  // What the command line names, or "AutoPlay", is opened by the main
  // routine right after this window is made, before the message loop runs
  // (OpenCommandLine, AutoPlayAtStart).
}

void TForm1::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  qApp->removeEventFilter(this);
  const int32_t s = state().PlayState;
  if (s == tg::Playing || s == tg::Paused || state().DeviceOpen) tg::ShutdownTrack(engine().port());
  // The outer bounds, whatever the window's state; those it had when it
  // closed once it is hidden.
  engine().RunCommand([this] {
    const QRect r = isVisible() || !closedFrame_ ? tg::OuterGeometry::Frame(this) : *closedFrame_;
    tg::IniStore ini(engine().SettingsPath());
    tg::WriteWindowGeometry(ini, r.x(), r.y(), r.width(), r.height());
  });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ToolBar1 &&
      (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
    // A new time text asks for a layout: the label may need more room.
    FormResize();
  } else if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
             static_cast<QWidget*>(watched)->window() == this) {
    // The arrow keys seek before the focused control handles them.
    const int key = static_cast<QKeyEvent*>(event)->key();
    // FormKeyDown: F1 opens the help page and goes on unconsumed.
    // Seen once, where the key first arrives (not again as it propagates).
    QWidget* first = QApplication::focusWidget();
    // The help runs once the key's delivery is over: an error box that took
    // the focus meanwhile would make the key's next stop look like a first.
    if (key == Qt::Key_F1 && !static_cast<QKeyEvent*>(event)->isAutoRepeat() &&
        watched == (first ? first : this))
      QTimer::singleShot(0, this, &TForm1::H1Click);
    // Inside a menu the arrows are the menu's: an open popup, or the menu
    // bar that a menu hands its Left and Right to (or that Alt made the
    // keyboard's).
    const bool inMenu = QApplication::activePopupWidget() || qobject_cast<QMenuBar*>(watched) ||
                        qobject_cast<QMenu*>(watched);
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !inMenu) {
      bool consumed = false;
      engine().RunCommand([&] { consumed = engine().ArrowKeySeek(key); });
      if (consumed) return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::PlayBtnClick() {
  engine().RunCommand([this] { engine().PlayBtnClick(); });
}
void TForm1::PauseBtnClick() {
  engine().RunCommand([this] { engine().PauseBtnClick(); });
}
void TForm1::StopBtnClick() {
  engine().RunCommand([this] { engine().StopBtnClick(); });
}
void TForm1::NextBtnClick() {
  engine().RunCommand([this] { engine().NextBtnClick(); });
}
void TForm1::BeforeBtnClick() {
  engine().RunCommand([this] { engine().BeforeBtnClick(); });
}
void TForm1::RepeatBtnClick() {
  engine().RunCommand([this] { engine().RepeatBtnClick(); });
}
void TForm1::RandomBtnClick() {
  engine().RunCommand([this] { engine().RandomBtnClick(); });
}
void TForm1::Close1Click() {
  engine().RunCommand([this] { engine().Close1Click(); });
}
void TForm1::Timer1Timer() {
  engine().RunCommand([this] {
    engine().Timer1Timer();
    // A held handle stays where the user holds it, and so does the label.
    if (TrackBar1->isSliderDown()) {
      engine().TrackBarMoved(TrackBar1->Position());
      engine().ShowTime(TrackBar1->Position(), engine().CurrentLength());
    }
  });
}
// The bar gives the focus back to the window.
void TForm1::TrackBar1Enter() { setFocus(); }
void TForm1::Exit1Click() { close(); }

void TForm1::LoadPlayList(const std::string& folder, const std::string& fileName) {
  player_.LoadPlayList(folder, fileName);
}

void TForm1::OpenCommandLine(const std::string& joined) {
  if (tg::DirectoryExists(joined)) {
    LoadPlayList(tg::IncludeTrailingPathDelimiter(tg::LongPathName(joined)), "");
    return;
  }
  const std::string r = tg::LongPathName(joined);
  const std::string folder = tg::ExtractFilePath(r);
  openSources_->OpenDialogDir = folder;
  LoadPlayList(folder, tg::ExtractFileName(r));
}
void TForm1::Reload1Click() {
  engine().RunCommand([this] { history().Reload1Click(); });
}

void TForm1::AutoPlayAtStart() {
  if (!history().AutoPlayWanted()) return;
  show();
  Reload1Click();
}

int TForm1::TimeLabelWidth() const {
  // Every digit counted as the widest, so that the label keeps its width
  // while the seconds change.
  const QFontMetrics metrics(TimeLabel->font());
  QChar widest = QLatin1Char('0');
  for (char d = '0'; d <= '9'; ++d)
    if (metrics.horizontalAdvance(QLatin1Char(d)) > metrics.horizontalAdvance(widest))
      widest = QLatin1Char(d);
  QString shape = TimeLabel->text();
  for (QChar& c : shape)
    if (c.isDigit()) c = widest;
  return std::max(kTimeLabelWidth, metrics.horizontalAdvance(shape) + 2);
}

void TForm1::FormResize() {
  // The label ends at the window's right edge, as wide as its text needs
  // (at least its designed 72 pixels); the bar takes the rest.
  const int labelWidth = TimeLabelWidth();
  const int width = ToolBar1->width() - labelWidth - kTrackBarLeft;
  TrackBar1->setGeometry(kTrackBarLeft, 2, std::max(width, 0), kButtonHeight);
  TimeLabel->setGeometry(kTrackBarLeft + width, 2, labelWidth, kButtonHeight);
  const int narrowest = kTrackBarLeft + kMinTrackBarWidth + labelWidth;
  if (ToolBar1->minimumWidth() != narrowest) ToolBar1->setMinimumWidth(narrowest);
}

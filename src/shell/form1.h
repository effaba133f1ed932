#pragma once
// TForm1: the main window. It owns the player and shows its view through
// the ViewBinder; the controls carry their designed names, and the handlers
// turn user input into player commands.
#include <QMainWindow>
#include <QRect>
#include <memory>
#include <optional>
#include <string>

#include "engine/media_port.h"
#include "engine/user_prompts.h"
#include "player/player.h"

class QAction;
class QActionGroup;
class QCloseEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class QToolButton;
class QWidget;

namespace tg {
class OpenSources;
class StatusLine;
class TrackBar;
class ViewBinder;
}  // namespace tg

class TForm1 : public QMainWindow {
 public:
  // port: the media device; prompts: the boxes and questions, message
  // boxes when null (tests pass a fake device and a recorder).
  explicit TForm1(tg::MediaPort& port = tg::RealMediaPort(), tg::UserPrompts* prompts = nullptr,
                  QWidget* parent = nullptr);
  ~TForm1() override;

  tg::Player& player() { return player_; }
  tg::Engine& engine() { return player_.engine; }
  tg::PlayerState& state() { return player_.engine.state; }
  tg::PlayListBuilder& builder() { return player_.builder; }
  tg::FolderHistory& history() { return player_.history; }
  tg::OpenSources& openSources() { return *openSources_; }
  tg::ViewBinder& binder() { return *binder_; }

  // The designed font of every form.
  static constexpr const char* kDesignFont = "ＭＳ Ｐゴシック";
  // Uses IPA P Gothic wherever the designed "ＭＳ Ｐゴシック" is asked for.
  static void InstallFontSubstitutes();

  // --- handlers
  void PlayBtnClick();
  void PauseBtnClick();
  void StopBtnClick();
  void NextBtnClick();
  void BeforeBtnClick();
  void RepeatBtnClick();
  void RandomBtnClick();
  void Close1Click();
  void Timer1Timer();
  void TrackBar1Enter();
  void Exit1Click();
  void H1Click();
  void About1Click();
  // The about box's five lines.
  static QString AboutText();
  void Property1Click();
  // The settings dialog, then the status line and the buttons brought up to
  // date.
  void E1Click();
  // Builds the play list of a folder (with "/"), or of one file in it.
  void LoadPlayList(const std::string& folder, const std::string& fileName);
  // The command line's parameters joined with single blanks: a folder or a
  // file to play.
  void OpenCommandLine(const std::string& joined);
  void Reload1Click();

  // Start-up with no command line: reopens "ReloadFile" when "AutoPlay" is
  // 1.
  void AutoPlayAtStart();
  void FormResize();
  // Start-up and shutdown.
  // ButtonStyle 1 makes the nine tool buttons flat, any other value raised.
  void SetButtonsFlat(int32_t style);
  // The close request: false (the window stays) while a list is built.
  bool FormClose();

  // --- controls, in the order they are declared by the design
  QMenuBar* MainMenu1;
  QMenu* File1;
  QAction* Open1;
  QAction* Folder1;
  QMenu* List1;
  QWidget* ToolBar1;
  QToolButton* PlayBtn;
  QMenu* P1;
  QAction* PlayMenu;
  QToolButton* PauseBtn;
  QToolButton* StopBtn;
  QToolButton* BeforeBtn;
  QToolButton* NextBtn;
  QMenu* History1;
  QMenu* Help1;
  tg::TrackBar* TrackBar1;
  QLabel* TimeLabel;
  QTimer* Timer1;
  tg::StatusLine* StatusBar1;
  QToolButton* FolderBtn;
  QToolButton* FileBtn;
  QWidget* Panel1;
  QAction* About1;
  QAction* Property1;
  QAction* Close1;
  QAction* N1;
  QAction* Exit1;
  QAction* PauseMenu;
  QAction* StopMenu;
  QAction* BeforeMenu;
  QAction* NextMenu;
  QAction* N2;
  QAction* N3;
  QAction* Reload1;
  QToolButton* RepeatBtn;
  QWidget* Panel2;
  QAction* N4;
  QAction* R1;
  QAction* H1;
  QToolButton* RandomBtn;
  QAction* M1;
  QAction* N5;
  QAction* E1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  void LoadButtonGlyphs();
  void FormCreate();
  void FormDestroy();
  // The options block of FormCreate: reads, repairs and applies the settings.
  void ApplyStartupSettings();
  // The time label's width for its text: at least the designed width.
  int TimeLabelWidth() const;
  // Outer geometry: a value of -1 keeps the current one.
  void SetOuterGeometry(int left, int top, int width, int height);

  tg::Player player_;
  std::unique_ptr<tg::UserPrompts> ownPrompts_;  // the message boxes, unless given
  tg::ViewBinder* binder_ = nullptr;
  std::unique_ptr<tg::OpenSources> openSources_;
  bool destroyed_ = false;            // FormDestroy has run
  std::optional<QRect> closedFrame_;  // the outer bounds when the window closed
};

#pragma once
// The main window's controls that the engine drives, under their designed
// names. TForm1 creates them and fills this table; tests read them.
class QAction;
class QActionGroup;
class QLabel;
class QMainWindow;
class QMenu;
class QTimer;
class QToolButton;

namespace tg {

class TrackBar;
class StatusLine;

struct MainControls {
  QMainWindow* Window = nullptr;  // caption and application title

  QToolButton* PlayBtn = nullptr;
  QToolButton* PauseBtn = nullptr;
  QToolButton* StopBtn = nullptr;
  QToolButton* BeforeBtn = nullptr;
  QToolButton* NextBtn = nullptr;
  QToolButton* RepeatBtn = nullptr;
  QToolButton* RandomBtn = nullptr;

  QAction* PlayMenu = nullptr;
  QAction* PauseMenu = nullptr;
  QAction* StopMenu = nullptr;
  QAction* BeforeMenu = nullptr;
  QAction* NextMenu = nullptr;
  QAction* R1 = nullptr;  // repeat
  QAction* M1 = nullptr;  // random
  QAction* Close1 = nullptr;
  QAction* Property1 = nullptr;

  QMenu* List1 = nullptr;              // one radio item per track
  QActionGroup* List1Group = nullptr;  // makes List1's items exclusive;
                                       // replaced whenever List1 is emptied

  TrackBar* TrackBar1 = nullptr;
  QLabel* TimeLabel = nullptr;
  StatusLine* StatusBar1 = nullptr;
  QTimer* Timer1 = nullptr;
};

}  // namespace tg

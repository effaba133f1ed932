#pragma once
// The one place where the player's view reaches the main window's widgets:
// enabled and checked states, the Space key, Timer1, TrackBar1, the time
// label, the status line, the captions, the List1 items (with their radio
// group and column view) and the History1 items. User choices of List1 and
// History1 items come back through the two callbacks.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "engine/player_view.h"
#include "engine/view_observer.h"

class QAction;
class QActionGroup;
class TForm1;

namespace tg {

class TrackCaptionFit;
class TrackMenuView;

class ViewBinder : public QObject, public ViewObserver {
 public:
  ViewBinder(PlayerView& view, TForm1& form);
  ~ViewBinder() override;

  // A List1 item ("PlayFile<index>") or a History1 item ("HistoryPlay<tag>")
  // was chosen. The history's is called from the message loop, after the
  // menu has closed, since it rebuilds the menu that holds the item.
  std::function<void(int index)> onTrackChosen;
  std::function<void(int tag)> onHistoryChosen;

  // The pictures of the repeat and random buttons, off and on.
  void SetModeGlyphs(QIcon repeatOff, QIcon repeatOn, QIcon randomOff, QIcon randomOn);

  // Shows every value of the view.
  void ApplyAll();

  TrackMenuView& menuView() { return *menuView_; }

  void ControlsChanged() override;
  void TrackBarChanged() override;
  void TimeLabelChanged() override;
  void StatusTextChanged() override;
  void CaptionChanged() override;
  void ApplicationTitleChanged() override;
  void List1Cleared() override;
  void List1ItemAdded(int index) override;
  void List1CaptionChanged(int index) override;
  void List1TickChanged() override;
  void List1ColumnsChanged() override;
  void History1Changed() override;

 private:
  // The exclusive group of a new List1 item.
  QActionGroup* List1Group();
  void List1Chosen(QAction* item);
  QAction* List1Action(int index) const;
  QString List1Caption(int index);

  PlayerView& view_;
  TForm1& form_;
  TrackMenuView* menuView_;
  // List1's items in exclusive groups of a few dozen: a group searches all
  // its items at every add, which would make a long list's build grow
  // with the square of its length. One tick across the groups is kept
  // here. Replaced whenever List1 is emptied.
  std::vector<QActionGroup*> list1Groups_;
  std::vector<QPointer<QAction>> list1Items_;
  // The parent of List1's items (a child of List1, so that List1 still
  // finds an item by its name); made for each list.
  QPointer<QObject> list1Holder_;
  QPointer<QAction> list1Checked_;
  // Made for each list, in the menu's font at that moment.
  std::unique_ptr<TrackCaptionFit> captionFit_;
  SpaceKey appliedSpace_ = SpaceKey::Both;  // both items carry it as designed
  QIcon repeatOff_, repeatOn_, randomOff_, randomOn_;
};

// The caption of a menu item showing a text from a file: "&" is doubled,
// so the menu shows it and takes no accelerator from it.
QString PlainMenuText(const QString& text);

}  // namespace tg

#pragma once
// How List1 shows its items. A menu searches its whole list of items at
// every item it adds or removes, which would make a long list's build and
// close grow with the square of its length; so the "PlayFile<i>" actions
// are kept out of List1's own items, and List1 shows one widget item: a
// list view that paints each action as a menu item (with its radio mark)
// and triggers it when chosen. Undivided, the view is one column that
// scrolls when it is taller than the screen; divided, it flows top to
// bottom and wraps every `rows` items, with a vertical bar before each new
// column when the break kind draws one; a screen too low for `rows` items
// gets as many as it holds, and columns wider than the screen scroll
// sideways under a scroll bar, the way one long column scrolls down. The
// actions stay children of List1 (through a holder), so a search for an
// item by its name still finds it.
#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidgetAction;

namespace tg {

// The PlayFile actions as list rows; follows their text, check mark and
// enabled state.
class TrackMenuModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  void Append(QAction* item);
  void Clear();
  QAction* Item(int row) const;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<QPointer<QAction>> items_;
  uint64_t list_ = 0;  // counts the lists Clear has ended
};

// Paints a row as a menu item of `menu`.
class TrackItemDelegate : public QStyledItemDelegate {
 public:
  TrackItemDelegate(QMenu* menu, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void InitMenuOption(class QStyleOptionMenuItem* option, const QModelIndex& index) const;
  QMenu* menu_;
};

// The list view in the menu.
class TrackColumnList : public QListView {
 public:
  explicit TrackColumnList(QMenu* menu);
  // Columns of `rows` items; rows 0: one column that scrolls.
  void SetColumns(int rows, bool bars);
  int Rows() const { return rows_; }
  bool Bars() const { return bars_; }
  // Fits the columns to the menu's screen: the rows per column shown and
  // whether they scroll sideways. Before every opening.
  void FitScreen();
  // Rows per column as laid out: Rows(), or fewer on a low screen.
  int ShownRows() const { return shownRows_; }
  // The item of row shows whole, or as much of it as the view can show.
  bool IsRowShown(int row) const;
  // The size that shows every column whole, or as many as the screen
  // holds with a scroll bar below them (one column: at most the screen's
  // height, with a scroll bar when the items need more).
  QSize sizeHint() const override;
  // The item of a row was chosen (click, Return, Enter, or Space where
  // the style's menus take it).
  std::function<void(int row)> onChosen;

  void reset() override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;

 private:
  int RowHeight() const;
  // Columns of perColumn items side by side, measured once per change.
  int ColumnsWidth(int perColumn) const;
  int ItemsWidth() const;     // the columns shown
  QSize MaxListSize() const;  // the room the screen leaves inside the menu
  // Page Up/Down across columns that scroll sideways: the same row a
  // screenful of columns further (-1 back).
  void PageSideways(int direction);
  QMenu* menu_;
  int rows_ = 0;
  bool bars_ = false;
  int shownRows_ = 0;
  bool scrolls_ = false;
  mutable int itemsWidth_ = -1;  // of columns of measuredRows_ items; -1: to be measured
  mutable int measuredRows_ = 0;
};

class TrackMenuView : public QObject {
 public:
  explicit TrackMenuView(QMenu* list1);
  ~TrackMenuView() override;

  // Adds an item at the end; the first one puts the view into List1.
  void Append(QAction* item);
  // Takes every item out and the view out of List1 (the items are the
  // caller's).
  void Clear();
  // The items in list order.
  QList<QAction*> Items() const;

  // Shows the items in columns of `rows` items (bars: a vertical bar
  // before every column after the first).
  void ShowColumns(int rows, bool bars);
  // Back to one column.
  void Hide();
  // The items show in columns.
  bool IsShown() const { return shown_; }

  TrackColumnList* listView() const { return list_; }
  TrackMenuModel* model() const { return model_; }
  QWidgetAction* widgetAction() const { return action_; }

 protected:
  // Keys that reach List1 itself are the list's.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Choose(int row);
  void Prepare();  // before List1 opens: size and current row

  QPointer<QMenu> menu_;
  TrackMenuModel* model_;
  TrackColumnList* list_;
  QWidgetAction* action_;
  bool inMenu_ = false;      // the widget item is in List1
  bool shown_ = false;       // in columns
  bool forwarding_ = false;  // a key is on its way to the list
};

}  // namespace tg

#pragma once
// List1 divided into columns. A menu cannot wrap its items into columns by
// itself, so when the items are divided, List1 shows one widget item: a
// list view that flows top to bottom and wraps every `rows` items, each
// painted as a menu item (with its radio mark), and a vertical bar before
// each new column when the break kind draws one. The "PlayFile<i>" actions
// stay in List1, hidden; the view shows their captions and check marks
// and triggers them, so everything that finds an item by its name keeps
// working.
#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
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
  void SetItems(const std::vector<QAction*>& items);
  QAction* Item(int row) const;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<QPointer<QAction>> items_;
  std::vector<QMetaObject::Connection> connections_;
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
  void SetColumns(int rows, bool bars);
  int Rows() const { return rows_; }
  bool Bars() const { return bars_; }
  // The size that shows every column whole.
  QSize sizeHint() const override;
  // The item of a row was chosen (click, Return or Enter).
  std::function<void(int row)> onChosen;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  int RowHeight() const;
  int rows_ = 1;
  bool bars_ = false;
};

class TrackMenuView : public QObject {
 public:
  explicit TrackMenuView(QMenu* list1);
  ~TrackMenuView() override;

  // Shows List1's PlayFile items in columns of `rows` items (bars: a
  // vertical bar before every column after the first).
  void ShowColumns(int rows, bool bars);
  // Back to plain menu items.
  void Hide();
  bool IsShown() const { return shown_; }

  TrackColumnList* listView() const { return list_; }
  TrackMenuModel* model() const { return model_; }
  QWidgetAction* widgetAction() const { return action_; }

 protected:
  // Keys that reach List1 itself while the columns show are the list's.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Choose(int row);
  void Prepare();  // before List1 opens: size and current row

  QPointer<QMenu> menu_;
  TrackMenuModel* model_;
  TrackColumnList* list_;
  QWidgetAction* action_;
  bool shown_ = false;
  bool forwarding_ = false;  // a key is on its way to the list
};

}  // namespace tg

/*
 * Shows a menu's track actions as a list view inside one widget item, in a single scrolling column
 * or in several wrapped ones. The model keeps the actions as rows, the delegate measures and draws
 * them with the menu's own style, and the column list fits them to the screen and handles keys and
 * mouse. TrackMenuView ties these to the menu: Prepare sizes the list each time the menu is about
 * to show, and a chosen row comes back through onChosen to Choose, which triggers its action. The
 * measured width is cached in itemsWidth_, where -1 means it must be measured again.
 */
#include "shell/track_menu_view.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QWidgetAction>
#include <algorithm>

namespace tg {

namespace {

constexpr int kBarWidth = 6;  // room before a column that begins with a bar

}  // namespace

// --- TrackMenuModel

void TrackMenuModel::Append(QAction* item) {
  // The changed handler below keeps this row number. Append adds at the end and Clear takes out
  // everything, so neither shifts a row within one list.
  const int row = static_cast<int>(items_.size());
  beginInsertRows({}, row, row);
  items_.emplace_back(item);
  // Left connected by Clear (the items go right after it, and their
  // connections with them); a change of an earlier list's item is dropped.
  connect(item, &QAction::changed, this, [this, row, list = list_] {
    if (list != list_) return;
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
  });
  endInsertRows();
}

void TrackMenuModel::Clear() {
  // An empty model resets nothing, so the views are not made to lay out again.
  if (items_.empty()) return;
  beginResetModel();
  items_.clear();
  ++list_;
  endResetModel();
}

QAction* TrackMenuModel::Item(int row) const {
  // An invalid QModelIndex has row -1 and ends here too, which is why data and flags need no check
  // of their own.
  if (row < 0 || row >= static_cast<int>(items_.size())) return nullptr;
  return items_[static_cast<size_t>(row)].data();
}

int TrackMenuModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: Qt asks for the children of a row as well, and a row has none.
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant TrackMenuModel::data(const QModelIndex& index, int role) const {
  const QAction* item = Item(index.row());
  if (!item) return {};
  switch (role) {
    case Qt::DisplayRole:
      return item->text();
    case Qt::CheckStateRole:
      return item->isChecked() ? Qt::Checked : Qt::Unchecked;
    default:
      return {};
  }
}

Qt::ItemFlags TrackMenuModel::flags(const QModelIndex& index) const {
  return Item(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// --- TrackItemDelegate

TrackItemDelegate::TrackItemDelegate(QMenu* menu, QObject* parent)
    : QStyledItemDelegate(parent), menu_(menu) {}

// Shared by paint and sizeHint, so that an item is measured with the same font, check column and
// margins it is drawn with.
void TrackItemDelegate::InitMenuOption(QStyleOptionMenuItem* option,
                                       const QModelIndex& index) const {
  option->initFrom(menu_);
  option->palette = menu_->palette();
  option->font = menu_->font();
  option->fontMetrics = QFontMetrics(option->font);
  option->menuItemType = QStyleOptionMenuItem::Normal;
  option->checkType = QStyleOptionMenuItem::Exclusive;
  option->checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  option->text = index.data(Qt::DisplayRole).toString();
  option->maxIconWidth = 0;
  option->reservedShortcutWidth = 0;
  // Replaces the state initFrom took from the menu; otherwise the menu's own focus or hover would
  // show on its items. paint adds the selection for the one row.
  option->state = QStyle::State_Enabled;
}

// The bar room before the items of a column that begins with a bar.
static int BarRoom(const QWidget* widget, int row) {
  // A null widget fails the cast and gives 0; RowHeight and ColumnsWidth clear option.widget to
  // get sizes without bar room.
  const auto* list = dynamic_cast<const TrackColumnList*>(widget);
  if (!list || !list->Bars() || list->ShownRows() <= 0) return 0;
  // With 20 shown rows, rows 0 to 19 get no room and every row from 20 on gets 6 pixels, so the
  // captions of a column stay aligned.
  return row >= list->ShownRows() ? kBarWidth : 0;
}

void TrackItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionMenuItem item;
  InitMenuOption(&item, index);
  // The strip for the bar stays outside the item, so the highlight does not cover it.
  item.rect = option.rect.adjusted(BarRoom(option.widget, index.row()), 0, 0, 0);
  item.menuRect = option.widget ? option.widget->rect() : option.rect;
  if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus))
    item.state |= QStyle::State_Selected;
  menu_->style()->drawControl(QStyle::CE_MenuItem, &item, painter, menu_);
}

QSize TrackItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QStyleOptionMenuItem item;
  InitMenuOption(&item, index);
  // With TextShowMnemonic an "&" that marks a mnemonic takes no width, and "&&" counts as one
  // character.
  const QSize text = item.fontMetrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, item.text);
  QSize size = menu_->style()->sizeFromContents(QStyle::CT_MenuItem, &item, text, menu_);
  size.rwidth() += BarRoom(option.widget, index.row());
  return size;
}

// --- TrackColumnList

TrackColumnList::TrackColumnList(QMenu* menu) : menu_(menu) {
  setFlow(QListView::TopToBottom);
  setResizeMode(QListView::Adjust);
  setLayoutMode(QListView::SinglePass);
  setSpacing(0);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // scrollTo and PageSideways add pixel distances to the scroll bar's value, so it has to count
  // pixels, not items.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFrameShape(QFrame::NoFrame);
  // Without tracking, moves arrive only while a button is held, and the highlight could not follow
  // the pointer.
  setMouseTracking(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFont(menu->font());
  setPalette(menu->palette());
  viewport()->setAutoFillBackground(false);
  setItemDelegate(new TrackItemDelegate(menu, this));
  // Starts as one column. With rows at 0 FitScreen measures nothing, so it does not matter that no
  // model is set yet.
  SetColumns(0, false);
}

void TrackColumnList::SetColumns(int rows, bool bars) {
  // rows is the wanted number of rows per column; 0 or less means one column, which has no bars.
  rows_ = std::max(0, rows);
  bars_ = rows_ > 0 && bars;
  setWrapping(rows_ > 0);
  // One column: every row as high as the first and as wide as the view,
  // so laying out a long list measures no caption.
  setUniformItemSizes(rows_ == 0);
  setVerticalScrollBarPolicy(rows_ > 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  itemsWidth_ = -1;  // the bars take room
  FitScreen();
}

void TrackColumnList::FitScreen() {
  // Works out how many of the wanted rows fit the screen. With rows_ 30, rows 20 pixels high and a
  // room of 500, 25 are shown; if those columns are too wide together, a scroll bar of 14 pixels
  // leaves 486, and 24 are shown. At least one row stays, however small the screen. Depends on the
  // model's rows and the menu's screen, so Prepare runs it again before each show.
  shownRows_ = rows_;
  scrolls_ = false;
  if (rows_ > 0) {
    const int rowHeight = RowHeight();
    // The view wraps only once the next item would pass the bottom: one
    // pixel more than the rows themselves.
    const QSize most = MaxListSize();
    const int room = most.height() - 2 * frameWidth() - 1;
    auto fitting = [&](int height) { return std::clamp(height / rowHeight, 1, rows_); };
    shownRows_ = fitting(room);
    if (ColumnsWidth(shownRows_) > most.width() - 2 * frameWidth() - 1) {
      // The scroll bar takes its height from the rows.
      scrolls_ = true;
      shownRows_ = fitting(
          room - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontalScrollBar()));
    }
  }
  setHorizontalScrollBarPolicy(scrolls_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  updateGeometry();
}

bool TrackColumnList::IsRowShown(int row) const {
  if (!model() || row < 0 || row >= model()->rowCount()) return false;
  const QRect item = visualRect(model()->index(row, 0));
  const QRect seen = item & viewport()->rect();
  // The whole item must be seen, or, where it is larger than the viewport, as much as the viewport
  // can hold: an item 300 wide in a viewport of 200 needs 200 visible.
  return !seen.isEmpty() &&
         seen.width() >= std::min(item.width(), viewport()->width()) &&
         seen.height() >= std::min(item.height(), viewport()->height());
}

void TrackColumnList::reset() {
  // The cached width belongs to the old rows.
  itemsWidth_ = -1;
  QListView::reset();
}

void TrackColumnList::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QListView::scrollTo(index, hint);
  // The list view leaves an item it brings in from the right one pixel
  // short of the edge.
  const QRect item = visualRect(index);
  const int width = viewport()->width();
  // An item wider than the view is left alone, since moving it further would hide its beginning.
  // In a view 200 wide an item whose right is 200 moves by 1, to the last visible pixel, 199.
  if (rows_ > 0 && item.isValid() && item.width() <= width && item.right() >= width) {
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + item.right() - width + 1);
  }
}

void TrackColumnList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& roles) {
  // A changed caption can widen or narrow its column.
  itemsWidth_ = -1;
  QListView::dataChanged(topLeft, bottomRight, roles);
}

void TrackColumnList::rowsInserted(const QModelIndex& parent, int start, int end) {
  // A new row can widen the last column or begin another. Clear takes rows out by a reset, which
  // drops the cached width as well.
  itemsWidth_ = -1;
  QListView::rowsInserted(parent, start, end);
}

int TrackColumnList::RowHeight() const {
  // Without rows there is no index to measure, so the font's height stands in.
  if (!model() || model()->rowCount() == 0) return fontMetrics().height();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.widget = nullptr;  // no bar room: it depends on the rows being fitted
  // The first row speaks for all of them; the other rows' heights are not asked for.
  return itemDelegate()->sizeHint(option, model()->index(0, 0)).height();
}

int TrackColumnList::ColumnsWidth(int perColumn) const {
  // The cache holds for one column height only, as another one groups the items differently.
  if (itemsWidth_ >= 0 && perColumn == measuredRows_) return itemsWidth_;
  const int count = model() ? model()->rowCount() : 0;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.widget = nullptr;  // the bar room is added here
  int width = 0;
  // perColumn must be at least 1, or this loop would not advance; FitScreen and ItemsWidth see to
  // that. Each column is as wide as its widest item: 50 items at 20 per column with widths 100,
  // 120 and 90 and bars give 100 + 126 + 96 = 322.
  for (int first = 0; first < count; first += perColumn) {
    int column = 0;
    for (int row = first; row < std::min(count, first + perColumn); ++row)
      column = std::max(column, itemDelegate()->sizeHint(option, model()->index(row, 0)).width());
    width += column + (bars_ && first > 0 ? kBarWidth : 0);
  }
  itemsWidth_ = width;
  measuredRows_ = perColumn;
  return width;
}

int TrackColumnList::ItemsWidth() const {
  const int count = model() ? model()->rowCount() : 0;
  // In one column shownRows_ is 0, so the whole list is measured as a single column; the 1 keeps
  // an empty list from passing 0.
  return ColumnsWidth(shownRows_ > 0 ? shownRows_ : std::max(1, count));
}

QSize TrackColumnList::MaxListSize() const {
  // What the menu itself keeps around its items.
  const QStyle* style = menu_->style();
  const int panel = style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu_);
  const int hMargin = style->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu_);
  const int vMargin = style->pixelMetric(QStyle::PM_MenuVMargin, nullptr, menu_);
  const int desktop = style->pixelMetric(QStyle::PM_MenuDesktopFrameWidth, nullptr, menu_);
  const QMargins contents = menu_->contentsMargins();
  const QScreen* screen = menu_->screen();
  const QSize room = screen ? screen->availableGeometry().size() : QSize(640, 480);
  // Panel, margin and desktop frame count on both sides: a screen 1920 wide with 1, 2 and 0 for
  // them and no contents margins leaves 1914.
  return {room.width() - 2 * (panel + hMargin + desktop) - contents.left() - contents.right(),
          room.height() - 2 * (panel + vMargin + desktop) - contents.top() - contents.bottom()};
}

// Relies on shownRows_ and scrolls_ as FitScreen left them, so FitScreen has to run first after a
// change of rows or screen.
QSize TrackColumnList::sizeHint() const {
  const int count = model() ? model()->rowCount() : 0;
  if (count == 0) return {0, 0};
  const int frame = 2 * frameWidth();
  if (rows_ > 0) {
    // One pixel more than the rows, as FitScreen counts.
    const int height = std::min(count, shownRows_) * RowHeight() + frame + 1;
    if (!scrolls_) return {ItemsWidth() + frame + 1, height};
    // When the columns scroll, the list takes the full width it may have, and the scroll bar's
    // height is added below the rows that FitScreen shortened for it.
    return {MaxListSize().width(),
            height + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                          horizontalScrollBar())};
  }
  int width = ItemsWidth();
  int height = count * RowHeight();
  const int room = MaxListSize().height() - frame;
  // Too long for the screen: the height is cut to the room, but not below one row, and the width
  // grows by the vertical scroll bar so that it does not cover the captions.
  if (height > room) {
    height = std::max(RowHeight(), room);
    width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
  }
  return {width + frame, height + frame};
}

void TrackColumnList::paintEvent(QPaintEvent* event) {
  // The items come first, so that the bars are drawn over them.
  QListView::paintEvent(event);
  if (!bars_ || !model()) return;
  QPainter painter(viewport());
  const QPalette& pal = palette();
  // Starts at the second column and visits the first row of each. The step cannot be 0, because
  // bars_ is set only with rows_ above 0 and FitScreen then shows at least one row.
  for (int row = shownRows_; row < model()->rowCount(); row += shownRows_) {
    // The two lines sit in the middle of the 6 pixels: dark at 2 and light at 3 from the column's
    // left edge.
    const int x = visualRect(model()->index(row, 0)).left() + kBarWidth / 2 - 1;
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(x, 0, x, viewport()->height());
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(x + 1, 0, x + 1, viewport()->height());
  }
}

void TrackColumnList::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const QStyle* style = menu_->style();
  const bool space =
      key == Qt::Key_Space && style->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, menu_);
  if (key == Qt::Key_Return || key == Qt::Key_Enter || space) {
    // An item scrolled out of sight (by the wheel) is shown, not played.
    if (currentIndex().isValid() && !IsRowShown(currentIndex().row()))
      scrollTo(currentIndex());
    else if (currentIndex().isValid() && onChosen)
      onChosen(currentIndex().row());
    // Accepted even when nothing was chosen, so the key does not go on to the menu.
    event->accept();
    return;
  }
  // Only columns that scroll sideways page this way; otherwise the list view's own paging applies.
  if (scrolls_ && (key == Qt::Key_PageUp || key == Qt::Key_PageDown) &&
      event->modifiers() == Qt::NoModifier) {
    PageSideways(key == Qt::Key_PageDown ? 1 : -1);
    event->accept();
    return;
  }
  // One column goes round from its last item to its first and back, as a
  // menu does.
  const int count = model() ? model()->rowCount() : 0;
  if (rows_ == 0 && count > 0 && (key == Qt::Key_Up || key == Qt::Key_Down) &&
      event->modifiers() == Qt::NoModifier &&
      style->styleHint(QStyle::SH_Menu_SelectionWrap, nullptr, menu_)) {
    const int row = currentIndex().row();
    const int last = count - 1;
    // Without a current item row is -1, which matches neither end, and the list view handles the
    // key.
    if ((key == Qt::Key_Up && row == 0) || (key == Qt::Key_Down && row == last)) {
      setCurrentIndex(model()->index(key == Qt::Key_Up ? last : 0, 0));
      event->accept();
      return;
    }
  }
  QListView::keyPressEvent(event);
}

void TrackColumnList::PageSideways(int direction) {
  const int count = model() ? model()->rowCount() : 0;
  if (count == 0 || shownRows_ <= 0) return;
  // Without a current item, paging starts from the first column.
  const int row = std::max(0, currentIndex().row());
  // Columns shown whole make a page; at least one.
  const int columns = (count + shownRows_ - 1) / shownRows_;
  // The left edge of a column in viewport pixels at the present scroll position. For the column
  // after the last it is the end of the contents, so left(column + 1) is the right edge for the
  // last column too.
  auto left = [&](int column) {
    return column < columns ? visualRect(model()->index(column * shownRows_, 0)).left()
                            : contentsSize().width() - horizontalOffset();
  };
  int page = 0;
  for (int column = 0; column < columns; ++column)
    page += left(column) >= 0 && left(column + 1) <= viewport()->width();
  page = std::max(1, page);
  const int column = std::clamp(row / shownRows_ + direction * page, 0, columns - 1);
  // The place within the column is kept. With 95 items in columns of 20 and a page of 2, row 25
  // goes to 65, and row 75 to the last column, where 95 does not exist and 94 is taken.
  const int target = std::min(count - 1, column * shownRows_ + row % shownRows_);
  setCurrentIndex(model()->index(target, 0));
  // The new page begins with the column moved to.
  QScrollBar* bar = horizontalScrollBar();
  // setCurrentIndex may have scrolled already, so left is read after it. The bar limits its value,
  // so near the end the view stops at the last column.
  bar->setValue(bar->value() + left(column));
}

void TrackColumnList::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index.isValid() && onChosen) {
    // Accepted before onChosen, which closes the menu and runs the action; nothing here is touched
    // after that call.
    event->accept();
    onChosen(index.row());
    return;
  }
  QListView::mouseReleaseEvent(event);
}

void TrackColumnList::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // The highlight follows the pointer, and stays on the last item when the pointer is over none.
  if (index.isValid() && index != currentIndex()) setCurrentIndex(index);
  QListView::mouseMoveEvent(event);
}

// --- TrackMenuView

TrackMenuView::TrackMenuView(QMenu* list1) : menu_(list1) {
  model_ = new TrackMenuModel(this);
  list_ = new TrackColumnList(list1);
  list_->setObjectName(QStringLiteral("List1Columns"));
  list_->setModel(model_);
  list_->onChosen = [this](int row) { Choose(row); };
  // Parented to this view, not to the menu, so that taking the widget item
  // out of List1 does not delete it.
  action_ = new QWidgetAction(this);
  action_->setObjectName(QStringLiteral("List1ColumnsItem"));
  action_->setDefaultWidget(list_);
  // With this view as the context object, the connection ends when the view does.
  connect(menu_, &QMenu::aboutToShow, this, [this] { Prepare(); });
  menu_->installEventFilter(this);
}

bool TrackMenuView::eventFilter(QObject* watched, QEvent* event) {
  // A key the list ignores (an arrow at its edge, Left and Right in one
  // column) comes back to the menu, which then handles it itself.
  // The type first: the menu may be half destroyed when other events come.
  if (event->type() == QEvent::KeyPress && watched == menu_ && inMenu_ && !forwarding_ &&
      list_->isVisible()) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Home:
      case Qt::Key_End:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space: {
        // Qt passes a key the list ignores on to its parent, the menu, and so into this filter
        // again; the flag lets it through then, instead of sending it back to the list without
        // end.
        forwarding_ = true;
        QCoreApplication::sendEvent(list_, event);
        forwarding_ = false;
        // The menu has had its turn by now if the list ignored the key, so it must not get the key
        // a second time.
        return true;
      }
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

TrackMenuView::~TrackMenuView() {
  if (menu_ && inMenu_) menu_->removeAction(action_);
}

void TrackMenuView::Append(QAction* item) {
  model_->Append(item);
  // The widget item enters the menu with the first row and leaves it in Clear, so a menu without
  // tracks has no empty list in it.
  if (!inMenu_) {
    menu_->addAction(action_);
    inMenu_ = true;
  }
}

void TrackMenuView::Clear() {
  if (inMenu_) {
    menu_->removeAction(action_);
    inMenu_ = false;
  }
  model_->Clear();
}

QList<QAction*> TrackMenuView::Items() const {
  QList<QAction*> items;
  items.reserve(model_->rowCount());
  // In the order of Append, which is also the order of the rows.
  for (int row = 0; row < model_->rowCount(); ++row) items.append(model_->Item(row));
  return items;
}

void TrackMenuView::ShowColumns(int rows, bool bars) {
  // The new layout gets its final size in Prepare, at the next showing of the menu.
  list_->SetColumns(rows, bars);
  shown_ = true;
}

void TrackMenuView::Hide() {
  // Back to one column; the widget item itself stays in the menu until Clear.
  list_->SetColumns(0, false);
  shown_ = false;
}

void TrackMenuView::Choose(int row) {
  // Looked up before the menu closes, so that rows changed by the closing cannot alter the choice.
  // The action runs last, with the menu already closed.
  QAction* item = model_->Item(row);
  menu_->close();
  if (item) item->trigger();
}

void TrackMenuView::Prepare() {
  if (!inMenu_) return;
  // The first checked row becomes the current one, or row 0 when none is checked.
  int current = 0;
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (QAction* a = model_->Item(row); a && a->isChecked()) {
      current = row;
      break;
    }
  }
  // The order matters: sizeHint uses the rows and the scroll bar that FitScreen decides on, and
  // the menu can lay itself out around the list only once its size is fixed.
  list_->FitScreen();
  list_->setFixedSize(list_->sizeHint());
  list_->setCurrentIndex(model_->index(current));
  // Captions may have changed since the menu was laid out.
  QActionEvent changed(QEvent::ActionChanged, action_);
  QCoreApplication::sendEvent(menu_, &changed);
  menu_->setActiveAction(action_);
  list_->setFocus();
  // The list can take the focus, and a scrolling list knows its size,
  // only once the menu shows; the current item then comes into view.
  QTimer::singleShot(0, list_, [list = list_] {
    // The list is also the timer's context object, so this does not run if the list is gone by
    // then.
    list->setFocus(Qt::PopupFocusReason);
    list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
  });
}

}  // namespace tg

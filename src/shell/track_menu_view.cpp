#include "shell/track_menu_view.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QWidgetAction>
#include <algorithm>

namespace tg {

namespace {

constexpr int kBarWidth = 6;  // room before a column that begins with a bar

}  // namespace

// --- TrackMenuModel

void TrackMenuModel::SetItems(const std::vector<QAction*>& items) {
  beginResetModel();
  for (const auto& c : connections_) disconnect(c);
  connections_.clear();
  items_.assign(items.begin(), items.end());
  for (size_t row = 0; row < items.size(); ++row) {
    connections_.push_back(connect(items[row], &QAction::changed, this, [this, row] {
      const QModelIndex i = index(static_cast<int>(row));
      emit dataChanged(i, i);
    }));
  }
  endResetModel();
}

QAction* TrackMenuModel::Item(int row) const {
  if (row < 0 || row >= static_cast<int>(items_.size())) return nullptr;
  return items_[static_cast<size_t>(row)].data();
}

int TrackMenuModel::rowCount(const QModelIndex& parent) const {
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
  option->state = QStyle::State_Enabled;
}

// The bar room before the items of a column that begins with a bar.
static int BarRoom(const QWidget* widget, int row) {
  const auto* list = dynamic_cast<const TrackColumnList*>(widget);
  if (!list || !list->Bars() || list->Rows() <= 0) return 0;
  return row >= list->Rows() ? kBarWidth : 0;
}

void TrackItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionMenuItem item;
  InitMenuOption(&item, index);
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
  const QSize text = item.fontMetrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, item.text);
  QSize size = menu_->style()->sizeFromContents(QStyle::CT_MenuItem, &item, text, menu_);
  size.rwidth() += BarRoom(option.widget, index.row());
  return size;
}

// --- TrackColumnList

TrackColumnList::TrackColumnList(QMenu* menu) {
  setFlow(QListView::TopToBottom);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setLayoutMode(QListView::SinglePass);
  setSpacing(0);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFont(menu->font());
  setPalette(menu->palette());
  viewport()->setAutoFillBackground(false);
  setItemDelegate(new TrackItemDelegate(menu, this));
}

void TrackColumnList::SetColumns(int rows, bool bars) {
  rows_ = std::max(1, rows);
  bars_ = bars;
  updateGeometry();
}

int TrackColumnList::RowHeight() const {
  if (!model() || model()->rowCount() == 0) return fontMetrics().height();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  return itemDelegate()->sizeHint(option, model()->index(0, 0)).height();
}

QSize TrackColumnList::sizeHint() const {
  const int count = model() ? model()->rowCount() : 0;
  if (count == 0) return {0, 0};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int width = 0;
  for (int first = 0; first < count; first += rows_) {
    int column = 0;
    for (int row = first; row < std::min(count, first + rows_); ++row)
      column = std::max(column, itemDelegate()->sizeHint(option, model()->index(row, 0)).width());
    width += column;
  }
  const int frame = 2 * frameWidth();
  // The view wraps only once the next item would pass the bottom: one
  // pixel more than the rows themselves.
  return {width + frame + 1, std::min(count, rows_) * RowHeight() + frame + 1};
}

void TrackColumnList::paintEvent(QPaintEvent* event) {
  QListView::paintEvent(event);
  if (!bars_ || !model()) return;
  QPainter painter(viewport());
  const QPalette& pal = palette();
  for (int row = rows_; row < model()->rowCount(); row += rows_) {
    const int x = visualRect(model()->index(row, 0)).left() + kBarWidth / 2 - 1;
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(x, 0, x, viewport()->height());
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(x + 1, 0, x + 1, viewport()->height());
  }
}

void TrackColumnList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (currentIndex().isValid() && onChosen) onChosen(currentIndex().row());
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

void TrackColumnList::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index.isValid() && onChosen) {
    event->accept();
    onChosen(index.row());
    return;
  }
  QListView::mouseReleaseEvent(event);
}

void TrackColumnList::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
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
  // Parented to this view, not to the menu, so that emptying List1 removes
  // the widget item without deleting it.
  action_ = new QWidgetAction(this);
  action_->setObjectName(QStringLiteral("List1ColumnsItem"));
  action_->setDefaultWidget(list_);
  connect(menu_, &QMenu::aboutToShow, this, [this] { Prepare(); });
  menu_->installEventFilter(this);
}

bool TrackMenuView::eventFilter(QObject* watched, QEvent* event) {
  // A key the list ignores (an arrow at its edge) comes back to the menu,
  // which then handles it itself.
  // The type first: the menu may be half destroyed when other events come.
  if (event->type() == QEvent::KeyPress && watched == menu_ && shown_ && !forwarding_ &&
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
      case Qt::Key_Enter: {
        forwarding_ = true;
        QCoreApplication::sendEvent(list_, event);
        forwarding_ = false;
        return true;
      }
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

TrackMenuView::~TrackMenuView() {
  if (menu_) menu_->removeAction(action_);
}

void TrackMenuView::ShowColumns(int rows, bool bars) {
  std::vector<QAction*> items;
  for (QAction* a : menu_->actions()) {
    if (a == action_ || !a->objectName().startsWith(QLatin1String("PlayFile"))) continue;
    a->setVisible(false);
    items.push_back(a);
  }
  model_->SetItems(items);
  list_->SetColumns(rows, bars);
  if (!menu_->actions().contains(action_)) menu_->addAction(action_);
  shown_ = true;
}

void TrackMenuView::Hide() {
  menu_->removeAction(action_);
  model_->SetItems({});
  shown_ = false;
}

void TrackMenuView::Choose(int row) {
  QAction* item = model_->Item(row);
  menu_->close();
  if (item) item->trigger();
}

void TrackMenuView::Prepare() {
  if (!shown_ || !menu_->actions().contains(action_)) return;
  int current = 0;
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (QAction* a = model_->Item(row); a && a->isChecked()) current = row;
  }
  list_->setFixedSize(list_->sizeHint());
  list_->setCurrentIndex(model_->index(current));
  // Captions may have changed since the menu was laid out.
  QActionEvent changed(QEvent::ActionChanged, action_);
  QCoreApplication::sendEvent(menu_, &changed);
  menu_->setActiveAction(action_);
  list_->setFocus();
  // The list can take the focus only once the menu shows.
  QTimer::singleShot(0, list_, [list = list_] { list->setFocus(Qt::PopupFocusReason); });
}

}  // namespace tg

/*
 * Answers screen readers for the actions shown in menus and menu bars.
 * InstallMenuItemAccessibility registers MenuItemFactory with Qt, which calls it when an object's
 * accessible interface is first asked for; a null result passes the object on. The
 * MenuItemAccessible it builds caches nothing: it reads each answer from the action and the widget
 * showing it when asked. Name and mnemonic both come from the action's text, through CaptionName
 * and MnemonicIndex, while doAction carries a tool's request back to the menu.
 */
#include "shell/menu_item_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

namespace tg {

namespace {

// The position of the mnemonic's '&' in text, or -1 ("&&" is a plain '&').
qsizetype MnemonicIndex(const QString& text) {
  // Stopping one short keeps at(i + 1) in range, so a trailing '&' is no mnemonic. In "A&&B&C" the
  // pair at 1 and 2 is skipped whole and the result is 4.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text.at(i) != QLatin1Char('&')) continue;
    if (text.at(i + 1) != QLatin1Char('&')) return i;
    ++i;
  }
  return -1;
}

// The caption as the menu shows it: before the tab, without the mnemonic's
// '&', "&&" as '&'.
QString CaptionName(const QString& text) {
  QString caption = text.section(QLatin1Char('\t'), 0, 0);
  const qsizetype mnemonic = MnemonicIndex(caption);
  // The mnemonic must go before the pairs are folded: "A&&B&C" gives "A&BC". Folded first, the
  // text would be "A&B&C" and the '&' at 1 would be taken for the mnemonic.
  if (mnemonic >= 0) caption.remove(mnemonic, 1);
  return caption.replace(QLatin1String("&&"), QLatin1String("&"));
}

// Qt's accessibility cache owns the object once the factory has returned it, so nothing here
// deletes it.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(QWidget* owner, QAction* action) : owner_(owner), action_(action) {}

  bool isValid() const override { return owner_ && action_; }
  QObject* object() const override { return action_; }
  QWindow* window() const override {
    QAccessibleInterface* menu = parent();
    return menu ? menu->window() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(owner_);
  }
  // A submenu's item has one child: the menu it opens.
  int childCount() const override { return action_->menu() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu())
                                         : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Compared by object, not by interface address, so any interface standing for the submenu
    // matches.
    return child && action_->menu() && child->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* menu = child(0);
    return menu && menu->rect().contains(x, y) ? menu : nullptr;
  }

  QAccessible::Role role() const override {
    return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return CaptionName(action_->text());
    if (t != QAccessible::Accelerator) return {};
    // The item's own key, else its mnemonic with Alt.
    if (!action_->shortcut().isEmpty()) return action_->shortcut().toString();
    const QString caption = action_->text().section(QLatin1Char('\t'), 0, 0);
    const qsizetype mnemonic = MnemonicIndex(caption);
    if (mnemonic < 0) return {};
    // MnemonicIndex returns only positions with a character after them, so at(mnemonic + 1)
    // exists. "&Open" gives the Alt prefix followed by "O".
    return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + caption.at(mnemonic + 1);
  }
  void setText(QAccessible::Text, const QString&) override {}

  QAccessible::State state() const override {
    QAccessible::State s;
    // With the widget or action gone the default state is returned, as the lines below dereference
    // both.
    if (!isValid()) return s;
    if (!owner_->isVisible() || !action_->isVisible()) s.invisible = true;
    if (ActiveAction() == action_) s.focused = true;
    if (owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking)) s.hotTracked = true;
    if (action_->isSeparator() || !action_->isEnabled()) s.disabled = true;
    s.checkable = action_->isCheckable();
    s.checked = action_->isChecked();
    return s;
  }
  QRect rect() const override {
    QRect r;
    if (!isValid()) return r;
    // actionGeometry is relative to the bar or menu, while accessible rectangles are in screen
    // coordinates, hence the translation at the end.
    if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) r = bar->actionGeometry(action_);
    if (auto* menu = qobject_cast<QMenu*>(owner_.data())) r = menu->actionGeometry(action_);
    return r.translated(owner_->mapToGlobal(QPoint(0, 0)));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                             : nullptr;
  }
  // A submenu's item opens (or closes) its menu; any other item is pressed.
  QStringList actionNames() const override {
    if (!action_ || action_->isSeparator()) return {};
    return {action_->menu() ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    if (!isValid() || !action_->isEnabled()) return;
    if (name == pressAction()) {
      action_->trigger();
    } else if (name == showMenuAction()) {
      // An open submenu is tested first, which makes the action a toggle; otherwise making the
      // item active in its bar or menu opens the submenu.
      if (action_->menu() && action_->menu()->isVisible()) {
        action_->menu()->hide();
      } else if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) {
        bar->setActiveAction(action_);
      } else if (auto* menu = qobject_cast<QMenu*>(owner_.data())) {
        menu->setActiveAction(action_);
      }
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QAction* ActiveAction() const {
    if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) return bar->activeAction();
    if (auto* menu = qobject_cast<QMenu*>(owner_.data())) return menu->activeAction();
    return nullptr;
  }

  // Both pointers turn null when Qt destroys their object, and isValid() then reports false to a
  // tool still holding this interface.
  QPointer<QWidget> owner_;  // the menu or menu bar showing the item
  QPointer<QAction> action_;
};

// Items of menus and menu bars only; any other action keeps Qt's answer.
// An action shown in several menus is read as the item of the first.
QAccessibleInterface* MenuItemFactory(const QString& className, QObject* object) {
  // Qt tries the class names up the inheritance chain, so an action of a derived class still
  // arrives here as "QAction".
  if (className != QLatin1String("QAction")) return nullptr;
  auto* action = qobject_cast<QAction*>(object);
  if (!action) return nullptr;
  for (QObject* shown : action->associatedObjects()) {
    if (qobject_cast<QMenu*>(shown) || qobject_cast<QMenuBar*>(shown))
      return new MenuItemAccessible(static_cast<QWidget*>(shown), action);
  }
  return nullptr;
}

}  // namespace

void InstallMenuItemAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(MenuItemFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace tg

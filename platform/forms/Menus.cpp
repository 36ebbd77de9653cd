// TPopupMenu on a QMenu, with its keys as shortcuts of the window it is attached to.
#include "Menus.h"

#include "classes/CoreApplication.h"
#include "Widgets.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QShortcut>

// Keeps the menu's items as the actions of a QMenu, so an item's number is simply its place in
// that action list. AttachTo moves the menu into the control's window and adds the actions to that
// window as well, which makes their keys work while the menu is closed. Items may be added before
// or after attaching. A chosen item's handler runs through the application's Guard.
struct TPopupMenu::Parts {
    // The menu lives in the window it is attached to (a popup needs a parent window on
    // Wayland), and the window may be gone first, when Qt takes down the widgets.
    QPointer<QMenu> menu = new QMenu;
    QPointer<QShortcut> shiftF10;
    QPointer<QShortcut> menuKey;

    // Each QPointer turns null when the window has already deleted its object, and deleting null
    // does nothing, so nothing is freed twice.
    ~Parts()
    {
        delete shiftF10;
        delete menuKey;
        delete menu;
    }
};

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), parts(std::make_unique<Parts>()) {}

TPopupMenu::~TPopupMenu() = default;

int TPopupMenu::Add(const UnicodeString& caption, const UnicodeString& shortCut, TMenuClickEvent onClick)
{
    QAction* action = parts->menu->addAction(ToQString(caption));
    if (!shortCut.empty())
        action->setShortcut(QKeySequence::fromString(ToQString(shortCut), QKeySequence::PortableText));
    QObject::connect(action, &QAction::triggered, [this, onClick = std::move(onClick)] {
        if (onClick)
            CoreApplication->Guard(TEventSource::Input, [this, &onClick] { onClick(this); });
    });
    // AttachTo handed over only the actions that existed then; a later one must be added to the
    // window here for its key to work.
    if (control)
        control->Widget()->window()->addAction(action);
    return Count() - 1;
}

int TPopupMenu::AddCheckable(const UnicodeString& caption, const UnicodeString& shortCut, TMenuClickEvent onClick)
{
    Add(caption, shortCut, std::move(onClick));
    parts->menu->actions().back()->setCheckable(true);
    return Count() - 1;
}

bool TPopupMenu::Checked(int item) const
{
    return parts->menu->actions().at(item)->isChecked();
}

// Qt does not emit triggered for this, so the item's handler does not run. The item must lie
// between 0 and Count() - 1.
void TPopupMenu::SetChecked(int item, bool checked)
{
    parts->menu->actions().at(item)->setChecked(checked);
}

int TPopupMenu::Count() const
{
    return int(parts->menu->actions().size());
}

void TPopupMenu::SetItemEnabled(int item, bool enabled)
{
    parts->menu->actions().at(item)->setEnabled(enabled);
}

bool TPopupMenu::ItemEnabled(int item) const
{
    return parts->menu->actions().at(item)->isEnabled();
}

void TPopupMenu::AttachTo(TControl* target)
{
    control = target;
    QWidget* widget = control->Widget();
    QWidget* window = widget->window();
    // The control must already be in its final window, since that is looked up only now. The flags
    // are passed along because setParent would otherwise reset them and turn the popup into a
    // plain child widget.
    parts->menu->setParent(window, parts->menu->windowFlags());
    window->addActions(parts->menu->actions());

    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the receiver, so Qt drops the connection when the menu goes.
    QObject::connect(widget, &QWidget::customContextMenuRequested, parts->menu, [this, widget](const QPoint& at) {
        parts->menu->popup(widget->mapToGlobal(at));
    });
    const auto openOn = [this, window](const QKeySequence& keys) {
        auto* shortcut = new QShortcut(keys, window);
        QObject::connect(shortcut, &QShortcut::activated, parts->menu, [this] { Popup(); });
        return shortcut;
    };
    parts->shiftF10 = openOn(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    parts->menuKey = openOn(QKeySequence(Qt::Key_Menu));
}

void TPopupMenu::Popup()
{
    if (!control)
        return;
    parts->menu->popup(control->Widget()->mapToGlobal(QPoint(0, 0)));
}

bool TPopupMenu::IsOpen() const
{
    return parts->menu->isVisible();
}

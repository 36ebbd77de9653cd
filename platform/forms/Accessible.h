// What the platform's controls tell screen readers: the interface each family of controls
// gives its own, the factory that puts them before Qt, and the notices of change; never
// included outside platform/.
#pragma once

#include <QAccessibleWidget>

#include <functional>

// The interface of a control, over its widget, that each family of controls makes beside its
// own code and gives the control (TControl::SetAccessible). What it leaves alone is what Qt
// tells of a plain widget, but for the children: a screen reader finds here the child widgets
// whose parent this is, so a part of another control (a grid's cell) is found under that one.
//
// Qt is never handed one of these. It keeps an interface of its own for the widget as long as
// the widget lives, made when it is first asked for, which may be before the control is whole
// or before a grid takes a shape for its cell; that one asks the widget for this one anew at
// every call. The control owns this one, and lets go of it before the widget goes.
class TControlAccessible : public QAccessibleWidget {
public:
    explicit TControlAccessible(QWidget* widget, QAccessible::Role role = QAccessible::Client);
    ~TControlAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QList<QWidget*> Children() const;
};

// The interface of a control that shows a text (a label, a status bar, a shape's state): the
// text is its value, and its name is the name given to the control, then the text.
class TTextAccessible : public TControlAccessible {
public:
    TTextAccessible(QWidget* widget, QAccessible::Role role, std::function<QString()> shown);

    QString text(QAccessible::Text t) const override;

private:
    std::function<QString()> shown;
};

// Makes Qt ask us for the interfaces of our own widgets; called once the Qt application exists.
void InstallAccessibleFactory();
// Makes face the interface that Qt's interface of widget asks from now on; null makes it tell
// what a plain widget does. The face stays the caller's.
void LinkAccessible(QWidget* widget, TControlAccessible* face);

// The text or state a control shows has changed, and with it its accessible name; with an
// interval set for the widget, a screen reader hears of it at most once in each interval.
void NotifyAccessibleName(QWidget* widget);
// A control whose text changes faster than anyone listens (a running clock): its changes
// reach a screen reader at most once in milliseconds, the first at once and the last one
// always, when the interval it falls in is over. Zero tells a change held back at once, and
// each change at once from then on. Once set, a name the reader was told last is not told
// again.
void SetAccessibleNameInterval(QWidget* widget, int milliseconds);
// A control with a value (the up-down's position) has a new one.
void NotifyAccessibleValue(QWidget* widget, int value);
// The keyboard focus is now on widget, or on the part of a grid it stands for.
void NotifyAccessibleFocus(QWidget* widget);
// What a control or a grid's cell says beside its name has changed.
void NotifyAccessibleDescription(QWidget* widget);

// Says text to a screen reader wherever its focus is: a notice of what happened that no
// focused control tells, such as a message from the peer. Texts given while one event is
// handled are said together, once that handler has returned.
void AnnounceAccessible(const QString& text);

// The accessibility factory, the interface Qt keeps for each of our widgets, the interfaces'
// shared rules (children, the name of a control that shows a text), and the notices of change:
// names held back to an interval, and texts said wherever the focus is.
#include "Accessible.h"

#include "classes/Translate.h"
#include "classes/UnicodeQt.h"

#include <QAccessibleObject>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <optional>
#include <utility>

namespace {

// The interface each widget's control gives, by widget: a table rather than a property on the
// widget, since setting a property sends the widget an event, at every control's making.
QHash<const QWidget*, TControlAccessible*>& Faces()
{
    // Never destroyed: a control may go after the program's statics have.
    static auto* faces = new QHash<const QWidget*, TControlAccessible*>;
    return *faces;
}

TControlAccessible* FaceOf(const QWidget* widget)
{
    return Faces().value(widget);
}

// The interface Qt keeps for a widget of ours: it holds nothing of its own and passes every
// question to the interface the widget's control gives at the time, or answers as a plain
// widget while there is none.
class TWidgetAccessible : public TControlAccessible {
public:
    using TControlAccessible::TControlAccessible;

    QAccessible::Role role() const override
    {
        return Face() ? Face()->role() : TControlAccessible::role();
    }
    QString text(QAccessible::Text t) const override
    {
        return Face() ? Face()->text(t) : TControlAccessible::text(t);
    }
    QAccessible::State state() const override
    {
        return Face() ? Face()->state() : TControlAccessible::state();
    }
    QAccessibleInterface* parent() const override
    {
        return Face() ? Face()->parent() : TControlAccessible::parent();
    }
    int childCount() const override
    {
        return Face() ? Face()->childCount() : TControlAccessible::childCount();
    }
    QAccessibleInterface* child(int index) const override
    {
        return Face() ? Face()->child(index) : TControlAccessible::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return Face() ? Face()->indexOfChild(child) : TControlAccessible::indexOfChild(child);
    }
    QAccessibleInterface* focusChild() const override
    {
        return Face() ? Face()->focusChild() : TControlAccessible::focusChild();
    }
    // The actions, the table, its cells and the value are the face's own.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return Face() ? Face()->interface_cast(type) : TControlAccessible::interface_cast(type);
    }

private:
    TControlAccessible* Face() const { return FaceOf(widget()); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // Our widgets declare no class of their own to Qt; Qt's own widgets keep Qt's interfaces.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || className != "QWidget" || object->metaObject() != &QWidget::staticMetaObject)
        return nullptr;
    return new TWidgetAccessible(widget);
}

void Notify(QWidget* widget, QAccessible::Event type)
{
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

// The widget's property that leads to the throttle of its name changes, if it has one.
constexpr const char* ThrottleProperty = "lumaduelNameThrottle";

// Holds a widget's name changes back to one an interval: the first of a quiet spell is told
// at once, and the last one held is told when the interval ends, so the reader never keeps a
// stale name; without an interval, each change is told at once. Either way a name the reader
// was told last is not told again. A child of the widget, so it goes with it.
class TNameThrottle : public QObject {
public:
    TNameThrottle(QWidget* widget, int interval) : QObject(widget), widget(widget)
    {
        timer.setInterval(interval);
        connect(&timer, &QTimer::timeout, this, [this] { IntervalOver(); });
    }

    // An interval that ends tells the change it holds at once.
    void SetInterval(int interval)
    {
        if (interval > 0) {
            timer.setInterval(interval);
            return;
        }
        timer.stop();
        if (std::exchange(held, false))
            Tell();
        timer.setInterval(0);
    }

    void Changed()
    {
        if (timer.interval() <= 0) {
            Tell();
            return;
        }
        if (timer.isActive()) {
            held = true;
            return;
        }
        Tell();
        timer.start();
    }

private:
    void IntervalOver()
    {
        if (!held) {
            timer.stop();
            return;
        }
        held = false;
        Tell();
    }

    void Tell()
    {
        const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        const QString name = face ? face->text(QAccessible::Name) : QString();
        if (told && name == *told)
            return;
        told = name;
        Notify(widget, QAccessible::NameChanged);
    }

    QWidget* widget;
    QTimer timer;
    bool held = false;
    std::optional<QString> told;
};

TNameThrottle* ThrottleOf(const QWidget* widget)
{
    return static_cast<TNameThrottle*>(widget->property(ThrottleProperty).value<void*>());
}

// A notice as a screen reader finds it: an object of the role whose showing it says, outside
// the window's tree (it is no part of the layout), that keeps the text it was made with, so a
// reader that asks for it late still hears this notice and not a newer one.
class TNoticeAccessible : public QAccessibleObject {
public:
    TNoticeAccessible(QObject* notice, QString said) : QAccessibleObject(notice), said(std::move(said)) {}

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? said : QString(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QString said;
};

// Readers ask for a notice's text after they hear that it showed; the newest few stay for them.
constexpr std::size_t KeptNotices = 8;

class TAnnouncer {
public:
    void Add(const QString& text)
    {
        if (text.isEmpty())
            return;
        if (pending.isEmpty())
            QTimer::singleShot(0, qApp, [this] { Say(); });
        else if (!pending.endsWith('.') && !pending.endsWith('!') && !pending.endsWith('?'))
            pending += '.';
        pending += pending.isEmpty() ? text : ' ' + text;
    }

private:
    void Say()
    {
        // The notice object is Qt's to keep in the application's tree; the interface is Qt's
        // once registered, and goes when the object does.
        auto* notice = new QObject(qApp);
        auto* face = new TNoticeAccessible(notice, std::exchange(pending, QString()));
        QAccessible::registerAccessibleInterface(face);
        notices.emplace_back(notice);
        if (notices.size() > KeptNotices) {
            delete notices.front();
            notices.pop_front();
        }
        QAccessibleEvent event(face, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
    }

    QString pending;
    std::deque<QPointer<QObject>> notices;
};

} // namespace

TControlAccessible::TControlAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

TControlAccessible::~TControlAccessible() = default;

QList<QWidget*> TControlAccessible::Children() const
{
    QList<QWidget*> children;
    for (QObject* item : widget()->children()) {
        auto* child = qobject_cast<QWidget*>(item);
        if (!child || child->isWindow())
            continue;
        const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
        const QAccessibleInterface* parent = face ? face->parent() : nullptr;
        if (parent && parent->object() != object())
            continue;
        children.append(child);
    }
    return children;
}

int TControlAccessible::childCount() const
{
    return int(Children().size());
}

QAccessibleInterface* TControlAccessible::child(int index) const
{
    const QList<QWidget*> children = Children();
    return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
}

int TControlAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    return int(Children().indexOf(qobject_cast<QWidget*>(child->object())));
}

TTextAccessible::TTextAccessible(QWidget* widget, QAccessible::Role role, std::function<QString()> shown)
    : TControlAccessible(widget, role), shown(std::move(shown))
{
}

QString TTextAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name && t != QAccessible::Value)
        return TControlAccessible::text(t);
    const QString text = shown();
    if (t == QAccessible::Value)
        return text;
    const QString name = widget()->accessibleName();
    if (name.isEmpty())
        return text;
    if (text.isEmpty())
        return name;
    return ToQString(Translate("Accessibility", "%1: %2").Arg({ToUnicodeString(name), ToUnicodeString(text)}));
}

void InstallAccessibleFactory()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
}

void LinkAccessible(QWidget* widget, TControlAccessible* face)
{
    if (face)
        Faces().insert(widget, face);
    else
        Faces().remove(widget);
}

void NotifyAccessibleName(QWidget* widget)
{
    // Qt makes the widget's interface to tell of a change even when nobody listens; with no
    // screen reader there is nothing to tell, and a reader that comes later asks for the names.
    if (!QAccessible::isActive())
        return;
    if (TNameThrottle* throttle = ThrottleOf(widget))
        throttle->Changed();
    else
        Notify(widget, QAccessible::NameChanged);
}

void SetAccessibleNameInterval(QWidget* widget, int milliseconds)
{
    if (TNameThrottle* throttle = ThrottleOf(widget))
        throttle->SetInterval(milliseconds);
    else
        widget->setProperty(ThrottleProperty,
                            QVariant::fromValue(static_cast<void*>(new TNameThrottle(widget, milliseconds))));
}

void NotifyAccessibleValue(QWidget* widget, int value)
{
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

void NotifyAccessibleFocus(QWidget* widget)
{
    Notify(widget, QAccessible::Focus);
}

void NotifyAccessibleDescription(QWidget* widget)
{
    Notify(widget, QAccessible::DescriptionChanged);
}

void AnnounceAccessible(const QString& text)
{
    static TAnnouncer announcer;
    announcer.Add(text);
}

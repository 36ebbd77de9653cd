// The accessibility factory, the interface Qt keeps for each of our widgets, and the
// interfaces' shared rules: children, and the name of a control that shows a text.
#include "Accessible.h"

#include "classes/Translate.h"
#include "classes/UnicodeQt.h"

#include <QWidget>

namespace {

// The widget's property that leads to the interface its control gives.
constexpr const char* FaceProperty = "lumaduelAccessible";

TControlAccessible* FaceOf(const QWidget* widget)
{
    return static_cast<TControlAccessible*>(widget->property(FaceProperty).value<void*>());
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
    widget->setProperty(FaceProperty, face ? QVariant::fromValue(static_cast<void*>(face)) : QVariant());
}

void NotifyAccessibleName(QWidget* widget)
{
    Notify(widget, QAccessible::NameChanged);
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

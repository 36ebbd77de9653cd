// Bounds, parent and alignment of controls, and what each tells screen readers.
#include "Control.h"

#include "Accessible.h"
#include "Widgets.h"

#include <QHash>
#include <QWidget>

#include <algorithm>

namespace {

// Each widget's control, by widget: a table rather than a property on the widget, since
// setting a property sends the widget an event, at every control's making.
QHash<const QWidget*, TControl*>& Controls()
{
    // Never destroyed: a control may go after the program's statics have.
    static auto* controls = new QHash<const QWidget*, TControl*>;
    return *controls;
}

} // namespace

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget(widget)
{
    widget->hide();
    Controls().insert(widget, this);
}

TControl::~TControl()
{
    if (parent && !parent->Destroying())
        std::erase(parent->children, this);
    // What the widget reports while it goes must not reach the control that is gone.
    Controls().remove(widget);
    SetAccessible(nullptr);
    delete widget;
}

TControl* TControl::Of(const QWidget* widget)
{
    return widget ? Controls().value(widget) : nullptr;
}

void TControl::SetAccessible(std::unique_ptr<TControlAccessible> face)
{
    LinkAccessible(widget, face.get());
    accessible = std::move(face);
}

std::unique_ptr<TControlAccessible> TControl::TakeAccessible()
{
    LinkAccessible(widget, nullptr);
    return std::move(accessible);
}

void TControl::SetAccessibleName(const UnicodeString& name)
{
    widget->setAccessibleName(ToQString(name));
}

void TControl::SetAccessibleDescription(const UnicodeString& text)
{
    widget->setAccessibleDescription(ToQString(text));
}

void TControl::SetAccessibleInterval(int milliseconds)
{
    SetAccessibleNameInterval(widget, milliseconds);
}

void TControl::SetTabOrderAfter(TControl* previous)
{
    QWidget::setTabOrder(previous->widget, widget);
}

void TControl::SetParent(TControl* newParent)
{
    if (parent == newParent)
        return;
    if (parent)
        std::erase(parent->children, this);
    parent = newParent;
    widget->setParent(parent ? parent->widget : nullptr);
    if (parent) {
        parent->children.push_back(this);
        parent->AlignControls();
    }
    ApplyBounds();
    widget->setVisible(visible && parent);
}

void TControl::SetBounds(int newLeft, int newTop, int newWidth, int newHeight)
{
    left = newLeft;
    top = newTop;
    width = newWidth;
    height = newHeight;
    ApplyBounds();
    AlignControls();
}

void TControl::ApplyBounds()
{
    if (parent)
        widget->setGeometry(left, top, width, height);
}

void TControl::SetVisible(bool value)
{
    visible = value;
    if (parent)
        widget->setVisible(value);
}

void TControl::SetEnabled(bool value)
{
    enabled = value;
    widget->setEnabled(value);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, !value);
}

void TControl::SetAlign(TAlign value)
{
    align = value;
    if (parent)
        parent->AlignControls();
}

void TControl::AlignControls()
{
    // The bottom edge is served first, then the right edge gets the height that is left,
    // as the class library does.
    int bottom = ClientHeight();
    for (TControl* child : children)
        if (child->align == TAlign::alBottom) {
            bottom -= child->height;
            child->left = 0;
            child->top = bottom;
            child->width = ClientWidth();
            child->ApplyBounds();
        }
    int right = ClientWidth();
    for (TControl* child : children)
        if (child->align == TAlign::alRight) {
            right -= child->width;
            child->left = right;
            child->top = 0;
            child->height = bottom;
            child->ApplyBounds();
        }
}

// TStatusBar painted by hand, and TUpDown on two arrow buttons.
#include "ComCtrls.h"

#include "Accessible.h"
#include "classes/CoreApplication.h"
#include "classes/Translate.h"
#include "classes/UnicodeQt.h"
#include "Widgets.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int TextMargin = 3;

} // namespace

class TStatusBarWidget : public TGraphicWidget {
public:
    // Called while the bar's own fields are not yet constructed, so it may only store the pointer.
    explicit TStatusBarWidget(const TStatusBar* bar) : bar(bar) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(clBtnFace));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(ToQColor(clWindowText));
        painter.drawText(rect().adjusted(TextMargin, 0, -TextMargin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         ToQString(bar->simpleText));
    }

    // Answers the tooltip request itself, asking the bar for its hint at that moment; other events
    // go to the base class.
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return TGraphicWidget::event(event);
        UnicodeString text;
        // text is declared outside the lambda to carry the answer out of Guard, and it stays empty
        // if no answer is assigned.
        CoreApplication->Guard(TEventSource::Input, [&] { text = bar->Hint(); });
        const QString hint = ToQString(text);
        // Hiding also takes away a tooltip that is still on screen from an earlier request.
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, this);
        // Reports the event as handled, so that the base class does not go on to its own tooltip.
        return true;
    }

private:
    const TStatusBar* bar;
};

TStatusBar::TStatusBar(TComponent* owner) : TControl(owner, new TStatusBarWidget(this))
{
    SetAlign(TAlign::alBottom);
    // The lambda reads simpleText whenever it is called, so the accessible text needs no second
    // copy. SetSimpleText has only to announce the change.
    SetAccessible(std::make_unique<TTextAccessible>(Widget(), QAccessible::StatusBar,
                                                    [this] { return ToQString(simpleText); }));
}

namespace {

// The up-down as a spin box: its position is its value, and its arrows are its actions.
class TUpDownAccessible : public TControlAccessible, public QAccessibleValueInterface {
public:
    explicit TUpDownAccessible(TUpDown& upDown)
        : TControlAccessible(upDown.Widget(), QAccessible::SpinBox), upDown(upDown)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        if (t == QAccessible::Value)
            return currentValue().toString();
        return TControlAccessible::text(t);
    }

    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    // Goes through Press, so a screen reader's action has the same limits as a click on an arrow
    // and fires OnClick too. setCurrentValue uses SetPosition instead, which does not call
    // OnClick.
    void doAction(const QString& action) override
    {
        if (action == increaseAction())
            upDown.Press(TUDBtnType::btNext);
        else if (action == decreaseAction())
            upDown.Press(TUDBtnType::btPrev);
    }

    // Qt finds the value interface through this call; without it, assistive tools could not read
    // or set the position as a number. The cast must come before the conversion to void*, because
    // the second base class lies at another address within the object.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return TControlAccessible::interface_cast(type);
    }

    QVariant currentValue() const override { return int(upDown.Position()); }
    void setCurrentValue(const QVariant& value) override
    {
        upDown.SetPosition(static_cast<std::int16_t>(value.toInt()));
    }
    QVariant maximumValue() const override { return int(upDown.Max()); }
    QVariant minimumValue() const override { return int(upDown.Min()); }
    QVariant minimumStepSize() const override { return int(upDown.Increment()); }

private:
    TUpDown& upDown;
};

} // namespace

void TStatusBar::SetSimpleText(const UnicodeString& text)
{
    simpleText = text;
    Widget()->update();
    NotifyAccessibleName(Widget());
}

// Stacks the two arrows, up above down, and sends both to Press. The layout makes the buttons
// children of the widget, which deletes them with itself.
TUpDown::TUpDown(TComponent* owner) : TControl(owner, new QWidget)
{
    auto* layout = new QVBoxLayout(Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& [arrow, button] : {std::pair{Qt::UpArrow, TUDBtnType::btNext},
                                       std::pair{Qt::DownArrow, TUDBtnType::btPrev}}) {
        auto* tool = new QToolButton;
        tool->setArrowType(arrow);
        tool->setAccessibleName(ToQString(arrow == Qt::UpArrow ? Translate("Scores", "Up") : Translate("Scores", "Down")));
        // While an arrow is held down, Qt repeats clicked, and each repeat is a full Press.
        tool->setAutoRepeat(true);
        // Lets both buttons grow beyond their preferred size to fill the control.
        tool->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(tool);
        // Named again in the capture: C++20 lets a lambda capture a structured binding, but
        // clang 14 does not implement it yet.
        QObject::connect(tool, &QToolButton::clicked, [this, button = button] { Press(button); });
    }
    SetAccessible(std::make_unique<TUpDownAccessible>(*this));
}

// Limits may be set in either order. From 0 to 100, SetMin(200) leaves the position alone while
// the range is reversed, and SetMax(300) then moves it to 200.
void TUpDown::SetMin(std::int16_t value)
{
    min = value;
    KeepPositionInRange();
}

void TUpDown::SetMax(std::int16_t value)
{
    max = value;
    KeepPositionInRange();
}

void TUpDown::SetPosition(std::int16_t value)
{
    position = value;
    KeepPositionInRange();
}

void TUpDown::KeepPositionInRange()
{
    // std::clamp is undefined when the lower bound is above the upper one, so a reversed range
    // leaves the position as it is.
    if (min <= max)
        position = std::clamp(position, min, max);
    // Sent even if the position did not change. OnClick is not called, since it reports arrow
    // presses only.
    NotifyAccessibleValue(Widget(), position);
}

void TUpDown::Press(TUDBtnType button)
{
    if (min > max)
        return;
    const int step = button == TUDBtnType::btNext ? increment : -increment;
    // The sum is computed as int and limited before it is narrowed, so it cannot overflow 16 bits
    // near the ends. With Max 100 and Increment 5, a press at 98 gives 100, and the next one
    // returns below without a click.
    const auto moved = static_cast<std::int16_t>(std::clamp(position + step, int(min), int(max)));
    if (moved == position)
        return;
    // Stored before OnClick runs, so the handler already reads the new Position.
    position = moved;
    NotifyAccessibleValue(Widget(), position);
    if (OnClick)
        CoreApplication->Guard(TEventSource::Input, [this, button] { OnClick(this, button); });
}

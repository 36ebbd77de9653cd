// TStatusBar painted by hand, and TUpDown on two arrow buttons.
#include "ComCtrls.h"

#include "Accessible.h"
#include "classes/CoreApplication.h"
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

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return TGraphicWidget::event(event);
        String text;
        CoreApplication->Guard(TEventSource::Input, [&] { text = bar->Hint(); });
        const QString hint = ToQString(text);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, this);
        return true;
    }

private:
    const TStatusBar* bar;
};

TStatusBar::TStatusBar(TComponent* owner) : TControl(owner, new TStatusBarWidget(this))
{
    SetAlign(TAlign::alBottom);
}

void TStatusBar::SetSimpleText(const String& text)
{
    simpleText = text;
    Widget()->update();
    NotifyAccessibleName(Widget());
}

TUpDown::TUpDown(TComponent* owner) : TControl(owner, new QWidget)
{
    auto* layout = new QVBoxLayout(Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& [arrow, button] : {std::pair{Qt::UpArrow, TUDBtnType::btNext},
                                       std::pair{Qt::DownArrow, TUDBtnType::btPrev}}) {
        auto* tool = new QToolButton;
        tool->setArrowType(arrow);
        tool->setAccessibleName(arrow == Qt::UpArrow ? "Up" : "Down");
        tool->setAutoRepeat(true);
        tool->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(tool);
        // Named again in the capture: C++20 lets a lambda capture a structured binding, but
        // clang 14 does not implement it yet.
        QObject::connect(tool, &QToolButton::clicked, [this, button = button] { Press(button); });
    }
}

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
    if (min <= max)
        position = std::clamp(position, min, max);
    NotifyAccessibleValue(Widget());
}

void TUpDown::Press(TUDBtnType button)
{
    if (min > max)
        return;
    const int step = button == TUDBtnType::btNext ? increment : -increment;
    const auto moved = static_cast<std::int16_t>(std::clamp(position + step, int(min), int(max)));
    if (moved == position)
        return;
    position = moved;
    NotifyAccessibleValue(Widget());
    if (OnClick)
        CoreApplication->Guard(TEventSource::Input, [this, button] { OnClick(this, button); });
}

// TShape painted with QPainter.
#include "ExtCtrls.h"

#include "Accessible.h"
#include "Widgets.h"

#include <QPainter>

#include <algorithm>

class TShapeWidget : public TGraphicWidget {
public:
    explicit TShapeWidget(const TShape* shape) : shape(shape) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen(ToQColor(shape->penColor));
        pen.setWidth(shape->penWidth);
        pen.setStyle(shape->penStyle == TPenStyle::psDot ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(shape->penWidth > 0 ? pen : QPen(Qt::NoPen));
        painter.setBrush(ToQColor(shape->brushColor));

        // The outline lies inside the bounds, half the pen on either side of the edge.
        const int inset = shape->penWidth / 2;
        const int w = width() - std::max(shape->penWidth, 1);
        const int h = height() - std::max(shape->penWidth, 1);
        if (shape->shape == TShapeType::stRectangle) {
            painter.drawRect(inset, inset, w, h);
        } else {
            const int size = std::min(w, h);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawEllipse(inset + (w - size) / 2, inset + (h - size) / 2, size, size);
        }
    }

private:
    const TShape* shape;
};

TShape::TShape(TComponent* owner) : TControl(owner, new TShapeWidget(this))
{
    SetAccessible(std::make_unique<TTextAccessible>(Widget(), QAccessible::Graphic, [this] {
        return AccessibleState ? ToQString(AccessibleState(*this)) : QString();
    }));
}

void TShape::Changed()
{
    // A rectangle with a solid one-pixel outline covers its bounds: what lies beneath it need
    // not be drawn first.
    Widget()->setAttribute(Qt::WA_OpaquePaintEvent,
                           shape == TShapeType::stRectangle && penStyle == TPenStyle::psSolid && penWidth == 1);
    Widget()->update();
    NotifyAccessibleName(Widget());
}

void TShape::SetShape(TShapeType value)
{
    shape = value;
    Changed();
}

void TShape::SetBrushColor(TColor value)
{
    brushColor = value;
    Changed();
}

void TShape::SetPenColor(TColor value)
{
    penColor = value;
    Changed();
}

void TShape::SetPenStyle(TPenStyle value)
{
    penStyle = value;
    Changed();
}

void TShape::SetPenWidth(int value)
{
    penWidth = value;
    Changed();
}

void TShape::SetHint(const UnicodeString& value)
{
    hint = value;
    Widget()->setToolTip(ToQString(value));
}

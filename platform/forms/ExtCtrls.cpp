// TShape painted with QPainter.
#include "ExtCtrls.h"

#include "Accessible.h"
#include "Widgets.h"

#include <QPainter>

#include <algorithm>

// Draws a shape from its colours, pen and kind, and keeps the screen and the screen reader in step
// with them. The setters for these store the value and call Changed, which asks for a repaint and
// has the name reported again. The repaint comes later, through TShapeWidget into PaintShape,
// which reads the shape's values at that moment. PaintShape leaves the painter's state as it found
// it.
void PaintShape(QPainter& painter, const TShape& shape, const QRect& bounds)
{
    painter.save();
    QPen pen(ToQColor(shape.PenColor()));
    pen.setWidth(shape.PenWidth());
    pen.setStyle(shape.PenStyle() == TPenStyle::psDot ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(shape.PenWidth() > 0 ? pen : QPen(Qt::NoPen));
    painter.setBrush(ToQColor(shape.BrushColor()));

    // The outline lies inside the bounds, half the pen on either side of the edge.
    const int inset = shape.PenWidth() / 2;
    // The pen reaches beyond the rectangle it follows: with bounds 10 wide and a pen of 3, left
    // moves in by 1 and w is 7, so the outline fills exactly the 10.
    const int w = bounds.width() - std::max(shape.PenWidth(), 1);
    const int h = bounds.height() - std::max(shape.PenWidth(), 1);
    const int left = bounds.left() + inset;
    const int top = bounds.top() + inset;
    if (shape.Shape() == TShapeType::stRectangle) {
        painter.drawRect(left, top, w, h);
    } else {
        const int size = std::min(w, h);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(left + (w - size) / 2, top + (h - size) / 2, size, size);
    }
    painter.restore();
}

class TShapeWidget : public TGraphicWidget {
public:
    explicit TShapeWidget(const TShape* shape) : shape(shape) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintShape(painter, *shape, rect());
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
    // The grid repaints in its own coordinates, so its position is taken off: a shape at (50, 40)
    // under a grid at (30, 30) gives (20, 10). This holds while both have the same parent widget.
    if (drawnBy)
        drawnBy->Widget()->update(Widget()->geometry().translated(-drawnBy->Widget()->pos()));
    else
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

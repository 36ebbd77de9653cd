// Qt helpers shared by the platform's controls; never included outside platform/.
#pragma once

#include "Graphics.h"
#include "classes/UnicodeQt.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;
class TShape;

QColor ToQColor(TColor color);
Qt::Alignment ToQtAlignment(TAlignment alignment);
// The window font: "MS Sans Serif" at 11 pixels, or the nearest sans-serif font there is.
QFont WindowFont();
// The ground of a form's light area in a palette: the window's colour in a light palette, Qt's
// standard light one under a dark palette.
QColor LightGroundColor(const QPalette& palette);
// Draws the shape within bounds, as its own control shows it.
void PaintShape(QPainter& painter, const TShape& shape, const QRect& bounds);

// A graphic control keeps the mouse events that start over it, so they never reach the window.
class TGraphicWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

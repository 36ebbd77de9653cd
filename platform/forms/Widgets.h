// Qt helpers shared by the platform's controls; never included outside platform/.
#pragma once

#include "Graphics.h"
#include "classes/UnicodeQt.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

QColor ToQColor(TColor color);
Qt::Alignment ToQtAlignment(TAlignment alignment);
// The window font: "MS Sans Serif" at 11 pixels, or the nearest sans-serif font there is.
QFont WindowFont();

// A graphic control keeps the mouse events that start over it, so they never reach the window.
class TGraphicWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

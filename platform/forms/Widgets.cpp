// Colour, alignment and font conversions between the class library and Qt.
#include "Widgets.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>

// Translates the class library's colours, alignments and font into Qt's for the painting code, and
// ends mouse events at graphic controls. Named system colours are looked up in the application
// palette on each call, so a repaint follows a palette change.
QColor ToQColor(TColor color)
{
    const QPalette palette = QApplication::palette();
    switch (color) {
    case clBtnFace:
        return palette.color(QPalette::Window);
    case clWindowText:
        return palette.color(QPalette::WindowText);
    case clWindow:
        return palette.color(QPalette::Base);
    default:
        // The low byte is red, the reverse of Qt's usual order: 0xFF8000 gives red 0, green 128,
        // blue 255. Bits above the low 24 are dropped.
        return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    }
}

QColor LightGroundColor(const QPalette& palette)
{
    // The window colour of Qt's standard light palette.
    static const QColor standardLightWindow(0xEF, 0xEF, 0xEF);
    const QColor window = palette.color(QPalette::Window);
    // A palette counts as light when its window is at least as light as its text; a tie keeps the
    // window colour.
    return window.lightness() >= palette.color(QPalette::WindowText).lightness() ? window : standardLightWindow;
}

Qt::Alignment ToQtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case TAlignment::taCenter:
        return Qt::AlignHCenter;
    case TAlignment::taRightJustify:
        return Qt::AlignRight;
    case TAlignment::taLeftJustify:
        break;
    }
    // Only the horizontal part is given; callers add the vertical flag themselves.
    return Qt::AlignLeft;
}

QFont WindowFont()
{
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans"});
    // Pixels, not points, keep the size independent of the screen's DPI.
    font.setPixelSize(11);
    return font;
}

void TGraphicWidget::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler would ignore the event, and Qt would then offer it to the parent.
    event->accept();
}

void TGraphicWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void TGraphicWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

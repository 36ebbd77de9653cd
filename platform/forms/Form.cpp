// TForm on a top-level QWidget.
#include "Form.h"

#include "Accessible.h"
#include "Application.h"
#include "classes/CoreApplication.h"
#include "classes/StartupTrace.h"
#include "StdCtrls.h"
#include "Widgets.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

namespace {

// Outer minus client size of a window with the class library's sizeable border and caption.
constexpr int FrameWidth = 8;
constexpr int FrameHeight = 27;

// Buttons other than right and middle, extra side buttons included, count as the left one.
TMouseButton ToMouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

// On a release Qt's buttons() no longer holds the button just let go, so Left, Right and Middle
// tell which others are still down.
TShiftState ToShiftState(const QMouseEvent& event)
{
    TShiftState shift;
    shift.Shift = event.modifiers() & Qt::ShiftModifier;
    shift.Alt = event.modifiers() & Qt::AltModifier;
    shift.Ctrl = event.modifiers() & Qt::ControlModifier;
    shift.Left = event.buttons() & Qt::LeftButton;
    shift.Right = event.buttons() & Qt::RightButton;
    shift.Middle = event.buttons() & Qt::MiddleButton;
    return shift;
}

} // namespace

// The form's window, which passes Qt's events on to the form. The widget outlives the form's own
// part, as ~TControl deletes it after ~TForm has run, so each use of form checks for the null that
// Detach leaves.
class TFormWidget : public QWidget {
public:
    explicit TFormWidget(TForm* form) : form(form)
    {
        // Ctrl+Q closes the window as its close button does, on every desktop.
        auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
        QObject::connect(quit, &QShortcut::activated, this, &QWidget::close);
    }
    void Detach() { form = nullptr; }

    void SetLightArea(const QRect& area)
    {
        lightArea = area;
        update();
    }

    // Keeps the window wholly on its screen: at its place when it fits there, else moved just
    // enough, as far as the screen is large enough to hold it.
    void FitOnScreen()
    {
        // Before the window is shown Qt knows no real frame, so the class library's frame size
        // stands in for it.
        const QSize outer = isVisible() ? frameGeometry().size() : size() + QSize(FrameWidth, FrameHeight);
        const QPoint place = isVisible() ? frameGeometry().topLeft() : pos();
        const QScreen* screen = QGuiApplication::screenAt(place);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        // QRect's right() is the last column inside, hence the + 1: on a screen from 0 to 1919, a
        // window 500 wide placed at 1600 moves to 1420. The max comes last, so a window wider than
        // the screen keeps its left edge in view.
        const int left = std::max(area.left(), std::min(place.x(), area.right() + 1 - outer.width()));
        const int top = std::max(area.top(), std::min(place.y(), area.bottom() + 1 - outer.height()));
        if (left != place.x() || top != place.y())
            move(left, top);
    }

protected:
    // Return presses the focused button, or else the form's default button, as on the class
    // library's forms; a control that takes Return itself never lets it come here.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        if (auto* focused = qobject_cast<QAbstractButton*>(focusWidget())) {
            focused->click();
            return;
        }
        // Only direct children of the window are searched, and the first default button wins.
        // Children that are no widgets, such as the Ctrl+Q shortcut, become null in the cast, and
        // Of answers null for them.
        for (QObject* child : children())
            if (auto* button = dynamic_cast<TButton*>(TControl::Of(qobject_cast<QWidget*>(child))))
                if (button->Default()) {
                    button->Click();
                    return;
                }
    }

    void paintEvent(QPaintEvent*) override
    {
        // The frame is on the screen once this paint and those of the controls are flushed;
        // what waited for it comes after, through the event loop.
        if (!painted) {
            painted = true;
            // With this as the timer's context, the call is dropped if the widget goes first. The
            // form may also be detached by then, so it is checked when the call runs.
            QTimer::singleShot(0, this, [this] {
                MarkStartup("first-frame");
                if (Application)
                    Application->DrawWindowIcon();
                if (form)
                    form->FirstFrameShown();
            });
        }
        if (!lightArea.isEmpty())
            QPainter(this).fillRect(lightArea, LightGroundColor(palette()));
    }

    // Qt sends the release to the widget that accepted the press. The second press of a double
    // click arrives as a double-click event, so that is accepted too.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (form) {
            const QPoint at = event->position().toPoint();
            form->ReleaseMouse(ToMouseButton(event->button()), ToShiftState(*event), at.x(), at.y());
        }
    }
    // Covers a resize by the user, which does not pass through SetBounds; the aligned children are
    // placed by the client size read from the widget.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (form)
            form->AlignControls();
    }

private:
    TForm* form;
    QRect lightArea;
    bool painted = false;
};

TForm::TForm(TComponent* owner) : TControl(owner, new TFormWidget(this))
{
    SetAccessible(std::make_unique<TControlAccessible>(Widget(), QAccessible::Window));
    Widget()->setFont(WindowFont());
    Widget()->setAutoFillBackground(true);
    SetColor(clBtnFace);
}

// BeginDestroy comes first, so that children going down see a parent being destroyed and leave its
// list alone. DestroyComponents must run while the window still stands: ~TControl deletes the
// widget next, and Qt deletes child widgets with it, which a control still alive would delete a
// second time.
TForm::~TForm()
{
    BeginDestroy();
    static_cast<TFormWidget*>(Widget())->Detach();
    DestroyComponents();
}

// The form must have been made with new, and nothing may touch it after this call. The destructor
// repeats BeginDestroy and Detach, so both must bear being called twice.
void TForm::Release()
{
    BeginDestroy();
    static_cast<TFormWidget*>(Widget())->Detach();
    if (OnDestroy)
        OnDestroy(this);
    delete this;
}

UnicodeString TForm::Caption() const
{
    return ToUnicodeString(Widget()->windowTitle());
}

void TForm::SetCaption(const UnicodeString& text)
{
    Widget()->setWindowTitle(ToQString(text));
}

void TForm::SetColor(TColor value)
{
    color = value;
    QPalette palette = Widget()->palette();
    palette.setColor(QPalette::Window, ToQColor(value));
    Widget()->setPalette(palette);
}

void TForm::SetBounds(int newLeft, int newTop, int newWidth, int newHeight)
{
    // Only a new position moves the window, so a change of size keeps where the user put it.
    if (newLeft != Left() || newTop != Top())
        Widget()->move(newLeft, newTop);
    // An outer size of 400 by 300 gives a client area of 392 by 273. The widget is resized before
    // TControl::SetBounds, which aligns the children by the widget's new size. A form without a
    // parent control skips ApplyBounds, so the outer size is never put on the widget.
    Widget()->resize(newWidth - FrameWidth, newHeight - FrameHeight);
    TControl::SetBounds(newLeft, newTop, newWidth, newHeight);
    if (Widget()->isVisible())
        static_cast<TFormWidget*>(Widget())->FitOnScreen();
}

int TForm::ClientWidth() const
{
    return Widget()->width();
}

int TForm::ClientHeight() const
{
    return Widget()->height();
}

void TForm::SetClientWidth(int value)
{
    Widget()->resize(value, ClientHeight());
    // Calls the base version, since the form's own SetBounds would take the frame off again and
    // could move the window.
    TControl::SetBounds(Left(), Top(), value + FrameWidth, Height());
}

int TForm::OuterWidth(int clientWidth)
{
    return clientWidth + FrameWidth;
}

void TForm::SetClientHeight(int value)
{
    Widget()->resize(ClientWidth(), value);
    TControl::SetBounds(Left(), Top(), Width(), value + FrameHeight);
}

void TForm::Show()
{
    static_cast<TFormWidget*>(Widget())->FitOnScreen();
    Widget()->show();
}

void TForm::BringToFront()
{
    // Clears only the minimized state, so a window that was maximized comes back maximized.
    Widget()->setWindowState(Widget()->windowState() & ~Qt::WindowMinimized);
    Widget()->raise();
    Widget()->activateWindow();
}

bool TForm::Showing() const
{
    return Widget()->isVisible();
}

// Qt::Window keeps the form a window of its own instead of a child drawn inside parent. Qt hides a
// widget whose parent changes, so Show has to come after this. Parent() stays null, as only the Qt
// widget gets a parent.
void TForm::SetPopupParent(TForm* parent)
{
    Widget()->setParent(parent->Widget(), Qt::Window);
}

void TForm::FirstFrameShown()
{
    if (OnFirstFrame)
        CoreApplication->Guard(TEventSource::Input, [this] { OnFirstFrame(this); });
}

void TForm::SetMinClientSize(int width, int height)
{
    // Qt's minimum size leaves out the window frame, so nothing is added for it here.
    Widget()->setMinimumSize(width, height);
}

void TForm::SetLightArea(int left, int top, int width, int height)
{
    static_cast<TFormWidget*>(Widget())->SetLightArea(QRect(left, top, width, height));
}

void TForm::ReleaseMouse(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        CoreApplication->Guard(TEventSource::Input, [&] { OnMouseUp(this, button, shift, x, y); });
}

// TForm: a top-level window with its client area, mouse-release and destroy events.
#pragma once

#include "Control.h"
#include "classes/UnicodeString.h"

#include <functional>

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TNotifyEvent = std::function<void(TObject* sender)>;

class TForm : public TControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // Destroys the window as the application does when it is torn down: marks the form and
    // its components as being destroyed, runs OnDestroy on the whole form, then frees it. A
    // form whose construction failed is never released, so OnDestroy only sees whole forms.
    void Release();

    UnicodeString Caption() const;
    void SetCaption(const UnicodeString& text);
    TColor Color() const { return color; }
    void SetColor(TColor value);

    // The screen position and the outer size. The outer size counts the class library's
    // sizeable border around the client area, whatever frame the window manager draws, so a
    // given outer width always gives the same client width.
    void SetBounds(int newLeft, int newTop, int newWidth, int newHeight) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int value);
    // The outer width of a window of this client width.
    static int OuterWidth(int clientWidth);
    void SetClientHeight(int value);

    void Show();
    // Shows the window above the others, restored if it was minimized, and asks for the keyboard;
    // a window manager that guards the focus may only mark the window as wanting attention.
    void BringToFront();
    // True while the window is on the screen.
    bool Showing() const;
    // Makes the form a window of parent's: it stays over parent, goes when parent goes, and
    // does not keep the program running once parent has closed.
    void SetPopupParent(TForm* parent);

    // The window cannot be made smaller than this client size.
    void SetMinClientSize(int width, int height);
    // Keeps the area's background light whatever the palette: the window's own colour while
    // that is light, else Qt's standard light one, so that fixed dark colours drawn there
    // (black cells, a black pen) stand out under a dark theme as they do under a light one.
    void SetLightArea(int left, int top, int width, int height);

    // Every mouse button; window client coordinates; the window keeps the mouse from press
    // to release, so a release can lie outside the client area.
    TMouseEvent OnMouseUp;
    TNotifyEvent OnDestroy;
    // Runs once, as an input handler, right after the window's first frame is on the screen:
    // for work that the player need not wait for before seeing the window.
    TNotifyEvent OnFirstFrame;

private:
    void ReleaseMouse(TMouseButton button, TShiftState shift, int x, int y);
    void FirstFrameShown();

    TColor color = clBtnFace;

    friend class TFormWidget;
    // A keyboard press on a cell is a mouse release over it.
    friend class TCellGrid;
};

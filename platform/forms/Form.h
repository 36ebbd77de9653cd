// TForm: a top-level window with its client area, mouse-release and destroy events.
#pragma once

#include "Component.h"
#include "classes/SysUtils.h"

#include <functional>

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TNotifyEvent = std::function<void(TObject* sender)>;

class TForm : public TControl {
public:
    explicit TForm(TComponent* owner);
    // Marks the form and its components as being destroyed, runs OnDestroy, then frees them.
    ~TForm() override;

    String Caption() const;
    void SetCaption(const String& text);
    TColor Color() const { return color; }
    void SetColor(TColor value);

    // The outer size and the screen position, frame included.
    void SetBounds(int newLeft, int newTop, int newWidth, int newHeight) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int value);
    void SetClientHeight(int value);

    void Show();
    void Close();

    // Every mouse button; window client coordinates; the window keeps the mouse from press
    // to release, so a release can lie outside the client area.
    TMouseEvent OnMouseUp;
    TNotifyEvent OnDestroy;

private:
    // Width of the frame around the client area: the window manager's, or the class
    // library's sizeable border when no window manager draws one.
    int FrameWidth() const;
    int FrameHeight() const;
    void ReleaseMouse(TMouseButton button, TShiftState shift, int x, int y);

    TColor color = clBtnFace;

    friend class TFormWidget;
};

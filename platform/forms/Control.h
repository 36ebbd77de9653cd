// TControl: a visible control with bounds and a parent, on a Qt widget.
#pragma once

#include "Graphics.h"
#include "classes/Component.h"
#include "classes/UnicodeString.h"

#include <memory>
#include <vector>

class QWidget;
class TControlAccessible;

class TControl : public TComponent {
public:
    ~TControl() override;

    TControl* Parent() const { return parent; }
    void SetParent(TControl* newParent);

    int Left() const { return left; }
    int Top() const { return top; }
    int Width() const { return width; }
    int Height() const { return height; }
    void SetLeft(int value) { SetBounds(value, top, width, height); }
    void SetTop(int value) { SetBounds(left, value, width, height); }
    void SetWidth(int value) { SetBounds(left, top, value, height); }
    void SetHeight(int value) { SetBounds(left, top, width, value); }
    virtual void SetBounds(int newLeft, int newTop, int newWidth, int newHeight);

    bool Visible() const { return visible; }
    void SetVisible(bool value);
    bool Enabled() const { return enabled; }
    // A disabled control takes no mouse input: the mouse goes through to what lies beneath.
    void SetEnabled(bool value);
    TAlign Align() const { return align; }
    void SetAlign(TAlign value);

    // What a screen reader calls the control; a control that shows a text reads it after this
    // name. Empty lets the control name itself by its text.
    virtual void SetAccessibleName(const UnicodeString& name);
    // What a screen reader adds after the name, such as a verdict shown only by a colour.
    void SetAccessibleDescription(const UnicodeString& text);
    // A screen reader hears of changes to what the control shows at most once in this many
    // milliseconds, the last change always: for a text that changes faster than anyone
    // listens, such as a running clock. Zero, as at first, tells each change at once (and
    // one held back, then); once set, the reader is never told the same text twice in a row.
    void SetAccessibleInterval(int milliseconds);
    // Takes the keyboard focus right after previous when Tab is pressed.
    void SetTabOrderAfter(TControl* previous);

    // The Qt widget behind the control, for the platform's own use.
    QWidget* Widget() const { return widget; }
    // The control behind a widget of the platform's, or null.
    static TControl* Of(const QWidget* widget);

    // What a screen reader is told about the control, for the platform's own use: the
    // interface its family gives it once it is whole (see forms/Accessible.h), or one that a
    // control holding it as a part (a grid its cell) puts in its place; without one, what a
    // plain widget tells.
    void SetAccessible(std::unique_ptr<TControlAccessible> face);
    std::unique_ptr<TControlAccessible> TakeAccessible();

protected:
    // The control takes ownership of widget.
    TControl(TComponent* owner, QWidget* widget);
    // Places the children that are aligned to an edge; called when the size changes.
    void AlignControls();
    // The area the children are placed in.
    virtual int ClientWidth() const { return width; }
    virtual int ClientHeight() const { return height; }

private:
    void ApplyBounds();

    QWidget* widget;
    std::unique_ptr<TControlAccessible> accessible;
    TControl* parent = nullptr;
    std::vector<TControl*> children;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    bool enabled = true;
    TAlign align = TAlign::alNone;
};

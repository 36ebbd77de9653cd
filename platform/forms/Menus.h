// TPopupMenu: a context menu of items, each a caption, a shortcut key and a handler, opened
// on a control.
#pragma once

#include "Control.h"
#include "classes/UnicodeString.h"

#include <functional>
#include <memory>

using TMenuClickEvent = std::function<void(TObject* sender)>;

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    // Adds an item at the end and returns its place, counted from 0. shortCut names a key as
    // the menu shows it ("F1", "Ctrl+H"), or is empty; the key runs the handler anywhere in the
    // window the menu is attached to, whether the menu is open or not.
    int Add(const UnicodeString& caption, const UnicodeString& shortCut, TMenuClickEvent onClick);
    int Count() const;

    // A disabled item shows gray and neither it nor its key runs the handler.
    void SetItemEnabled(int item, bool enabled);
    bool ItemEnabled(int item) const;
    // Adds an item with a check mark, unchecked, and returns its place. Choosing it turns the
    // mark over, then runs the handler, which reads Checked to know which way it went.
    int AddCheckable(const UnicodeString& caption, const UnicodeString& shortCut, TMenuClickEvent onClick);
    bool Checked(int item) const;
    void SetChecked(int item, bool checked);

    // Opens on a right click on control, and on Shift+F10 or the Menu key anywhere in the
    // control's window; once, for the menu's one control. The window keeps every other mouse
    // event: a release over any other place goes where it went before.
    void AttachTo(TControl* control);

    // Opens at the control it is attached to, as the keyboard opens it; it does not wait for
    // the menu to close.
    void Popup();
    bool IsOpen() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
    TControl* control = nullptr;
};

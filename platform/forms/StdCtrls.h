// TLabel, TButton, TComboBox with its item list, and TGroupBox.
#pragma once

#include "Control.h"
#include "classes/UnicodeString.h"

#include <functional>
#include <vector>

class QComboBox;

using TClickEvent = std::function<void(TObject* sender)>;

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);

    const UnicodeString& Caption() const { return caption; }
    void SetCaption(const UnicodeString& text);
    // The background; the text is drawn in the window text colour.
    TColor Color() const { return color; }
    void SetColor(TColor value);
    TAlignment Alignment() const { return alignment; }
    void SetAlignment(TAlignment value);
    // With AutoSize the label fits its text: one line wide, or with WordWrap as high as the
    // wrapped lines, widened only for a word longer than the label.
    bool AutoSize() const { return autoSize; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return wordWrap; }
    void SetWordWrap(bool value);

    TClickEvent OnDblClick;

private:
    void Changed();

    UnicodeString caption;
    TColor color = clBtnFace;
    TAlignment alignment = TAlignment::taLeftJustify;
    bool autoSize = true;
    bool wordWrap = false;

    friend class TLabelWidget;
};

class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);

    UnicodeString Caption() const;
    void SetCaption(const UnicodeString& text);
    // Presses the button as a click does; a disabled button ignores it.
    void Click();
    // The default button is pressed by Return wherever on its form no other control takes it.
    bool Default() const { return isDefault; }
    void SetDefault(bool value) { isDefault = value; }
    // Alt and the letter press the button; the caption shows no mark for it.
    void SetAccelerator(char letter);

    TClickEvent OnClick;

private:
    bool isDefault = false;
};

class TComboBox;

// The item list of a combo box, in the order the program puts the items in.
class TComboItems {
public:
    int Count() const;
    UnicodeString Strings(int index) const;
    void Add(const UnicodeString& item);
    void Insert(int index, const UnicodeString& item);
    void Delete(int index);
    // The index of the first item equal to text regardless of letter case, or -1.
    int IndexOf(const UnicodeString& text) const;

private:
    explicit TComboItems(TComboBox& owner) : owner(owner) {}
    QComboBox& Combo() const;

    TComboBox& owner;
    friend class TComboBox;
};

// A suggestion listed below a combo box's items: what the list shows, and the text that fills
// the box when it is picked.
struct TComboSuggestion {
    UnicodeString Caption;
    UnicodeString Text;

    bool operator==(const TComboSuggestion&) const = default;
};

// An editable drop-down combo box: a text and a list of items to pick from.
class TComboBox : public TControl {
public:
    explicit TComboBox(TComponent* owner);

    UnicodeString Text() const;
    void SetText(const UnicodeString& text);
    TComboItems& Items() { return items; }
    const TComboItems& Items() const { return items; }
    // Names the text field and the drop-down list inside too, which a screen reader reaches
    // on their own.
    void SetAccessibleName(const UnicodeString& name) override;

    // Replaces the suggestions, which the drop-down lists after Items; they are no part of
    // Items, and the typed text stays as it is.
    void SetSuggestions(const std::vector<TComboSuggestion>& list);
    const std::vector<TComboSuggestion>& Suggestions() const { return suggestions; }

private:
    void Picked(int index);

    TComboItems items;
    std::vector<TComboSuggestion> suggestions;
    friend class TComboItems;
};

class TGroupBox : public TControl {
public:
    explicit TGroupBox(TComponent* owner);

    const UnicodeString& Caption() const { return caption; }
    void SetCaption(const UnicodeString& text);
    TColor Color() const { return color; }
    void SetColor(TColor value);

    TClickEvent OnDblClick;

private:
    UnicodeString caption;
    TColor color = clBtnFace;
    friend class TGroupBoxWidget;
};

// TStatusBar (one simple text) and TUpDown (a pair of arrows moving a 16-bit position).
#pragma once

#include "Control.h"
#include "classes/UnicodeString.h"

#include <cstdint>
#include <functional>

class TStatusBar : public TControl {
public:
    // Aligned to the bottom edge of its parent.
    explicit TStatusBar(TComponent* owner);

    const UnicodeString& SimpleText() const { return simpleText; }
    void SetSimpleText(const UnicodeString& text);

    // Asked for the tooltip's text each time the mouse rests on the bar, so it is never stale;
    // an empty text shows no tooltip.
    std::function<UnicodeString()> OnHint;
    UnicodeString Hint() const { return OnHint ? OnHint() : UnicodeString(); }

private:
    UnicodeString simpleText;
    friend class TStatusBarWidget;
};

class TUpDown : public TControl {
public:
    explicit TUpDown(TComponent* owner);

    std::int16_t Min() const { return min; }
    std::int16_t Max() const { return max; }
    std::int16_t Position() const { return position; }
    std::int16_t Increment() const { return increment; }
    // The position stays within Min and Max: setting any of the three moves it into the range
    // (while Min is not above Max).
    void SetMin(std::int16_t value);
    void SetMax(std::int16_t value);
    void SetPosition(std::int16_t value);
    void SetIncrement(std::int16_t value) { increment = value; }

    // What an arrow does: moves the position by Increment, up for btNext and down for btPrev,
    // within Min and Max without wrapping, then reports the click, but only if it moved.
    void Press(TUDBtnType button);

    std::function<void(TObject* sender, TUDBtnType button)> OnClick;

private:
    void KeepPositionInRange();

    std::int16_t min = 0;
    std::int16_t max = 100;
    std::int16_t position = 0;
    std::int16_t increment = 1;
};

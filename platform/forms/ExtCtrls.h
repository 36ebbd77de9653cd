// TShape: a rectangle or circle with brush and pen.
#pragma once

#include "Control.h"
#include "classes/UnicodeString.h"

#include <functional>

class TShape : public TControl {
public:
    explicit TShape(TComponent* owner);

    TShapeType Shape() const { return shape; }
    void SetShape(TShapeType value);
    TColor BrushColor() const { return brushColor; }
    void SetBrushColor(TColor value);
    TColor PenColor() const { return penColor; }
    void SetPenColor(TColor value);
    TPenStyle PenStyle() const { return penStyle; }
    void SetPenStyle(TPenStyle value);
    int PenWidth() const { return penWidth; }
    void SetPenWidth(int value);
    // The tooltip shown while the mouse rests on the shape; empty shows none.
    const UnicodeString& Hint() const { return hint; }
    void SetHint(const UnicodeString& value);

    // What a screen reader says the shape shows, such as "lit"; asked again at every change.
    std::function<UnicodeString(const TShape& shape)> AccessibleState;

private:
    void Changed();

    TShapeType shape = TShapeType::stRectangle;
    TColor brushColor = clWhite;
    TColor penColor = clBlack;
    TPenStyle penStyle = TPenStyle::psSolid;
    int penWidth = 1;
    UnicodeString hint;
    // The grid that covers the shape and draws it in its place, if one does.
    TControl* drawnBy = nullptr;

    friend class TCellGrid;
};

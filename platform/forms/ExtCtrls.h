// TShape (rectangle or circle with brush and pen) and TTimer.
#pragma once

#include "Component.h"
#include "classes/SysUtils.h"

#include <functional>

class QTimer;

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
    const String& Hint() const { return hint; }
    void SetHint(const String& value);

    // What a screen reader says the shape shows, such as "lit"; asked again at every change.
    std::function<String(const TShape& shape)> AccessibleState;

private:
    void Changed();

    TShapeType shape = TShapeType::stRectangle;
    TColor brushColor = clWhite;
    TColor penColor = clBlack;
    TPenStyle penStyle = TPenStyle::psSolid;
    int penWidth = 1;
    String hint;

    friend class TShapeWidget;
};

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    int Interval() const { return interval; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled; }
    // Raises EOutOfResources "Not enough timers available" when the system has no timer to give.
    void SetEnabled(bool value);

    std::function<void(TObject* sender)> OnTimer;

private:
    void Update();

    QTimer* timer;
    int interval = 1000;
    bool enabled = true;
};

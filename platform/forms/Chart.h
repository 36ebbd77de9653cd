// TChart: series of values over an index, as points and lines, with strips of marks below.
#pragma once

#include "Control.h"
#include "classes/UnicodeString.h"

#include <vector>

enum class TChartStyle { Points, Line };

// One value an index; every series and strip of a chart has the same count.
struct TChartSeries {
    UnicodeString Name;
    TColor Color = clBlack;
    TChartStyle Style = TChartStyle::Points;
    std::vector<double> Values;
};

// A band under the plot with a colour an index, named at its left.
struct TChartStrip {
    UnicodeString Name;
    std::vector<TColor> Colors;
};

// Painted by hand. The index runs from left to right over the plot's width, however many
// values there are: where several indexes share a pixel column, a point series draws the
// span of their values, a line goes through their mean, and a strip shows the colour most of
// them have; so drawing takes time in the values once and in the width, not in their product.
// The value axis starts at 0 (or the lowest value, when that is below) and reaches past all
// but the highest hundredth of the values, so that a few far ones do not flatten the rest;
// those are drawn at the top edge.
class TChart : public TControl {
public:
    explicit TChart(TComponent* owner);

    // Series are drawn in this order, the later over the earlier, and named in the legend.
    void SetSeries(std::vector<TChartSeries> value);
    void SetStrips(std::vector<TChartStrip> value);
    // Under the index axis and beside the value axis.
    void SetIndexTitle(const UnicodeString& text);
    void SetValueTitle(const UnicodeString& text);
    // Shown over an empty plot.
    void SetEmptyText(const UnicodeString& text);

    const std::vector<TChartSeries>& Series() const { return series; }
    const std::vector<TChartStrip>& Strips() const { return strips; }

private:
    std::vector<TChartSeries> series;
    std::vector<TChartStrip> strips;
    UnicodeString indexTitle;
    UnicodeString valueTitle;
    UnicodeString emptyText;

    friend class TChartWidget;
};

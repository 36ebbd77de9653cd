// TChart painted with QPainter, a bucket of indexes a pixel column at most.
#include "Chart.h"

#include "Accessible.h"
#include "Widgets.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The chart keeps a white ground and black text under any palette, as the boards do, so that
// its fixed colours read the same everywhere.
const QColor Ground = Qt::white;
const QColor Ink = Qt::black;
const QColor GridLine(0xDD, 0xDD, 0xDD);
const QColor StripEdge(0x80, 0x80, 0x80);

constexpr int Gap = 6;
constexpr int StripHeight = 10;
constexpr int StripGap = 3;
// An upper bound on the steps from the lowest value to the highest shown one, before ScaleOf
// rounds both ends outward to whole steps.
constexpr int ValueTicks = 4;
constexpr int SwatchWidth = 14;
constexpr double PointRadius = 1.5;
constexpr double LargestPointRadius = 3.5;
constexpr double LineWidth = 2.0;
constexpr int SpanAlpha = 120;
// The value axis reaches past this share of the values.
constexpr double ShownShare = 0.99;

// A bucket: the indexes [First, Last) drawn in the pixels [Left, Right) of the plot.
struct TBucket {
    std::size_t First, Last;
    double Left, Right;
    double Centre() const { return (Left + Right) / 2; }
};

// Splits the indexes evenly by integer division, so that buckets join without gaps and their sizes
// differ by at most one: 10 indexes over 4 columns give the bounds 0, 2, 5, 7, 10. There are no
// more buckets than indexes, so none is empty, which DrawPoints and DrawLine rely on. A count of 0
// gives no buckets.
std::vector<TBucket> Buckets(std::size_t count, double left, double width)
{
    const std::size_t columns = std::max<std::size_t>(1, std::size_t(width));
    const std::size_t buckets = std::min(count, columns);
    std::vector<TBucket> result;
    result.reserve(buckets);
    for (std::size_t b = 0; b < buckets; ++b)
        result.push_back({b * count / buckets, (b + 1) * count / buckets, left + width * double(b) / double(buckets),
                          left + width * double(b + 1) / double(buckets)});
    return result;
}

// 1, 2 or 5 times a power of ten, at least value.
double NiceStep(double value)
{
    // The power of ten at or below value, which must be above 0 for the logarithm. For 37 it is
    // 10, and the factors try 10, 20 and 50, so the step is 50.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= value)
            return factor * power;
    // Reached when value lies above 5 times the power: 70 gives 100.
    return 10 * power;
}

// Low and High are whole multiples of Step, and High is above Low, so the division in paintEvent's
// y has no zero divisor. The defaults serve a chart without values.
struct TScale {
    double Low = 0;
    double High = 1;
    double Step = 1;
};

// Fits one value axis to all series together. It works on a copy of the values, because finding
// the share reorders them.
TScale ScaleOf(const std::vector<TChartSeries>& series)
{
    std::vector<double> values;
    for (const TChartSeries& one : series)
        values.insert(values.end(), one.Values.begin(), one.Values.end());
    TScale scale;
    if (values.empty())
        return scale;
    // With 150 values this is position 147 in sorted order, which leaves the two highest beyond
    // it. nth_element puts the right value there without the cost of a full sort.
    const auto shown = values.begin() + std::ptrdiff_t(ShownShare * double(values.size() - 1));
    std::nth_element(values.begin(), shown, values.end());
    scale.Low = std::min(0.0, *std::min_element(values.begin(), values.end()));
    // Keeps the span at 1 or more, as NiceStep needs a positive value. When every value is 0, the
    // axis runs from 0 to 1 in steps of 0.5.
    const double high = std::max(*shown, scale.Low + 1);
    scale.Step = NiceStep((high - scale.Low) / ValueTicks);
    // Both ends move outward to whole steps, so 0 is itself a tick. Values from -3 to 37 span 40,
    // which makes the step 10 and the axis -10 to 40.
    scale.Low = std::floor(scale.Low / scale.Step) * scale.Step;
    scale.High = std::ceil(high / scale.Step) * scale.Step;
    return scale;
}

QString TickText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

// Keeps no copy of the data: each paint reads the chart's private fields as its friend and works
// out scale, layout and buckets afresh, so a setter has only to ask for a repaint.
class TChartWidget : public TGraphicWidget {
public:
    explicit TChartWidget(const TChart* chart) : chart(chart) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Ground);
        painter.setPen(Ink);
        const QFontMetrics metrics(font());
        const TScale scale = ScaleOf(chart->series);

        // Tick labels and strip names share one column at the left, so the widest of them decides
        // where the plot begins. The loop ends half a step past High, so the top tick does not
        // hang on an exact comparison of doubles.
        int labelWidth = metrics.horizontalAdvance(TickText(scale.Low));
        for (double tick = scale.Low; tick <= scale.High + scale.Step / 2; tick += scale.Step)
            labelWidth = std::max(labelWidth, metrics.horizontalAdvance(TickText(tick)));
        for (const TChartStrip& strip : chart->strips)
            labelWidth = std::max(labelWidth, metrics.horizontalAdvance(ToQString(strip.Name)));

        const int legendBottom = Gap + metrics.height();
        const int stripsHeight = int(chart->strips.size()) * (StripHeight + StripGap);
        // The half line above the plot leaves room for the top tick's label, which is centred on
        // the edge. Below it go the strips and two lines of text. With a height of 300, 16-pixel
        // lines and two strips, the plot runs from 36 to 230, the strips start at 236, the index
        // numbers at 262 and the title at 278, ending at 294 with a gap to spare.
        const QRectF plot(QPointF(Gap + labelWidth + Gap, legendBottom + Gap + metrics.height() / 2.0),
                          QPointF(width() - 2 * Gap, height() - Gap - 2 * metrics.height() - stripsHeight - Gap));
        // A widget too small for its margins gives a width or height below 1, even a negative one;
        // only the ground is painted then.
        if (plot.width() < 1 || plot.height() < 1)
            return;

        DrawLegend(painter, metrics);
        // Maps a value to a pixel row, counted down from the top, hence the subtraction. On an
        // axis of 0 to 40 and a plot 200 high, 10 lies 50 above the bottom, while 55 is held at
        // the top edge.
        const auto y = [&](double value) {
            const double share = (std::clamp(value, scale.Low, scale.High) - scale.Low) / (scale.High - scale.Low);
            return plot.bottom() - share * plot.height();
        };
        for (double tick = scale.Low; tick <= scale.High + scale.Step / 2; tick += scale.Step) {
            painter.setPen(GridLine);
            painter.drawLine(QPointF(plot.left(), y(tick)), QPointF(plot.right(), y(tick)));
            painter.setPen(Ink);
            painter.drawText(QRectF(Gap, y(tick) - metrics.height() / 2.0, labelWidth, metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, TickText(tick));
        }

        // The first series sets the count for the whole chart. DrawPoints and DrawLine read their
        // values by these buckets without checking the length, so every series must have at least
        // as many.
        const std::size_t count = chart->series.empty() ? 0 : chart->series.front().Values.size();
        const std::vector<TBucket> buckets = Buckets(count, plot.left(), plot.width());
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip is a line's width larger than the plot, so that a line running along an edge,
        // as one through values held at the top does, keeps its full thickness.
        painter.setClipRect(plot.adjusted(-LineWidth, -LineWidth, LineWidth, LineWidth));
        for (const TChartSeries& one : chart->series)
            if (one.Style == TChartStyle::Points)
                DrawPoints(painter, one, buckets, y);
            else
                DrawLine(painter, one, buckets, y);
        // The strips and the axis texts lie outside the plot, so the clip has to go before they
        // are drawn. The frame comes after the series and covers their ends at the edges.
        painter.setClipping(false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Ink);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(plot);
        if (count == 0)
            painter.drawText(plot, Qt::AlignCenter, ToQString(chart->emptyText));

        double top = plot.bottom() + Gap;
        for (const TChartStrip& strip : chart->strips) {
            const QRectF band(plot.left(), top, plot.width(), StripHeight);
            DrawStrip(painter, strip, buckets, band);
            painter.setPen(Ink);
            painter.drawText(QRectF(Gap, top, labelWidth, StripHeight), Qt::AlignRight | Qt::AlignVCenter,
                             ToQString(strip.Name));
            top += StripHeight + StripGap;
        }

        const QRectF axis(plot.left(), top, plot.width(), metrics.height());
        if (count > 0) {
            painter.drawText(axis, Qt::AlignLeft | Qt::AlignTop, "1");
            painter.drawText(axis, Qt::AlignRight | Qt::AlignTop, QString::number(count));
        }
        painter.drawText(axis.translated(0, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         ToQString(chart->indexTitle));
    }

private:
    // Lays out the value title and then a swatch and name for each series from left to right, with
    // x as the running position. The title takes the painter's current pen, so the caller sets Ink
    // first.
    void DrawLegend(QPainter& painter, const QFontMetrics& metrics) const
    {
        double x = Gap;
        const double middle = Gap + metrics.height() / 2.0;
        const QString title = ToQString(chart->valueTitle);
        painter.drawText(QPointF(x, Gap + metrics.ascent()), title);
        x += metrics.horizontalAdvance(title) + 3 * Gap;
        painter.setRenderHint(QPainter::Antialiasing);
        for (const TChartSeries& one : chart->series) {
            const QColor colour = ToQColor(one.Color);
            if (one.Style == TChartStyle::Points) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawEllipse(QPointF(x + SwatchWidth / 2.0, middle), 2 * PointRadius, 2 * PointRadius);
            } else {
                painter.setPen(QPen(colour, LineWidth));
                painter.drawLine(QPointF(x, middle), QPointF(x + SwatchWidth, middle));
            }
            x += SwatchWidth + Gap / 2.0;
            painter.setPen(Ink);
            const QString name = ToQString(one.Name);
            painter.drawText(QPointF(x, Gap + metrics.ascent()), name);
            x += metrics.horizontalAdvance(name) + 2 * Gap;
        }
        // Switched off again for the grid lines, which the caller draws next.
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    template <class Y>
    static void DrawPoints(QPainter& painter, const TChartSeries& one, const std::vector<TBucket>& buckets, Y y)
    {
        const QColor colour = ToQColor(one.Color);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        // The spans of two series share their columns: each lets the other show through.
        QColor span = colour;
        span.setAlpha(SpanAlpha);
        for (const TBucket& bucket : buckets) {
            // One pass finds both ends of the bucket. The bucket holds at least one index, so both
            // iterators can be read.
            const auto [low, high] =
                std::minmax_element(one.Values.begin() + std::ptrdiff_t(bucket.First),
                                    one.Values.begin() + std::ptrdiff_t(bucket.Last));
            if (bucket.Last - bucket.First == 1) {
                // A dot as large as the room between the games allows, within bounds.
                const double radius = std::clamp((bucket.Right - bucket.Left) / 4, PointRadius, LargestPointRadius);
                // With 10 values over 400 pixels a quarter of the room is 10, cut to 3.5; with 200
                // values it is 0.5, raised to 1.5.
                painter.drawEllipse(QPointF(bucket.Centre(), y(*low)), radius, radius);
            } else {
                // The pen is as wide as the bucket, so a single vertical stroke fills its columns.
                // The flat cap ends the stroke at the lowest and highest value; another cap would
                // reach beyond them by half the pen's width.
                painter.setPen(QPen(span, bucket.Right - bucket.Left, Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(QPointF(bucket.Centre(), y(*low)), QPointF(bucket.Centre(), y(*high)));
            }
        }
    }

    template <class Y>
    static void DrawLine(QPainter& painter, const TChartSeries& one, const std::vector<TBucket>& buckets, Y y)
    {
        QPainterPath path;
        for (const TBucket& bucket : buckets) {
            double sum = 0;
            for (std::size_t i = bucket.First; i < bucket.Last; ++i)
                sum += one.Values[i];
            // The mean is taken from the true values and only then held to the scale by y: 3, 5
            // and 10 are drawn at 6.
            const QPointF at(bucket.Centre(), y(sum / double(bucket.Last - bucket.First)));
            // Without the first moveTo, Qt would start the path at the widget's corner (0, 0).
            if (path.elementCount() == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        painter.setPen(QPen(ToQColor(one.Color), LineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

    static void DrawStrip(QPainter& painter, const TChartStrip& strip, const std::vector<TBucket>& buckets,
                          const QRectF& band)
    {
        // Declared outside the loop so that its memory is reused from bucket to bucket. A linear
        // search serves as long as a bucket holds few different colours.
        std::vector<std::pair<TColor, int>> counts;
        for (const TBucket& bucket : buckets) {
            counts.clear();
            for (std::size_t i = bucket.First; i < bucket.Last && i < strip.Colors.size(); ++i) {
                const auto found = std::find_if(counts.begin(), counts.end(),
                                                [&](const auto& c) { return c.first == strip.Colors[i]; });
                if (found == counts.end())
                    counts.emplace_back(strip.Colors[i], 1);
                else
                    ++found->second;
            }
            // The bucket lies past the end of the strip's colours, so the ground shows there.
            if (counts.empty())
                continue;
            // max_element returns the first of equals, so a tie goes to the colour met first: red,
            // green, green, red is drawn red.
            const auto most = std::max_element(counts.begin(), counts.end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
            painter.fillRect(QRectF(bucket.Left, band.top(), bucket.Right - bucket.Left, band.height()),
                             ToQColor(most->first));
        }
        painter.setPen(StripEdge);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(band);
    }

    const TChart* chart;
};

// The widget receives this before the chart's own fields are constructed, so its constructor may
// keep the pointer but not read through it.
TChart::TChart(TComponent* owner) : TControl(owner, new TChartWidget(this))
{
    SetAccessible(std::make_unique<TControlAccessible>(Widget(), QAccessible::Chart));
}

void TChart::SetSeries(std::vector<TChartSeries> value)
{
    series = std::move(value);
    // Only schedules a paint, so several setters called in a row normally cost one repaint
    // together.
    Widget()->update();
}

void TChart::SetStrips(std::vector<TChartStrip> value)
{
    strips = std::move(value);
    Widget()->update();
}

void TChart::SetIndexTitle(const UnicodeString& text)
{
    indexTitle = text;
    Widget()->update();
}

void TChart::SetValueTitle(const UnicodeString& text)
{
    valueTitle = text;
    Widget()->update();
}

void TChart::SetEmptyText(const UnicodeString& text)
{
    emptyText = text;
    Widget()->update();
}

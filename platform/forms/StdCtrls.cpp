// TLabel painted by hand (so its size rules are the class library's), and Qt's own button,
// combo box and group box.
#include "StdCtrls.h"

#include "Accessible.h"
#include "classes/CoreApplication.h"
#include "classes/Lists.h"
#include "Widgets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <limits>

class TLabelWidget : public TGraphicWidget {
public:
    explicit TLabelWidget(TLabel* label) : label(label) {}

    int Flags() const
    {
        return int(ToQtAlignment(label->alignment)) | Qt::AlignTop | (label->wordWrap ? Qt::TextWordWrap : 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(label->color));
        painter.setPen(ToQColor(clWindowText));
        painter.drawText(rect(), Flags(), ToQString(label->caption));
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        event->accept();
        if (label->OnDblClick)
            CoreApplication->Guard(TEventSource::Input, [this] { label->OnDblClick(label); });
    }

private:
    TLabel* label;
};

TLabel::TLabel(TComponent* owner) : TControl(owner, new TLabelWidget(this))
{
    SetAccessible(std::make_unique<TTextAccessible>(Widget(), QAccessible::StaticText,
                                                    [this] { return ToQString(caption); }));
}

void TLabel::SetCaption(const UnicodeString& text)
{
    caption = text;
    Changed();
}

void TLabel::SetColor(TColor value)
{
    // The colour changes neither the label's size nor what it says.
    color = value;
    Widget()->update();
}

void TLabel::SetAlignment(TAlignment value)
{
    alignment = value;
    Changed();
}

void TLabel::SetAutoSize(bool value)
{
    autoSize = value;
    Changed();
}

void TLabel::SetWordWrap(bool value)
{
    wordWrap = value;
    Changed();
}

void TLabel::Changed()
{
    if (autoSize) {
        const auto* widget = static_cast<TLabelWidget*>(Widget());
        const QFontMetrics metrics(widget->font());
        const int available = wordWrap ? Width() : std::numeric_limits<short>::max();
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, available, std::numeric_limits<short>::max()), widget->Flags(),
                                 ToQString(caption));
        const int height = std::max(needed.height(), metrics.height());
        SetBounds(Left(), Top(), wordWrap ? std::max(Width(), needed.width()) : needed.width(), height);
    }
    Widget()->update();
    NotifyAccessibleName(Widget());
}

namespace {

// Qt draws a released button at once and waits for the display to take the picture before it
// reports the click, so what the click sends would leave only after that. This button reports
// a mouse click first and is drawn up with whatever the click changed, on the next pass.
class TButtonWidget : public QPushButton {
protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool click = event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
        if (click)
            setDown(false);
        // Not down any more, Qt's own handling only ends the press: it draws nothing now and
        // reports no click.
        QPushButton::mouseReleaseEvent(event);
        if (click) {
            event->accept();
            emit clicked(isChecked());
        }
    }
};

} // namespace

TButton::TButton(TComponent* owner) : TControl(owner, new TButtonWidget)
{
    // Tab reaches a button, a click does not take the focus to it: what has the focus keeps
    // it (the host box its cursor and what is typed next), and a press draws nothing but the
    // button.
    Widget()->setFocusPolicy(Qt::TabFocus);
    QObject::connect(static_cast<QPushButton*>(Widget()), &QPushButton::clicked, [this] {
        if (OnClick)
            CoreApplication->Guard(TEventSource::Input, [this] { OnClick(this); });
    });
}

UnicodeString TButton::Caption() const
{
    return ToUnicodeString(static_cast<QPushButton*>(Widget())->text());
}

void TButton::SetCaption(const UnicodeString& text)
{
    static_cast<QPushButton*>(Widget())->setText(ToQString(text));
}

void TButton::Click()
{
    if (Enabled())
        static_cast<QPushButton*>(Widget())->click();
}

void TButton::SetAccelerator(char letter)
{
    static_cast<QPushButton*>(Widget())->setShortcut(QKeySequence(Qt::ALT | Qt::Key(QChar(letter).toUpper().unicode())));
}

namespace {

// Qt makes the first item of an empty editable combo box current, which would replace the
// typed text; the class library leaves the text alone whatever happens to the list.
class KeepText {
public:
    explicit KeepText(QComboBox& combo) : combo(combo), text(combo.currentText()) {}
    ~KeepText()
    {
        combo.setCurrentIndex(-1);
        combo.setEditText(text);
    }
    KeepText(const KeepText&) = delete;
    KeepText& operator=(const KeepText&) = delete;

private:
    QComboBox& combo;
    QString text;
};

} // namespace

QComboBox& TComboItems::Combo() const
{
    return *static_cast<QComboBox*>(owner.Widget());
}

int TComboItems::Count() const
{
    return Combo().count() - int(owner.suggestions.size());
}

UnicodeString TComboItems::Strings(int index) const
{
    CheckListIndex(index, Count() - 1);
    return ToUnicodeString(Combo().itemText(index));
}

void TComboItems::Add(const UnicodeString& item)
{
    Insert(Count(), item);
}

void TComboItems::Insert(int index, const UnicodeString& item)
{
    CheckListIndex(index, Count());
    KeepText keep(Combo());
    Combo().insertItem(index, ToQString(item));
}

void TComboItems::Delete(int index)
{
    CheckListIndex(index, Count() - 1);
    KeepText keep(Combo());
    Combo().removeItem(index);
}

int TComboItems::IndexOf(const UnicodeString& text) const
{
    return IndexOfText(ToQString(text), Count(), [this](int i) { return Combo().itemText(i); });
}

TComboBox::TComboBox(TComponent* owner) : TControl(owner, new QComboBox), items(*this)
{
    auto* combo = static_cast<QComboBox*>(Widget());
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A suggestion's caption is not what goes in the box: once Qt has put it there, it is replaced.
    QObject::connect(combo, &QComboBox::activated, combo, [this](int index) { Picked(index); });
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this](int index) { Picked(index); });
}

void TComboBox::SetSuggestions(const std::vector<TComboSuggestion>& list)
{
    if (list == suggestions)
        return;
    QComboBox& combo = *static_cast<QComboBox*>(Widget());
    KeepText keep(combo);
    const int first = items.Count();
    while (combo.count() > first)
        combo.removeItem(first);
    suggestions.clear();
    for (const TComboSuggestion& suggestion : list) {
        combo.addItem(ToQString(suggestion.Caption));
        suggestions.push_back(suggestion);
    }
}

void TComboBox::Picked(int index)
{
    const int suggestion = index - items.Count();
    if (index < 0 || suggestion < 0 || suggestion >= int(suggestions.size()))
        return;
    static_cast<QComboBox*>(Widget())->setEditText(ToQString(suggestions[std::size_t(suggestion)].Text));
}

UnicodeString TComboBox::Text() const
{
    return ToUnicodeString(static_cast<QComboBox*>(Widget())->currentText());
}

void TComboBox::SetText(const UnicodeString& text)
{
    static_cast<QComboBox*>(Widget())->setEditText(ToQString(text));
}

void TComboBox::SetAccessibleName(const UnicodeString& name)
{
    TControl::SetAccessibleName(name);
    auto* combo = static_cast<QComboBox*>(Widget());
    combo->lineEdit()->setAccessibleName(ToQString(name));
    combo->view()->setAccessibleName(ToQString(name));
}

namespace {

constexpr int CaptionIndent = 8;
constexpr int CaptionPadding = 2;

} // namespace

// Painted by hand: a style's own group box shades its inside, and the labels on the panel
// must stand on the panel's colour.
class TGroupBoxWidget : public TGraphicWidget {
public:
    explicit TGroupBoxWidget(TGroupBox* box) : box(box) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(box->color));
        const QFontMetrics metrics(font());
        const int frameTop = metrics.height() / 2;
        const QRect frame(0, frameTop, width() - 2, height() - frameTop - 2);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.translated(1, 1));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(frame);

        const QString caption = ToQString(box->caption);
        if (caption.isEmpty())
            return;
        const QRect captionRect(CaptionIndent, 0, metrics.horizontalAdvance(caption) + 2 * CaptionPadding,
                                metrics.height());
        painter.fillRect(captionRect, ToQColor(box->color));
        painter.setPen(ToQColor(clWindowText));
        painter.drawText(captionRect, Qt::AlignCenter, caption);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        event->accept();
        if (box->OnDblClick)
            CoreApplication->Guard(TEventSource::Input, [this] { box->OnDblClick(box); });
    }

private:
    TGroupBox* box;
};

TGroupBox::TGroupBox(TComponent* owner) : TControl(owner, new TGroupBoxWidget(this))
{
    // The caption's spaces only place its words over the columns.
    SetAccessible(std::make_unique<TTextAccessible>(Widget(), QAccessible::Grouping,
                                                    [this] { return ToQString(caption).simplified(); }));
}

void TGroupBox::SetCaption(const UnicodeString& text)
{
    caption = text;
    Widget()->update();
    NotifyAccessibleName(Widget());
}

void TGroupBox::SetColor(TColor value)
{
    color = value;
    Widget()->update();
}

/*
 * Builds the parts of a Settings form: titled sections with grouped rows, footnotes and a
 * segmented choice. A section puts each row into its group under a shared object name, and the
 * group finds the rows by that name when it paints the lines between them. Text colours are
 * brought up to date during painting, so a changed palette takes effect with the next repaint. The
 * picker shows only the index it was given and reports clicks through its callback.
 */
#include "settings/SettingsForm.h"

#include "flyout/FlyoutKit.h"
#include "settings/SettingsButton.h"
#include "settings/SettingsTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace pellorin {

namespace {

// The rounded group behind a section's rows, with a hairline between rows.
class FormGroup final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const SettingsPalette& palette = SettingsTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(shape, kit::mix(palette.page, palette.sidebar, palette.isDark ? 0.8 : 0.45));
        painter.setPen(QPen(kit::withOpacity(palette.buttonEdge, 0.8), 1));
        painter.drawPath(shape);
        // Only widgets named "formRow" count as rows, so a row added under another name would get
        // no line. Direct children come in the order they were created, which is the order on
        // screen.
        const QList<QWidget*> rows = findChildren<QWidget*>(QStringLiteral("formRow"), Qt::FindDirectChildrenOnly);
        bool first = true;
        for (const QWidget* row : rows) {
            // Hidden rows are passed over before `first` changes, so the first visible row gets no
            // line above it. With the middle one of three rows hidden, a single line remains.
            if (!row->isVisible())
                continue;
            if (!first) {
                const double y = row->geometry().top() + 0.5;
                painter.drawLine(QPointF(10, y), QPointF(width() - 10, y));
            }
            first = false;
        }
    }
};

} // namespace

FormSection::FormSection(const QString& header, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    header_ = new QLabel(header, this);
    header_->setFont(kit::systemFont(11.5, QFont::DemiBold));
    header_->setContentsMargins(10, 0, 0, 0);
    // An empty header is hidden, so neither its height nor the spacing after it is left above the
    // group.
    header_->setVisible(!header.isEmpty());
    layout->addWidget(header_);
    group_ = new FormGroup(this);
    rows_ = new QVBoxLayout(group_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    layout->addWidget(group_);
    footer_ = makeFootnote({}, this);
    footer_->setContentsMargins(10, 0, 10, 0);
    footer_->hide();
    layout->addWidget(footer_);
}

void FormSection::setFooter(const QString& text)
{
    footer_->setText(text);
    footer_->setVisible(!text.isEmpty());
}

// Puts the label at the leading side and the control at the trailing side of a new row, which
// takes ownership of both. The control may be null, but the label must not be. The row is returned
// so that the caller can hide or change it as a whole.
QWidget* FormSection::addRow(QWidget* label, QWidget* control)
{
    auto* row = new QWidget(group_);
    row->setObjectName(QStringLiteral("formRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 7, 12, 7);
    layout->setSpacing(12);
    label->setParent(row);
    // The label's stretch gives it all the spare width, which pushes the control to the trailing
    // edge.
    layout->addWidget(label, 1);
    if (control) {
        control->setParent(row);
        layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    // A control 16 px high with 7 px above and below would give 30 px; the minimum lifts such rows
    // to 34.
    row->setMinimumHeight(34);
    rows_->addWidget(row);
    return row;
}

// The content gets the whole width inside the margins, and no minimum height applies.
QWidget* FormSection::addWideRow(QWidget* content)
{
    auto* row = new QWidget(group_);
    row->setObjectName(QStringLiteral("formRow"));
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    content->setParent(row);
    layout->addWidget(content);
    rows_->addWidget(row);
    return row;
}

void FormSection::paintEvent(QPaintEvent*)
{
    // The header takes the subtitle colour of the palette in effect.
    const SettingsPalette& palette = SettingsTheme::of(this);
    QPalette colours = header_->palette();
    // Setting a palette asks for another repaint, so doing it without this comparison would keep
    // the section painting endlessly.
    if (colours.color(QPalette::WindowText) != palette.subtitle) {
        colours.setColor(QPalette::WindowText, palette.subtitle);
        header_->setPalette(colours);
    }
}

Footnote::Footnote(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setFont(kit::systemFont(10.5));
    setWordWrap(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    applyColour();
}

void Footnote::setWarning(bool warning)
{
    warning_ = warning;
    applyColour();
}

// Called from paintEvent() too, so it must leave an unchanged palette alone or each paint would
// cause the next. The warning colour is fixed, while the normal one follows the theme.
void Footnote::applyColour()
{
    const QColor colour = warning_ ? QColor(255, 149, 0) : SettingsTheme::of(this).subtitle;
    if (palette().color(QPalette::WindowText) == colour)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

void Footnote::paintEvent(QPaintEvent* event)
{
    // The look may have changed since the last paint.
    applyColour();
    QLabel::paintEvent(event);
}

Footnote* makeFootnote(const QString& text, QWidget* parent)
{
    return new Footnote(text, parent);
}

SegmentedPicker::SegmentedPicker(const QStringList& choices, std::function<void(int)> chosen, QWidget* parent)
    : QWidget(parent), chosen_(std::move(chosen))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < choices.size(); ++i) {
        auto* segment = new SettingsButton(choices[i], this);
        segment->setCheckable(true);
        // A click has already toggled the checkable segment by the time this runs. clicked() does
        // not come from setChecked(), so showing a stored value does not call the callback.
        connect(segment, &QAbstractButton::clicked, this, [this, i] {
            // The segment shows the stored value again until the store says otherwise.
            setCurrentIndex(shownIndex_);
            // The callback runs last, so an index it sets through setCurrentIndex() is not undone
            // by the restore above. An empty callback is allowed.
            if (chosen_)
                chosen_(i);
        });
        layout->addWidget(segment);
        segments_.push_back(segment);
    }
}

// Checks the segment at `index` and unchecks the others; an index outside the range, such as -1,
// leaves none checked.
void SegmentedPicker::setCurrentIndex(int index)
{
    shownIndex_ = index;
    for (int i = 0; i < int(segments_.size()); ++i) {
        // Blocking the signals keeps toggled() quiet; the segment still repaints because
        // SettingsButton refreshes in checkStateSet().
        const QSignalBlocker blocker(segments_[i]);
        segments_[i]->setChecked(i == index);
    }
}

int SegmentedPicker::currentIndex() const
{
    return shownIndex_;
}

SettingsButton* SegmentedPicker::segment(int index) const
{
    return segments_.at(std::size_t(index));
}

} // namespace pellorin

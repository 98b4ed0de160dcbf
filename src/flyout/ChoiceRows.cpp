/*
 * Builds a titled row of chips and keeps their look in step with a list of states held by the row.
 * A click travels outwards only, as picked() with the chip's index; nothing changes on screen
 * until the owner answers with setStates(), which stores the list and restyles the chips. Sizes
 * are worked out separately, once at construction and again when the environment changes, so
 * states and metrics can be refreshed independently.
 */
#include "flyout/ChoiceRows.h"

#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"
#include "flyout/PlacementLog.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pellorin {

namespace {

// The row's title on one line, cut short with an ellipsis when the row is too narrow.
class ChoiceTitle final : public kit::EnvironmentSized<QWidget> {
public:
    ChoiceTitle(const QString& text, QWidget* parent) : EnvironmentSized(parent), text_(text)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QFont titleFont() const { return kit::systemFont(kit::scaled(this, 13)); }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(titleFont());
        return {wholePixels(metrics.horizontalAdvance(text_)),
                wholePixels(metrics.height())};
    }
    // A minimum width of zero lets the layout squeeze the title below its text width; paintEvent()
    // then elides it to the width it got. The height stays that of one line.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont font = titleFont();
        painter.setFont(font);
        painter.setPen(kit::palette(this).ink());
        const QString shown = QFontMetricsF(font).elidedText(text_, Qt::ElideRight, width());
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

private:
    QString text_;
};

// The chips' well: a capsule in the look's well fill.
class ChipWell final : public QWidget {
public:
    // Fixed both ways, the well keeps the size its chips' layout asks for and takes none of the
    // row's spare width.
    explicit ChipWell(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        QPainterPath shape;
        shape.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        painter.fillPath(shape, kit::palette(this).wellFill());
    }
};

int whole(double length)
{
    // Rounds to the nearest pixel, halves away from zero, so a scaled inset of 4.5 becomes 5.
    return static_cast<int>(std::lround(length));
}

} // namespace

// The widgets and layouts are made in the initializer list, where members are built in the order
// the class declares them: strip_ must stay declared before stripLayout_, which is constructed on
// it.
FlyoutChoiceRow::FlyoutChoiceRow(const QString& title, const QStringList& labels, const std::vector<bool>& on,
                                 bool independent, bool stacked, QWidget* parent)
    : FlyoutRowCard(parent), title_(title), on_(on), independent_(independent), stacked_(stacked),
      titleLabel_(new ChoiceTitle(title, this)), strip_(new ChipWell(this)), stripLayout_(new QHBoxLayout(strip_)),
      layout_(stacked ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this))
{
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (int index = 0; index < labels.size(); ++index) {
        auto* chip = new FlyoutButton(labels.at(index), {}, false, true, strip_);
        // The index is captured by value, so each chip goes on reporting its own position after
        // the loop has ended.
        connect(chip, &QAbstractButton::clicked, this, [this, index] { emit picked(index); });
        logPlacement(chip, QStringLiteral("choice %1 %2").arg(title_).arg(index));
        addButton(stripLayout_, chip);
        chips_.push_back(chip);
    }
    if (stacked_) {
        layout_->addWidget(titleLabel_);
        layout_->addWidget(strip_, 0, Qt::AlignLeft);
    } else {
        // The title takes the free width (the gap after its text) and gives way first.
        titleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        layout_->addWidget(titleLabel_, 1);
        layout_->addWidget(strip_);
    }
    applyStates();
    applyMetrics();
}

void FlyoutChoiceRow::setStates(const std::vector<bool>& on)
{
    // Replaces the whole list and emits nothing, so an owner may call it from its picked() handler
    // without a loop. With three chips and a list holding one true, the first chip is on and the
    // other two are off.
    on_ = on;
    applyStates();
}

bool FlyoutChoiceRow::isOn(int index) const
{
    // The sign is tested before the cast, as -1 would turn into a huge unsigned index. The bound
    // is the length of the state list, not the number of chips.
    return index >= 0 && static_cast<std::size_t>(index) < on_.size() && on_[static_cast<std::size_t>(index)];
}

FlyoutButton* FlyoutChoiceRow::chip(int index) const
{
    if (index < 0 || index >= chipCount())
        return nullptr;
    return chips_[static_cast<std::size_t>(index)];
}

void FlyoutChoiceRow::applyStates()
{
    for (int index = 0; index < chipCount(); ++index) {
        FlyoutButton* button = chips_[static_cast<std::size_t>(index)];
        button->setProminent(isOn(index));
        // The name is set on every pass, so a check mark from an earlier state goes away when its
        // switch turns off.
        button->setSystemName(independent_ && isOn(index) ? QStringLiteral("checkmark") : QString());
    }
    // A check mark can change a chip's width, so the layout around the strip is told to ask for
    // its size again.
    strip_->updateGeometry();
}

void FlyoutChoiceRow::applyMetrics()
{
    const double inset = kit::scaled(this, 3);
    stripLayout_->setSpacing(whole(inset));
    stripLayout_->setContentsMargins(whole(inset), whole(inset), whole(inset), whole(inset));
    const int leading = whole(kit::scaled(this, 12));
    if (stacked_) {
        const int vertical = whole(kit::scaled(this, 9));
        layout_->setSpacing(whole(kit::scaled(this, 6)));
        layout_->setContentsMargins(leading, vertical, leading, vertical);
        // A stacked row has its height limits lifted so that the title, the strip and the margins
        // decide its height; the row with the title beside the chips is pinned to a scaled 40
        // instead.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        layout_->setSpacing(whole(kit::scaled(this, 8)));
        layout_->setContentsMargins(leading, 0, whole(kit::scaled(this, 6)), 0);
        setFixedHeight(whole(kit::scaled(this, 40)));
    }
    layout_->invalidate();
    updateGeometry();
}

bool FlyoutChoiceRow::event(QEvent* event)
{
    // The metrics are renewed before the base class handles the event, which still receives every
    // event.
    if (kit::environmentChanged(event))
        applyMetrics();
    return FlyoutRowCard::event(event);
}

} // namespace pellorin

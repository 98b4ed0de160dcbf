/*
 * Builds the update panel's content as one column: the header, the highlights if there are some,
 * the note and the two buttons. The two small widgets above the view paint the box and the dots of
 * the highlights. The view decides nothing itself: a click runs the callback it was given, and
 * closing the panel is left to that callback.
 */
#include "updates/UpdateAvailableView.h"

#include "dock/AccentColors.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"
#include "updates/AppIconView.h"
#include "updates/PanelButton.h"
#include "updates/PanelText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace pellorin {

namespace {

// The box the highlights stand in: the look's row fill with a 1-point inner border.
class HighlightsBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 10), palette.rowFill());
        painter.setPen(QPen(palette.controlStroke(), 1));
        // The path runs half a point inside the edge, so the 1-point pen covers the strip from 0
        // to 1 and is not cut off by the widget's bounds.
        painter.drawPath(continuousRoundedRectInset(QRectF(rect()), 10, 0.5));
    }
};

// The accent dot before a highlight, 5 points across, standing on the text's first baseline
// with its bottom 1 point below it.
class HighlightDot final : public QWidget {
public:
    explicit HighlightDot(const QFont& font, QWidget* parent = nullptr) : QWidget(parent)
    {
        const double ascent = QFontMetricsF(font).ascent();
        setFixedSize(5, wholePixels(ascent + 1));
        // The widget's height must be a whole number, but the dot is placed by the exact value:
        // with an ascent of 11.4, bottom_ is 12.4 and the dot spans 7.4 to 12.4 from the top.
        bottom_ = ascent + 1;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accentColor());
        painter.drawEllipse(QRectF(0, bottom_ - 5, 5, 5));
    }

private:
    double bottom_ = 0;
};

constexpr int updateViewWidth = 380;
constexpr int updateViewPadding = 20;

} // namespace

UpdateAvailableView::UpdateAvailableView(const QString& version, const QStringList& highlights,
                                         std::function<void()> installing, std::function<void()> later,
                                         QWidget* parent)
    : PanelCard(updateViewWidth, updateViewPadding, parent)
{
    QVBoxLayout* stack = column();
    stack->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new AppIconView(44), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(new PanelText(tr("Update available"), kit::systemFont(15, QFont::DemiBold),
                                    PanelText::Tone::ink, false));
    subtitle_ = new PanelText(tr("Pellorin %1 is ready to install.").arg(version), kit::systemFont(12),
                              PanelText::Tone::secondaryStrong, true);
    titles->addWidget(subtitle_);
    header->addLayout(titles, 1);
    stack->addLayout(header);

    // Without highlights the box is never made, so highlightsBox_ stays null and the column has no
    // empty gap. The loop below sets no limit of its own; it makes one row for each line it is
    // given.
    if (!highlights.isEmpty()) {
        highlightsBox_ = new HighlightsBox;
        auto* box = new QVBoxLayout(highlightsBox_);
        box->setContentsMargins(12, 12, 12, 12);
        box->setSpacing(6);
        box->addWidget(new PanelText(tr("What's new"), kit::systemFont(11, QFont::DemiBold),
                                     PanelText::Tone::secondary, false));
        // The dot and the text share this font, because the dot finds the baseline from the font's
        // ascent.
        const QFont lineFont = kit::systemFont(12);
        for (const QString& line : highlights) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            // Aligned to the top like the text, so the dot stays beside the first line however
            // tall the text gets.
            row->addWidget(new HighlightDot(lineFont), 0, Qt::AlignTop);
            auto* text = new PanelText(line, lineFont, PanelText::Tone::ink, true);
            highlightLabels_.append(text);
            row->addWidget(text, 1, Qt::AlignTop);
            box->addLayout(row);
        }
        stack->addWidget(highlightsBox_);
    }

    stack->addWidget(new PanelText(tr("It takes a moment, and Pellorin reopens by itself. Leave it and it installs on "
                                      "its own later."),
                                   kit::systemFont(11), PanelText::Tone::secondary, true));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    later_ = new PanelButton(tr("Later"), false, 34);
    install_ = new PanelButton(tr("Install now"), true, 34);
    // Equal stretch shares the row evenly between the buttons, whatever the length of their
    // titles, as long as both fit.
    buttons->addWidget(later_, 1);
    buttons->addWidget(install_, 1);
    stack->addLayout(buttons);
    // The callback is moved into the connection, which ends with the view. It is tested first
    // because calling an empty std::function throws. Nothing follows the call, since it may take
    // the panel down.
    connect(later_, &QAbstractButton::clicked, this, [later = std::move(later)] {
        if (later)
            later();
    });
    connect(install_, &QAbstractButton::clicked, this, [installing = std::move(installing)] {
        if (installing)
            installing();
    });
}

} // namespace pellorin

#include "updates/WhatsNewView.h"

#include "dock/AccentColors.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutScrollList.h"
#include "store/model/DockTheme.h"
#include "updates/AppIconView.h"
#include "updates/PanelButton.h"
#include "updates/PanelText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace pellorin {

namespace {

constexpr int whatsNewWidth = 440;
constexpr int whatsNewPadding = 24;

// The item's symbol, 16 points bold in the accent colour, on a 38-point tile of the accent
// at 16 % (12 % on light looks).
class SymbolTile final : public QWidget {
public:
    SymbolTile(const QString& symbol, QWidget* parent = nullptr) : QWidget(parent), symbol_(symbol)
    {
        setFixedSize(38, 38);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 10),
                         kit::withOpacity(accentColor(), palette.isDark() ? 0.16 : 0.12));
        const QPixmap glyph =
            symbolPixmap(symbol_, QSizeF(16, 16), accentColor(), devicePixelRatioF(), SymbolWeight::bold);
        painter.drawPixmap(QPointF((width() - 16) / 2.0, (height() - 16) / 2.0), glyph);
    }

private:
    QString symbol_;
};

// The hairline after a note's heading: white at 9 % (16 % on glass) on dark looks, light ink
// at 10 % on light ones.
class HeadingRule final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        const QColor colour = palette.isDark() ? kit::withOpacity(QColor(255, 255, 255), palette.opacity(0.09, 0.16))
                                               : kit::lightInk(0.10);
        QPainter painter(this);
        painter.fillRect(QRectF(0, (height() - 1) / 2.0, width(), 1), colour);
    }
};

QFont figureFont(const QWidget* widget, double size)
{
    return dockFontFace(ViewEnvironment::of(widget).dockFont, size);
}

} // namespace

WhatsNewRow::WhatsNewRow(const ReleaseNote::Item& item, QWidget* parent)
    : QWidget(parent), item_(item)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new SymbolTile(item.symbol), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(new PanelText(item.title, kit::systemFont(13.5, QFont::DemiBold), PanelText::Tone::ink, true));
    texts->addWidget(new PanelText(item.detail, kit::systemFont(12), PanelText::Tone::secondaryStrong, true));
    row->addLayout(texts, 1);
}

double WhatsNewView::estimatedListHeight(const std::vector<ReleaseNote>& notes)
{
    const double n = static_cast<double>(notes.size());
    double items = 0;
    for (const ReleaseNote& note : notes)
        items += static_cast<double>(note.items.size());
    return 68 * items + (notes.size() >= 2 ? 26 * n : 0) + (notes.empty() ? 0 : 18 * (n - 1));
}

WhatsNewView::WhatsNewView(std::vector<ReleaseNote> notes, const QString& runningVersion,
                           std::function<void()> onClose, QWidget* parent)
    : PanelCard(whatsNewWidth, whatsNewPadding, parent), notes_(std::move(notes))
{
    QVBoxLayout* stack = column();
    stack->setSpacing(18);

    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(new AppIconView(64), 0, Qt::AlignHCenter);
    auto* title = new PanelText(tr("What's New"), kit::systemFont(20, QFont::DemiBold), PanelText::Tone::ink, false);
    header->addWidget(title, 0, Qt::AlignHCenter);
    auto* version = new PanelText(tr("Pellorin %1").arg(runningVersion), figureFont(this, 12),
                                  PanelText::Tone::secondary, false);
    figureLabels_.emplace_back(version, 12);
    header->addWidget(version, 0, Qt::AlignHCenter);
    stack->addLayout(header);

    auto* list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto* sections = new QVBoxLayout(list);
    sections->setContentsMargins(0, 2, 0, 2);
    sections->setSpacing(18);
    const bool headed = notes_.size() >= 2;
    for (const ReleaseNote& note : notes_) {
        auto* section = new QVBoxLayout;
        section->setSpacing(12);
        if (headed) {
            auto* heading = new QHBoxLayout;
            heading->setSpacing(6);
            auto* number = new PanelText(note.version, figureFont(this, 11), PanelText::Tone::ink, false);
            figureLabels_.emplace_back(number, 11);
            headings_.append(number);
            heading->addWidget(number);
            heading->addWidget(new PanelText(note.month, kit::systemFont(11), PanelText::Tone::secondary, false));
            auto* rule = new HeadingRule;
            rule->setFixedHeight(number->sizeHint().height());
            heading->addWidget(rule, 1);
            section->addLayout(heading);
        }
        for (const ReleaseNote::Item& item : note.items) {
            auto* row = new WhatsNewRow(item);
            rows_.append(row);
            section->addWidget(row);
        }
        sections->addLayout(section);
    }

    const int listWidth = whatsNewWidth - 2 * whatsNewPadding;
    if (estimatedListHeight(notes_) <= listHeightLimit) {
        stack->addWidget(list);
    } else {
        // The list's own room past its edges is left out: it lines up with the header.
        auto* frame = new QWidget;
        frame->setFixedSize(listWidth, static_cast<int>(listHeightLimit));
        list->setFixedWidth(listWidth);
        scrollList_ = new FlyoutScrollList(listHeightLimit, list, false, frame);
        const int overhang = FlyoutScrollList::overhang();
        scrollList_->setGeometry(-overhang, -overhang, listWidth + 2 * overhang,
                                 static_cast<int>(listHeightLimit) + 2 * overhang);
        stack->addWidget(frame);
    }

    continue_ = new PanelButton(tr("Continue"), true, 36);
    stack->addWidget(continue_);
    connect(continue_, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose)
            onClose();
    });
}

bool WhatsNewView::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        for (const auto& [label, size] : figureLabels_)
            label->setFont(figureFont(this, size));
    }
    return PanelCard::event(event);
}

} // namespace pellorin

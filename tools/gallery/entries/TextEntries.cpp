#include "GalleryEntry.h"

#include "flyout/FlyoutAmountField.h"
#include "flyout/MarqueeText.h"

#include <QVBoxLayout>

namespace {

using pellorin::FlyoutAmountField;
using pellorin::MarqueeText;

// The focus card's label: one text that fits and one that scrolls (standing still at its
// start in the gallery, faded at the trailing edge).
std::unique_ptr<QWidget> marqueeSample()
{
    auto column = std::make_unique<QWidget>();
    auto layout = new QVBoxLayout(column.get());
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString& text : {QStringLiteral("Plan the week"),
                                QStringLiteral("Write the quarterly report for the board meeting")}) {
        MarqueeText::Values values;
        values.text = text;
        values.width = 170.674;
        values.height = 21;
        values.size = 16;
        values.gap = 40;
        values.speed = 26;
        values.pause = 1.6;
        values.trailingFade = 24;
        layout->addWidget(new MarqueeText(values));
    }
    return column;
}

// An empty amount box showing its prompt, and a filled one.
std::unique_ptr<QWidget> amountSample()
{
    auto column = std::make_unique<QWidget>();
    auto layout = new QVBoxLayout(column.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new FlyoutAmountField(QStringLiteral("0.00"), QStringLiteral("$")));
    auto filled = new FlyoutAmountField(QStringLiteral("0.00"), QStringLiteral("$"), Qt::AlignRight);
    filled->setAmount(QStringLiteral("1,234.56"));
    layout->addWidget(filled);
    return column;
}

} // namespace

PELLORIN_GALLERY_ENTRY(marqueeText, {"marquee-text", "kit", marqueeSample});
PELLORIN_GALLERY_ENTRY(amountField, {"amount-field", "kit", amountSample, QSize(300, 90)});

#include "features/stickies/StickySheet.h"

#include "dock/ContinuousShape.h"
#include "dock/WholePixels.h"
#include "features/notes/PaperSheen.h"
#include "features/stickies/StickyEditor.h"
#include "features/stickies/StickyInkButton.h"
#include "features/stickies/StickyLook.h"
#include "features/stickies/StickySizes.h"
#include "features/stickies/StickySwatches.h"
#include "features/stickies/StickyTextEdit.h"
#include "flyout/FlyoutKit.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace pellorin {

namespace {

constexpr double kToolButton = 20;
constexpr double kSwatch = 12;

const char* const kTraitSymbols[] = {"bold", "italic", "underline"};

// The sheet's shadow by look: black at 30 % on dark, 16.5 % on light, none elsewhere.
double shadowOpacity(DockTheme theme)
{
    switch (theme) {
    case DockTheme::dark:
        return 0.3;
    case DockTheme::light:
        return 0.165;
    default:
        return 0;
    }
}

int rounded(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

StickySheet::StickySheet(const StickyNote& sticky, bool pinned, bool focusOnAppear, Actions actions, QWidget* parent)
    : QWidget(parent), sticky_(sticky), pinned_(pinned), actions_(std::move(actions)), editor_(new StickyEditor(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    const StickyLook look = StickyLook::of(sticky_.colorIndex, kit::palette(this).theme());

    column_ = new QVBoxLayout(this);
    text_ = new StickyTextEdit(editor_, this);
    text_->setFocusOnAppear(focusOnAppear);
    text_->setInk(look.ink);
    text_->setTextSize(StickySizes(kit::flyoutSize(this)).textSize);
    text_->setModel(sticky_.text, sticky_.runs);
    column_->addWidget(text_, 1);

    toolbar_ = new QHBoxLayout;
    toolbar_->setContentsMargins(0, 0, 0, 0);
    for (const StickyStyle::Trait trait : StickyStyle::traits) {
        auto* button = new StickyInkButton(QLatin1String(kTraitSymbols[static_cast<int>(trait)]), kToolButton, false,
                                           look.ink, false, StickyStyle::label(trait), this);
        connect(button, &QAbstractButton::clicked, this, [this, trait] { editor_->toggle(trait); });
        styleButtons_.push_back(button);
        toolbar_->addWidget(button);
    }
    toolbar_->addStretch(1);
    pin_ = new StickyInkButton(QString(), kToolButton, false, look.ink, false, QString(), this);
    delete_ = new StickyInkButton(QStringLiteral("trash"), kToolButton, false, look.ink, false, tr("Delete sticky"), this);
    toolbar_->addWidget(pin_);
    toolbar_->addWidget(delete_);
    column_->addLayout(toolbar_);

    swatches_ = new StickySwatches(
        sticky_.colorIndex,
        [this](std::int64_t index) {
            if (actions_.onColor)
                actions_.onColor(index);
        },
        kSwatch, false, look.ink, true, this);
    column_->addWidget(swatches_, 0, Qt::AlignLeft);

    connect(text_, &StickyTextEdit::textEdited, this, [this](const QString& text) {
        if (actions_.onText)
            actions_.onText(text);
    });
    connect(text_, &StickyTextEdit::runsEdited, this, [this](const std::vector<StickyRun>& runs) {
        if (actions_.onRuns)
            actions_.onRuns(runs);
    });
    connect(pin_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onPin)
            actions_.onPin();
    });
    connect(delete_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onDelete)
            actions_.onDelete();
    });
    connect(editor_, &StickyEditor::styleChanged, this, &StickySheet::showStyle);
    applyMetrics();
    applyLook();
    showStyle();
}

void StickySheet::setSticky(const StickyNote& sticky, bool pinned)
{
    const bool recoloured = sticky.colorIndex != sticky_.colorIndex;
    const bool placeholder = sticky.text.isEmpty() != sticky_.text.isEmpty();
    sticky_ = sticky;
    pinned_ = pinned;
    text_->setModel(sticky_.text, sticky_.runs);
    applyLook();
    if (recoloured || placeholder)
        update();
}

void StickySheet::applyLook()
{
    const StickyLook look = StickyLook::of(sticky_.colorIndex, kit::palette(this).theme());
    text_->setInk(look.ink);
    for (StickyInkButton* button : styleButtons_)
        button->setInk(look.ink);
    pin_->setInk(look.ink);
    delete_->setInk(look.ink);
    pin_->setSystemName(pinned_ ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    pin_->setLabel(pinned_ ? tr("Unpin from the dock") : tr("Pin to the dock"));
    swatches_->setInk(look.ink);
    swatches_->setSelected(sticky_.colorIndex);
    const double opacity = shadowOpacity(kit::palette(this).theme());
    if (opacity <= 0) {
        setGraphicsEffect(nullptr);
    } else {
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
        if (shadow == nullptr) {
            shadow = new QGraphicsDropShadowEffect(this);
            setGraphicsEffect(shadow);
        }
        shadow->setColor(QColor(0, 0, 0, rounded(255 * opacity)));
        shadow->setBlurRadius(2 * StickySizes(kit::flyoutSize(this)).cornerRadius);
        shadow->setOffset(0, 5);
    }
}

void StickySheet::applyMetrics()
{
    const StickySizes sizes(kit::flyoutSize(this));
    const int padding = rounded(sizes.sheetPadding);
    column_->setContentsMargins(padding, padding, padding, padding);
    column_->setSpacing(rounded(sizes.smallSpacing));
    toolbar_->setSpacing(rounded(sizes.buttonSpacing));
    text_->setTextSize(sizes.textSize);
    setFixedSize(QSize(wholePixels(sizes.sheetWidth()), wholePixels(sizes.sheetHeight())));
}

void StickySheet::showStyle()
{
    const StickyStyle& style = editor_->style();
    for (const StickyStyle::Trait trait : StickyStyle::traits)
        styleButtons_[static_cast<std::size_t>(trait)]->setActive(style.has(trait));
}

QSize StickySheet::sizeHint() const
{
    const StickySizes sizes(kit::flyoutSize(this));
    return {wholePixels(sizes.sheetWidth()), wholePixels(sizes.sheetHeight())};
}

bool StickySheet::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        applyMetrics();
        applyLook();
    }
    return QWidget::event(event);
}

void StickySheet::paintEvent(QPaintEvent*)
{
    const StickySizes sizes(kit::flyoutSize(this));
    const StickyLook look = StickyLook::of(sticky_.colorIndex, kit::palette(this).theme());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(rect());
    const QPainterPath shape = continuousRoundedRect(sheet, sizes.cornerRadius);
    painter.setClipPath(shape);
    if (look.paper.alpha() < 255) {
        // Seen only through a translucent paper: a glow along the top and the sheen.
        QLinearGradient glow(sheet.topLeft(), QPointF(sheet.left(), sheet.top() + sheet.height() * 0.18));
        glow.setColorAt(0, QColor(255, 255, 255, 51));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(QRectF(sheet.left(), sheet.top(), sheet.width(), sheet.height() * 0.18), glow);
        painter.fillPath(shape, paperSheen(1.6));
    }
    painter.fillPath(shape, look.paper);
    if (showsPlaceholder()) {
        const double padding = sizes.sheetPadding;
        painter.setFont(kit::systemFont(sizes.textSize));
        painter.setPen(kit::withOpacity(look.ink, 0.4));
        painter.drawText(sheet.adjusted(padding, padding, -padding, -padding), Qt::AlignLeft | Qt::AlignTop,
                         tr("Write here…"));
    }
    QPen edge(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    edge.setMiterLimit(10);
    edge.setBrush(paperSheenStrong(1.0));
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectInset(sheet, sizes.cornerRadius, 0.5));
}

} // namespace pellorin

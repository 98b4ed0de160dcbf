/*
 * Lays out and paints one open sticky: a text view above a row of trait, pin and delete buttons
 * and a row of paper swatches. An edit, a chosen paper or a click on pin or delete leaves through
 * the caller's actions, and the note kept here changes when setSticky() hands in the new one. Both
 * the child widgets' ink and the painted paper come from drawnLook(), which mixes the earlier look
 * with the current one while recolour_ runs from 0 to 1. A change of environment recomputes
 * lengths first, then colours.
 */
#include "features/stickies/StickySheet.h"

#include "dock/AnimatedValue.h"
#include "dock/Blur.h"
#include "dock/ContinuousShape.h"
#include "dock/Spring.h"
#include "dock/WholePixels.h"
#include "flyout/PaperSheen.h"
#include "features/stickies/StickyEditor.h"
#include "features/stickies/StickyInkButton.h"
#include "flyout/StickyLook.h"
#include "features/stickies/StickySizes.h"
#include "features/stickies/StickySwatches.h"
#include "features/stickies/StickyTextEdit.h"
#include "flyout/FlyoutKit.h"
#include "flyout/OverhangItem.h"
#include "flyout/ShadowUnder.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace pellorin {

namespace {

constexpr double kToolButton = 20;
constexpr double kSwatch = 12;

// Indexed by the integer value of StickyStyle::Trait, so the order here has to follow that enum.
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

int sheetRounded(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

// fromLook_ reads sticky_, which is declared before it and so is already set. recolour_ starts at
// 1, so the first drawnLook() is the sticky's own look with no easing.
StickySheet::StickySheet(const StickyNote& sticky, bool pinned, bool focusOnAppear, Actions actions, QWidget* parent)
    : QWidget(parent)
    , sticky_(sticky)
    , pinned_(pinned)
    , actions_(std::move(actions))
    , editor_(new StickyEditor(this))
    , fromLook_(StickyLook::of(sticky_.colorIndex, kit::palette(this).theme()))
    , recolour_(new AnimatedValue(this, 1))
    , shadow_(new ShadowUnder(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    const StickyLook look = fromLook_;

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
        // The click only asks the editor to toggle; the button lights up when styleChanged leads
        // to showStyle().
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

    // A picked swatch is only reported. The paper starts to change once setSticky() brings a note
    // with the new index.
    swatches_ = new StickySwatches(
        sticky_.colorIndex,
        [this](std::int64_t index) {
            if (actions_.onColor)
                actions_.onColor(index);
        },
        kSwatch, false, look.ink, true, this);
    OverhangItem::insert(column_, -1, swatches_, StickySwatches::overhang(), Qt::AlignLeft);

    // The text is held until the runs arrive, so one edit makes one onEdit call. The text signal
    // has to come first: the exchange below empties editedText_, and runs arriving alone would go
    // out with an empty text.
    connect(text_, &StickyTextEdit::textEdited, this, [this](const QString& text) { editedText_ = text; });
    connect(text_, &StickyTextEdit::runsEdited, this, [this](const QList<StickyRun>& runs) {
        const QString text = std::exchange(editedText_, QString());
        if (actions_.onEdit)
            actions_.onEdit(text, runs);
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
    connect(recolour_, &AnimatedValue::changed, this, [this] { applyInk(drawnLook().ink); });
    // These calls reach into the column, the toolbar, the buttons and the swatches, so they come
    // after all of those are made.
    applyMetrics();
    applyLook();
    showStyle();
}

void StickySheet::setSticky(const StickyNote& sticky, bool pinned)
{
    // Both comparisons need the old note, so they come before sticky_ is replaced.
    const bool recoloured = sticky.colorIndex != sticky_.colorIndex;
    const bool placeholder = sticky.text.isEmpty() != sticky_.text.isEmpty();
    if (recoloured) {
        // A new paper eases in from the colours drawn now.
        fromLook_ = drawnLook();
        // The capture above comes before this reset and before the new note is stored; later,
        // drawnLook() would give the old starting colours. A second recolour halfway through the
        // first therefore sets out from the half-mixed colours on screen.
        recolour_->setValue(0);
        recolour_->animateTo(1, 200, easeOutCurve());
    }
    sticky_ = sticky;
    pinned_ = pinned;
    text_->setModel(sticky_.text, sticky_.runs);
    applyLook();
    // The sheet itself paints only the paper and the placeholder; other changes go to the child
    // widgets through their setters.
    if (recoloured || placeholder)
        update();
}

StickyLook StickySheet::drawnLook() const
{
    const StickyLook look = StickyLook::of(sticky_.colorIndex, kit::palette(this).theme());
    // The clamp keeps each mixed channel between its two ends. At 0.25, an alpha going from 1.0 to
    // 0.6 is drawn at 0.9.
    const double progress = std::clamp(recolour_->value(), 0.0, 1.0);
    if (progress >= 1)
        return look;
    const auto mix = [progress](const QColor& from, const QColor& to) {
        return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * progress),
                                float(from.greenF() + (to.greenF() - from.greenF()) * progress),
                                float(from.blueF() + (to.blueF() - from.blueF()) * progress),
                                float(from.alphaF() + (to.alphaF() - from.alphaF()) * progress));
    };
    return {mix(fromLook_.paper, look.paper), mix(fromLook_.ink, look.ink), mix(fromLook_.edge, look.edge)};
}

void StickySheet::applyInk(const QColor& ink)
{
    text_->setInk(ink);
    for (StickyInkButton* button : styleButtons_)
        button->setInk(ink);
    pin_->setInk(ink);
    delete_->setInk(ink);
    swatches_->setInk(ink);
}

void StickySheet::applyLook()
{
    // Takes the drawn ink, not the final one, so a call during an easing causes no jump in colour.
    applyInk(drawnLook().ink);
    pin_->setSystemName(pinned_ ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    pin_->setLabel(pinned_ ? tr("Unpin from the dock") : tr("Pin to the dock"));
    swatches_->setSelected(sticky_.colorIndex);
    // The QPointer turns null if the shadow is destroyed before the sheet.
    if (shadow_)
        shadow_->setLook(shadowLook(kit::palette(this).theme(), kit::flyoutSize(this)));
}

ShadowUnder::Look StickySheet::shadowLook(DockTheme theme, FlyoutSize size)
{
    const double corner = StickySizes(size).cornerRadius;
    // Opacity becomes an 8-bit alpha: 0.165 × 255 = 42.075 gives 42, and looks without a shadow
    // get 0.
    return {corner, corner, QPointF(0, 5), QColor(0, 0, 0, sheetRounded(255 * shadowOpacity(theme)))};
}

void StickySheet::applyMetrics()
{
    const StickySizes sizes(kit::flyoutSize(this));
    const int padding = sheetRounded(sizes.sheetPadding);
    column_->setContentsMargins(padding, padding, padding, padding);
    column_->setSpacing(sheetRounded(sizes.smallSpacing));
    toolbar_->setSpacing(sheetRounded(sizes.buttonSpacing));
    text_->setTextSize(sizes.textSize);
    setFixedSize(QSize(wholePixels(sizes.sheetWidth()), wholePixels(sizes.sheetHeight())));
}

void StickySheet::showStyle()
{
    const StickyStyle& style = editor_->style();
    // The buttons were added in the order of StickyStyle::traits, so a trait's value has to equal
    // its place in that list.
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
    const StickyLook look = drawnLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(rect());
    const QPainterPath shape = continuousRoundedRect(sheet, sizes.cornerRadius);
    painter.setClipPath(shape);
    // The glow goes under the paper, so an opaque paper would hide it and the work is skipped.
    if (look.paper.alpha() < 255) {
        // Seen only through a translucent paper: a blurred glow along the top and the sheen.
        painter.drawImage(sheet.topLeft(), glowImage(sheet.size(), sizes.cornerRadius, sizes.glowBlur));
        painter.fillPath(shape, paperSheen(1.6));
    }
    painter.fillPath(shape, look.paper);
    // Follows the stored note, not the view's live text, so the hint goes when setSticky() brings
    // the first characters back.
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
    // Inset by half the pen's width, the one-point line lies wholly inside the sheet; on the
    // outline itself the clip would cut off its outer half.
    painter.drawPath(continuousRoundedRectInset(sheet, sizes.cornerRadius, 0.5));
}

const QImage& StickySheet::glowImage(const QSizeF& size, double cornerRadius, double blur)
{
    const qreal ratio = devicePixelRatioF();
    const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(blur)
                            .arg(ratio);
    // The key holds every input, the pixel ratio included, so a move to a denser screen redraws
    // the glow. The returned reference is to the kept image, which the next rebuild replaces.
    if (key == glowKey_)
        return glow_;
    // The sheet's shape framed to the full width and 0.18 of the height, filled with white
    // from 20 % at the top to clear, then blurred (the blur's spread is half its radius).
    QImage image(qMax(1, qCeil(size.width() * ratio)), qMax(1, qCeil(size.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    // From here the painter works in logical units: a 280-point width at ratio 1.5 is 420 pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the blur changes the image's pixels.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(0, 0, size.width(), size.height() * 0.18);
        QLinearGradient glow(frame.topLeft(), frame.bottomLeft());
        glow.setColorAt(0, QColor(255, 255, 255, 51));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillPath(continuousRoundedRect(frame, cornerRadius), glow);
    }
    // The blur works on device pixels, hence the ratio: a blur of 2 at ratio 2 gives 2 / 2 × 2 =
    // 2.
    blurAlpha(image, blur / 2 * ratio);
    glow_ = image;
    glowKey_ = key;
    return glow_;
}

} // namespace pellorin

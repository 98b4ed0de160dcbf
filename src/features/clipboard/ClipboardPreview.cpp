/*
 * Shows one clip's whole text in a floating panel beside the window that asked for it. show places
 * the panel and puts a new card in it, reusing the panel while one exists, even one that is fading
 * out. hide only starts a short timer, and fadeOut animates the opacity down and leaves the
 * teardown to finishFadeOut. generation_ ties these together: show and fadeOut both raise it, so a
 * teardown left over from an earlier fade finds a different number and does nothing.
 */
#include "features/clipboard/ClipboardPreview.h"

#include "dock/AccentColors.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/FloatingPanel.h"
#include "dock/FlyoutPanel.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutChrome.h"
#include "flyout/FlyoutChromeHost.h"
#include "flyout/FlyoutController.h"
#include "flyout/FlyoutGeometry.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"
#include "flyout/FlyoutThemeRoot.h"
#include "flyout/SlimScrollBar.h"
#include "platform/X11Window.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "base/VisibleText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Transparent room around the card on each of the four sides, so the panel is 100 wider and higher
// than what it shows.
constexpr int kPanelInset = 50;

// The card's metrics at a flyout size: each a regular value scaled to the half point.
struct PreviewMetrics {
    // cardInsets covers top and bottom together: at the regular size, 240 less 2 times 20 leaves
    // 200 for the content.
    explicit PreviewMetrics(FlyoutSize size)
        : cardWidth(scaled(size, 280))
        , arrowRoom(scaled(size, 12))
        , cardHeight(scaled(size, 240))
        , gap(scaled(size, 8))
        , headerSpacing(scaled(size, 6))
        , symbolSize(scaled(size, 10))
        , kindSize(scaled(size, 9.5))
        , textInsetY(scaled(size, 9))
        , textSize(scaled(size, 11))
        , cardInsets(2 * scaled(size, 20))
    {
    }
    double cardWidth, arrowRoom, cardHeight, gap, headerSpacing, symbolSize, kindSize, textInsetY, textSize,
        cardInsets;
};

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double roundAway(double value)
{
    return value < 0 ? -std::round(-value) : std::round(value);
}

// The card: the kind's symbol and label, the length, and the whole text in a scrolling panel.
// Its texts take their colours from the look around them, and follow it when it changes.
class PreviewContent final : public QWidget {
public:
    // The theme is handed in because the widget has no parent yet, so its surroundings cannot
    // supply the colours for the first applyColours.
    PreviewContent(const Clip& clip, const PreviewMetrics& m, DockTheme theme) : theme_(theme)
    {
        setFixedHeight(qRound(m.cardHeight - m.cardInsets));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(qRound(m.gap));

        auto* header = new QHBoxLayout;
        header->setSpacing(qRound(m.headerSpacing));
        auto* symbol = new QLabel;
        symbol->setPixmap(symbolPixmap(symbolName(clip.kind()), QSizeF(m.symbolSize, m.symbolSize), accentColor(),
                                       qApp->devicePixelRatio(), SymbolWeight::bold));
        header->addWidget(symbol);
        // Upper case is applied after the translation, so the lookup still uses the label as
        // written.
        kind_ = new QLabel(QCoreApplication::translate("ClipboardPreview", label(clip.kind())).toUpper());
        QFont kindFont = dockFontFace(ViewEnvironment::of(this).dockFont, m.kindSize);
        kindFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        kind_->setFont(kindFont);
        header->addWidget(kind_);
        header->addStretch(1);
        header->addSpacing(qRound(m.headerSpacing));
        count_ = new QLabel(
            QCoreApplication::translate("ClipboardPreview", "%1 characters").arg(clip.characterCount()));
        count_->setFont(kit::systemFont(m.symbolSize));
        header->addWidget(count_);
        layout->addLayout(header);

        auto* panel = new FlyoutRowCard;
        panel->setTracksHover(false);
        auto* panelLayout = new QVBoxLayout(panel);
        const int sideInset = qRound(m.symbolSize);
        const int topInset = qRound(m.textInsetY);
        panelLayout->setContentsMargins(sideInset, topInset, sideInset, topInset);
        // A text view lays out only what it shows.
        text_ = new QPlainTextEdit;
        text_->setReadOnly(true);
        text_->setFrameShape(QFrame::NoFrame);
        text_->setFocusPolicy(Qt::NoFocus);
        text_->setFont(dockFontFace(ViewEnvironment::of(this).dockFont, m.textSize));
        // Together with the transparent background in the style sheet, this lets the row card
        // behind the text show through.
        text_->viewport()->setAutoFillBackground(false);
        text_->setPlainText(visibleText(clip.text()));
        panelLayout->addWidget(text_);
        layout->addWidget(panel, 1);
        applyColours();
    }

protected:
    bool event(QEvent* event) override
    {
        // The look it was made for holds until the look around it changes.
        if (event->type() == ViewEnvironment::ChangeEvent::eventType()) {
            // Dropping the fixed theme makes applyColours take the palette from the surroundings,
            // now and at later changes.
            theme_.reset();
            applyColours();
        }
        return QWidget::event(event);
    }

private:
    // Needs kind_, count_ and text_ to exist, so the constructor calls it last. The colours are
    // written with their alpha, as the default name() would drop it and draw the faint header
    // texts at full strength.
    void applyColours()
    {
        const DockPalette palette = theme_ ? DockPalette(*theme_) : kit::palette(this);
        const QColor kindColour =
            palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.55, 0.6)) : kit::lightInk(0.5);
        const QColor countColour =
            palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.4, 0.45)) : kit::lightInk(0.35);
        kind_->setStyleSheet(QStringLiteral("color: %1").arg(kindColour.name(QColor::HexArgb)));
        count_->setStyleSheet(QStringLiteral("color: %1").arg(countColour.name(QColor::HexArgb)));
        text_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }")
                                 .arg(palette.ink().name(QColor::HexArgb)));
        kit::useSlimScrollBar(text_, kit::scrollThumbColour(palette));
    }

    std::optional<DockTheme> theme_;
    QLabel* kind_;
    QLabel* count_;
    QPlainTextEdit* text_;
};

QWidget* makePreviewCard(const Clip& clip, const PreviewMetrics& m, DockTheme theme)
{
    return new PreviewContent(clip, m, theme);
}

// The number of windows that stand above `owner` as its transients.
int childWindowCount(const QWidget* owner)
{
    // Without an owner or a native window for it nothing can be its transient, so the count is 0.
    const QWindow* window = owner != nullptr ? owner->window()->windowHandle() : nullptr;
    if (window == nullptr)
        return 0;
    int count = 0;
    for (QWindow* top : QGuiApplication::topLevelWindows()) {
        if (top->transientParent() == window && top->isVisible())
            ++count;
    }
    return count;
}

} // namespace

// Prefers the owner's right side and turns to the left if the card would pass the visible edge. At
// the regular size the card and arrow take 292 and the gap 8: with an owner from x 1000 to 1540 on
// a 1920 wide screen, the inner edge is 1460 and 1760 fits, so the card starts at 1468 and the
// panel at 1418. With the owner 300 further right, 2060 does not fit and the card starts at 1080.
// The left side is not tested for room; the clamp below handles that.
ClipboardPreview::Placement ClipboardPreview::place(const QRectF& owner, const QRectF& visible,
                                                    std::optional<double> anchorY, FlyoutSize size)
{
    // Worked out with y up (y' = -y), then turned back once.
    const auto flip = [](const QRectF& r) { return QRectF(r.x(), -r.bottom(), r.width(), r.height()); };
    const QRectF o = flip(owner);
    const QRectF v = flip(visible);
    const PreviewMetrics m(size);
    const double panelWidth = m.cardWidth + m.arrowRoom + 2 * kPanelInset;
    const double panelHeight = m.cardHeight + 2 * kPanelInset;
    // The owner's frame is shrunk by 80 on each side, and the gap is measured from that inner
    // rectangle.
    const QRectF r = o.adjusted(80, 80, -80, -80);
    const double w = m.cardWidth + m.arrowRoom;

    Placement placement;
    double x = 0;
    if (r.right() + m.gap + w > v.right()) {
        x = r.left() - m.gap - w;
        placement.arrowEdge = DockEdge::right;
    } else {
        x = r.right() + m.gap;
        placement.arrowEdge = DockEdge::left;
    }
    // The panel may pass the visible area by 46 of its 50 transparent pixels, which leaves the
    // card 4 inside. If the area is too small for both limits, the outer min wins and the right
    // edge is kept.
    const double panelX = std::min(v.right() - panelWidth + 46, std::max(v.left() - 46, x - kPanelInset));
    // With y up, o.bottom() is the owner's top edge, so the anchor counts downwards from there.
    // Without an anchor the preview is centred on the inner rectangle.
    const double y = anchorY ? o.bottom() - *anchorY : r.center().y();
    const double panelY = std::min(v.bottom() - panelHeight + 46, std::max(v.top() - 46, y - panelHeight / 2));
    // Tells how far the clamp moved the panel's middle from the anchor, 0 if it did not. With the
    // anchor at y 30 on a screen starting at 0 and a panel 340 high, the panel stops at -46, its
    // middle is at 124 and the offset is -94: negative means the anchor lies above the middle.
    placement.arrowOffset = (panelY + panelHeight / 2) - y;
    const QRectF upFrame(roundAway(panelX), roundAway(panelY), panelWidth, panelHeight);
    placement.frame = flip(upFrame);
    return placement;
}

double ClipboardPreview::cardWidth(FlyoutSize size)
{
    return PreviewMetrics(size).cardWidth;
}

// Gives the same content that show puts in its card, without a panel around it.
QWidget* ClipboardPreview::makeCardContent(const Clip& clip, FlyoutSize size, DockTheme theme)
{
    return makePreviewCard(clip, PreviewMetrics(size), theme);
}

ClipboardPreview::ClipboardPreview(AppStore& store, QObject* parent) : QObject(parent), store_(store)
{
    pendingHide_.setSingleShot(true);
    pendingHide_.setInterval(hideDelayMs);
    // The clip is compared again when the time is up, so only the one the hide was asked for is
    // faded out.
    connect(&pendingHide_, &QTimer::timeout, this, [this] {
        if (hideFor_ && showing_ == hideFor_)
            fadeOut();
    });
}

// The panel is not a child of this object, so it is deleted here; with none up, deleting null does
// nothing.
ClipboardPreview::~ClipboardPreview()
{
    delete panel_;
}

// Made at the first call, which needs a running application object: that becomes the parent and
// deletes the instance at its own end. The dismiss hook is added once, with the instance.
ClipboardPreview& ClipboardPreview::shared()
{
    static ClipboardPreview* preview = [] {
        auto* made = new ClipboardPreview(AppStore::shared(), qApp);
        FlyoutController::addDismissHook([made] { made->fadeOut(); });
        return made;
    }();
    return *preview;
}

void ClipboardPreview::show(const Clip& clip, QWidget* owner, std::optional<double> anchorY)
{
    if (owner == nullptr) {
        debugLog(QStringLiteral("clipboard preview: no owner window"));
        return;
    }
    // A raised generation and a stopped timer call off both ways the preview could still vanish: a
    // fade-out in progress and a hide that is waiting.
    ++generation_;
    pendingHide_.stop();
    hideFor_.reset();

    QWidget* ownerWindow = owner->window();
    QRectF ownerFrame = ownerWindow->frameGeometry();
    // A flyout's window keeps to the screen, cutting its margin: the preview stands beside the
    // flyout's whole frame, the anchor measured from its top.
    if (const auto* flyout = qobject_cast<const FlyoutPanel*>(ownerWindow); flyout && !flyout->placedFrame().isNull()) {
        // Keeps the anchor on the same screen point when it is measured from the placed frame
        // instead of the window. With the window's top at 0 and the frame's at -30, an anchor of
        // 100 becomes 130, and both mean y 100.
        if (anchorY)
            *anchorY += ownerFrame.top() - flyout->placedFrame().top();
        ownerFrame = QRectF(flyout->placedFrame());
    }
    QScreen* screen = ownerWindow->screen() != nullptr ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    const QRectF visible = screen != nullptr ? QRectF(screen->availableGeometry()) : ownerFrame;
    const FlyoutSize size = store_.state().appearance.flyoutSize;
    const Placement placement = place(ownerFrame, visible, anchorY, size);
    const PreviewMetrics m(size);

    // A new card each time, in the panel kept while one is up.
    const bool appearing = panel_ == nullptr;
    // A panel that is fading out still counts as present: it gets the new card and is brought back
    // to full opacity below.
    if (appearing) {
        root_ = new FlyoutThemeRoot(store_);
        auto* rootLayout = new QVBoxLayout(root_);
        rootLayout->setContentsMargins(kPanelInset, kPanelInset, kPanelInset, kPanelInset);
        panel_ = new FloatingPanel(root_);
        panel_->setIgnoresMouseEvents(true);
        panel_->setWindowOpacity(0);
    } else if (host_) {
        // Hidden at once, since a hidden widget takes no room in the layout and the new card would
        // otherwise share the space until the deletion.
        host_->hide();
        host_->deleteLater();
    }
    auto* chrome = new FlyoutChrome;
    chrome->setArrowEdge(placement.arrowEdge);
    chrome->setArrowOffset(placement.arrowOffset);
    auto* card = new FlyoutCard(m.cardWidth, makePreviewCard(clip, m, store_.resolvedTheme()));
    host_ = new FlyoutChromeHost(*chrome, card, root_);
    chrome->setParent(host_);
    root_->layout()->addWidget(host_);
    host_->show();
    chrome_ = chrome;
    // The window keeps to the screen: where the transparent inset would leave it, the window is
    // cut there and the card drawn as far inside it as the window's edge moved, on the same
    // pixels as in the whole frame.
    const QRect frame = placement.frame.toAlignedRect();
    const FlyoutGeometry::KeptWindow kept =
        screen != nullptr
            ? FlyoutGeometry::keepOnScreen(frame, kPanelInset, screen->availableGeometry(), screen->devicePixelRatio())
            : FlyoutGeometry::keepOnScreen(frame, kPanelInset, std::nullopt);
    const bool moved = root_->layout()->contentsMargins() != kept.margins;
    root_->layout()->setContentsMargins(kept.margins);
    panel_->setGeometry(kept.window);
    // At once: the next frame shows the card in its place, and the shape is read with it.
    root_->layout()->activate();
    if (moved)
        panel_->outlinesChanged();
    if (appearing) {
        // Forces the native window into being, because windowHandle() is null before that and the
        // transient parent has to be set before the panel is shown.
        panel_->winId();
        if (QWindow* parentWindow = ownerWindow->windowHandle())
            panel_->windowHandle()->setTransientParent(parentWindow);
        panel_->show();
        panel_->raise();
    }
    // Waits for the next turn of the event loop. With the chrome as context, the call is dropped
    // if another show has replaced and deleted it by then.
    QTimer::singleShot(0, chrome, [chrome] { chrome->setShown(true); });
    // Covers both a new panel at 0 and one caught while fading out; a panel at full opacity only
    // changes its card.
    if (panel_->windowOpacity() < 1)
        animateOpacity(1, fadeInMs, {});
    owner_ = ownerWindow;
    showing_ = clip.id();

    debugLog(QStringLiteral("preview show ") + FlyoutGeometry::logRect(placement.frame) + QStringLiteral(" alpha=")
             + FlyoutGeometry::logNumber(panel_->windowOpacity()) + QStringLiteral(" appearing=")
             + (appearing ? QStringLiteral("true") : QStringLiteral("false")));
    debugLog(QStringLiteral("clipboard preview show frame=") + FlyoutGeometry::logRect(panel_->geometry())
             + QStringLiteral(" content=")
             + FlyoutGeometry::logRect(QRectF(kept.window.marginsRemoved(kept.margins)))
             + QStringLiteral(" child=") + QString::number(childWindowCount(ownerWindow)) + QStringLiteral(" kind=")
             + QString::fromLatin1(label(clip.kind())) + QStringLiteral(" characters=")
             + QString::number(clip.characterCount()));
}

// A hide for a clip that is not the one showing is ignored. If the pointer goes from one row to
// the next, either order works: a late hide for the first no longer matches, and an early one is
// stopped by the second's show.
void ClipboardPreview::hide(const QUuid& id)
{
    if (showing_ != id)
        return;
    hideFor_ = id;
    pendingHide_.start();
}

// May be called at any time, also with no panel or during a fade, which then starts over from the
// present opacity. showing_ is cleared at once, so a hide arriving during the fade does nothing.
void ClipboardPreview::fadeOut()
{
    pendingHide_.stop();
    hideFor_.reset();
    if (!panel_)
        return;
    const int generation = ++generation_;
    showing_.reset();
    FloatingPanel* panel = panel_;
    animateOpacity(0, fadeOutMs, [this, generation, panel] { finishFadeOut(generation, panel); });
}

// Runs after the fade and gives up if a show or another fadeOut came in between. Clearing the
// pointers makes the next show build a new panel, and the deletion is deferred because an
// animation running on the panel may be the caller.
void ClipboardPreview::finishFadeOut(int generation, FloatingPanel* panel)
{
    if (generation != generation_ || panel_ != panel)
        return;
    panel_->hide();
    panel_->deleteLater();
    panel_ = nullptr;
    root_ = nullptr;
    host_ = nullptr;
    owner_ = nullptr;
    chrome_ = nullptr;
    showing_.reset();
}

void ClipboardPreview::animateOpacity(double to, int durationMs, std::function<void()> done)
{
    // An animation stopped before its end does not emit finished, so the replaced fade's done is
    // never called.
    if (fade_)
        fade_->stop();
    if (!X11Window::compositorPresent(panel_->windowHandle())) {
        // Without a compositor the panel cannot fade: it shows or goes at once, on the same turn
        // order a fade would keep.
        panel_->setWindowOpacity(to);
        // Stopping a fade cannot call this one back once it is queued, so finishFadeOut's
        // generation check is what protects a preview shown in the meantime.
        if (done)
            QTimer::singleShot(0, this, std::move(done));
        return;
    }
    auto* animation = new QPropertyAnimation(panel_, "windowOpacity", this);
    animation->setDuration(durationMs);
    // Starting from the present opacity avoids a jump on reversal: a fade-out caught at 0.4 rises
    // from 0.4 to 1.
    animation->setStartValue(panel_->windowOpacity());
    animation->setEndValue(to);
    if (done)
        connect(animation, &QPropertyAnimation::finished, this, std::move(done));
    fade_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace pellorin

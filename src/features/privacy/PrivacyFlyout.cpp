/*
 * Lays out the panel for the screen cover and keeps it in step with two sources: the look stored
 * in the AppStore and the mode the ScreenBlur is in now. Control runs in a loop: picking a look
 * only writes the store, and the signals of the store and the blur both lead to refresh(), which
 * rereads everything and fills the header, look card and choice rows. Locking stands apart from
 * that loop, with its own link and a failure line that stays hidden until it is needed. Sizes are
 * kept out of refresh(): applyMetrics() sets them once at construction and again when the
 * environment changes.
 */
#include "features/privacy/PrivacyFlyout.h"

#include "dock/AccentColors.h"
#include "dock/SymbolIcon.h"
#include "features/privacy/ScreenBlur.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/MinutesStepper.h"
#include "flyout/PaneText.h"
#include "flyout/SymbolReplace.h"
#include "flyout/FlyoutFrame.h"
#include "platform/ScreenLock.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace pellorin {

namespace {

constexpr double kPrivacyFlyoutCardWidth = 304;
constexpr double kPrivacyFlyoutColumnSpacing = 10;
constexpr double kLookSpacing = 8;
constexpr double kLookInsetX = 12;
constexpr double kLookInsetY = 10;
constexpr double kPrivacyFlyoutRowSpacing = 12;
constexpr double kPrivacyFlyoutSymbolSize = 20;
constexpr double kSymbolWidth = 28;

// The look card's symbol: ink while nothing is covered ("eye"), the accent colour while
// covering. A new symbol comes in with the replace transition.
class LookSymbol final : public kit::EnvironmentSized<QWidget> {
public:
    explicit LookSymbol(QWidget* parent = nullptr) : EnvironmentSized(parent), symbol_(new SymbolReplace(this))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // `accent` is the colour of the new symbol only. During a transition the outgoing symbol takes
    // its colour from its own name in paintEvent(), so it does not change colour on its way out.
    void set(const QString& name, bool accent)
    {
        accent_ = accent;
        symbol_->setName(name, isVisible());
        update();
    }
    const SymbolReplace& symbol() const { return *symbol_; }

    QSize sizeHint() const override
    {
        return QSize(qRound(kit::scaled(this, kSymbolWidth)), qRound(kit::scaled(this, kSymbolWidth)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const double side = kit::scaled(this, kPrivacyFlyoutSymbolSize);
        const QColor ink = kit::palette(this).ink();
        // The symbol is centred in the widget: at scale 1 the widget is 28 wide and the symbol 20,
        // which leaves 4 on each side.
        symbol_->paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                       [&](QPainter& target, const QString& name, const QRectF& box) {
                           // Each symbol keeps the colour of the state it stands for: only
                           // "eye" stands for nothing covered.
                           const bool accent = name == symbol_->name() ? accent_ : name != QLatin1String("eye");
                           target.drawPixmap(box.topLeft(), symbolPixmap(name, box.size(), accent ? accentColor() : ink,
                                                                         devicePixelRatioF()));
                       });
    }

private:
    SymbolReplace* symbol_;
    bool accent_ = false;
};

QColor subtitleTone(const DockPalette& palette)
{
    if (palette.isDark())
        return kit::withOpacity(Qt::white, palette.opacity(0.68, 0.74));
    return kit::lightInk(0.66);
}

} // namespace

// The looks arrive as ints and are cast straight back, so both must be the number of a real
// ScreenShade. `mode` is read only while covering and `stored` only while not.
QString PrivacyFlyout::subtitle(bool covering, int mode, int stored)
{
    if (covering)
        return detail(ScreenShade(mode));
    // The detail lands in the middle of the sentence, so it is lowercased as a whole, not just its
    // first letter.
    return tr("Off — %1 when switched on").arg(detail(ScreenShade(stored)).toLower());
}

// The store, the blur and the lock are held by reference and must outlive the panel. The child
// pointers have no initial values, so applyMetrics() and refresh(), which use nearly all of them,
// can run only at the end.
PrivacyFlyout::PrivacyFlyout(AppStore& store, ScreenBlur& blur, ScreenLock& lock, QWidget* parent)
    : QWidget(parent), store_(store), blur_(blur), lock_(lock)
{
    auto* body = new QWidget;
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(0, 0, 0, 0);
    header_ = new FlyoutHeader(tr("Blur screen"), QString(), body);
    column_->addWidget(header_);

    lookCard_ = new FlyoutRowCard(body);
    auto* look = new QVBoxLayout(lookCard_);
    auto* row = new QHBoxLayout;
    // Held as a plain QWidget pointer, because LookSymbol is known only in this source file.
    // refresh() casts it back without a check, so nothing but a LookSymbol may be put here.
    symbolView_ = new LookSymbol(lookCard_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new PaneText([](const QWidget* w) { return kit::systemFont(kit::scaled(w, 15), QFont::DemiBold); },
                          [](const DockPalette& palette) { return palette.ink(); }, lookCard_);
    subtitle_ = new PaneText([](const QWidget* w) { return kit::systemFont(kit::scaled(w, 11)); }, &subtitleTone,
                             lookCard_);
    subtitle_->setFitsWhole(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addWidget(symbolView_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addSpacing(6);
    // The row has to stay the first item of this layout: applyMetrics() finds it again through
    // itemAt(0) to set its spacing.
    look->addLayout(row);
    // Frost first, dark second. The `picked` handler and setStates() in refresh() both rely on
    // this order.
    choices_ = new FlyoutChoiceRow(tr("Switch does"), {label(ScreenShade::frost), label(ScreenShade::dark)}, {}, false,
                                   true, lookCard_);
    look->addWidget(choices_);
    column_->addWidget(lookCard_);

    column_->addWidget(new FlyoutCaption(
        tr("Click the card itself — or two\u2011finger click it — to open this panel. The switch on it only switches."),
        body));
    column_->addWidget(new FlyoutCaption(tr("Nothing sleeps and nothing locks: anything you press brings the screen "
                                            "back. For a computer you are leaving, lock it instead."),
                                         body));
    auto* lockRow = new QHBoxLayout;
    lockRow->addStretch(1);
    lockButton_ = new FlyoutLinkButton(tr("Lock Screen…"), body);
    lockRow->addWidget(lockButton_);
    column_->addLayout(lockRow);
    failure_ = new PaneText([](const QWidget* w) { return kit::systemFont(kit::scaled(w, 11)); },
                            [](const DockPalette& palette) { return palette.warning(); }, body);
    failure_->setVisible(false);
    column_->addWidget(failure_, 0, Qt::AlignRight);

    card_ = kit::fillWithCard(this, body, kPrivacyFlyoutCardWidth);

    // Only the store is written here, and the rows are marked again by refresh(). If the screen is
    // covered at the time, ScreenBlur follows the stored look as well and changes the cover at
    // once.
    connect(choices_, &FlyoutChoiceRow::picked, this, [this](int index) {
        store_.setPrivacyCover(index == 0 ? ScreenShade::frost : ScreenShade::dark);
    });
    connect(lockButton_, &FlyoutLinkButton::clicked, this, [this] {
        // Hidden before the attempt, not after it: if the failure is reported while lock() is
        // still running, hiding the line afterwards would wipe out the new message.
        failure_->setVisible(false);
        lock_.lock();
    });
    connect(&lock_, &ScreenLock::failed, this, [this] {
        failure_->setText(tr("Couldn't lock the screen."));
        failure_->setVisible(true);
        // The line takes up room only while visible, so showing it changes the height the panel
        // needs.
        emit needsRelayout();
    });
    connect(&store_, &AppStore::changed, this, &PrivacyFlyout::refresh);
    connect(&blur_, &ScreenBlur::modeChanged, this, &PrivacyFlyout::refresh);
    applyMetrics();
    refresh();
}

QString PrivacyFlyout::lookTitle() const
{
    return title_->text();
}

QString PrivacyFlyout::lookSubtitle() const
{
    return subtitle_->text();
}

// isVisibleTo() asks whether the line would show if the panel did, so a failure is reported even
// while the panel itself is hidden.
QString PrivacyFlyout::lockFailure() const
{
    return failure_->isVisibleTo(this) ? failure_->text() : QString();
}

// Rereads everything from the sources instead of tracking what changed, so it can run any number
// of times and from either signal.
void PrivacyFlyout::refresh()
{
    const ScreenShade mode = blur_.mode();
    const ScreenShade stored = store_.state().privacy.cover;
    const bool covering = mode != ScreenShade::off;
    header_->setTrailing(label(mode));
    lookCard_->setSelected(covering);
    symbol_ = symbolName(mode);
    static_cast<LookSymbol*>(symbolView_)->set(symbol_, covering);
    // The title names the look on the screen while covering and the stored look otherwise. With
    // the cover down and frost stored, the header shows the label of `off`, the title that of
    // frost, and the subtitle starts with "Off".
    title_->setText(label(covering ? mode : stored));
    subtitle_->setText(subtitle(covering, int(mode), int(stored)));
    choices_->setStates({stored == ScreenShade::frost, stored == ScreenShade::dark});
}

void PrivacyFlyout::applyMetrics()
{
    const FlyoutSize size = kit::flyoutSize(this);
    card_->setBodyWidth(scaledWidth(size, kPrivacyFlyoutCardWidth));
    column_->setSpacing(qRound(scaled(size, kPrivacyFlyoutColumnSpacing)));
    // The cast holds because the constructor gives the look card a QVBoxLayout. Changing that
    // layout's type means changing this line too.
    auto* look = static_cast<QVBoxLayout*>(lookCard_->layout());
    look->setSpacing(qRound(scaled(size, kLookSpacing)));
    const int x = qRound(scaled(size, kLookInsetX));
    const int y = qRound(scaled(size, kLookInsetY));
    look->setContentsMargins(x, y, x, y);
    if (auto* row = qobject_cast<QHBoxLayout*>(look->itemAt(0)->layout()))
        row->setSpacing(qRound(scaled(size, kPrivacyFlyoutRowSpacing)));
}

bool PrivacyFlyout::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return QWidget::event(event);
}

} // namespace pellorin

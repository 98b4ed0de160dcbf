/*
 * Builds gallery samples of the clipboard card, the clipboard flyout and the hover preview's card.
 * The card gets its paper index through the store; the flyout runs a ClipboardWatcher over
 * SamplePasteboard with a clock moved by hand, so its list is filled by writing texts and ticking.
 * The preview card has no store and is built again when its size or theme changes. The samples
 * that create views delete them in their destructors, before their own members go.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ViewEnvironment.h"
#include "features/clipboard/ClipboardFlyout.h"
#include "features/clipboard/ClipboardPreview.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutKit.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "features/clipboard/ClipboardWidget.h"
#include "store/AppStore.h"
#include "platform/Pasteboard.h"
#include "store/coding/EnumCoding.h"

#include <QEvent>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace pellorin;

const Date kClipboardNow = Date::fromSecondsSinceEpoch(1'772'000'000);

// A store with a frozen clock whose clipboard card is on `paper`.
std::unique_ptr<AppStore> clipboardStore(std::int64_t paper)
{
    auto store = gallery::sampleStore(kClipboardNow);
    store->setClipboardPaperIndex(paper);
    return store;
}

// Follows the gallery canvas's look into the sample's store.
class ClipboardSample : public gallery::StoreSample {
public:
    explicit ClipboardSample(std::int64_t paper) : StoreSample(clipboardStore(paper)) {}
};

// The card as a widget preview: the three sample clips on `paper`.
class ClipboardCardSample : public ClipboardSample {
public:
    ClipboardCardSample(std::int64_t paper, double scale) : ClipboardSample(paper)
    {
        ViewEnvironment::setDockScale(this, scale);
        ViewEnvironment::setWidgetPreview(this, true);
        auto* card = new ClipboardWidget(store(), ClipboardWatcher::shared(), [] {}, this);
        card->setGeometry(QRect(QPoint(12, 12), card->sizeHint()));
        setFixedSize(card->sizeHint() + QSize(24, 24));
    }
    ~ClipboardCardSample() override
    {
        gallery::deleteChildWidgets(this);
    }

private:
};

// A pasteboard of the gallery's own: samples never touch the desktop's clipboard.
class SamplePasteboard final : public Pasteboard {
public:
    qint64 changeCount() const override { return count_; }
    QStringList types() override { return {QStringLiteral("text/plain")}; }
    std::optional<QString> string() override { return text_; }
    void writeString(const QString& text) override
    {
        text_ = text;
        ++count_;
    }

private:
    // Raised on each write, even when the text is the same, so that a reader of changeCount() can
    // tell a new copy from an old one.
    qint64 count_ = 0;
    QString text_;
};

// The flyout over `count` sample clips copied a minute apart, the newest first; with
// `chooser` the paper chooser is open, with `copied` the second row was just copied back.
class ClipboardFlyoutSample : public ClipboardSample {
public:
    // The watcher is given now_ as its clock, which the loop below moves, instead of the system
    // time. The paper index is fixed at 6.
    ClipboardFlyoutSample(int count, bool chooser, bool copied)
        : ClipboardSample(6)
        , watcher_(pasteboard_, [this] { return now_; }, {})
    {
        ViewEnvironment::setWidgetPreview(this, true);
        const QStringList texts{QStringLiteral("https://example.org/releases/2026/notes"),
                                QStringLiteral("const total = items.reduce((sum, item) => sum + item.price, 0);"),
                                QStringLiteral("$1,249.00"),
                                QStringLiteral("Meet at the north entrance at half past nine, bring the tickets"),
                                QStringLiteral("+44 20 7946 0958"),
                                QStringLiteral("Thanks, that works for me."),
                                QStringLiteral("git rebase --onto main feature"),
                                QStringLiteral("www.example.com/menu")};
        watcher_.setWatching(true);
        // Runs from the oldest clip to the newest, so time moves forward: with count 3, now_ is
        // 150, 90 and 30 seconds before kClipboardNow, and the texts used are those at 2, 1 and 0.
        // The modulo lets count go past the eight texts, which then repeat. With count 0 nothing
        // is written and no tick runs.
        for (int index = count - 1; index >= 0; --index) {
            now_ = kClipboardNow.addingSeconds(-60.0 * index - 30);
            // One tick follows each write: the pasteboard holds a single text, so a second write
            // before the tick would replace the first.
            pasteboard_.writeString(texts[index % texts.size()]);
            watcher_.tick();
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        flyout_ = new ClipboardFlyout(store(), watcher_, {}, this);
        layout->addWidget(flyout_);
        if (chooser)
            flyout_->toggleSettings();
        // Index 1 is the second row; the size check keeps the access in range when the watcher
        // holds fewer than two clips.
        if (copied && watcher_.clips().size() > 1)
            flyout_->copyBack(watcher_.clips()[1].id());
    }
    ~ClipboardFlyoutSample() override { gallery::deleteChildWidgets(this); }

private:
    // now_ and pasteboard_ stand before watcher_, which is built over them: members are created in
    // this order and destroyed in reverse.
    Date now_ = kClipboardNow;
    SamplePasteboard pasteboard_;
    ClipboardWatcher watcher_;
    ClipboardFlyout* flyout_ = nullptr;
};

// The hover preview's card for a three-line code clip, made for the canvas's look and size.
class ClipboardPreviewSample : public QWidget {
public:
    ClipboardPreviewSample()
    {
        // The layout is installed before the preview flag is set, because rebuild() adds the card
        // to layout() and a change event leads there.
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        ViewEnvironment::setWidgetPreview(this, true);
    }
    ~ClipboardPreviewSample() override { gallery::deleteChildWidgets(this); }

protected:
    // Size and theme come from the surroundings, so they are looked up when the widget gets a
    // parent or its environment changes. The card is rebuilt before the base class handles the
    // event.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange || event->type() == ViewEnvironment::ChangeEvent::eventType())
            rebuild();
        return QWidget::event(event);
    }

private:
    void rebuild()
    {
        const FlyoutSize size = kit::flyoutSize(this);
        const DockTheme theme = ViewEnvironment::of(this).dockTheme;
        // Skips events that change neither size nor theme. The null check lets the first build
        // through even when both equal the fields' initial values, regular and dark.
        if (card_ != nullptr && size == size_ && theme == theme_)
            return;
        size_ = size;
        theme_ = theme;
        // Deleting a widget also takes it out of its layout, so the column does not collect old
        // cards. On the first build card_ is null and the delete does nothing.
        delete card_;
        const Clip clip(QUuid::createUuid(),
                        QStringLiteral("function total(items) {\n  return items.reduce((sum, item) =>\n"
                                       "    sum + item.price * item.quantity, 0);\n}\n\n"
                                       "const order = [{ price: 4.5, quantity: 2 }, { price: 12, quantity: 1 }];\n"
                                       "console.log(total(order));"),
                        kClipboardNow);
        card_ = new FlyoutCard(ClipboardPreview::cardWidth(size),
                               ClipboardPreview::makeCardContent(clip, size, theme), this);
        layout()->addWidget(card_);
    }

    FlyoutCard* card_ = nullptr;
    FlyoutSize size_ = FlyoutSize::regular;
    DockTheme theme_ = DockTheme::dark;
};

} // namespace

PELLORIN_GALLERY_ENTRY(clipboardPreviewCard,
                       {"clipboard-preview-card", "flyout", [] { return std::make_unique<ClipboardPreviewSample>(); }});

#define CLIPBOARD_FLYOUT_ENTRY(id, name, count, chooser, copied)                                                    \
    PELLORIN_GALLERY_ENTRY(id, {name, "flyout", [] {                                                                \
                                    return std::make_unique<ClipboardFlyoutSample>(count, chooser, copied);       \
                                }})

CLIPBOARD_FLYOUT_ENTRY(clipboardFlyoutEmpty, "clipboard-flyout-empty", 0, false, false);
CLIPBOARD_FLYOUT_ENTRY(clipboardFlyoutThree, "clipboard-flyout-three", 3, false, false);
CLIPBOARD_FLYOUT_ENTRY(clipboardFlyoutEight, "clipboard-flyout-eight", 8, false, false);
CLIPBOARD_FLYOUT_ENTRY(clipboardFlyoutChooser, "clipboard-flyout-chooser", 3, true, false);
CLIPBOARD_FLYOUT_ENTRY(clipboardFlyoutCopied, "clipboard-flyout-copied", 3, false, true);

#define CLIPBOARD_CARD_ENTRY(id, name, paper)                                                                       \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return std::make_unique<ClipboardCardSample>(paper, 0.8); }, {}, \
                                false})

CLIPBOARD_CARD_ENTRY(clipboardCardFollowLook, "clipboard-card-paper-follow", -1);
CLIPBOARD_CARD_ENTRY(clipboardCardWhite, "clipboard-card-paper-6", 6);
CLIPBOARD_CARD_ENTRY(clipboardCardLast, "clipboard-card-paper-8", 8);

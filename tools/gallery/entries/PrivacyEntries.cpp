/*
 * Shows the privacy card, the privacy flyout and the cover pane itself in the gallery, without
 * covering a real screen. PrivacySample wires a store, a ScreenBlur and a ScreenLock together,
 * brings them to the wanted state and then builds one view over them; the view refers to all of
 * these, so it is taken down first. PaneSample needs no store: it paints a small desktop picture,
 * has it frosted and gives it to CoverWindow's own painting code.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ViewEnvironment.h"
#include "features/privacy/CoverWindow.h"
#include "features/privacy/PrivacyFlyout.h"
#include "features/privacy/PrivacySwitch.h"
#include "features/privacy/PrivacyWidget.h"
#include "features/privacy/ScreenBlur.h"
#include "platform/ScreenLock.h"
#include "store/AppStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace pellorin;

// A privacy view over a store and a cover of its own: the cover has no screens, so putting it
// up covers nothing and only sets its mode.
class PrivacySample : public gallery::StoreSample {
public:
    enum class View { card, flyout };

    // The stored shade and the current mode are separate: stored goes into the store's settings,
    // mode is what the cover is doing now, so a card can be off while dark is the stored choice.
    // The platform function that takes a callback drops it, so nothing handed to it runs later and
    // changes the picture. No D-Bus connection is registered here under the name given to the
    // lock, which leaves it without a bus to talk to. The date text must parse, as its result is
    // dereferenced unchecked.
    PrivacySample(View view, ScreenShade stored, ScreenShade mode, bool preview = false, bool hovered = false)
        : StoreSample(gallery::sampleStore(*Date::fromIsoText("2026-03-10T20:41:07Z")))
        , blur_(std::make_unique<ScreenBlur>(ScreenBlur::Platform{[] { return QList<CoverScreen>(); }, {}, {},
                                                                  [](int, QObject*, std::function<void()>) {}, {},
                                                                  {}, {}},
                                             nullptr))
        , lock_(std::make_unique<ScreenLock>(
              ScreenLock::Buses{QDBusConnection(QStringLiteral("nowhere")), QDBusConnection(QStringLiteral("nowhere"))}))
    {
        ViewEnvironment::setDockScale(this, 0.8);
        // The order matters: the stored shade is in the store before the blur starts on it, and
        // the mode comes last, so it is the one in force when the view is built.
        store().setPrivacyCover(stored);
        blur_->start(store());
        blur_->setMode(mode);
        ViewEnvironment::setWidgetPreview(this, preview);
        if (view == View::card) {
            auto* card = new PrivacyWidget(store(), *blur_, [] {}, [] {}, this);
            card->setGeometry(QRect(QPoint(12, 12), card->sizeHint()));
            setFixedSize(card->sizeHint() + QSize(24, 24));
            // The hover is a made-up mouse move to the middle of the switch's track; the real
            // pointer stays where it is. sendEvent() delivers it before returning, so the event
            // can live on the stack. The card has its place by now, which mapToGlobal() depends
            // on.
            if (hovered) {
                PrivacySwitch& control = card->switchView();
                const QPointF at = control.trackRect().center();
                QMouseEvent move(QEvent::MouseMove, at, control.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                QCoreApplication::sendEvent(&control, &move);
            }
        } else {
            auto* layout = new QVBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            // Built without a parent; adding it to the layout makes it a child of this sample, so
            // the destructor finds it with the other children.
            layout->addWidget(new PrivacyFlyout(store(), *blur_, *lock_));
        }
    }
    ~PrivacySample() override
    {
        // The view goes first, as it refers to the blur and the lock. The blur is then dismissed
        // while the store it was started with is still there, since the store belongs to the base
        // class and outlives these members.
        gallery::deleteChildWidgets(this);
        blur_->dismiss(QStringLiteral("set off"));
    }

private:
    std::unique_ptr<ScreenBlur> blur_;
    std::unique_ptr<ScreenLock> lock_;
};

// One cover pane, drawn over a made-up desktop at a small size.
class PaneSample : public QWidget {
public:
    explicit PaneSample(bool dark) : dark_(dark) { setFixedSize(480, 300); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Twice the pane's 480 by 300 each way, so the proportions match. A new QImage holds
        // undefined pixels, but the gradient below fills the whole of it.
        QImage desktop(960, 600, QImage::Format_RGB32);
        {
            // The inner block ends this painter before the image is read for the frost picture.
            QPainter painter(&desktop);
            QLinearGradient sky(0, 0, 960, 600);
            sky.setColorAt(0, QColor(40, 90, 160));
            sky.setColorAt(1, QColor(200, 120, 90));
            painter.fillRect(desktop.rect(), sky);
            painter.fillRect(QRect(120, 90, 560, 380), QColor(250, 250, 250));
            painter.setPen(Qt::black);
            QFont font;
            // A pixel size keeps the text the same height whatever the screen's dots per inch.
            font.setPixelSize(16);
            painter.setFont(font);
            // Baselines run from 130 to 130 + 13 * 24 = 442, which keeps all 14 lines on the white
            // sheet, whose lower edge is at 90 + 380 = 470.
            for (int line = 0; line < 14; ++line)
                painter.drawText(140, 130 + line * 24, QStringLiteral("Quarterly figures, private notes and mail, line %1").arg(line + 1));
        }
        CoverPaneSpec spec{{QStringLiteral("eDP-1"), rect()}, dark_, true, ScreenBlur::frostPicture(desktop)};
        QPainter painter(this);
        CoverWindow::paintPane(painter, QRectF(rect()), spec);
    }

private:
    bool dark_;
};

// The variable arguments follow the constructor's order after the view: stored shade, current
// mode, then optionally preview and hovered.
#define PRIVACY_CARD_ENTRY(id, name, ...) \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return std::make_unique<PrivacySample>(PrivacySample::View::card, __VA_ARGS__); }, {}, false})
#define PRIVACY_FLYOUT_ENTRY(id, name, ...) \
    PELLORIN_GALLERY_ENTRY(id, {name, "flyout", [] { return std::make_unique<PrivacySample>(PrivacySample::View::flyout, __VA_ARGS__); }})

PRIVACY_CARD_ENTRY(privacyCardOff, "privacy-card-off", ScreenShade::frost, ScreenShade::off);
PRIVACY_CARD_ENTRY(privacyCardOffDark, "privacy-card-off-stored-dark", ScreenShade::dark, ScreenShade::off);
// Hovered is the last parameter, so preview has to be written out as false to reach it.
PRIVACY_CARD_ENTRY(privacyCardHovered, "privacy-card-off-hovered", ScreenShade::frost, ScreenShade::off, false, true);
PRIVACY_CARD_ENTRY(privacyCardHoveredDark, "privacy-card-off-hovered-stored-dark", ScreenShade::dark, ScreenShade::off, false, true);
// The two covering cards are drawn with the pointer over the switch as well.
PRIVACY_CARD_ENTRY(privacyCardOnFrost, "privacy-card-on-frost", ScreenShade::frost, ScreenShade::frost, false, true);
PRIVACY_CARD_ENTRY(privacyCardOnDark, "privacy-card-on-screen-off", ScreenShade::dark, ScreenShade::dark, false, true);
PRIVACY_CARD_ENTRY(privacyCardPreview, "privacy-card-preview", ScreenShade::frost, ScreenShade::off, true);
PRIVACY_FLYOUT_ENTRY(privacyFlyoutOff, "privacy-flyout-off", ScreenShade::frost, ScreenShade::off);
PRIVACY_FLYOUT_ENTRY(privacyFlyoutFrost, "privacy-flyout-covering-frost", ScreenShade::frost, ScreenShade::frost);
PRIVACY_FLYOUT_ENTRY(privacyFlyoutDark, "privacy-flyout-covering-screen-off", ScreenShade::dark, ScreenShade::dark);
PELLORIN_GALLERY_ENTRY(privacyPaneFrost, {"privacy-pane-frost", "cover", [] { return std::make_unique<PaneSample>(false); }, {}, false});
PELLORIN_GALLERY_ENTRY(privacyPaneDark, {"privacy-pane-black", "cover", [] { return std::make_unique<PaneSample>(true); }, {}, false});

} // namespace

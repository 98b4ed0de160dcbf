/*
 * Covers every screen with panes in a frosted or dark look and takes them down again at the first
 * press. A new covering goes from setMode() to prepare(), which for frost may have pictures of the
 * screens taken off the main thread, and then to buildWindows(), while dismiss() undoes all of it.
 * Work that finishes late is recognised by `preparation_`, a number raised by each preparation and
 * each dismissal. Panes move between three holders: `panes_` for the current set, `retiring_` for
 * sets waiting behind a newer one, and `fading_` for those on their way out. What depends on the
 * system, such as screens, grabs, timers and panes, comes in through the functions of Platform.
 */
#include "features/privacy/ScreenBlur.h"

#include "dock/Spring.h"
#include "features/privacy/ScreenBrightness.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Rounds to the nearest: 0.2506 gives 251, where a plain cast would give 250.
int milliseconds(double seconds)
{
    return int(std::lround(seconds * 1000));
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

// Three passes of a box blur of radius `r` over a small picture, in each direction.
QImage boxBlurred(QImage image, int r)
{
    // The blur reads and writes pixels as QRgb, which needs a format of 32 bits per pixel. Any
    // transparency is dropped here.
    image = image.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    std::vector<QRgb> line(std::size_t(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int vertical = 0; vertical < 2; ++vertical) {
            const int length = vertical ? h : w;
            const int lines = vertical ? w : h;
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> QRgb& {
                    return vertical ? reinterpret_cast<QRgb*>(image.scanLine(i))[l]
                                    : reinterpret_cast<QRgb*>(image.scanLine(l))[i];
                };
                // The averages are read from a copy of the line. Read from the image itself,
                // pixels already averaged would leak into their neighbours.
                for (int i = 0; i < length; ++i)
                    line[std::size_t(i)] = at(i);
                for (int i = 0; i < length; ++i) {
                    int red = 0, green = 0, blue = 0, count = 0;
                    // The window is cut off at the ends and divided by the pixels it really holds:
                    // with a radius of 2 the first pixel averages 3 and one in the middle 5. The
                    // edges so stay as bright as the rest, and the count is at least 1.
                    for (int k = std::max(0, i - r); k <= std::min(length - 1, i + r); ++k) {
                        const QRgb c = line[std::size_t(k)];
                        red += qRed(c);
                        green += qGreen(c);
                        blue += qBlue(c);
                        ++count;
                    }
                    at(i) = qRgb(red / count, green / count, blue / count);
                }
            }
        }
    }
    return image;
}

} // namespace

ScreenBlur::ScreenBlur(Platform platform, ScreenBrightness* brightness, QObject* parent)
    : QObject(parent), platform_(std::move(platform)), brightness_(brightness)
{
}

ScreenBlur::~ScreenBlur()
{
    removeMonitors();
}

void ScreenBlur::start(AppStore& store)
{
    // Keeps a reference to the store, which therefore has to outlive its use here. Until start()
    // has run, settings() falls back to a default PrivacySettings.
    settings_ = [&store] { return store.state().privacy; };
    // A cover chosen while the screen is covered takes over at once.
    followState(store, this, [](const AppState& state) { return state.privacy.cover; }, [this](ScreenShade cover) {
        if (mode_ != ScreenShade::off)
            setMode(cover);
    });
}

PrivacySettings ScreenBlur::settings() const
{
    return settings_ ? settings_() : PrivacySettings{};
}

void ScreenBlur::setMode(ScreenShade mode)
{
    if (mode == mode_)
        return;
    if (mode == ScreenShade::off) {
        dismiss(QStringLiteral("set off"));
        return;
    }
    const bool wasOff = mode_ == ScreenShade::off;
    // Set before the signal, so that listeners asking for the mode already get the new one.
    mode_ = mode;
    emit modeChanged(mode_);
    // Only a covering that starts from `off` drops the old pictures and prepares anew. While one
    // is being prepared, a change of look just replaces `mode_`, which the preparation reads when
    // it comes to build.
    if (wasOff) {
        pictures_.clear();
        prepare();
    } else if (!preparing_) {
        // Dark to frost takes the pictures first, off the main thread where it can.
        if (picturesWanted())
            prepare();
        else
            buildWindows(false, true);
    }
    // Only dark lowers the brightness. Going from dark to frost has to bring it back, hence the
    // restore for every other look.
    if (brightness_) {
        if (mode == ScreenShade::dark)
            brightness_->dim();
        else
            brightness_->restore(ScreenBrightness::restoreSeconds);
    }
    // Once per covering: a change of look keeps the watch in place. The panes may still be waiting
    // for their pictures now, and a press in that time already ends the covering.
    if (wasOff)
        installMonitors();
}

void ScreenBlur::prepare()
{
    preparing_ = true;
    // The number this preparation goes by. A later one or a dismissal raises `preparation_`, and
    // the delayed step below then finds itself out of date.
    const quint64 preparation = ++preparation_;
    platform_.after(0, this, [this, preparation] {
        if (preparation != preparation_)
            return;
        // `preparing_` stays set on this path; the handler that receives the pictures clears it
        // before building.
        if (picturesWanted())
            return takePictures(preparation, false);
        preparing_ = false;
        if (mode_ != ScreenShade::off)
            buildWindows(false, true);
    });
}

bool ScreenBlur::picturesWanted() const
{
    if (mode_ != ScreenShade::frost || !platform_.offThread || !platform_.grabOffThread || !platform_.screens)
        return false;
    const QList<CoverScreen> screens = platform_.screens();
    // Any entry counts, even one holding a null picture, so a screen whose grab failed in
    // frostFor() does not ask for the worker again during the same covering.
    return std::any_of(screens.begin(), screens.end(),
                       [this](const CoverScreen& screen) { return !pictures_.contains(screen.name); });
}

void ScreenBlur::takePictures(quint64 preparation, bool rebuild)
{
    // One run of the worker at a time. Say preparation 1 is under way, a dismissal makes the
    // number 2 and a new covering 3: the call for 3 returns here, and when the pictures for 1
    // arrive, the handler sees the mismatch and starts the run for 3.
    if (takingPictures_)
        return;
    takingPictures_ = true;
    struct Pictures {
        QList<CoverScreen> screens;
        std::vector<std::optional<QImage>> frost; // none: not had off the main thread
    };
    auto pictures = std::make_shared<Pictures>();
    pictures->screens = platform_.screens();
    for (CoverScreen& screen : pictures->screens)
        screen.screen = nullptr; // the worker has no business with the QScreen
    // The worker gets the shared list and its own copy of the grab function but not `this`, so it
    // reads no member of ScreenBlur from another thread.
    platform_.offThread(
        this,
        [pictures, grab = platform_.grabOffThread] {
            for (const CoverScreen& screen : pictures->screens) {
                const QImage picture = grab(screen);
                // A failed grab still adds an entry, because the pictures are matched to the
                // screens by index.
                pictures->frost.push_back(picture.isNull() ? std::nullopt : std::optional(frostPicture(picture)));
            }
        },
        [this, pictures, preparation, rebuild] {
            // Cleared first: the branches below may call takePictures() again, and it would return
            // at once while this is set.
            takingPictures_ = false;
            if (preparation != preparation_) {
                // Cleared meanwhile, or covered again: the latest covering takes its own pictures.
                if (preparing_ && mode_ == ScreenShade::frost)
                    takePictures(preparation_, false);
                return;
            }
            QSet<QString> pictured;
            for (std::size_t s = 0; s < pictures->frost.size(); ++s) {
                // Screens whose grab failed are noted too. Otherwise they would look like new
                // arrivals below and the worker would be sent out over and over.
                pictured.insert(pictures->screens[qsizetype(s)].name);
                // A failed screen gets no picture here, which leaves frostFor() to try once more
                // on the main thread when the panes are built.
                if (pictures->frost[s])
                    pictures_.insert(pictures->screens[qsizetype(s)].name, *pictures->frost[s]);
            }
            // A screen that came while the worker worked is pictured there too before the panes
            // are made.
            const QList<CoverScreen> now = platform_.screens();
            const bool cameMeanwhile = std::any_of(now.begin(), now.end(), [&pictured](const CoverScreen& screen) {
                return !pictured.contains(screen.name);
            });
            if (cameMeanwhile && picturesWanted())
                return takePictures(preparation, rebuild);
            preparing_ = false;
            if (mode_ != ScreenShade::off)
                buildWindows(rebuild, true);
        });
}

void ScreenBlur::toggle()
{
    setMode(mode_ == ScreenShade::off ? settings().cover : ScreenShade::off);
}

QImage ScreenBlur::frostFor(const CoverScreen& screen, bool grabMissing)
{
    const auto found = pictures_.constFind(screen.name);
    if (found != pictures_.constEnd())
        return *found;
    // Nothing is stored in this case, so the screen still counts as wanting a picture and the
    // worker can fetch it.
    if (!grabMissing)
        return {};
    const QImage grab = platform_.grab ? platform_.grab(screen) : QImage();
    const QImage picture = grab.isNull() ? QImage() : frostPicture(grab);
    // Stored even when null, so a grab that fails is not repeated for this covering.
    pictures_.insert(screen.name, picture);
    return picture;
}

// Puts up a new set of panes for the current mode and retires the old one. Normally the new panes
// fade in over the old, which stay until they are hidden from view. With `rebuild` the new ones
// show opaque at once and the old go immediately, so the cover does not flicker.
void ScreenBlur::buildWindows(bool rebuild, bool grabMissing)
{
    std::vector<std::shared_ptr<CoverPane>> old = std::move(panes_);
    panes_.clear();
    const bool dark = mode_ == ScreenShade::dark;
    const int panesPerScreen = dark ? 1 : 2;
    const double fade = dark ? darkFadeSeconds : frostFadeSeconds;
    const QList<CoverScreen> screens = platform_.screens ? platform_.screens() : QList<CoverScreen>();
    debugLog(QStringLiteral("screen cover build mode=%1 panes=%2 screens=%3")
                 .arg(QString::fromLatin1(EnumNames<ScreenShade>::names[std::size_t(mode_)].data()))
                 .arg(panesPerScreen)
                 .arg(screens.size()));
    // Every screen's picture is taken before any pane of this covering shows.
    std::vector<QImage> pictures;
    for (const CoverScreen& screen : screens)
        pictures.push_back(frostFor(screen, grabMissing));
    for (qsizetype s = 0; s < screens.size(); ++s) {
        for (int i = 0; i < panesPerScreen; ++i) {
            CoverPaneSpec spec{screens[s], dark, i == panesPerScreen - 1, pictures[std::size_t(s)]};
            // A pane can call back after the ScreenBlur is gone. The QPointer is null by then and
            // the press is dropped.
            QPointer<ScreenBlur> self(this);
            std::shared_ptr<CoverPane> pane = platform_.makePane(spec, [self] {
                if (self)
                    self->dismiss(QStringLiteral("pressed"));
            });
            if (!pane)
                continue;
            pane->showRaised(rebuild ? 1.0 : 0.0);
            panes_.push_back(pane);
            if (rebuild)
                continue;
            const QEasingCurve curve = fade <= frostFadeSeconds ? easeOutCurve() : easeInOutCurve();
            if (i == 0) {
                pane->fadeTo(1.0, fade, curve, {});
            } else {
                // A pane retired or taken down before its turn is not faded in.
                std::weak_ptr<CoverPane> weak = pane;
                platform_.after(milliseconds(i * staggerSeconds), this, [this, weak, fade, curve] {
                    const std::shared_ptr<CoverPane> later = weak.lock();
                    // Being alive is not enough: `retiring_` and `fading_` also keep panes alive,
                    // and fading one of those in would work against its removal. Only members of
                    // the current set go on.
                    if (later && std::find(panes_.begin(), panes_.end(), later) != panes_.end())
                        later->fadeTo(1.0, fade, curve, {});
                });
            }
        }
    }
    // The old set waits until the new one is opaque. With frost the second pane starts after one
    // stagger and ends at one stagger plus the fade, so waiting two staggers plus the fade leaves
    // one to spare.
    retire(std::move(old), rebuild ? 0.0 : panesPerScreen * staggerSeconds + fade);
}

void ScreenBlur::retire(std::vector<std::shared_ptr<CoverPane>> set, double seconds)
{
    if (set.empty())
        return;
    if (seconds <= 0) {
        for (const auto& pane : set)
            pane->hide();
        return;
    }
    // Several sets can be waiting at once and a dismissal may empty the map, so the timer
    // remembers a number and looks it up instead of holding an iterator.
    const quint64 id = ++nextRetirement_;
    retiring_.emplace(id, std::move(set));
    platform_.after(milliseconds(seconds), this, [this, id] {
        const auto found = retiring_.find(id);
        // Taken down with the rest by a dismissal meanwhile.
        if (found == retiring_.end())
            return;
        for (const auto& pane : found->second)
            pane->hide();
        retiring_.erase(found);
    });
}

// Counts panes, not sets: one frost set on two screens makes 4.
int ScreenBlur::retiringCount() const
{
    int count = 0;
    for (const auto& [id, set] : retiring_)
        count += int(set.size());
    return count;
}

// Ends the covering whatever stage it is in. The mode goes to `off` before anything else happens,
// so a second press, or a listener that dismisses again, returns at the first check.
void ScreenBlur::dismiss(const QString& reason)
{
    if (mode_ == ScreenShade::off)
        return;
    mode_ = ScreenShade::off;
    // A covering still being prepared is not made.
    ++preparation_;
    preparing_ = false;
    emit modeChanged(mode_);
    if (brightness_)
        brightness_->restore(ScreenBrightness::restoreSeconds);
    removeMonitors();
    debugLog(QStringLiteral("screen blur ") + reason);
    emit dismissed(reason);
    // The panes waiting for their retirement fade out with the current ones.
    std::vector<std::shared_ptr<CoverPane>> going;
    // Waiting sets are taken over here and their map is cleared, so their timers find nothing left
    // to hide.
    for (auto& [id, set] : retiring_)
        going.insert(going.end(), set.begin(), set.end());
    retiring_.clear();
    going.insert(going.end(), panes_.begin(), panes_.end());
    panes_.clear();
    pictures_.clear();
    for (const auto& pane : going) {
        // `panes_` no longer owns the pane, so this list keeps it alive while it fades. The
        // callback holds it only weakly and so does not prolong its life.
        fading_.push_back(pane);
        std::weak_ptr<CoverPane> weak = pane;
        pane->fadeTo(0.0, fadeOutSeconds, easeInCurve(), [this, weak] {
            const std::shared_ptr<CoverPane> done = weak.lock();
            if (!done)
                return;
            done->hide();
            // This may drop the last lasting owner. `done` keeps the pane alive until its own
            // callback has finished.
            fading_.erase(std::remove(fading_.begin(), fading_.end(), done), fading_.end());
        });
    }
}

void ScreenBlur::screensChanged()
{
    // A covering being prepared is made on the screens as they are when its pictures are in.
    if (mode_ == ScreenShade::off || preparing_)
        return;
    // Every screen is covered at once; one without a picture yet (a screen just added) is
    // covered in plain frost until the worker has its picture, then made again with it.
    const bool wanted = picturesWanted();
    // When the worker will supply the pictures, none is grabbed here, and a screen without one
    // gets a null picture for the moment. Otherwise a missing picture is grabbed on the spot.
    buildWindows(true, !wanted);
    if (wanted)
        takePictures(preparation_, true);
}

void ScreenBlur::raiseCovers()
{
    if (mode_ == ScreenShade::off)
        return;
    // The waiting sets are raised first and the current one last, so the current panes end up on
    // top.
    for (const auto& [id, set] : retiring_) {
        for (const auto& pane : set)
            pane->raise();
    }
    for (const auto& pane : panes_)
        pane->raise();
}

void ScreenBlur::globalPress()
{
    dismiss(QStringLiteral("global event"));
}

void ScreenBlur::installMonitors()
{
    // Clears any earlier watch, so the filter and the global watch are not set up twice.
    removeMonitors();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    if (platform_.watchGlobal)
        platform_.watchGlobal(true);
    watching_ = true;
}

void ScreenBlur::removeMonitors()
{
    if (!watching_)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (platform_.watchGlobal)
        platform_.watchGlobal(false);
    watching_ = false;
}

// Sorts out which events lift the cover. The number only ends up in the reason given to dismiss();
// no value means the event is left alone.
std::optional<int> ScreenBlur::pressNumber(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt delivers the second press of a quick pair as a double click, so it has to count as a
    // press as well.
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            return 1;
        if (mouse->button() == Qt::RightButton)
            return 3;
        return 25;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // A modifier on its own does not lift the cover; the key pressed along with it does.
        if (isModifierKey(key->key()))
            return std::nullopt;
        return 10;
    }
    case QEvent::Wheel:
        return 22;
    case QEvent::NativeGesture: {
        const auto* gesture = static_cast<const QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::SwipeNativeGesture)
            return swipeEvent;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool ScreenBlur::eventFilter(QObject*, QEvent* event)
{
    if (mode_ == ScreenShade::off)
        return false;
    // A key's shortcut is tried before the key itself is delivered: taking the override keeps
    // the key from running a shortcut, so the key press that follows lifts the cover.
    if (event->type() == QEvent::ShortcutOverride) {
        QKeyEvent press(QEvent::KeyPress, static_cast<QKeyEvent*>(event)->key(), Qt::NoModifier);
        if (pressNumber(&press)) {
            event->accept();
            return true;
        }
        return false;
    }
    const std::optional<int> number = pressNumber(event);
    if (!number)
        return false;
    dismiss(QStringLiteral("event %1").arg(*number));
    // The event is swallowed, so the press that lifts the cover does not also act on whatever it
    // was aimed at.
    return true;
}

QImage ScreenBlur::frostPicture(const QImage& grab)
{
    if (grab.isNull())
        return {};
    // A twelfth of the size, then blurred: 12-point text spreads over a few blurred pixels.
    const QSize small(std::max(1, grab.width() / 12), std::max(1, grab.height() / 12));
    // A grab of 2560 by 1440 shrinks to 213 by 120. Three passes with a radius of 2 reach 6 of
    // these pixels, about 72 of the original ones. The minimum of 1 keeps a grab narrower than 12
    // pixels from shrinking to nothing.
    QImage picture = boxBlurred(grab.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 2);
    QPainter painter(&picture);
    // A pale wash at 72 of 255, about 28 percent: black comes out near (66, 67, 69), while white
    // only drops to about 249 in red.
    painter.fillRect(picture.rect(), QColor(235, 238, 245, 72));
    painter.end();
    return picture;
}

} // namespace pellorin

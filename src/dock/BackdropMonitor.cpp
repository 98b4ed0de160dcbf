/*
 * Keeps an ink for each placed card in step with the desktop picture. New placements, a repeating
 * timer and bursts of outside changes all lead to refresh(), which asks the desktop for its
 * picture; the answer goes through sample(), which either samples the decoded picture it holds or
 * has it decoded first, and the new inks end in publish(). Answers and decodings can arrive late,
 * so the state between the steps guards them: `question_` tells the latest answer, `wanted_` names
 * the picture to sample, `wallpaper_` holds the last one decoded and `decoding_` allows one
 * decoding at a time.
 */
#include "dock/BackdropMonitor.h"

#include "platform/DesktopPicture.h"
#include "platform/WorkspaceWatcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

namespace pellorin {

namespace {

// A screen's number is its name; a screen without a name has none.
std::optional<QString> screenNumber(const QString& name)
{
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

// Copies names and frames, so no pointer to a QScreen outlives the call.
BackdropMonitor::Screens qtScreens()
{
    BackdropMonitor::Screens result;
    const auto describe = [](const QScreen* screen) { return BackdropMonitor::Screen{screen->name(), screen->geometry()}; };
    for (const QScreen* screen : QGuiApplication::screens())
        result.all.push_back(describe(screen));
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        result.main = describe(primary);
    return result;
}

// A missing file has no valid modification time and so gets no stamp. The QFileInfo is made anew
// for each call, as it caches what it reads.
std::optional<BackdropMonitor::FileStamp> fileStamp(const QString& path)
{
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    if (!modified.isValid())
        return std::nullopt;
    return BackdropMonitor::FileStamp{modified, file.size()};
}

} // namespace

BackdropMonitor::BackdropMonitor(std::unique_ptr<DesktopPicture> desktopPicture, ScreenLookup screens,
                                 StampReader stamps, Decoder decode, QObject* parent)
    : QObject(parent), desktopPicture_(std::move(desktopPicture)),
      screens_(screens ? std::move(screens) : ScreenLookup(qtScreens)),
      stamps_(stamps ? std::move(stamps) : StampReader(fileStamp)),
      decode_(decode ? std::move(decode) : Decoder(decodeOffThread))
{
    // Ticks do nothing until cards are placed, since refresh() returns early without placements.
    refreshTimer_.setInterval(refreshInterval);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] { refresh(false); });
    refreshTimer_.start();
    burst_.setSingleShot(true);
    burst_.setInterval(kBurstMs);
    connect(&burst_, &QTimer::timeout, this, [this] { refresh(false); });
    // Another workspace may show another picture; the same file is not decoded again.
    auto* workspaces = new WorkspaceWatcher(this);
    connect(workspaces, &WorkspaceWatcher::currentDesktopChanged, this, &BackdropMonitor::noteChange);
    // The callback belongs to the desktop picture, so it holds a guarded pointer rather than
    // `this`.
    QPointer<BackdropMonitor> self(this);
    desktopPicture_->watch([self] {
        if (self)
            self->noteChange();
    });
}

void BackdropMonitor::decodeOffThread(const QString& path, QObject* context,
                                      std::function<void(std::optional<WallpaperSampler::Pixels>)> done)
{
    // The continuation runs on the context's thread, and not at all once the context has gone.
    QtConcurrent::run(&WallpaperSampler::load, path)
        .then(context, [done = std::move(done)](std::optional<WallpaperSampler::Pixels> pixels) {
            done(std::move(pixels));
        });
}

// Here `done` runs inside the call, so a caller must have its state in order before it decodes.
void BackdropMonitor::decodeAtOnce(const QString& path, QObject*,
                                   std::function<void(std::optional<WallpaperSampler::Pixels>)> done)
{
    done(WallpaperSampler::load(path));
}

// A running burst is not restarted, so steady changes cannot put the look off: changes at 0, 20
// and 45 ms lead to one look at 50 ms.
void BackdropMonitor::noteChange()
{
    if (!burst_.isActive())
        burst_.start();
}

// The guarded pointers in the callbacks are still set while this body runs, as QObject's own
// destructor clears them later. The new number is what makes refresh()'s callback drop an answer
// that comes now.
BackdropMonitor::~BackdropMonitor()
{
    // A question still out is answered as its tool ends with the desktop picture: stale by then,
    // before the placements it would read go.
    ++question_;
    desktopPicture_.reset();
}

// The application object owns the monitor, so the first call has to come after that object is
// made, and none may follow its end.
BackdropMonitor& BackdropMonitor::shared()
{
    static BackdropMonitor* const monitor
        = new BackdropMonitor(std::make_unique<LinuxDesktopPicture>(), {}, {}, {}, QCoreApplication::instance());
    return *monitor;
}

void BackdropMonitor::setDesktopIsDarkSource(std::function<bool()> isDark)
{
    desktopIsDark_ = std::move(isDark);
}

BackdropInk BackdropMonitor::ink(DockCard card) const
{
    return currentInk(card).value_or(BackdropInk::light);
}

std::optional<BackdropInk> BackdropMonitor::currentInk(DockCard card) const
{
    const auto found = inks_.find(card);
    return found == inks_.end() ? std::nullopt : std::optional(found->second);
}

void BackdropMonitor::updatePlacements(std::map<DockCard, Placement> placements, QScreen* screen)
{
    updatePlacements(std::move(placements), screen ? screenNumber(screen->name()) : std::nullopt);
}

// An empty name becomes none, the form screenNumber() gives, so the comparisons here and in
// chosenScreen() agree.
void BackdropMonitor::updatePlacements(std::map<DockCard, Placement> placements, std::optional<QString> screenName)
{
    if (screenName && screenName->isEmpty())
        screenName.reset();
    if (placements == placements_ && screenName == screenName_)
        return;
    // Stored before the signal, so a slot already sees the new placements. A newly placed card has
    // no ink until it is sampled, and ink() calls it light.
    placements_ = std::move(placements);
    screenName_ = std::move(screenName);
    std::erase_if(inks_, [this](const auto& entry) { return !placements_.contains(entry.first); });
    // New placements always announce the inks, even when no card was dropped.
    emit inksChanged();
    refresh(false);
}

void BackdropMonitor::refresh(bool force)
{
    if (placements_.empty())
        return;
    const std::optional<Screen> screen = chosenScreen();
    if (!screen)
        return;
    const bool dark = desktopIsDark_ && desktopIsDark_();
    // Each question takes the next number: if 7 is still out when 8 is asked, the answer to 7 no
    // longer matches and is dropped. The screen travels with the question, so the answer is
    // sampled on the screen it was asked for.
    const quint64 question = ++question_;
    QPointer<BackdropMonitor> self(this);
    desktopPicture_->requestPicture(screen->name, dark,
                                    [self, question, screen = *screen, force](std::optional<DesktopPicture::Picture> picture) {
                                        // A later question replaced this one: its answer is stale.
                                        if (self && question == self->question_)
                                            self->sample(picture, screen, force);
                                    });
}

void BackdropMonitor::sample(const std::optional<DesktopPicture::Picture>& picture, const Screen& screen, bool force)
{
    // The cards may have gone since the question was asked.
    if (placements_.empty())
        return;
    if (!picture || picture->path.isEmpty()) {
        // With nothing wanted, a decoding that ends later does not overwrite the light inks set
        // here.
        wanted_.reset();
        applyUniform(std::nullopt);
        return;
    }
    // The stamp is read before the decoding starts. If the file is rewritten while it decodes, the
    // next look finds another stamp and decodes again, instead of taking old pixels for the new
    // version.
    wanted_ = Wanted{*picture, screen, stamps_(picture->path)};
    if (!force && holds(*wanted_)) {
        sampleWanted();
        return;
    }
    // Without a held picture, holds() fails until a decoding ends, so a look in between does not
    // sample the old pixels.
    if (force)
        wallpaper_.reset();
    decodeWanted();
}

// The screen, scaling and fill colour are left out: they do not change the decoded pixels, and
// sampleWanted() applies them afresh.
bool BackdropMonitor::holds(const Wanted& wanted) const
{
    return wallpaper_ && wallpaper_->path == wanted.picture.path && wallpaper_->stamp == wanted.stamp;
}

// While A decodes, requests for B and then C just replace `wanted_`; decoded() calls this again
// when A ends, and C is decoded without B.
void BackdropMonitor::decodeWanted()
{
    if (decoding_ || !wanted_)
        return;
    // Set before the call, because decodeAtOnce() reaches decoded(), which clears it, before
    // returning. Set afterwards it would stay true and block later decodings.
    decoding_ = true;
    const QString path = wanted_->picture.path;
    const std::optional<FileStamp> stamp = wanted_->stamp;
    QPointer<BackdropMonitor> self(this);
    decode_(path, this, [self, path, stamp](std::optional<WallpaperSampler::Pixels> pixels) {
        if (self)
            self->decoded(path, stamp, std::move(pixels));
    });
}

// After a failure `wallpaper_` is empty, so the next look tries the file again even if its stamp
// is the same.
void BackdropMonitor::decoded(const QString& path, const std::optional<FileStamp>& stamp,
                              std::optional<WallpaperSampler::Pixels> pixels)
{
    decoding_ = false;
    const bool read = pixels.has_value();
    if (read)
        wallpaper_ = Wallpaper{path, stamp, std::move(*pixels)};
    else
        wallpaper_.reset();
    if (!wanted_)
        return;
    // A picture asked for meanwhile is decoded next; the one just decoded is sampled when it
    // is still the one wanted.
    if (wanted_->picture.path != path || wanted_->stamp != stamp) {
        decodeWanted();
        return;
    }
    if (!read) {
        applyUniform(std::nullopt);
        return;
    }
    sampleWanted();
}

// Callers make sure that `wallpaper_` is the wanted picture: sample() through holds(), decoded()
// by comparing path and stamp. The cards may have gone during the decoding, hence the check.
void BackdropMonitor::sampleWanted()
{
    if (placements_.empty() || !wanted_ || !wallpaper_)
        return;
    const DesktopPicture::Picture& picture = wanted_->picture;
    const WallpaperSampler::Scaling scaling = WallpaperSampler::scaling(picture.options);
    // Qt's colours are sRGB already; a picture with no fill colour stands on black.
    const QColor fill = picture.fillColor && picture.fillColor->isValid() ? picture.fillColor->toRgb()
                                                                          : QColor(Qt::black);
    const WallpaperSampler::Pixels& pixels = wallpaper_->pixels;
    // The size of the reduced picture, so the rectangles below come out in its pixels and not the
    // file's.
    const QSize pixelSize(int(pixels.width), int(pixels.height));

    // Gathered apart from `inks_`, where currentInk() still finds the ink from the last look,
    // which nextInk() needs to hold a card steady between its thresholds.
    std::map<DockCard, BackdropInk> inks;
    for (const auto& [card, placement] : placements_) {
        const QRectF rect = WallpaperSampler::pixelRect(placement.rect, QRectF(wanted_->screen.frame), pixelSize, scaling);
        const double luminance = WallpaperSampler::luminance(pixels, rect, placement.shade, fill.redF(),
                                                             fill.greenF(), fill.blueF());
        inks[card] = nextInk(currentInk(card), luminance);
    }
    publish(std::move(inks));
}

void BackdropMonitor::applyUniform(std::optional<double> luminance)
{
    std::map<DockCard, BackdropInk> inks;
    for (const auto& entry : placements_) {
        const DockCard card = entry.first;
        if (!luminance) {
            inks[card] = BackdropInk::light;
            continue;
        }
        inks[card] = nextInk(currentInk(card), *luminance);
    }
    publish(std::move(inks));
}

// Without a screen name, the first nameless screen matches, as both sides are none. If no screen
// matches, for instance after one is unplugged, the main screen stands in, and without that there
// is none.
std::optional<BackdropMonitor::Screen> BackdropMonitor::chosenScreen() const
{
    Screens screens = screens_();
    for (Screen& screen : screens.all) {
        if (screenNumber(screen.name) == screenName_)
            return std::move(screen);
    }
    return screens.main;
}

// Equal inks stay silent, so the regular looks cause no signal while nothing changes. The map is
// replaced before the signal, so slots that call inks() read the new values.
void BackdropMonitor::publish(std::map<DockCard, BackdropInk> inks)
{
    if (inks == inks_)
        return;
    inks_ = std::move(inks);
    emit inksChanged();
}

} // namespace pellorin

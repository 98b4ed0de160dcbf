#include "dock/BackdropMonitor.h"

#include "platform/DesktopPicture.h"
#include "platform/WorkspaceWatcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace pellorin {

namespace {

// A screen's number is its name; a screen without a name has none.
std::optional<QString> screenNumber(const QString& name)
{
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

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

std::optional<QDateTime> fileModified(const QString& path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() ? std::optional<QDateTime>(modified) : std::nullopt;
}

} // namespace

BackdropMonitor::BackdropMonitor(std::unique_ptr<DesktopPicture> desktopPicture, ScreenLookup screens,
                                 DateReader modified, QObject* parent)
    : QObject(parent), desktopPicture_(std::move(desktopPicture)),
      screens_(screens ? std::move(screens) : ScreenLookup(qtScreens)),
      modified_(modified ? std::move(modified) : DateReader(fileModified))
{
    refreshTimer_.setInterval(refreshInterval);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] { refresh(false); });
    refreshTimer_.start();
    auto* workspaces = new WorkspaceWatcher(this);
    connect(workspaces, &WorkspaceWatcher::currentDesktopChanged, this, [this] { refresh(true); });
    QPointer<BackdropMonitor> self(this);
    desktopPicture_->watch([self] {
        if (self)
            self->refresh(false);
    });
}

BackdropMonitor::~BackdropMonitor()
{
    // A question still out is answered as its tool ends with the desktop picture: stale by then,
    // before the placements it would read go.
    ++question_;
    desktopPicture_.reset();
}

BackdropMonitor& BackdropMonitor::shared()
{
    static BackdropMonitor* const monitor
        = new BackdropMonitor(std::make_unique<LinuxDesktopPicture>(), {}, {}, QCoreApplication::instance());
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

void BackdropMonitor::updatePlacements(std::map<DockCard, Placement> placements, std::optional<QString> screenName)
{
    if (screenName && screenName->isEmpty())
        screenName.reset();
    if (placements == placements_ && screenName == screenName_)
        return;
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
    if (placements_.empty())
        return;
    if (!picture || picture->path.isEmpty()) {
        applyUniform(std::nullopt);
        return;
    }

    const std::optional<QDateTime> modified = modified_(picture->path);
    const bool cached = !force && wallpaper_ && wallpaper_->path == picture->path && wallpaper_->modified == modified;
    if (!cached) {
        std::optional<WallpaperSampler::Pixels> pixels = WallpaperSampler::load(picture->path);
        if (!pixels) {
            wallpaper_.reset();
            applyUniform(std::nullopt);
            return;
        }
        wallpaper_ = Wallpaper{picture->path, modified, std::move(*pixels)};
    }

    const WallpaperSampler::Scaling scaling = WallpaperSampler::scaling(picture->options);
    // Qt's colours are sRGB already; a picture with no fill colour stands on black.
    const QColor fill = picture->fillColor && picture->fillColor->isValid() ? picture->fillColor->toRgb()
                                                                            : QColor(Qt::black);
    const WallpaperSampler::Pixels& pixels = wallpaper_->pixels;
    const QSize pixelSize(int(pixels.width), int(pixels.height));

    std::map<DockCard, BackdropInk> inks;
    for (const auto& [card, placement] : placements_) {
        const QRectF rect = WallpaperSampler::pixelRect(placement.rect, QRectF(screen.frame), pixelSize, scaling);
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

std::optional<BackdropMonitor::Screen> BackdropMonitor::chosenScreen() const
{
    Screens screens = screens_();
    for (Screen& screen : screens.all) {
        if (screenNumber(screen.name) == screenName_)
            return std::move(screen);
    }
    return screens.main;
}

void BackdropMonitor::publish(std::map<DockCard, BackdropInk> inks)
{
    if (inks == inks_)
        return;
    inks_ = std::move(inks);
    emit inksChanged();
}

} // namespace pellorin

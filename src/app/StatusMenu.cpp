#include "app/StatusMenu.h"

#include "app/AppEvents.h"
#include "app/MenuBarPresence.h"
#include "app/SystemAppearance.h"
#include "dock/SymbolIcon.h"
#include "platform/SystemTrayColors.h"
#include "platform/X11Window.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(menuLog, "shell", QtInfoMsg)

const QColor kDarkInk(32, 32, 36);
const QColor kLightInk(240, 240, 244);

// The largest part of the item's window read back from the screen.
constexpr int kLargestShot = 128;

// The tray glyph in one ink, named by the installed symbolic icon where the theme has it, so
// that a StatusNotifierItem host recolours it to its own ink (its IconName) and still has the
// drawn glyph to fall back on (its IconPixmap).
class TrayImageEngine final : public QIconEngine {
public:
    TrayImageEngine(const QColor& ink, QString name) : image_(menuBarIcon(ink)), ink_(ink), name_(std::move(name)) { }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        image_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return image_.pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return image_.pixmap(size / std::max(scale, 1.0), scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }
    QString iconName() override { return name_; }
    QString key() const override { return QStringLiteral("pellorin-tray-image"); }
    QIconEngine* clone() const override { return new TrayImageEngine(ink_, name_); }

private:
    QIcon image_;
    QColor ink_;
    QString name_;
};

QString glyphName(StatusMenu::Glyph glyph)
{
    return glyph == StatusMenu::Glyph::light ? QStringLiteral("light") : QStringLiteral("dark");
}

// The window Qt embeds into an XEmbed tray for `tray`; none where the item goes over D-Bus.
QWidget* xembedWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys"))
            return widget;
    }
    return nullptr;
}

} // namespace

StatusMenu::StatusMenu(MenuBarPresence& presence, SystemAppearance* appearance, QObject* parent)
    : QObject(parent)
    , menu_(std::make_unique<QMenu>())
    , appearance_(appearance)
{
    glyph_ = appearance_ != nullptr && appearance_->isDark() ? Glyph::light : Glyph::dark;
    tray_ = new QSystemTrayIcon(trayImage(glyph_), this);

    QAction* settings = menu_->addAction(tr("Settings\u2026"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settings, &QAction::triggered, this, [] { emit AppEvents::shared().openSettings(); });

    QAction* whatsNew = menu_->addAction(tr("What's New\u2026"));
    connect(whatsNew, &QAction::triggered, this, [] { emit AppEvents::shared().openWhatsNew(); });

    menu_->addSeparator();

    QAction* quit = menu_->addAction(tr("Quit Pellorin"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::quit(); });

    tray_->setToolTip(tr("Pellorin"));
    // The item is a pull-down menu: a plain click opens it too.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            menu_->popup(QCursor::pos());
    });

    if (appearance_ != nullptr)
        connect(appearance_, &SystemAppearance::changed, this, &StatusMenu::scheduleReading);
    connect(&X11Window::CompositorWatch::shared(), &X11Window::CompositorWatch::changed, this,
            &StatusMenu::scheduleReading);

    setShown(presence.isShown());
    connect(&presence, &MenuBarPresence::isShownChanged, this, &StatusMenu::setShown);
}

StatusMenu::~StatusMenu()
{
    if (xembedItem_)
        xembedItem_->removeEventFilter(this);
    // The tray item lets go of its menu before the menu goes.
    delete tray_;
}

StatusMenu::Glyph StatusMenu::glyphFor(const TrayReading& reading)
{
    if (reading.foreground)
        return reading.foreground->lightnessF() >= 0.5 ? Glyph::light : Glyph::dark;
    if (reading.background)
        return reading.background->lightnessF() < 0.5 ? Glyph::light : Glyph::dark;
    return reading.desktopIsDark ? Glyph::light : Glyph::dark;
}

std::optional<QColor> StatusMenu::backgroundAround(const QImage& shot)
{
    if (shot.isNull() || shot.width() < 5 || shot.height() < 1)
        return std::nullopt;
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    const int band = std::max(1, image.width() / 5);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < band; ++x) {
            ++counts[line[x]];
            ++counts[line[image.width() - 1 - x]];
        }
    }
    const auto commonest = std::max_element(counts.cbegin(), counts.cend());
    return QColor::fromRgb(commonest.key());
}

QIcon StatusMenu::trayImage(Glyph glyph)
{
    const bool themed = QIcon::hasThemeIcon(QString::fromLatin1(kTrayIconName));
    return QIcon(new TrayImageEngine(glyph == Glyph::light ? kLightInk : kDarkInk,
                                     themed ? QString::fromLatin1(kTrayIconName) : QString()));
}

void StatusMenu::setShown(bool shown)
{
    if (shown && !QSystemTrayIcon::isSystemTrayAvailable())
        qCInfo(menuLog, "No tray on this desktop: the tray item cannot show; launching Pellorin again opens Settings");
    // The menu is handed over before the item is first shown: showing it tells the tray about
    // it at once, and a tray that asks for the menu right then must find it.
    if (shown && !tray_->contextMenu())
        tray_->setContextMenu(menu_.get());
    tray_->setVisible(shown);
    if (shown)
        followXEmbedItem();
    scheduleReading();
}

void StatusMenu::followXEmbedItem()
{
    QWidget* window = xembedWindow();
    if (window == xembedItem_)
        return;
    if (xembedItem_)
        xembedItem_->removeEventFilter(this);
    xembedItem_ = window;
    // Each time the item is painted the tray's background is on the screen behind it.
    if (xembedItem_)
        xembedItem_->installEventFilter(this);
}

bool StatusMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == xembedItem_ && event->type() == QEvent::Paint)
        scheduleReading();
    return QObject::eventFilter(watched, event);
}

void StatusMenu::scheduleReading()
{
    if (readingPending_)
        return;
    readingPending_ = true;
    // After the paint under way has reached the screen.
    QTimer::singleShot(0, this, [this] {
        readingPending_ = false;
        readTray();
    });
}

void StatusMenu::readTray()
{
    TrayReading reading;
    reading.desktopIsDark = appearance_ != nullptr && appearance_->isDark();
    QString source = QStringLiteral("desktop");
    if (tray_->isVisible()) {
        reading.foreground = systemTrayForeground();
        if (reading.foreground)
            source = QStringLiteral("tray colours");
        // Without a compositor the screen shows the tray's own background around the item; with
        // one, the item's window holds only its own translucent pixels.
        if (!reading.foreground && xembedItem_ && xembedItem_->isVisible() && !X11Window::compositorPresent()) {
            const QSize size = xembedItem_->size().boundedTo(QSize(kLargestShot, kLargestShot));
            if (QScreen* screen = xembedItem_->screen()) {
                reading.background = backgroundAround(
                    screen->grabWindow(xembedItem_->winId(), 0, 0, size.width(), size.height()).toImage());
                if (reading.background)
                    source = QStringLiteral("tray background %1").arg(reading.background->name());
            }
        }
    }
    const Glyph glyph = glyphFor(reading);
    if (glyph == glyph_ && source == source_)
        return;
    source_ = source;
    qCInfo(menuLog).noquote() << "tray glyph" << glyphName(glyph) << "from the" << source;
    if (glyph == glyph_)
        return;
    glyph_ = glyph;
    tray_->setIcon(trayImage(glyph));
}

} // namespace pellorin

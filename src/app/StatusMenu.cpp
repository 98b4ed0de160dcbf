#include "app/StatusMenu.h"

#include "app/AppEvents.h"
#include "app/MenuBarPresence.h"
#include "dock/SymbolIcon.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QIconEngine>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <algorithm>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(menuLog, "shell", QtInfoMsg)

// The edged tray glyph, named by the installed symbolic icon where the theme has it, so that a
// StatusNotifierItem host recolours that to its own ink (its IconName) and still has the drawn
// glyph to fall back on (its IconPixmap).
class TrayImageEngine final : public QIconEngine {
public:
    explicit TrayImageEngine(QString name) : image_(menuBarIcon()), name_(std::move(name)) {}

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
    QIconEngine* clone() const override { return new TrayImageEngine(name_); }

private:
    QIcon image_;
    QString name_;
};

} // namespace

StatusMenu::StatusMenu(MenuBarPresence& presence, QObject* parent)
    : QObject(parent)
    , menu_(std::make_unique<QMenu>())
    , tray_(new QSystemTrayIcon(trayImage(), this))
{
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

    setShown(presence.isShown());
    connect(&presence, &MenuBarPresence::isShownChanged, this, &StatusMenu::setShown);
}

StatusMenu::~StatusMenu()
{
    // The tray item lets go of its menu before the menu goes.
    delete tray_;
}

QIcon StatusMenu::trayImage()
{
    const bool themed = QIcon::hasThemeIcon(QString::fromLatin1(kTrayIconName));
    return QIcon(new TrayImageEngine(themed ? QString::fromLatin1(kTrayIconName) : QString()));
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
}

} // namespace pellorin

#include "app/StatusMenu.h"

#include "app/AppEvents.h"
#include "app/MenuBarPresence.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(menuLog, "shell", QtInfoMsg)

const QString kMenuBarIconResource = QStringLiteral(":/images/MenuBarIcon.svg");

// A column of three light cards with a dark outline, readable on light and dark trays alike.
QIcon drawnMenuBarIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal unit = size / 16.0;
        painter.setPen(QPen(QColor(32, 32, 36), unit));
        painter.setBrush(QColor(236, 236, 240));
        for (int card = 0; card < 3; ++card) {
            const QRectF slab(4 * unit, (1.5 + card * 4.5) * unit, 8 * unit, 3.5 * unit);
            painter.drawRoundedRect(slab, unit, unit);
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

StatusMenu::StatusMenu(MenuBarPresence& presence, QObject* parent)
    : QObject(parent)
    , menu_(std::make_unique<QMenu>())
    , tray_(new QSystemTrayIcon(menuBarIcon(), this))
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

QIcon StatusMenu::menuBarIcon()
{
    if (QFile::exists(kMenuBarIconResource))
        return QIcon(kMenuBarIconResource);
    return drawnMenuBarIcon();
}

void StatusMenu::setShown(bool shown)
{
    if (shown && !QSystemTrayIcon::isSystemTrayAvailable())
        qCInfo(menuLog, "No tray on this desktop: the tray item cannot show; launching Pellorin again opens Settings");
    tray_->setVisible(shown);
    // Qt's D-Bus tray item often fails to register with the tray when it was given its menu
    // before it was first shown, so the menu is handed over only after that.
    if (shown && !tray_->contextMenu())
        tray_->setContextMenu(menu_.get());
}

} // namespace pellorin

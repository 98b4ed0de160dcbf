/*
 * Keeps a cached view of the autostart entry and announces changed() when the cached standing or
 * the failure text differs from before.
 */
#include "settings/LoginItem.h"

#include "platform/Autostart.h"

#include <QCoreApplication>

namespace pellorin {

LoginItem::LoginItem(QString entryPath, QString program, QObject* parent)
    : QObject(parent), entryPath_(std::move(entryPath)), program_(std::move(program))
{
    refresh();
}

LoginItem& LoginItem::shared()
{
    static LoginItem* item = new LoginItem(Autostart::entryPath(), Autostart::programPath(), QCoreApplication::instance());
    return *item;
}

void LoginItem::refresh()
{
    Standing standing = Standing::unknown;
    switch (Autostart::standing(entryPath_)) {
    case Autostart::Standing::enabled:
        standing = Standing::enabled;
        break;
    case Autostart::Standing::disabled:
        standing = Standing::disabled;
        break;
    case Autostart::Standing::unknown:
        standing = Standing::unknown;
        break;
    }
    if (standing == standing_)
        return;
    standing_ = standing;
    emit changed();
}

void LoginItem::set(bool enabled)
{
    const std::optional<QString> before = failure_;
    // The result replaces the old failure even when it is empty, so an earlier text does not
    // outlive the next attempt.
    failure_ = enabled ? Autostart::enable(entryPath_, program_) : Autostart::disable(entryPath_);
    if (failure_ != before)
        emit changed();
    // The entry is read back instead of assuming the request held. When both failure and standing
    // differ, changed() goes out twice.
    refresh();
}

} // namespace pellorin

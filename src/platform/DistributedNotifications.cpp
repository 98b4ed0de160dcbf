/*
 * Receives the signals of one D-Bus interface and emits received() for those whose sender counts
 * as this process's user. deliver() either uses a kept verdict or queues the signal and, for a new
 * sender, asks about it; settle() records the answer and handOn() then empties the queue from its
 * front. A sender still being asked about holds back the signals behind it, so they go out in
 * order of arrival.
 */
#include "platform/DistributedNotifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QMetaType>

#include <unistd.h>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(shellLog, "shell", QtInfoMsg)

QDBusConnection connectionNamed(const QString& name)
{
    // Looks up an existing connection without making one; an unknown name gives a disconnected
    // object, for which start() returns false.
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

} // namespace

DistributedNotifications::DistributedNotifications(QString connectionName, QObject* parent)
    : QObject(parent)
    , connectionName_(std::move(connectionName))
{
}

bool DistributedNotifications::start()
{
    QDBusConnection bus = connectionNamed(connectionName_);
    if (!bus.isConnected()) {
        qCWarning(shellLog, "No session bus: the hooks of other programs are not heard");
        return false;
    }
    bool listening = true;
    // connect() stands left of the && below, so one failure does not keep the remaining names from
    // being tried.
    for (const QLatin1String name : names) {
        // Any sender and any path; the slot takes the whole message, so every argument
        // list matches and the arguments are judged in deliver().
        listening = bus.connect(QString(), QString(), QString::fromLatin1(interfaceName), name, this,
                                SLOT(deliver(QDBusMessage)))
            && listening;
    }
    if (!listening)
        qCWarning(shellLog, "Could not listen for every hook on the session bus");
    return listening;
}

std::optional<QString> DistributedNotifications::objectOf(const QVariantList& arguments)
{
    // The type must match exactly: a number 5 gives no object, although QVariant could turn it
    // into "5".
    if (arguments.isEmpty() || arguments.first().metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return arguments.first().toString();
}

void DistributedNotifications::deliver(const QDBusMessage& message)
{
    const QString sender = message.service();
    const auto known = verdicts_.constFind(sender);
    // The short cut needs an empty queue; otherwise a hook from a known sender would overtake
    // earlier ones still waiting.
    if (waiting_.empty() && known != verdicts_.cend() && *known != Verdict::asking) {
        if (*known == Verdict::ours)
            emit received(message.member(), objectOf(message.arguments()));
        return;
    }
    if (waiting_.size() >= kMaxWaiting) {
        qCWarning(shellLog, "Too many hooks waiting for their senders to be known: one dropped");
        return;
    }
    // Queued before asking, because a lookup set by setSenderUserLookup() settles inside ask() and
    // handOn() must find the hook here.
    waiting_.push_back(Waiting{sender, message.member(), objectOf(message.arguments())});
    if (known == verdicts_.cend())
        ask(sender);
    else
        handOn();
}

void DistributedNotifications::ask(const QString& sender)
{
    // Marked before the question goes out, so further hooks from this sender queue without asking
    // again.
    verdicts_.insert(sender, Verdict::asking);
    if (senderUser_) {
        settle(sender, senderUser_(sender));
        return;
    }
    QDBusConnection bus = connectionNamed(connectionName_);
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixUser"));
    question << sender;
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(question, kSenderQuestionMs), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, sender](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isValid()) {
            settle(sender, {reply.value(), false});
            return;
        }
        const bool left = reply.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
        settle(sender, {std::nullopt, left});
        // No answer is no verdict: the sender's next hook asks again.
        if (!left && reply.error().type() == QDBusError::NoReply)
            verdicts_.remove(sender);
    });
}

void DistributedNotifications::settle(const QString& sender, const SenderUser& user)
{
    // A user id decides by itself: with our id 1000, 1000 is ours and 1001 foreign. Without one,
    // only a sender that had left counts as ours.
    const bool ours = user.user ? *user.user == ::getuid() : user.left;
    verdicts_.insert(sender, ours ? Verdict::ours : Verdict::foreign);
    handOn();
}

void DistributedNotifications::handOn()
{
    while (!waiting_.empty()) {
        const auto verdict = verdicts_.constFind(waiting_.front().sender);
        if (verdict == verdicts_.cend() || *verdict == Verdict::asking)
            return;
        const bool ours = *verdict == Verdict::ours;
        // Moved out and popped before the signal, so a receiver that gets back into this object
        // finds the queue already consistent.
        const Waiting hook = std::move(waiting_.front());
        waiting_.pop_front();
        if (ours)
            emit received(hook.name, hook.object);
    }
    // No question is out when no hook waits: the kept answers may go.
    if (verdicts_.size() > kMaxSendersKept)
        verdicts_.clear();
}

} // namespace pellorin

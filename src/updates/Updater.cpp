/*
 * Holds what is known about updates and reports it through `changed`, which the setters emit only
 * when a value really differs. The engine's signals enter by the connections of setEngine(). An
 * ordinary update goes from handleFound() into found_ and becomes available_ in handleStaged(),
 * unless it was put off or is being installed; a critical one goes into required_ and the settings
 * file. Until restore() has given the settings path, nothing is written to disk.
 */
#include "updates/Updater.h"

#include "base/VisibleText.h"
#include "platform/files/SettingsFile.h"
#include "store/DebugLog.h"
#include "updates/engine/UpdateEngine.h"
#include "updates/model/ReleaseVersion.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace pellorin {

namespace {

const QString requiredKey = QStringLiteral("RequiredUpdate");
const QString declinedKey = QStringLiteral("DeclinedUpdateVersion");
const QString lastCheckKey = QStringLiteral("LastUpdateCheck");

// Gives nothing for a missing record, broken JSON or a field that is absent or not a string;
// restore() then removes the record.
std::optional<Updater::RequiredUpdate> decodedRequired(const QVariant& stored)
{
    if (!stored.isValid())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue version = document.object().value(QLatin1String("version"));
    const QJsonValue build = document.object().value(QLatin1String("build"));
    if (!version.isString() || !build.isString())
        return std::nullopt;
    return Updater::RequiredUpdate{version.toString(), build.toString()};
}

// {"version":…,"build":…} in that order, as other readers of the record expect.
QByteArray encodedRequired(const Updater::RequiredUpdate& required)
{
    // QJsonDocument writes only arrays and objects, so the text goes into an array of one and the
    // brackets are cut off: a"b becomes ["a\"b"] and then "a\"b". A QJsonObject would sort its
    // keys and put build before version.
    const auto jsonString = [](const QString& text) {
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return array.mid(1, array.size() - 2);
    };
    return "{\"version\":" + jsonString(required.version) + ",\"build\":" + jsonString(required.build) + "}";
}

} // namespace

Updater::Updater(QObject* parent) : QObject(parent)
{
    writes_.setMaxThreadCount(1);
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &Updater::finishSettingsWrites);
}

Updater& Updater::shared()
{
    // Never deleted, so the pool's wait at destruction does not happen for it. Its last writes
    // rely on the aboutToQuit connection, which is made only if the application object exists by
    // the first call.
    static Updater* updater = new Updater;
    return *updater;
}

QString Updater::defaultSettingsPath()
{
    return userSettingsPath();
}

void Updater::restore(const QString& settingsPath, const QString& runningBuild)
{
    settingsPath_ = settingsPath;
    runningBuild_ = runningBuild.isEmpty() ? QStringLiteral("0") : runningBuild;
    const auto settings = openSettings(settingsPath_);
    // A put-off lasts for one run and lives in declined_; the stored key is only ever removed.
    settings->remove(declinedKey);
    setLastCheck(Date::fromIsoText(settings->value(lastCheckKey).toString().toStdString()));
    const auto stored = decodedRequired(settings->value(requiredKey));
    if (stored && isVersion(stored->build, runningBuild_)) {
        if (required_ != stored) {
            // Set directly, as setRequired() would write back the record just read.
            required_ = stored;
            emit changed();
        }
        return;
    }
    settings->remove(requiredKey);
}

void Updater::setEngine(UpdateEngine* engine)
{
    if (engine_)
        disconnect(engine_, nullptr, this, nullptr);
    engine_ = engine;
    if (!engine)
        return;
    // Qt calls slots in the order they were connected, so recordCheck() sets the time and restarts
    // the timer before the handlers below change the outcome. Staging and a failed install are not
    // endings of a check and record no time.
    connect(engine, &UpdateEngine::noUpdateFound, this, &Updater::recordCheck);
    connect(engine, &UpdateEngine::updateFound, this, &Updater::recordCheck);
    connect(engine, &UpdateEngine::aborted, this, &Updater::recordCheck);
    connect(engine, &UpdateEngine::noUpdateFound, this, &Updater::handleNoUpdate);
    connect(engine, &UpdateEngine::updateFound, this, &Updater::handleItem);
    connect(engine, &UpdateEngine::aborted, this, &Updater::handleAborted);
    connect(engine, &UpdateEngine::updateStaged, this, [this](const UpdateItem& item) { handleStaged(item.build); });
    connect(engine, &UpdateEngine::installFailed, this,
        [this](const UpdateItem& item, const UpdateError& error) { handleInstallFailed(item.build, error); });
}

void Updater::startDailyChecks(int intervalMs)
{
    if (!dailyCheck_) {
        dailyCheck_ = new QTimer(this);
        dailyCheck_->setSingleShot(true);
        dailyCheck_->setTimerType(Qt::CoarseTimer);
        connect(dailyCheck_, &QTimer::timeout, this, [this] {
            if (engine_)
                engine_->check(UpdateCheckKind::quiet);
        });
    }
    // The timer is not started here but in recordCheck(), so the interval counts from the end of a
    // check. With the default day, a check ending at 9:02 sets the next for 9:02 tomorrow; if the
    // user's own check ends at 15:00, that moves to 15:00.
    dailyCheck_->setInterval(intervalMs);
    if (engine_)
        engine_->check(UpdateCheckKind::quiet);
}

void Updater::recordCheck()
{
    // A check asked for from now on starts afresh rather than joining this one.
    debugLog(QStringLiteral("update check ended"));
    const Date now = clock_();
    if (!settingsPath_.isEmpty()) {
        // The task holds copies of the path and the text, so the worker thread touches no member
        // of the updater.
        writes_.start([path = settingsPath_, text = QString::fromStdString(now.isoText())] {
            openSettings(path)->setValue(lastCheckKey, text);
        });
    }
    setLastCheck(now);
    if (dailyCheck_)
        dailyCheck_->start();
}

void Updater::finishSettingsWrites()
{
    writes_.waitForDone();
}

void Updater::setRequired(std::optional<RequiredUpdate> required)
{
    if (required == required_)
        return;
    required_ = std::move(required);
    // The record is changed before `changed` goes out, so a listener finds the file in step with
    // required_.
    if (!settingsPath_.isEmpty()) {
        const auto settings = openSettings(settingsPath_);
        if (required_) {
            settings->setValue(requiredKey, encodedRequired(*required_));
        } else {
            settings->remove(requiredKey);
        }
    }
    emit changed();
}

void Updater::setAvailable(std::optional<AvailableUpdate> available)
{
    if (available == available_)
        return;
    available_ = std::move(available);
    emit changed();
}

void Updater::setOutcome(Outcome outcome)
{
    if (outcome == outcome_)
        return;
    outcome_ = std::move(outcome);
    emit changed();
}

void Updater::setLastCheck(std::optional<Date> lastCheck)
{
    if (lastCheck == lastCheck_)
        return;
    lastCheck_ = lastCheck;
    emit changed();
}

void Updater::checkNow()
{
    // Set before the engine is asked, so an answer given during check() is not overwritten by
    // `checking`.
    setOutcome({Outcome::Kind::checking, {}, std::nullopt});
    if (engine_) {
        engine_->check(UpdateCheckKind::user);
        return;
    }
    // Nothing could ever answer, so the check ends here rather than stay `checking`.
    QTimer::singleShot(0, this, [this] {
        handleAborted(UpdateError::failed(tr("Updates are not set up for this copy.")));
    });
}

void Updater::installNow()
{
    // The check below finds this build again: it must not bring the panel back over the
    // install the user asked for.
    if (available_)
        installing_ = available_->build;
    setAvailable(std::nullopt);
    checkNow();
}


void Updater::later()
{
    // Read before setAvailable() clears it. One build is remembered, so putting off another
    // replaces it and a newer build is still announced.
    declined_ = available_ ? std::optional<QString>(available_->build) : std::nullopt;
    setAvailable(std::nullopt);
}

void Updater::handleNoUpdate()
{
    // Up to three signals leave this method, so a listener can see the new outcome while the old
    // updates are still set.
    setOutcome({Outcome::Kind::upToDate, {}, clock_()});
    found_.reset();
    setAvailable(std::nullopt);
    setRequired(std::nullopt);
}

void Updater::handleItem(const UpdateItem& item)
{
    handleFound(item.version, item.build, item.critical, highlights(item.notes, 4));
}

void Updater::handleFound(const QString& feedVersion, const QString& build, bool critical, const QStringList& lines)
{
    // The feed's version as Settings and the panels show it: control characters visible.
    const QString version = visibleLine(feedVersion);
    setOutcome({critical ? Outcome::Kind::required : Outcome::Kind::found, version, std::nullopt});
    if (!critical) {
        // Kept but not announced yet. An ordinary update also lifts an earlier requirement, in
        // memory and in the file.
        found_ = AvailableUpdate{version, build, lines};
        setRequired(std::nullopt);
        return;
    }
    if (isVersion(build, runningBuild_))
        setRequired(RequiredUpdate{version, build});
}

void Updater::handleAborted(const UpdateError& error)
{
    if (error.isUnreachable())
        setOutcome({Outcome::Kind::unreachable, {}, std::nullopt});
    else
        setOutcome({Outcome::Kind::failed, error.message, std::nullopt});
}

void Updater::handleStaged(const QString& build)
{
    // An empty optional equals no build, so a build nobody put off or is installing passes the
    // last two tests.
    if (!found_ || found_->build != build || declined_ == build || installing_ == build)
        return;
    setAvailable(found_);
}

void Updater::handleInstallFailed(const QString& build, const UpdateError& error)
{
    debugLog(QStringLiteral("update install refused %1").arg(build));
    if (installing_ == build)
        installing_.reset();
    // Forgotten, so the build has to be found again before handleStaged() can announce it.
    if (found_ && found_->build == build)
        found_.reset();
    setAvailable(std::nullopt);
    handleAborted(error);
}

QStringList Updater::highlights(const std::optional<QString>& notes, int limit)
{
    QStringList lines;
    if (!notes)
        return lines;
    static const QRegularExpression lineEnds(QStringLiteral("<br\\s*/?>|</(p|li|h[1-6])>"));
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    static const QRegularExpression newlines(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    QString text = *notes;
    // Line ends are replaced before the other tags go, or the lines would run together: <li>-
    // Faster</li><li>Fixes</li> becomes "- Faster" and "Fixes" on lines of their own, and the
    // hyphen is dropped below.
    text.replace(lineEnds, QStringLiteral("\n"));
    text.remove(tags);
    const auto trimmed = [](QString line) {
        qsizetype start = 0;
        qsizetype end = line.size();
        while (start < end && (line[start] == u' ' || line[start] == u'\t'))
            ++start;
        while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
            --end;
        return line.mid(start, end - start);
    };
    for (const QString& piece : text.split(newlines, Qt::SkipEmptyParts)) {
        // Counts only the lines kept, so blank pieces do not use up the limit.
        if (lines.size() >= limit)
            break;
        QString line = trimmed(piece);
        // One mark is dropped and the rest trimmed again; a line holding only a hyphen ends up
        // empty and is skipped.
        if (line.startsWith(u'\u2022') || line.startsWith(u'-'))
            line = trimmed(line.mid(1));
        if (!line.isEmpty())
            lines.append(visibleText(line));
    }
    return lines;
}

} // namespace pellorin

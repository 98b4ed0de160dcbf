#include "platform/FileCalendarStore.h"

#include "platform/CalendarFilesWorker.h"
#include "platform/FolderContentWatch.h"
#include "platform/files/SettingsFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSettings>
#include <QThread>

#include <memory>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(calendarStoreLog, "calendar", QtInfoMsg)

// How long quitting lets a read in progress notice that it is no longer wanted.
constexpr int kWorkerStopMs = 250;

const QString kSourcesKey = QStringLiteral("calendar/sources");
const QString kAccessKey = QStringLiteral("calendar/access");

std::unique_ptr<QSettings> settingsIn(const QString& file)
{
    return openSettings(file.isEmpty() ? userSettingsPath() : file);
}

// The first source or calendar folder that exists but cannot be read, without parsing.
QString firstUnreadable(const QStringList& sources)
{
    for (const QString& path : sources) {
        const QFileInfo source(path);
        if (!source.exists())
            continue;
        if (source.isFile() ? !source.isReadable() : !(source.isReadable() && source.isExecutable()))
            return path;
        if (!source.isDir())
            continue;
        for (const QFileInfo& sub : QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (!(sub.isReadable() && sub.isExecutable()))
                return sub.absoluteFilePath();
    }
    return {};
}

} // namespace

FileCalendarStore::FileCalendarStore(QString settingsFile, QObject* parent)
    : CalendarStore(parent), settingsFile_(std::move(settingsFile))
{
    qRegisterMetaType<pellorin::CalendarFilesReading>();
    qRegisterMetaType<std::uint64_t>("std::uint64_t");
    const auto settings = settingsIn(settingsFile_);
    sources_ = settings->contains(kSourcesKey) ? settings->value(kSourcesKey).toStringList()
                                               : CalendarFiles::defaultSources();

    watcher_ = new FolderContentWatch(this);
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("calendar files"));
    // The reader watches each folder before it lists it: a file that lands in a folder the
    // read has just found is reported, however long the rest of the read takes.
    worker_ = new CalendarFilesWorker(sources_, cancel_, watcher_->adder());
    worker_->moveToThread(thread_);
    connect(worker_, &CalendarFilesWorker::done, this, &FileCalendarStore::finished, Qt::QueuedConnection);
    // The thread runs while a read is asked for and stops once the newest has been answered.
    // A read asked for while it was stopping waits in its queue until it starts again here.
    connect(thread_, &QThread::finished, this, [this] {
        if (answeredTicket_ < lastTicket_)
            thread_->start();
    });

    debounce_.setSingleShot(true);
    debounce_.setInterval(kChangeDebounceMs);
    connect(&debounce_, &QTimer::timeout, this, &CalendarStore::changed);
    const auto touched = [this] { debounce_.start(); };
    connect(watcher_, &FolderContentWatch::changed, this, touched);
}

FileCalendarStore::~FileCalendarStore()
{
    cancel_->store(true);
    thread_->quit();
    if (!thread_->wait(QDeadlineTimer(kWorkerStopMs))) {
        // A read that cannot stop (a file system that does not answer) is left to run out
        // on its own: the thread and its worker are let go rather than waited for.
        qCWarning(calendarStoreLog) << "Left a calendar read running at exit";
        thread_->setParent(nullptr);
        return;
    }
    // A finished thread runs no deferred deletions: the worker goes here, once it has stopped.
    delete worker_;
}

FileCalendarStore& FileCalendarStore::shared()
{
    static QPointer<FileCalendarStore> instance;
    if (!instance)
        instance = new FileCalendarStore(QString(), QCoreApplication::instance());
    return *instance;
}

bool FileCalendarStore::accessRecorded() const
{
    return settingsIn(settingsFile_)->value(kAccessKey).toString() == QLatin1String("allowed");
}

CalendarStore::Access FileCalendarStore::access() const
{
    if (!accessRecorded())
        return Access::notAsked;
    return firstUnreadable(sources_).isEmpty() ? Access::allowed : Access::refused;
}

QString FileCalendarStore::unreadablePath() const
{
    return firstUnreadable(sources_);
}

void FileCalendarStore::requestAccess()
{
    {
        const auto settings = settingsIn(settingsFile_);
        settings->setValue(kAccessKey, QStringLiteral("allowed"));
        settings->sync();
    }
    QMetaObject::invokeMethod(this, &CalendarStore::accessRequestFinished, Qt::QueuedConnection);
}

std::uint64_t FileCalendarStore::load(const QDateTime& from, const QDateTime& to)
{
    const std::uint64_t ticket = ++lastTicket_;
    *worker_->newest = ticket;
    QMetaObject::invokeMethod(worker_, [worker = worker_, ticket, from, to] { worker->read(ticket, from, to); },
                              Qt::QueuedConnection);
    if (!thread_->isRunning())
        thread_->start();
    return ticket;
}

void FileCalendarStore::setPreparation(CalendarReadingPreparation preparation)
{
    // Queued to the worker, so it reaches the worker's thread before any later read.
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, preparation = std::move(preparation)] { worker->setPreparation(preparation); },
        Qt::QueuedConnection);
}

void FileCalendarStore::finished(std::uint64_t ticket, const CalendarFilesReading& reading)
{
    if (ticket != lastTicket_)
        return;
    answeredTicket_ = ticket;
    thread_->quit();
    QStringList paths = reading.watchedPaths;
    // A source not there yet is found when its folder appears.
    for (const QString& source : std::as_const(sources_))
        if (!QFileInfo::exists(source))
            for (QDir parent = QFileInfo(source).absoluteDir();; parent = QFileInfo(parent.absolutePath()).absoluteDir()) {
                if (parent.exists()) {
                    paths.append(parent.absolutePath());
                    break;
                }
                if (parent.isRoot())
                    break;
            }
    watch(paths);
    emit loaded(ticket, reading);
}

void FileCalendarStore::watch(const QStringList& paths)
{
    // Files and folders replaced by a rename drop out of the watch, and folders gone since
    // leave it; watching afresh after each load takes the paths of the newest read alone.
    watcher_->setPaths(paths);
}

} // namespace pellorin

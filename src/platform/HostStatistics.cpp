#include "platform/HostStatistics.h"

#include "platform/ServiceFigures.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QThread>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <string_view>

namespace pellorin {

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::optional<qint64> readInteger(const QString& path)
{
    bool ok = false;
    const qint64 value = readFile(path).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString readWord(const QString& path)
{
    return QString::fromUtf8(readFile(path).trimmed());
}

// The kernel numbers no more processors than this (its own limit is 8192).
constexpr int kMostProcessors = 65536;
// A kilobyte figure of meminfo, a tick count of stat, a byte count of zram: none comes near
// these (a pebibyte of memory; ticks for millions of years).
constexpr std::uint64_t kMostKilobytes = std::uint64_t{1} << 40;
constexpr std::uint64_t kMostTicks = std::uint64_t{1} << 56;
constexpr std::uint64_t kMostBytes = std::uint64_t{1} << 50;
// Seconds: three centuries.
constexpr double kLongestUptime = 1e10;

// The number of CPUs named by a list such as "0-3,5"; a number past the kernel's limit makes
// the list unreadable (0).
int countList(const QString& list)
{
    int count = 0;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(QLatin1Char('-'));
        bool okFirst = false;
        bool okLast = false;
        const int first = ends.value(0).toInt(&okFirst);
        const int last = ends.size() > 1 ? ends.value(1).toInt(&okLast) : first;
        if (!okFirst || first < 0 || last >= kMostProcessors)
            return 0;
        if ((ends.size() == 1 || okLast) && last >= first)
            count += last - first + 1;
    }
    return std::min(count, kMostProcessors);
}

// The names in `folders` that begin with `prefix`, as the name filter "prefix*" lists them,
// without the regular expression such a filter is compiled to on every call.
QStringList namesStartingWith(QStringList folders, QLatin1String prefix)
{
    folders.removeIf([prefix](const QString& name) { return !name.startsWith(prefix, Qt::CaseInsensitive); });
    return folders;
}

// The folders in `dir` (and the links in it, which in /sys lead to folders), in no particular
// order. Read with readdir: QDir's and QDirIterator's set-up alone costs several times the
// listing of a small folder, at every sample.
QStringList foldersIn(const QDir& dir)
{
    QStringList names;
    DIR* folder = ::opendir(QFile::encodeName(dir.path()).constData());
    if (!folder)
        return names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(folder);
    return names;
}

} // namespace

HostStatistics::HostStatistics(QString procRoot, QString sysRoot)
    : procRoot_(std::move(procRoot))
    , sysRoot_(std::move(sysRoot))
    , stat_(procRoot_ + QStringLiteral("/stat"))
    , meminfo_(procRoot_ + QStringLiteral("/meminfo"))
    , uptime_(procRoot_ + QStringLiteral("/uptime"))
{
}

HostStatistics::~HostStatistics() = default;

std::optional<ProcessorTimes> HostStatistics::processorTimes() const
{
    const QByteArrayView text = stat_.read();
    const qsizetype end = text.indexOf('\n');
    const QList<QByteArray> fields = (end < 0 ? text : text.first(end)).toByteArray().simplified().split(' ');
    if (fields.size() < 5 || fields.front() != "cpu")
        return std::nullopt;
    std::uint64_t values[8] = {};
    for (int i = 0; i < 8; ++i) {
        if (i + 1 >= fields.size())
            break;
        bool ok = false;
        values[i] = fields[i + 1].toULongLong(&ok);
        if (!ok || values[i] > kMostTicks)
            return std::nullopt;
    }
    // user nice system idle iowait irq softirq steal
    return ProcessorTimes{
        .user = values[0],
        .system = values[2] + values[5] + values[6] + values[7],
        .idle = values[3] + values[4],
        .nice = values[1],
    };
}

std::optional<MemoryUse> HostStatistics::memory() const
{
    // The lines read, each "Key:   value kB"; the last of a key counts. Read every 2 s while the
    // System card shows: the file's sixty-odd lines are looked through in place.
    struct Field {
        QByteArrayView key;
        std::optional<std::uint64_t> kilobytes;
    };
    enum : std::size_t { total, anonPages, unevictable, slabUnreclaimable, kernelStack, pageTables, zswap };
    std::array<Field, 7> fields{{{"MemTotal", {}},
                                 {"AnonPages", {}},
                                 {"Unevictable", {}},
                                 {"SUnreclaim", {}},
                                 {"KernelStack", {}},
                                 {"PageTables", {}},
                                 {"Zswap", {}}}};
    for (QByteArrayView rest = meminfo_.read(); !rest.isEmpty();) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView key = line.first(colon);
        const auto field = std::find_if(fields.begin(), fields.end(), [key](const Field& f) { return f.key == key; });
        if (field == fields.end())
            continue;
        // The first word after the colon.
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        const auto space = std::find_if(value.begin(), value.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        bool ok = false;
        const std::uint64_t number = value.first(space - value.begin()).toULongLong(&ok);
        if (ok && number <= kMostKilobytes)
            field->kilobytes = number;
    }
    const auto kb = [&fields](std::size_t index) { return fields[index].kilobytes.value_or(0) * 1024; };
    if (!fields[total].kilobytes || *fields[total].kilobytes == 0)
        return std::nullopt;

    // The memory the zram devices use; none when one of those found is gone.
    const auto zramUse = [this]() -> std::optional<std::uint64_t> {
        std::uint64_t used = 0;
        for (const std::unique_ptr<KeptFile>& file : zramStats()) {
            const QByteArrayView text = file->read();
            if (text.isEmpty())
                return std::nullopt;
            // The third field: the memory the compressed pages take.
            bool ok = false;
            const std::uint64_t bytes = text.toByteArray().simplified().split(' ').value(2).toULongLong(&ok);
            if (ok && bytes <= kMostBytes)
                used += bytes;
        }
        return used;
    };
    std::optional<std::uint64_t> zram = zramUse();
    if (!zram) {
        // One went (and maybe another came) since they were found: look for them again.
        zramDevices_.reset();
        zram = zramUse();
    }

    // No part is more than the whole.
    const std::uint64_t whole = kb(total);
    return MemoryUse{
        .app = std::min(kb(anonPages), whole),
        .wired = std::min(kb(unevictable) + kb(slabUnreclaimable) + kb(kernelStack) + kb(pageTables), whole),
        .compressed = std::min(kb(zswap) + zram.value_or(0), whole),
        .total = whole,
    };
}

const std::vector<std::unique_ptr<KeptFile>>& HostStatistics::zramStats() const
{
    // A directory's link count is two and one for each folder in it: a device added or
    // removed changes it, and one stat() is far cheaper than listing block.
    struct stat info {};
    const QByteArray virtualBlock = QFile::encodeName(sysRoot_ + QStringLiteral("/devices/virtual/block"));
    const std::optional<std::uint64_t> links
        = ::stat(virtualBlock.constData(), &info) == 0 ? std::optional<std::uint64_t>(info.st_nlink) : std::nullopt;
    if (zramDevices_ && links && links == virtualBlockLinks_)
        return zramStats_;
    virtualBlockLinks_ = links;
    const QDir block(sysRoot_ + QStringLiteral("/block"));
    QStringList devices = namesStartingWith(foldersIn(block), QLatin1String("zram"));
    std::vector<std::unique_ptr<KeptFile>> files;
    for (QString& device : devices) {
        device = block.filePath(device);
        const qsizetype kept = zramDevices_ ? zramDevices_->indexOf(device) : -1;
        // A device found again keeps its file (a removed one's fails its next read, and is
        // opened again then).
        files.push_back(kept >= 0 ? std::move(zramStats_[std::size_t(kept)])
                                  : std::make_unique<KeptFile>(device + QStringLiteral("/mm_stat"),
                                                               KeptFile::Removal::noticed));
    }
    zramDevices_ = std::move(devices);
    zramStats_ = std::move(files);
    return zramStats_;
}

std::optional<double> HostStatistics::uptime() const
{
    const QList<QByteArray> fields = uptime_.read().toByteArray().simplified().split(' ');
    bool ok = false;
    const double seconds = fields.value(0).toDouble(&ok);
    return ok ? figures::within(seconds, 0, kLongestUptime) : std::nullopt;
}

int HostStatistics::activeProcessors() const
{
    const int online = countList(readWord(sysRoot_ + QStringLiteral("/devices/system/cpu/online")));
    if (online > 0)
        return online;
    return std::max(1, QThread::idealThreadCount());
}

ThermalPressure HostStatistics::thermalPressure() const
{
    ThermalPressure worst = ThermalPressure::nominal;
    const auto raise = [&worst](ThermalPressure level) { worst = std::max(worst, level); };

    const QDir thermal(sysRoot_ + QStringLiteral("/class/thermal"));
    // One listing for the zones and the cooling devices.
    const QStringList folders = foldersIn(thermal);
    for (const QString& zone : namesStartingWith(folders, QLatin1String("thermal_zone"))) {
        const QDir dir(thermal.filePath(zone));
        const std::optional<qint64> temperature = readInteger(dir.filePath(QStringLiteral("temp")));
        if (!temperature)
            continue;
        std::optional<qint64> lowestActive;
        for (int trip = 0;; ++trip) {
            const QString prefix = QStringLiteral("trip_point_%1_").arg(trip);
            const QString type = readWord(dir.filePath(prefix + QStringLiteral("type")));
            if (type.isEmpty())
                break;
            const std::optional<qint64> at = readInteger(dir.filePath(prefix + QStringLiteral("temp")));
            if (!at || *at <= 0)
                continue;
            if (type == QLatin1String("active")) {
                lowestActive = lowestActive ? std::min(*lowestActive, *at) : *at;
            } else if (*temperature >= *at) {
                if (type == QLatin1String("hot") || type == QLatin1String("critical"))
                    raise(ThermalPressure::critical);
                else if (type == QLatin1String("passive"))
                    raise(ThermalPressure::serious);
            }
        }
        if (lowestActive && *temperature >= *lowestActive)
            raise(ThermalPressure::fair);
    }

    for (const QString& device : namesStartingWith(folders, QLatin1String("cooling_device"))) {
        const QDir dir(thermal.filePath(device));
        if (readWord(dir.filePath(QStringLiteral("type"))) == QLatin1String("Processor")
            && readInteger(dir.filePath(QStringLiteral("cur_state"))).value_or(0) > 0)
            raise(ThermalPressure::serious);
    }
    return worst;
}

std::optional<VolumeSpace> HostStatistics::volumeSpace(const QString& path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    const std::int64_t total = std::max<qint64>(storage.bytesTotal(), 0);
    const std::int64_t available = std::min<std::int64_t>(total, std::max<qint64>(storage.bytesAvailable(), 0));
    return VolumeSpace{.total = total, .available = available};
}

} // namespace pellorin

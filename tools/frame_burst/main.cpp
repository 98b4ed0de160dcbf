// Takes pictures of the X screen (the root window, so a compositor's output where one runs),
// whole or an --area of it, in a quick burst around a command: one every --interval ms from
// before the command starts until --duration ms after it started. The pictures stay in memory
// during the burst and are written as PNG files after it, so writing them slows no frame. A
// picture the same as the one before is not written again. The smaller the area, the quicker
// each picture.
//
// With --log FILE --line TEXT, the duration counts from the moment FILE gains a line holding
// TEXT (a program saying it showed a window), however long after the command that comes (up to
// 10 s): the pictures kept start 100 ms before it.
//
//   frame_burst --out DIR --prefix NAME [--area X,Y,W,H] [--interval MS] [--duration MS]
//               [--log FILE --line TEXT] -- COMMAND [ARG]...
//
// writes DIR/NAME-00.png, DIR/NAME-01.png, ... and DIR/NAME-times.txt, one line per picture
// written: its file, when it was taken (ms since the command started, or since the line was
// logged) and how many pictures in a row looked the same, then how long a picture took.
// screenshots/small-screens.sh runs it to catch a flyout's entrance.

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <deque>

namespace {

// How long to wait for the line, and how much of the time before it to keep.
constexpr qint64 kLineTimeoutMs = 10000;
constexpr qint64 kKeptBeforeLineMs = 100;

struct Frame {
    QImage picture;
    qint64 atMs = 0;
    int repeats = 1;
};

QImage grabScreen(QScreen& screen, const QRect& area)
{
    return screen.grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// "X,Y,W,H" as a rectangle; an empty one where it is not that.
QRect parseArea(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    return {values[0], values[1], values[2], values[3]};
}

// Reads what a file gains from where it stood when the watch began, looking for a line.
class LogWatch {
public:
    LogWatch(const QString& path, const QString& line) : file_(path), line_(line.toUtf8())
    {
        from_ = file_.exists() ? file_.size() : 0;
    }

    bool seen()
    {
        if (line_.isEmpty() || found_)
            return found_;
        if (!file_.isOpen() && !file_.open(QIODevice::ReadOnly))
            return false;
        // Cut shorter meanwhile: the new lines stand at its start.
        if (file_.size() < from_)
            from_ = 0;
        file_.seek(from_);
        const QByteArray added = file_.readAll();
        from_ += added.size();
        // The text may come in two writes: the end of what was read is read with the rest.
        carried_ += added;
        found_ = carried_.contains(line_);
        carried_ = carried_.right(line_.size() - 1);
        return found_;
    }

private:
    QFile file_;
    QByteArray line_;
    QByteArray carried_;
    qint64 from_ = 0;
    bool found_ = false;
};

int fail(const QString& message)
{
    std::fprintf(stderr, "frame_burst: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pictures of the X screen in a burst around a command."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Where the pictures go."),
                                       QStringLiteral("dir"));
    // Not "--name": Qt's X11 platform takes that for itself.
    const QCommandLineOption prefixOption(QStringLiteral("prefix"), QStringLiteral("The pictures' file name prefix."),
                                          QStringLiteral("prefix"));
    const QCommandLineOption areaOption(QStringLiteral("area"),
                                        QStringLiteral("The part of the screen to take (default all of it)."),
                                        QStringLiteral("x,y,w,h"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"),
                                            QStringLiteral("Milliseconds between pictures (default 16)."),
                                            QStringLiteral("ms"), QStringLiteral("16"));
    const QCommandLineOption durationOption(
        QStringLiteral("duration"), QStringLiteral("Milliseconds of pictures after the command or the line (default 800)."),
        QStringLiteral("ms"), QStringLiteral("800"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("A file to watch for --line."),
                                       QStringLiteral("file"));
    const QCommandLineOption lineOption(QStringLiteral("line"),
                                        QStringLiteral("Text of the line in --log the duration counts from."),
                                        QStringLiteral("text"));
    parser.addOptions({outOption, prefixOption, areaOption, intervalOption, durationOption, logOption, lineOption});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run, after --."));
    parser.process(app);

    bool intervalOk = false;
    bool durationOk = false;
    const int interval = parser.value(intervalOption).toInt(&intervalOk);
    const int duration = parser.value(durationOption).toInt(&durationOk);
    const QStringList command = parser.positionalArguments();
    if (!parser.isSet(outOption) || !parser.isSet(prefixOption) || command.isEmpty())
        return fail(QStringLiteral("needs --out, --prefix and a command (see --help)"));
    if (!intervalOk || interval < 1 || !durationOk || duration < 1 || duration > 10000)
        return fail(QStringLiteral("--interval must be at least 1 and --duration 1 to 10000"));
    if (parser.isSet(logOption) != parser.isSet(lineOption) || (parser.isSet(lineOption) && parser.value(lineOption).isEmpty()))
        return fail(QStringLiteral("--log and --line go together"));
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return fail(QStringLiteral("no screen"));
    const QRect whole(QPoint(), screen->geometry().size());
    const QRect area = parser.isSet(areaOption) ? parseArea(parser.value(areaOption)).intersected(whole) : whole;
    if (area.isEmpty())
        return fail(QStringLiteral("--area must be x,y,w,h on the screen"));
    const QDir out(parser.value(outOption));
    if (!out.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot make %1").arg(out.path()));

    // Times count from the command's start, then from the line's once it is seen.
    LogWatch log(parser.value(logOption), parser.value(lineOption));
    const bool waitForLine = parser.isSet(lineOption);
    QElapsedTimer clock;
    clock.start();
    std::deque<Frame> frames;
    frames.push_back({grabScreen(*screen, area), 0, 1});
    const qint64 started = clock.elapsed();
    if (!QProcess::startDetached(command.first(), command.mid(1)))
        return fail(QStringLiteral("cannot start %1").arg(command.first()));
    frames.front().atMs = -started;
    qint64 origin = 0;
    bool counting = !waitForLine;
    int taken = 0;
    qint64 grabbing = 0;
    // A picture that took longer than the interval is followed at once.
    for (qint64 next = 0;; next += interval) {
        const qint64 now = clock.elapsed() - started;
        if (now < next)
            QThread::msleep(static_cast<unsigned long>(next - now));
        const qint64 at = clock.elapsed() - started;
        if (!counting && log.seen()) {
            counting = true;
            origin = at;
        }
        if (counting ? at - origin > duration : at > kLineTimeoutMs)
            break;
        QImage picture = grabScreen(*screen, area);
        ++taken;
        grabbing += clock.elapsed() - started - at;
        if (picture == frames.back().picture)
            ++frames.back().repeats;
        else
            frames.push_back({std::move(picture), at, 1});
        // Until the line comes, only the last moment before it is kept.
        while (!counting && frames.size() > 1 && frames[1].atMs < at - kKeptBeforeLineMs)
            frames.pop_front();
    }

    QFile times(out.filePath(parser.value(prefixOption) + QStringLiteral("-times.txt")));
    if (!times.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return fail(QStringLiteral("cannot write %1").arg(times.fileName()));
    QTextStream lines(&times);
    if (waitForLine && !counting)
        lines << "no line \"" << parser.value(lineOption) << "\" within " << kLineTimeoutMs << " ms\n";
    else if (waitForLine)
        lines << "\"" << parser.value(lineOption) << "\" logged " << origin << " ms after the command\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QString file =
            QStringLiteral("%1-%2.png").arg(parser.value(prefixOption)).arg(static_cast<int>(i), 2, 10, QLatin1Char('0'));
        if (!frames[i].picture.save(out.filePath(file)))
            return fail(QStringLiteral("cannot write %1").arg(out.filePath(file)));
        lines << file << ' ' << frames[i].atMs - origin << " ms";
        if (frames[i].repeats > 1)
            lines << ", " << frames[i].repeats << " alike";
        lines << '\n';
    }
    // Whether the burst kept up with the interval asked for.
    lines << taken << " pictures taken, " << (taken > 0 ? grabbing / taken : 0) << " ms each on average\n";
    if (waitForLine && !counting) {
        std::fprintf(stderr, "frame_burst: no line \"%s\" in %s\n", qPrintable(parser.value(lineOption)),
                     qPrintable(parser.value(logOption)));
        return 1;
    }
    return 0;
}

// Renders every registered card, flyout and kit block in each of the six looks and the three
// flyout sizes to PNG files, on the offscreen platform, so a reviewer can compare them with
// the intended metrics and colours.
//
//   gallery [--out DIR] [--only TEXT] [--list]
//
// Files are written as DIR/<group>/<name>-<look>-<size>.png (DIR defaults to
// "gallery-out" in the current folder); --only keeps the entries whose name contains TEXT.

#include "GalleryEntry.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"
#include "store/coding/EnumCoding.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace pellorin::gallery {

std::vector<GalleryEntry>& galleryEntries()
{
    static std::vector<GalleryEntry> entries;
    return entries;
}

namespace {

constexpr int kMargin = 24;

// A stand-in for the desktop picture behind the panels, so translucent looks show as such.
class Canvas : public QWidget {
public:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor(58, 96, 160));
        gradient.setColorAt(1, QColor(214, 150, 96));
        painter.fillRect(rect(), gradient);
    }
};

bool render(const GalleryEntry& entry, DockTheme theme, FlyoutSize size, const QDir& folder)
{
    Canvas canvas;
    canvas.setAttribute(Qt::WA_DontShowOnScreen);
    ViewEnvironment::setDockTheme(&canvas, theme);
    ViewEnvironment::setFlyoutSize(&canvas, size);
    ViewEnvironment::setMarqueeRunning(&canvas, false);
    auto layout = new QVBoxLayout(&canvas);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    std::unique_ptr<QWidget> widget = entry.make();
    if (!widget)
        return false;
    QWidget* shown = widget.release();
    if (entry.size.isValid())
        shown->setFixedSize(entry.size);
    layout->addWidget(shown);
    // Samples are built before they join the canvas, so views that keep something derived from
    // the look (a text field's palette) hear of the canvas's look only now.
    kit::retellEnvironment(&canvas);
    canvas.show();
    // Layouts that changed on the way in (a flyout following the canvas's size) are measured
    // afresh, from the inside out.
    QCoreApplication::processEvents();
    const QList<QWidget*> inside = canvas.findChildren<QWidget*>();
    for (auto child = inside.rbegin(); child != inside.rend(); ++child)
        (*child)->updateGeometry();
    canvas.layout()->invalidate();
    canvas.adjustSize();
    QCoreApplication::processEvents();
    const QString file = folder.filePath(QStringLiteral("%1-%2-%3.png")
                                             .arg(entry.name, QString::fromLatin1(rawValue(theme).data()),
                                                  QString::fromLatin1(rawValue(size).data())));
    return canvas.grab().save(file);
}

} // namespace

} // namespace pellorin::gallery

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pellorin::registerDockFont();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("out"), QStringLiteral("Output folder."), QStringLiteral("dir"),
                      QStringLiteral("gallery-out")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Only entries whose name contains text."),
                      QStringLiteral("text")});
    parser.addOption({QStringLiteral("list"), QStringLiteral("List the entries and stop.")});
    parser.process(app);

    using namespace pellorin;
    using namespace pellorin::gallery;
    const QString only = parser.value(QStringLiteral("only"));
    int written = 0;
    int failed = 0;
    for (const GalleryEntry& entry : galleryEntries()) {
        if (!only.isEmpty() && !entry.name.contains(only))
            continue;
        if (parser.isSet(QStringLiteral("list"))) {
            std::printf("%s/%s\n", qPrintable(entry.group), qPrintable(entry.name));
            continue;
        }
        QDir folder(parser.value(QStringLiteral("out")));
        folder.mkpath(entry.group);
        folder.cd(entry.group);
        for (const DockTheme theme : allCases<DockTheme>()) {
            for (const FlyoutSize size : allCases<FlyoutSize>()) {
                if (!entry.perFlyoutSize && size != FlyoutSize::regular)
                    continue;
                if (render(entry, theme, size, folder))
                    ++written;
                else
                    ++failed;
            }
        }
    }
    if (!parser.isSet(QStringLiteral("list")))
        std::printf("gallery: %d pictures written to %s, %d failed\n", written,
                    qPrintable(QDir(parser.value(QStringLiteral("out"))).absolutePath()), failed);
    return failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

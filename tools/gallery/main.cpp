// Renders every registered card, flyout and kit block in each of the six looks and the three
// flyout sizes to PNG files, on the offscreen platform, so a reviewer can compare them with
// the intended metrics and colours.
//
//   gallery [--out DIR] [--only TEXT] [--list] [--cut-texts]
//
// Files are written as DIR/<group>/<name>-<look>-<size>.png (DIR defaults to
// "gallery-out" in the current folder); --only keeps the entries whose name contains TEXT.
// --cut-texts writes no pictures: it lists every text run drawn ending in "…" or reaching
// past the area it was let paint in, for a look at which of them are cut.

#include "GalleryEntry.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"
#include "store/coding/EnumCoding.h"
#include "support/TextRecorder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFontMetricsF>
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

// The entry's widget laid out on a canvas in `theme` and `size`; none when it makes none.
std::unique_ptr<Canvas> laidOut(const GalleryEntry& entry, DockTheme theme, FlyoutSize size)
{
    auto canvas = std::make_unique<Canvas>();
    canvas->setAttribute(Qt::WA_DontShowOnScreen);
    ViewEnvironment::setDockTheme(canvas.get(), theme);
    ViewEnvironment::setFlyoutSize(canvas.get(), size);
    ViewEnvironment::setMarqueeRunning(canvas.get(), false);
    auto layout = new QVBoxLayout(canvas.get());
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    std::unique_ptr<QWidget> widget = entry.make();
    if (!widget)
        return nullptr;
    QWidget* shown = widget.release();
    if (entry.size.isValid())
        shown->setFixedSize(entry.size);
    layout->addWidget(shown);
    // Samples are built before they join the canvas, so views that keep something derived from
    // the look (a text field's palette) hear of the canvas's look only now.
    kit::retellEnvironment(canvas.get());
    canvas->show();
    // Layouts that changed on the way in (a flyout following the canvas's size) are measured
    // afresh, from the inside out.
    QCoreApplication::processEvents();
    const QList<QWidget*> inside = canvas->findChildren<QWidget*>();
    for (auto child = inside.rbegin(); child != inside.rend(); ++child)
        (*child)->updateGeometry();
    canvas->layout()->invalidate();
    canvas->adjustSize();
    QCoreApplication::processEvents();
    return canvas;
}

bool render(const GalleryEntry& entry, DockTheme theme, FlyoutSize size, const QDir& folder)
{
    const std::unique_ptr<Canvas> canvas = laidOut(entry, theme, size);
    if (!canvas)
        return false;
    const QString file = folder.filePath(QStringLiteral("%1-%2-%3.png")
                                             .arg(entry.name, QString::fromLatin1(rawValue(theme).data()),
                                                  QString::fromLatin1(rawValue(size).data())));
    return canvas->grab().save(file);
}

// Prints the entry's text runs that end in an ellipsis or reach past their clip by more than
// a pixel.
bool reportCutTexts(const GalleryEntry& entry, DockTheme theme, FlyoutSize size)
{
    const std::unique_ptr<Canvas> canvas = laidOut(entry, theme, size);
    if (!canvas)
        return false;
    for (const test::PaintedText& painted : test::TextRecorder::of(*canvas)) {
        const QRectF box = painted.box();
        const bool elided = painted.text.trimmed().endsWith(QChar(0x2026));
        // Across: the run's advance; down: its capitals above the baseline and the baseline
        // itself (the font's whole ascent and descent often overhang a snug box unseen).
        const QRectF& clip = painted.clip;
        const double capTop = painted.origin.y() - QFontMetricsF(painted.font).capHeight();
        const bool clipped = !clip.isEmpty()
            && (box.left() < clip.left() - 1 || box.right() > clip.right() + 1 || capTop < clip.top() - 1
                || painted.origin.y() > clip.bottom() + 1);
        if (elided || clipped)
            std::printf("%s %s %s: %s \"%s\" box (%.1f, %.1f, %.1f, %.1f) clip (%.1f, %.1f, %.1f, %.1f)\n",
                        qPrintable(entry.name), rawValue(theme).data(), rawValue(size).data(),
                        clipped ? "clipped" : "ends in an ellipsis", qPrintable(painted.text), box.x(), box.y(),
                        box.width(), box.height(), painted.clip.x(), painted.clip.y(), painted.clip.width(),
                        painted.clip.height());
    }
    return true;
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
    parser.addOption({QStringLiteral("cut-texts"),
                      QStringLiteral("List the texts drawn cut (ending in an ellipsis or clipped); no pictures.")});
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
        if (!parser.isSet(QStringLiteral("cut-texts"))) {
            folder.mkpath(entry.group);
            folder.cd(entry.group);
        }
        for (const DockTheme theme : allCases<DockTheme>()) {
            for (const FlyoutSize size : allCases<FlyoutSize>()) {
                if (!entry.perFlyoutSize && size != FlyoutSize::regular)
                    continue;
                if (parser.isSet(QStringLiteral("cut-texts")) ? reportCutTexts(entry, theme, size)
                                                              : render(entry, theme, size, folder))
                    ++written;
                else
                    ++failed;
            }
        }
    }
    if (!parser.isSet(QStringLiteral("list")) && !parser.isSet(QStringLiteral("cut-texts")))
        std::printf("gallery: %d pictures written to %s, %d failed\n", written,
                    qPrintable(QDir(parser.value(QStringLiteral("out"))).absolutePath()), failed);
    return failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

#include "dock/DockTypeface.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStringList>

#include <cmath>
#include <optional>

namespace pellorin {

namespace {

QFont fixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// Whether every digit of `font` has the same advance. Remembered per family and style.
bool hasEvenDigits(const QFont& font)
{
    static QHash<QString, bool> known;
    const QString key = font.key();
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    bool even = true;
    for (char digit = '1'; digit <= '9' && even; ++digit)
        even = std::abs(metrics.horizontalAdvance(QLatin1Char(digit)) - zero) < 0.001;
    known.insert(key, even);
    return even;
}

// Whether the carried figure face is installed; looked up once, and again after a font is
// added (the font database's lookup is far too slow for every row of a list).
std::optional<bool> g_hasPlexMono;

bool hasPlexMono()
{
    if (!g_hasPlexMono)
        g_hasPlexMono = QFontDatabase::hasFamily(QString::fromLatin1(dockFontFamily));
    return *g_hasPlexMono;
}

} // namespace

double fontPointSize(double logicalPixels)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
    return logicalPixels * 72.0 / dpi;
}

QFont dockFontFace(DockFont face, double size)
{
    QFont font;
    switch (face) {
    case DockFont::plexMono:
        if (hasPlexMono()) {
            font = QFont(QString::fromLatin1(dockFontFamily));
            font.setStyleHint(QFont::Monospace);
        } else {
            font = fixedFont();
        }
        break;
    case DockFont::system:
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        if (!hasEvenDigits(font))
            font = fixedFont();
        break;
    }
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    // A size that is not a positive number keeps the face's own size rather than failing.
    if (const double points = fontPointSize(size); std::isfinite(points) && points > 0)
        font.setPointSizeF(points);
    return font;
}

void registerDockFont()
{
#ifdef PELLORIN_DOCK_FONT_RESOURCE
    registerDockFont(QStringLiteral(PELLORIN_DOCK_FONT_RESOURCE));
#else
    // The build defines the resource path only on the executable that carries the face; a
    // library finds it under either of the names the build gives it.
    for (const QString& path : {QStringLiteral(":/fonts/IBMPlexMono-Regular.ttf"),
                                QStringLiteral(":/fonts/IBMPlexMono-Regular.woff2")}) {
        if (QFile::exists(path)) {
            registerDockFont(path);
            return;
        }
    }
#endif
}

bool registerDockFont(const QString& path)
{
    if (!QFile::exists(path))
        return false;
    g_hasPlexMono.reset();
    return QFontDatabase::addApplicationFont(path) >= 0;
}

} // namespace pellorin

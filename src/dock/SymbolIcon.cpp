#include "dock/SymbolIcon.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <QtMath>

#include <algorithm>

namespace pellorin {

namespace {

// Every symbol name the program draws. Names from the weather conditions, the expense
// categories, the screen cover's looks, the release notes and the settings pages are here
// as well as those the views name directly.
const std::vector<SymbolMapping> table{
    // Arrows, chevrons and signs.
    {"arrow.clockwise", "arrow-clockwise"},
    {"arrow.down.circle", "arrow-circle-down"},
    {"arrow.down.circle.fill", "arrow-circle-down"},
    {"arrow.left.and.right", "arrows-horizontal"},
    {"arrow.triangle.2.circlepath", "arrows-clockwise"},
    {"arrow.up", "arrow-up"},
    {"chevron.down", "caret-down"},
    {"chevron.left", "caret-left"},
    {"chevron.right", "caret-right"},
    {"chevron.up", "caret-up"},
    {"checkmark", "check"},
    {"checkmark.circle.fill", "check-circle"},
    {"circle", "circle"},
    {"ellipsis", "dots-three"},
    {"exclamationmark.triangle.fill", "warning"},
    {"info.circle", "info"},
    {"minus", "minus"},
    {"plus", "plus"},
    {"xmark", "x"},
    // Tasks, focus and time.
    {"bolt.fill", "lightning"},
    {"calendar", "calendar-blank"},
    {"calendar.badge.exclamationmark", "calendar-x"},
    {"calendar.badge.plus", "calendar-plus"},
    {"clock.arrow.circlepath", "clock-counter-clockwise"},
    {"list.bullet", "list-bullets"},
    {"pause.fill", "pause"},
    {"play.fill", "play"},
    {"rectangle.split.3x1", "columns"},
    {"timer", "timer"},
    {"globe", "globe"},
    // Notes, stickies and the clipboard.
    {"bold", "text-b"},
    {"italic", "text-italic"},
    {"underline", "text-underline"},
    {"curlybraces", "brackets-curly"},
    {"doc.on.clipboard", "clipboard-text"},
    {"link", "link"},
    {"note.text", "note"},
    {"number", "hash"},
    {"paintpalette", "palette"},
    {"pin", "push-pin"},
    {"pin.fill", "push-pin"},
    {"square.grid.2x2", "squares-four"},
    {"square.grid.2x2.fill", "squares-four"},
    {"text.alignleft", "text-align-left"},
    {"trash", "trash"},
    // Hydration, money and charts.
    {"chart.bar", "chart-bar"},
    {"chart.pie", "chart-pie"},
    {"creditcard", "credit-card"},
    {"drop.fill", "drop"},
    {"bag.fill", "bag"},
    {"briefcase.fill", "briefcase"},
    {"car.fill", "car"},
    {"circle.grid.2x2.fill", "circles-four"},
    {"cross.case.fill", "first-aid-kit"},
    {"fork.knife", "fork-knife"},
    {"gamecontroller.fill", "game-controller"},
    {"house.fill", "house"},
    // Weather and places.
    {"cloud.bolt.fill", "cloud-lightning"},
    {"cloud.bolt.rain.fill", "cloud-lightning"},
    {"cloud.drizzle.fill", "cloud-rain"},
    {"cloud.fill", "cloud"},
    {"cloud.fog.fill", "cloud-fog"},
    {"cloud.heavyrain.fill", "umbrella"},
    {"cloud.moon.fill", "cloud-moon"},
    {"cloud.moon.rain.fill", "cloud-rain"},
    {"cloud.rain.fill", "cloud-rain"},
    {"cloud.sleet.fill", "snowflake"},
    {"cloud.snow.fill", "cloud-snow"},
    {"cloud.sun", "cloud-sun"},
    {"cloud.sun.fill", "cloud-sun"},
    {"cloud.sun.rain.fill", "cloud-rain"},
    {"moon.stars.fill", "moon-stars"},
    {"sun.max.fill", "sun"},
    {"location.fill", "navigation-arrow"},
    {"location.magnifyingglass", "magnifying-glass"},
    {"mappin", "map-pin"},
    {"mappin.and.ellipse", "map-pin-area"},
    // Device status, the screen cover and the machine.
    {"cpu", "cpu"},
    {"eye", "eye"},
    {"eye.slash", "eye-slash"},
    {"eye.slash.fill", "eye-slash"},
    {"internaldrive.fill", "hard-drive"},
    {"keyboard", "keyboard"},
    {"leaf", "leaf"},
    {"lock.fill", "lock"},
    {"moon", "moon"},
    {"moon.fill", "moon"},
    {"powerplug.fill", "plug"},
    {"wifi", "wifi-high"},
    {"wifi.exclamationmark", "wifi-x"},
    {"wifi.slash", "wifi-slash"},
    // Settings, updates and what is new.
    {"circle.lefthalf.filled", "circle-half"},
    {"cursorarrow.rays", "cursor-click"},
    {"gearshape.fill", "gear"},
    {"macwindow.on.rectangle", "app-window"},
    {"person.crop.circle.badge.clock", "clock-user"},
    {"sparkles", "sparkle"},
};

bool isFillName(const QString& name)
{
    return name.endsWith(QLatin1String(".fill"));
}

// The resource path of a table name's icon, or an empty text; a bold weight that is not in
// the resources gives the regular one.
QString resourceOf(const QString& name, SymbolWeight weight = SymbolWeight::regular)
{
    const QString file = symbolFile(name, weight);
    if (file.isEmpty())
        return {};
    const QString resource = QStringLiteral(":/icons/") + file;
    if (weight == SymbolWeight::bold && !QFile::exists(resource))
        return resourceOf(name);
    return resource;
}

// The largest square centred in `area`.
QRectF centredSquare(const QSizeF& area)
{
    const qreal side = std::min(area.width(), area.height());
    return QRectF((area.width() - side) / 2, (area.height() - side) / 2, side, side);
}

void paintPlaceholder(QPainter& painter, const QSizeF& size, const QColor& color)
{
    const QRectF square = centredSquare(size);
    const qreal line = std::max<qreal>(1, square.width() * 0.08);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, line));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = square.width() * 0.15 + line / 2;
    painter.drawEllipse(square.adjusted(inset, inset, -inset, -inset));
}

// The SVG at `resource` (the placeholder when it is empty or does not load) tinted in
// `color`, fitted in `size`.
QPixmap renderTinted(const QString& resource, const QSizeF& size, const QColor& color, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const QSize pixels(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
    if (pixels.isEmpty())
        return {};

    const QString key = QStringLiteral("pellorin-symbol|%1|%2x%3|%4|%5")
                            .arg(resource)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(quint64(color.rgba64()), 16, 16)
                            .arg(ratio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    {
        QPainter painter(&image);
        QSvgRenderer renderer;
        if (!resource.isEmpty() && QFile::exists(resource) && renderer.load(resource) && renderer.isValid()) {
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, centredSquare(size));
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(QRectF(QPointF(0, 0), size), color);
        } else {
            paintPlaceholder(painter, size, color);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Draws one SVG resource, tinted, at any size; the placeholder for an empty path.
class TintedSvgEngine final : public QIconEngine {
public:
    TintedSvgEngine(QString resource, QColor color) : resource_(std::move(resource)), color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
        painter->drawPixmap(rect, renderTinted(resource_, rect.size(), color_, ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }

    // `size` is in device pixels; `scale` is the ratio the pixmap is for.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        const qreal ratio = scale > 0 ? scale : 1;
        return renderTinted(resource_, QSizeF(size) / ratio, color_, ratio);
    }

    QIconEngine* clone() const override { return new TintedSvgEngine(resource_, color_); }

    QString key() const override { return QStringLiteral("pellorin-tinted-svg"); }

private:
    QString resource_;
    QColor color_;
};

} // namespace

const std::vector<SymbolMapping>& symbolTable()
{
    return table;
}

QString symbolFile(const QString& name, SymbolWeight weight)
{
    static const QHash<QString, QString> files = [] {
        QHash<QString, QString> made;
        for (const SymbolMapping& mapping : table) {
            const QString symbol = QString::fromLatin1(mapping.name);
            const QString icon = QString::fromLatin1(mapping.phosphor);
            made.insert(symbol, isFillName(symbol) ? QStringLiteral("fill/%1-fill.svg").arg(icon)
                                                   : QStringLiteral("regular/%1.svg").arg(icon));
        }
        return made;
    }();
    const QString file = files.value(name);
    if (weight == SymbolWeight::bold && file.startsWith(QLatin1String("regular/")))
        return QStringLiteral("bold/") + file.mid(8).chopped(4) + QStringLiteral("-bold.svg");
    return file;
}

bool symbolAvailable(const QString& name, SymbolWeight weight)
{
    const QString file = symbolFile(name, weight);
    return !file.isEmpty() && QFile::exists(QStringLiteral(":/icons/") + file);
}

QPixmap symbolPixmap(const QString& name, const QSizeF& size, const QColor& color, qreal devicePixelRatio,
                     SymbolWeight weight)
{
    return renderTinted(resourceOf(name, weight), size, color, devicePixelRatio);
}

QIcon symbolIcon(const QString& name, const QColor& color)
{
    return QIcon(new TintedSvgEngine(resourceOf(name), color));
}

QString menuBarIconPath()
{
    return QStringLiteral(":/images/MenuBarIcon.svg");
}

QIcon menuBarIcon(const QColor& color)
{
    return QIcon(new TintedSvgEngine(menuBarIconPath(), color));
}

} // namespace pellorin

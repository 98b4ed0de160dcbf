#include "dock/SymbolIcon.h"

#include <QByteArray>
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
#include <functional>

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

// A ring in `color`, its line `widenedBy` wider than it is drawn alone.
void paintPlaceholder(QPainter& painter, const QSizeF& size, const QColor& color, qreal widenedBy = 0)
{
    const QRectF square = centredSquare(size);
    const qreal line = std::max<qreal>(1, square.width() * 0.08);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, line + widenedBy));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = square.width() * 0.15 + line / 2;
    painter.drawEllipse(square.adjusted(inset, inset, -inset, -inset));
}

// The picture for `size` at `devicePixelRatio` cached under `key` (with its pixels and ratio);
// else `paint` paints it into a clear image of those pixels and ratio, and it is cached. Null
// when it has no pixels.
QPixmap cachedPicture(const QString& key, const QSizeF& size, qreal devicePixelRatio,
                      const std::function<void(QImage&)>& paint)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const QSize pixels(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
    if (pixels.isEmpty())
        return {};
    const QString sized = key + QStringLiteral("|%1x%2|%3").arg(pixels.width()).arg(pixels.height()).arg(ratio);
    QPixmap cached;
    if (QPixmapCache::find(sized, &cached))
        return cached;

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    paint(image);
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(sized, pixmap);
    return pixmap;
}

// The SVG at `resource` (the placeholder when it is empty or does not load) tinted in
// `color`, fitted in `size`.
QPixmap renderTinted(const QString& resource, const QSizeF& size, const QColor& color, qreal devicePixelRatio)
{
    const QString key = QStringLiteral("pellorin-symbol|%1|%2").arg(resource).arg(quint64(color.rgba64()), 16, 16);
    return cachedPicture(key, size, devicePixelRatio, [&](QImage& image) {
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
    });
}

// The tray glyph's two inks: its body, and the edge round every one of its shapes.
const QColor kTrayGlyphBody(240, 240, 244);
const QColor kTrayGlyphEdge(32, 32, 36);
// How far the edge reaches out from the body, in the glyph's units: its artwork is
// `kTrayGlyphUnits` wide.
constexpr qreal kTrayGlyphEdgeWidth = 1.25;
constexpr qreal kTrayGlyphUnits = 22;

// `svg` with every shape also stroked, twice `reach` units wide with round joins: the artwork
// grown by `reach` on every side, into its holes as well.
QByteArray grownArtwork(const QByteArray& svg, qreal reach)
{
    const qsizetype opening = svg.indexOf("<svg");
    const qsizetype end = opening < 0 ? -1 : svg.indexOf('>', opening);
    if (end < 0)
        return {};
    const QByteArray style = "<style>path,rect,circle,ellipse,polygon{stroke:#000;stroke-width:"
        + QByteArray::number(2 * reach) + ";stroke-linejoin:round}</style>";
    return svg.left(end + 1) + style + svg.mid(end + 1);
}

// `svg` rendered into `image` (whose size and pixel ratio it fills) in one `color`.
void paintInOneColor(QImage& image, const QSizeF& size, QSvgRenderer& svg, const QColor& color)
{
    QImage layer(image.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    layer.setDevicePixelRatio(image.devicePixelRatio());
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, centredSquare(size));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(0, 0), size), color);
    }
    QPainter painter(&image);
    painter.drawImage(QPointF(0, 0), layer);
}

// The tray glyph at `resource`, light inside a dark edge, fitted in `size`; the placeholder
// ring, edged alike, when the artwork does not load.
QPixmap renderEdgedGlyph(const QString& resource, const QSizeF& size, qreal devicePixelRatio)
{
    return cachedPicture(QStringLiteral("pellorin-edged|%1").arg(resource), size, devicePixelRatio, [&](QImage& image) {
        QFile file(resource);
        const QByteArray artwork = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QSvgRenderer body(artwork);
        QSvgRenderer edge(grownArtwork(artwork, kTrayGlyphEdgeWidth));
        if (body.isValid() && edge.isValid()) {
            paintInOneColor(image, size, edge, kTrayGlyphEdge);
            paintInOneColor(image, size, body, kTrayGlyphBody);
        } else {
            QPainter painter(&image);
            const qreal reach = centredSquare(size).width() / kTrayGlyphUnits * kTrayGlyphEdgeWidth;
            paintPlaceholder(painter, size, kTrayGlyphEdge, 2 * reach);
            paintPlaceholder(painter, size, kTrayGlyphBody);
        }
    });
}

// Draws one SVG resource at any size: tinted in one colour (the placeholder for an empty path),
// or as the tray glyph, edged.
class SvgEngine final : public QIconEngine {
public:
    // One colour, `color`.
    SvgEngine(QString resource, QColor color) : resource_(std::move(resource)), color_(color) {}
    // The edged tray glyph.
    explicit SvgEngine(QString resource) : resource_(std::move(resource)), edged_(true) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
        painter->drawPixmap(rect, render(rect.size(), ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }

    // `size` is in device pixels; `scale` is the ratio the pixmap is for.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        const qreal ratio = scale > 0 ? scale : 1;
        return render(QSizeF(size) / ratio, ratio);
    }

    QIconEngine* clone() const override { return new SvgEngine(*this); }

    QString key() const override
    {
        return edged_ ? QStringLiteral("pellorin-edged-svg") : QStringLiteral("pellorin-tinted-svg");
    }

private:
    QPixmap render(const QSizeF& size, qreal ratio) const
    {
        return edged_ ? renderEdgedGlyph(resource_, size, ratio) : renderTinted(resource_, size, color_, ratio);
    }

    QString resource_;
    QColor color_;
    bool edged_ = false;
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
    return QIcon(new SvgEngine(resourceOf(name), color));
}

QString menuBarIconPath()
{
    return QStringLiteral(":/images/MenuBarIcon.svg");
}

QIcon menuBarIcon()
{
    return QIcon(new SvgEngine(menuBarIconPath()));
}

} // namespace pellorin

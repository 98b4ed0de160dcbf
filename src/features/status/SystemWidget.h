#pragma once

#include "dock/CardPartLayer.h"
#include "dock/DockCardView.h"
#include "dock/GatheredFrame.h"
#include "features/status/model/SystemReading.h"
#include "features/status/model/SystemSettings.h"
#include "store/model/DockFont.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QStaticText>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace pellorin {

class AnimatedValue;
class AppStore;
class RollingText;
class SystemMonitor;

namespace SystemArt {

// The metrics of the card's rows, in card points, by the number of rows shown.
struct Rows {
    double labelSize;
    double figureSize;
    double barHeight;
    double barGap;
    double rowGap;
    double horizontalPadding;
    bool stacked;

    static Rows forCount(std::size_t count);
};

} // namespace SystemArt

// The System card: one row per shown detail (processor, memory, disk), each a label, a
// percentage and a meter that turns amber from 75 % and red from 90 %; "–" and a faint empty
// meter while a value is not read yet. It reads the monitor's reading (the fixed preview
// reading in the widget gallery) and the store's System settings. At rest only the rows move
// (a new sample rolls their figures, grows their bars and turns their colours): they move in a
// layer of their own (CardPartLayer), so a step repaints the pixels of the rows that moved and
// nothing below them.
class SystemWidget final : public DockCardView {
    Q_OBJECT

public:
    SystemWidget(AppStore& store, SystemMonitor& monitor, std::function<void()> onTap, QWidget* parent = nullptr);
    ~SystemWidget() override;

    // The share a detail shows, none while its value is unread.
    static std::optional<double> fraction(SystemSettings::CardDetail detail, const SystemReading& reading);
    // "System: CPU 23 per cent, Memory 61 per cent used".
    static QString accessibilityText(const std::vector<SystemSettings::CardDetail>& details,
                                     const SystemReading& reading);
    // 0 below 75 %, 1 from 75 %, 2 from 90 % (0 while unread).
    static int level(std::optional<double> fraction);

    // What each shown row shows now: its title and figure text.
    std::vector<std::pair<QString, QString>> rowTexts() const;
    const SystemReading& shownReading() const;
    CardPartLayer& rowsLayer() const { return *rowsLayer_; }

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh(bool animated);
    // The repaint steps of the bars and the figures for the movements a refresh starts: a
    // device pixel's share of a bar's length and of a figure's travel, taken once rather than
    // at each step.
    void measureSteps();
    // Paints the shown rows that reach into `area` (all of them when it is empty).
    void paintRows(QPainter& painter, const QRect& area);
    // The parts of a row that move: its text (the rolling figure), its meter (the bar's colour)
    // and the end of the meter's bar (its length).
    enum class RowPart { text, meter, barEnd };
    // A step of one part of the row of one detail (its index): the parts that moved in this
    // turn of the event loop are repainted together once it is done.
    void rowMoved(std::size_t index, RowPart part);
    // Where the rows stand, with room for a rolling figure's travel: the rows' layer.
    QRect rowsArea() const;
    // The same for `count` shown rows from the `first`.
    QRect rowsBand(std::size_t first, std::size_t count) const;
    // Where the shown rows stand, in card coordinates.
    struct RowPlace {
        double left = 0;
        double width = 0;
        double top = 0;      // of the row's text
        double meterTop = 0; // of its meter
        double meterHeight = 0;
    };
    RowPlace rowPlace(std::size_t shownIndex) const;
    // What a step of one part repaints: that part of the row's line, with a pixel to spare
    // each side (a rolling figure is drawn inside its line's box).
    QRect partArea(const RowPlace& place, RowPart part) const;
    // What a step of the bar of a detail (its index) changes: its meter from the shorter of
    // the bar's painted and present lengths, less its round end, to the longer, with partArea's
    // spare pixels; the whole meter when either is nothing.
    QRect barEndArea(const RowPlace& place, std::size_t index) const;
    // Where a row's title stands (the detail's index), with partArea's spare pixels.
    QRect titleArea(const RowPlace& place, std::size_t index) const;
    // The room a detail's figure has in a row `width` wide.
    double figureRoom(std::size_t index, double width) const;
    // Where the figure of a shown row may draw now, rolling or standing: its line from the
    // figure's left end (less a glyph's side bearings) to the line's right end.
    QRect figureArea(std::size_t shownIndex) const;
    // While a shown row's figure rolls in place (its characters that change each as wide as
    // the one before, the figure standing where it stood), from the roll's start, the boxes of
    // those characters, with partArea's spare pixels: a step changes nothing outside them. Empty
    // otherwise, and at rest.
    QRect rollingFigureArea(std::size_t shownIndex) const;
    // Whether the bar of a detail (its index) is drawn the same at `a` as at `b` and every
    // length between: a meter shorter than it is tall is drawn as a round dot.
    bool barDrawnAlike(std::size_t index, double a, double b) const;
    // The rows' faces, how tall a row's text is, how far a figure rolls and how wide each
    // detail's title is.
    struct TextMetrics {
        QFont labelFont;
        QFont figureFont;
        double labelAscent = 0;
        double labelHeight = 0;
        double figureAscent = 0;
        double textHeight = 0;
        double figureTravel = 0;
        std::array<double, 3> titleWidths{};
        // Each detail's title, laid out once.
        std::array<QStaticText, 3> titles;
    };
    // Kept per scale, face and row count: the rows' animations and paints ask for them at
    // every step.
    const TextMetrics& textMetrics() const;
    // A row's figure as it is drawn: its face (narrowed to the room it has) and width.
    struct FigureLayout {
        QString text;
        double room = 0;
        QFont font;
        double width = 0;
        double height = 0;
    };
    // Measured once per figure text and room, not at each paint.
    const FigureLayout& figureLayout(std::size_t index, double room) const;
    // Where a shown row's figure, laid out as `figure`, has its left end on its baseline.
    QPointF figureOrigin(std::size_t shownIndex, const FigureLayout& figure) const;

    AppStore& store_;
    SystemMonitor& monitor_;
    std::array<AnimatedValue*, 3> bars_{};
    std::array<RollingText*, 3> figures_{};
    // Each row's meter colour moves from the level it had to the one it has.
    std::array<AnimatedValue*, 3> fills_{};
    std::array<int, 3> fromLevel_{};
    std::array<int, 3> toLevel_{};
    double barStep_ = 0;
    double figureStep_ = 0;
    // Each figure's area as last painted: a step repaints it with the figure's area now, so
    // that a figure that moved (a narrower text) leaves nothing behind.
    std::array<QRect, 3> figurePainted_{};
    // Each figure's rolling characters while it rolls in place, for the roll's last step (which
    // stands them at rest, where the steps drew them).
    std::array<QRect, 3> rollingFigure_{};
    // Each bar's value as last painted.
    std::array<double, 3> barPainted_{};
    std::vector<SystemSettings::CardDetail> shown_;
    struct MetricsKey {
        double scale = 0;
        DockFont font{};
        std::size_t rows = 0;
        bool operator==(const MetricsKey&) const = default;
    };
    mutable std::optional<std::pair<MetricsKey, TextMetrics>> metrics_;
    mutable std::array<std::optional<std::pair<MetricsKey, FigureLayout>>, 3> figureLayouts_;
    QPointer<CardPartLayer> rowsLayer_;
    GatheredFrame movedRows_{this};
};

} // namespace pellorin

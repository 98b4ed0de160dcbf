/*
 * Draws the clipboard card as a stack of paper sheets under a clip plate, with the newest clip's
 * text on the top sheet and the number of clips on the plate. A change in the watcher's clips
 * reaches followClips(), which sets targets for the animated values; paintContent() only reads
 * their current values and starts no animation. A change of paper goes through followPaper() in
 * the same way. In widget preview the card shows its own samples instead of the watcher's clips,
 * and event() takes up that switch when the environment changes.
 */
#include "features/clipboard/ClipboardWidget.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/RightClick.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "flyout/PaperSheen.h"
#include "flyout/StickyLook.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"
#include "store/AppStore.h"
#include "store/StateField.h"
#include "store/coding/TextLines.h"
#include "base/VisibleText.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Lengths at a dock scale of 1; paintContent() multiplies them by the scale.
constexpr double kStackPadding = 15;
constexpr double kSheetTop = 26;
constexpr double kSheetBottom = 18.5;
constexpr double kSheetRadius = 7;
constexpr double kCurl = 26;
constexpr int kCardLines = 4;
// The springs: the newest clip's sheet, the depth of the stack, the count's digits.
constexpr double kTopResponse = 0.45;
constexpr double kTopDamping = 0.85;
constexpr double kBackResponse = 0.5;
constexpr double kBackDamping = 0.8;
constexpr double kCountResponse = 0.4;
constexpr double kCountDamping = 0.85;
// A line longer than this is cut before it is laid out: four lines never need more.
constexpr qsizetype kLineLayoutLimit = 600;

// A soft shadow under `path`: the shape in black at `opacity`, offset, spread by the radius.
void paintShadow(QPainter& painter, const QPainterPath& path, double opacity, double radius, QPointF offset)
{
    painter.save();
    painter.translate(offset);
    const int steps = 3;
    // Three strokes of falling width lie over each other, so the shadow is darkest at the edge and
    // thins outwards. With opacity 0.4 and radius 3 the widths are 3, 2 and 1, each at 0.1; half
    // of each width falls outside the path.
    for (int step = steps; step >= 1; --step) {
        QPen pen(kit::withOpacity(Qt::black, opacity / (steps + 1)), radius * step / steps);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
    painter.fillPath(path, kit::withOpacity(Qt::black, opacity * 0.5));
    painter.restore();
}

QPainterPath roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QLinearGradient vertical(const QRectF& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

} // namespace

ClipboardWidget::ClipboardWidget(AppStore& store, ClipboardWatcher& watcher, std::function<void()> onTap,
                                 QWidget* parent)
    : DockCardView(DockCard::clipboard, Surface::slab, parent)
    , store_(store)
    , watcher_(watcher)
    , onTap_(std::move(onTap))
    , paperIndex_(store.state().clipboard.paperIndex)
    , paperChange_(new AnimatedValue(this, 1))
    , topChange_(new AnimatedValue(this, 1))
    , backSheets_(new AnimatedValue(this, 0))
    , count_(new RollingText(this, kCountResponse, kCountDamping))
{
    // A left tap and a right click run the same action.
    setOnTap(onTap_);
    new RightClick(this, [this] {
        if (onTap_)
            onTap_();
    });
    // The samples have to exist before followClips() below, which reads them through shownClips()
    // in widget preview.
    const Date now = Date::now();
    for (const char* text : {"Lorem ipsum is simply dummy text of the printing and typesetting industry, and has "
                             "been ever since the 1500s.",
                             "second", "third"})
        samples_.emplace_back(QUuid::createUuid(), QString::fromUtf8(text), now);
    connect(&watcher_, &ClipboardWatcher::clipsChanged, this, [this] {
        refreshLabel();
        // A card that is not visible takes the new state at once instead of animating unseen.
        followClips(isVisible());
        update();
    });
    followState(store_, this, [](const AppState& state) { return state.clipboard.paperIndex; }, [this] {
        followPaper();
        update();
    });
    refreshLabel();
    // There is no earlier state to move from, so the first values are set without animation.
    followClips(false);
}

void ClipboardWidget::followClips(bool animated)
{
    const std::vector<Clip> clips = shownClips();
    const QString count = QString::number(clips.size());
    // The direction is worked out before setText() replaces the old number, and only when the
    // number differs. A new copy into a full history leaves both the count and the direction as
    // they were.
    if (count != count_->text())
        countUp_ = count_->text().isEmpty() || count.toInt() >= count_->text().toInt();
    count_->setText(count, animated);

    const double back = backSheets(clips.size());
    if (animated)
        backSheets_->animateTo(back, springDurationMs(kBackResponse, kBackDamping),
                               springCurve(kBackResponse, kBackDamping));
    else
        backSheets_->setValue(back);

    const std::optional<QUuid> id = clips.empty() ? std::nullopt : std::optional<QUuid>(clips.front().id());
    // The copy as drawn: its control characters (a terminal's colour codes) as placeholders.
    const QString text = clips.empty() ? QString() : visibleText(clips.front().text());
    // The same clip is still in front, for example after an older one was forgotten: no transition
    // starts, and one under way runs on.
    if (id == topId_) {
        topText_ = text;
        return;
    }
    // If a transition is less than half done, the older text is still the stronger of the two on
    // the card, so it stays the one to fade from. At 0.3 it shows at 0.7 and is kept; at 0.6 the
    // newer text takes its place. This has to come before topText_ and the progress are
    // overwritten.
    previousTopText_ = topChange_->value() < 0.5 ? previousTopText_ : topText_;
    topId_ = id;
    topText_ = text;
    if (animated) {
        topChange_->setValue(0);
        topChange_->animateTo(1, springDurationMs(kTopResponse, kTopDamping), springCurve(kTopResponse, kTopDamping));
    } else {
        // At 1 paintContent() leaves the previous text out.
        topChange_->setValue(1);
    }
}

double ClipboardWidget::shownBackSheets() const
{
    return backSheets_->value();
}

double ClipboardWidget::topSheetProgress() const
{
    return topChange_->value();
}

QString ClipboardWidget::countText() const
{
    return count_->text();
}

bool ClipboardWidget::countRolling() const
{
    return count_->isMoving();
}

std::vector<Clip> ClipboardWidget::shownClips() const
{
    // Returned by value, so callers hold a list of their own that later clips don't change.
    return ViewEnvironment::of(this).widgetPreview ? samples_ : watcher_.clips();
}

int ClipboardWidget::backSheets(std::size_t count)
{
    // The top sheet stands for one clip and is not counted here: 0 or 1 clips give 0, 2 give 1, 3
    // give 2, and 4 or more give 3. The separate test for 0 keeps an empty history from giving -1.
    return count == 0 ? 0 : static_cast<int>(std::min<std::size_t>(count, 4)) - 1;
}

QString ClipboardWidget::accessibilityLabel(const std::vector<Clip>& clips)
{
    if (clips.empty())
        return tr("Clipboard, nothing copied yet");
    const Clip& clip = clips.front();
    return tr("Clipboard, ") + QString::number(clips.size()) + tr(" kept, last copied ")
        + tr(label(clip.kind())) + QStringLiteral(": ") + clip.oneLine();
}

void ClipboardWidget::followPaper()
{
    const std::int64_t index = store_.state().clipboard.paperIndex;
    // paperIndex_ holds the paper last taken up, so an equal index must not restart the fade.
    if (index == paperIndex_)
        return;
    const DockTheme theme = ViewEnvironment::of(this).dockTheme;
    const StickyLook left = StickyLook::of(paperIndex_, theme);
    // Read before the value goes back to 0. If a fade is still running, the new one starts from
    // the colours now on the card, mixed from the old start and the paper being left; starting
    // from that paper itself would make the colour jump.
    const double t = paperChange_->value();
    paperFrom_ = paperFrom_ && t < 1 ? StickyLook{kit::mix(paperFrom_->paper, left.paper, t),
                                                  kit::mix(paperFrom_->ink, left.ink, t),
                                                  kit::mix(paperFrom_->edge, left.edge, t)}
                                     : left;
    paperIndex_ = index;
    paperChange_->setValue(0);
    paperChange_->animateTo(1, 220, easeOutCurve());
}

void ClipboardWidget::refreshLabel()
{
    setAccessibleName(accessibilityLabel(shownClips()));
}

bool ClipboardWidget::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::ChangeEvent::eventType()) {
        refreshLabel();
        // The environment may have switched between samples and real clips, which is no new copy,
        // so the card changes without animation.
        followClips(false);
    }
    return DockCardView::event(event);
}

QStringList ClipboardWidget::cardLines(const QString& text, const QFont& font, double width, int maxLines)
{
    // The upper bound matches the number of lines prepared below; a higher request would find no
    // text beyond them. The lower bound keeps lines.back() valid when the ellipsis is added.
    maxLines = std::clamp(maxLines, 1, kCardLines);
    // Only the first lines are laid out, each cut to a length four lines cannot exceed.
    const std::vector<QStringView> pieces = splitLines(text, kCardLines, false);
    QString head;
    bool more = false;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        // A piece after the fourth is the rest of the text: it is not laid out and only marks that
        // something was left off.
        if (index == static_cast<std::size_t>(kCardLines)) {
            more = true;
            break;
        }
        // Line separators keep the pieces in one layout while still forcing a break between them.
        if (index > 0)
            head.append(QChar::LineSeparator);
        head.append(pieces[index].left(kLineLayoutLimit));
        more = more || pieces[index].size() > kLineLayoutLimit;
    }
    QTextLayout layout(head, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    qsizetype end = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        QString shown = head.mid(line.textStart(), line.textLength());
        // Separators and blanks at the end of a line are not shown, but they still count in the
        // end position below, which is taken from the layout.
        while (!shown.isEmpty() && (shown.back() == QChar::LineSeparator || shown.back().isSpace()))
            shown.chop(1);
        lines.append(shown);
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // An ellipsis is needed only when the lines are used up and text remains, either cut off
    // earlier or not reached by the layout. With "a", "b" and "c" on three lines and maxLines 2,
    // the layout ends before "c" and the second line becomes "b" with an ellipsis.
    if (lines.size() == maxLines && (more || end < head.size())) {
        // The last line ends in an ellipsis, cut back until both fit.
        const QFontMetricsF metrics(font);
        const QString ellipsis(QChar(0x2026));
        QString last = lines.back();
        while (!last.isEmpty() && metrics.horizontalAdvance(last + ellipsis) > width)
            last.chop(last.size() > 1 && last.back().isLowSurrogate() ? 2 : 1);
        lines.back() = last + ellipsis;
    }
    return lines;
}

QPainterPath ClipboardWidget::curledSheet(const QRectF& rect, double radius, double curl)
{
    // Runs clockwise from the top left. Three corners are rounded with the rectangle's corner as
    // the control point; the bottom right one is cut straight from `curl` above the corner to
    // `curl` left of it, where the curl is painted later.
    const double r = radius;
    const double c = curl;
    QPainterPath path(QPointF(rect.left() + r, rect.top()));
    path.lineTo(rect.right() - r, rect.top());
    path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + r));
    path.lineTo(rect.right(), rect.bottom() - c);
    path.lineTo(rect.right() - c, rect.bottom());
    path.lineTo(rect.left() + r, rect.bottom());
    path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - r));
    path.lineTo(rect.left(), rect.top() + r);
    path.quadTo(rect.topLeft(), QPointF(rect.left() + r, rect.top()));
    path.closeSubpath();
    return path;
}

QPainterPath ClipboardWidget::curlCorner(const QRectF& rect)
{
    // The rectangle is the square at the cut corner, so its diagonal lies on the cut. The other
    // side bows towards the bottom right, with its control point 12% of the size short of the
    // corner: about 3.1 in from each side for a square of 26.
    QPainterPath path(rect.bottomLeft());
    path.lineTo(rect.topRight());
    path.quadTo(QPointF(rect.right() - 0.12 * rect.width(), rect.bottom() - 0.12 * rect.height()), rect.bottomLeft());
    path.closeSubpath();
    return path;
}

QPainterPath ClipboardWidget::crease(const QRectF& rect)
{
    // The same diagonal as an open path, so that only the fold is stroked and not the leaf's
    // outline.
    QPainterPath path(rect.bottomLeft());
    path.lineTo(rect.topRight());
    return path;
}

void ClipboardWidget::paintContent(QPainter& painter, const QRectF& card)
{
    const double s = ViewEnvironment::of(this).dockScale;
    const DockTheme theme = ViewEnvironment::of(this).dockTheme;
    StickyLook look = StickyLook::of(store_.state().clipboard.paperIndex, theme);
    // paperFrom_ stays set after a fade has ended, so the progress has to be tested as well.
    if (const double t = paperChange_->value(); paperFrom_ && t < 1)
        look = {kit::mix(paperFrom_->paper, look.paper, t), kit::mix(paperFrom_->ink, look.ink, t),
                kit::mix(paperFrom_->edge, look.edge, t)};
    // While the stack springs to a new depth the sheet right under the top one is part way out.
    const double back = std::clamp(backSheets_->value(), 0.0, 4.0);
    // A part of a sheet counts as one to draw: 2.3 gives 3 sheets, at depths 2.3, 1.3 and 0.3. The
    // small amount taken off keeps rounding noise just above 2 from adding a third sheet.
    const int drawn = static_cast<int>(std::ceil(back - 1e-6));
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF stack = card.adjusted(kStackPadding * s, kStackPadding * s, -kStackPadding * s, -kStackPadding * s);
    const QRectF sheet = stack.adjusted(0, kSheetTop * s, 0, -kSheetBottom * s);

    // Back sheets, the deepest first: narrower, lower and more tinted with depth.
    for (int index = 0; index < drawn; ++index) {
        const double depth = back - index;
        // Top and bottom move by the same amount, so the sheet keeps its height. At scale 1 and
        // depth 2 it is 6 narrower on each side and 11 lower.
        const QRectF rect = sheet.adjusted(3 * s * depth, 5.5 * s * depth, -3 * s * depth, 5.5 * s * depth);
        const QPainterPath path = roundedRect(rect, kSheetRadius * s);
        paintShadow(painter, path, 0.5, 2 * s, QPointF(0, 1.5 * s));
        painter.fillPath(path, look.paper);
        painter.fillPath(path, kit::withOpacity(look.ink, 0.1 * depth));
        painter.fillPath(path, paperSheen(1.0));
        // Inset by half the pen's width, with the radius reduced to match, so that the line falls
        // inside the sheet's edge.
        const QRectF inner = rect.adjusted(s / 2, s / 2, -s / 2, -s / 2);
        painter.strokePath(roundedRect(inner, kSheetRadius * s - s / 2), QPen(QBrush(paperSheenStrong(0.85)), s));
    }

    // The top sheet with its cut corner.
    const QPainterPath top = curledSheet(sheet, kSheetRadius * s, kCurl * s);
    paintShadow(painter, top, 0.35, 2.5 * s, QPointF(0, s));
    painter.fillPath(top, look.paper);
    painter.fillPath(top, paperSheen(1.0));
    painter.strokePath(top, QPen(QBrush(paperSheenStrong(1.0)), s));

    // The previous text is tested too, so that the last clip can still fade out after the history
    // is emptied.
    if (!topText_.isEmpty() || !previousTopText_.isEmpty()) {
        const QRectF textRect = sheet.adjusted(11 * s, 10 * s, -11 * s, -15.6 * s);
        const QFont font = kit::systemFont(24 * s);
        const QFontMetricsF metrics(font);
        painter.save();
        painter.setClipRect(textRect, Qt::IntersectClip);
        painter.setFont(font);
        painter.setPen(kit::withOpacity(look.ink, 0.85));
        const double step = metrics.height() + 2 * s;
        const int fit = std::max(1, static_cast<int>((textRect.height() + 2 * s) / step));
        // The spring can pass 1 on its way, and an opacity has to stay between 0 and 1.
        const double shown = std::clamp(topChange_->value(), 0.0, 1.0);
        const auto drawText = [&](const QString& text, double opacity) {
            if (text.isEmpty() || opacity <= 0)
                return;
            painter.setOpacity(opacity);
            double y = textRect.top();
            for (const QString& line : cardLines(text, font, textRect.width(), fit)) {
                // drawText() takes the baseline, so the ascent is added to the top of the line.
                painter.drawText(QPointF(textRect.left(), y + metrics.ascent()), line);
                y += step;
            }
        };
        // The newest clip fades in over the one it replaced.
        if (shown < 1)
            drawText(previousTopText_, 1 - shown);
        drawText(topText_, shown);
        painter.restore();
    }

    // The curl over the cut corner.
    const QRectF curl(sheet.right() - kCurl * s, sheet.bottom() - kCurl * s, kCurl * s, kCurl * s);
    const QPainterPath leaf = curlCorner(curl);
    paintShadow(painter, leaf, 0.4, 2.5 * s, QPointF(-1.5 * s, -1.5 * s));
    // The gradient runs across the fold, from the sheet's side to the cut-off corner, going from
    // light through the paper's colour and its edge colour to dark, which makes the leaf look
    // rounded.
    QLinearGradient leafFill(curl.topLeft(), curl.bottomRight());
    leafFill.setColorAt(0, kit::withOpacity(Qt::white, 0.35));
    leafFill.setColorAt(0.28, look.paper);
    leafFill.setColorAt(0.7, look.edge);
    leafFill.setColorAt(1, kit::withOpacity(Qt::black, 0.3));
    painter.fillPath(leaf, leafFill);
    painter.strokePath(leaf, QPen(kit::withOpacity(Qt::black, 0.28), s));
    QLinearGradient creaseStroke(curl.bottomLeft(), curl.topRight());
    creaseStroke.setColorAt(0, kit::withOpacity(Qt::white, 0.55));
    creaseStroke.setColorAt(1, kit::withOpacity(Qt::white, 0.12));
    painter.strokePath(crease(curl), QPen(QBrush(creaseStroke), s));

    // The clip plate with the count, and the capsule standing above it.
    const QRectF plate(stack.center().x() - 31 * s, stack.top(), 62 * s, 15 * s);
    const QPainterPath platePath = roundedRect(plate, 5 * s);
    paintShadow(painter, platePath, 0.35, 4 * s, QPointF(0, 2 * s));
    painter.fillPath(platePath, vertical(plate, QColor(237, 239, 243), QColor(169, 174, 184)));
    painter.strokePath(roundedRect(plate.adjusted(s / 2, s / 2, -s / 2, -s / 2), 5 * s - s / 2),
                       QPen(kit::withOpacity(Qt::black, 0.25), s));
    // The count, centred on the plate; changed digits roll up as it grows and down as it shrinks.
    const QFont countFont = dockFontFace(ViewEnvironment::of(this).dockFont, 10 * s);
    const QFontMetricsF countMetrics(countFont);
    // The origin is the start of the baseline. Placing it half of ascent minus descent below the
    // middle centres the text: with an ascent of 9 and a descent of 3 it lies 3 below, and the
    // text reaches 6 either way.
    const QPointF countOrigin(plate.center().x() - countMetrics.horizontalAdvance(count_->text()) / 2,
                              plate.center().y() + (countMetrics.ascent() - countMetrics.descent()) / 2);
    painter.save();
    // Digits that are rolling in or out are cut off at the plate's edge.
    painter.setClipRect(plate);
    // The sign of the travel follows countUp_, which followClips() sets, so the roll keeps its
    // direction for as long as it runs.
    count_->paint(painter, countOrigin, countFont, QColor(60, 64, 73),
                  (countUp_ ? -1 : 1) * countMetrics.height() * 0.8);
    painter.restore();
    // Starts 6.3 above the plate and is 8.25 high, so it overlaps the plate by 1.95. It is painted
    // last to cover the plate's top edge there, and its upper part stands in the card's padding.
    const QRectF capsule(plate.center().x() - 12 * s, plate.top() - 6.3 * s, 24 * s, 8.25 * s);
    painter.fillPath(roundedRect(capsule, capsule.height() / 2),
                     vertical(capsule, QColor(215, 218, 225), QColor(143, 148, 158)));
}

} // namespace pellorin

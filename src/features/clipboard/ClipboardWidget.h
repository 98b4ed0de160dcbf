#pragma once

#include "dock/AnimatedValue.h"
#include "dock/DockCardView.h"
#include "flyout/StickyLook.h"
#include "features/clipboard/model/Clip.h"

#include <QPainterPath>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pellorin {

class AppStore;
class ClipboardWatcher;
class RollingText;

// The clipboard card: a small clipboard whose metal clip shows how many clips the history
// holds, over a stack of one to four paper sheets (deeper as the history grows) whose top
// sheet, with a curled corner, carries the newest clip's text in at most four lines. The paper
// is the clipboard's chosen one. It reads the store and the watcher and writes nothing; a click
// or right click runs the tap action (the dock opens the clipboard flyout with it).
class ClipboardWidget final : public DockCardView {
    Q_OBJECT
public:
    ClipboardWidget(AppStore& store, ClipboardWatcher& watcher, std::function<void()> onTap, QWidget* parent = nullptr);

    // The clips on show: the watcher's, or three samples on a preview.
    std::vector<Clip> shownClips() const;
    // Sheets drawn behind the top sheet: none without clips, else one less than the clips, at most 3.
    static int backSheets(std::size_t count);
    // The card's accessibility label for `clips`.
    static QString accessibilityLabel(const std::vector<Clip>& clips);
    // The lines the top sheet shows of `text` at `width` in `font`: at most four (fewer when
    // `maxLines` says so, the lines that fit the sheet), the last elided when more follows.
    static QStringList cardLines(const QString& text, const QFont& font, double width, int maxLines = 4);

    // The sheet with its bottom-right corner cut at `curl` and the others rounded by `radius`.
    static QPainterPath curledSheet(const QRectF& rect, double radius, double curl);
    // The leaf over the cut corner, and the crease along the cut.
    static QPainterPath curlCorner(const QRectF& rect);
    static QPainterPath crease(const QRectF& rect);

    // Where the animations stand: the back sheets drawn (fractional while they spring to a new
    // depth), how far the newest clip has faded in over the one before, and the count on the clip.
    double shownBackSheets() const;
    double topSheetProgress() const;
    QString countText() const;
    bool countRolling() const;

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    bool event(QEvent* event) override;

private:
    void refreshLabel();
    void followPaper();
    // Follows the clips on show: the count rolls, the back sheets and the top sheet spring to
    // the new ones (at once with `animated` false).
    void followClips(bool animated);

    AppStore& store_;
    ClipboardWatcher& watcher_;
    std::function<void()> onTap_;
    std::vector<Clip> samples_;
    // A change of paper eases over 0.22 s from the look it left.
    std::int64_t paperIndex_;
    std::optional<StickyLook> paperFrom_;
    AnimatedValue* paperChange_;
    // The newest clip on show and the text it replaced, fading out while the new one fades in.
    std::optional<QUuid> topId_;
    QString topText_;
    QString previousTopText_;
    AnimatedValue* topChange_;
    AnimatedValue* backSheets_;
    RollingText* count_;
    bool countUp_ = true;
};

} // namespace pellorin

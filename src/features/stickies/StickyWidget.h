#pragma once

#include "dock/DockCardView.h"
#include "store/model/DockTheme.h"

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;

namespace pellorin {

class AppStore;

// The stickies card: the dock sticky (the pinned one, else the latest with text) on its paper
// with its styled text (at most six lines), or an empty paper asking for one. It reads the
// store at every change and writes nothing; a click or right click runs the tap action (the
// dock opens the stickies flyout with it). It brings its own paper: the dock gives it only
// its shadows. The text is laid out once and kept until the sticky, the card's size, the
// dock scale or the look changes: a paint only draws it.
class StickyWidget final : public DockCardView {
    Q_OBJECT
public:
    StickyWidget(AppStore& store, std::function<void()> onTap, QWidget* parent = nullptr);
    ~StickyWidget() override;

    // What the card shows now: the sticky's text, or empty for the empty state.
    bool showsSticky() const;
    QString shownText() const;

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;

private:
    // The text laid out for the card's content size, dock scale and look, cut to the whole
    // lines that fit, and their height.
    struct LaidOutText {
        std::unique_ptr<QTextDocument> document;
        QSizeF size;
        double scale = 0;
        DockTheme theme = DockTheme::dark;
        double shownHeight = 0;
    };
    const LaidOutText& laidOutText(const QSizeF& size, double scale, DockTheme theme);

    AppStore& store_;
    std::function<void()> onTap_;
    std::optional<LaidOutText> text_;
};

} // namespace pellorin

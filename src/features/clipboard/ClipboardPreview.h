#pragma once

#include "dock/FloatingPanel.h"
#include "features/clipboard/model/Clip.h"
#include "flyout/FlyoutChrome.h"
#include "store/model/DockEdge.h"
#include "store/model/DockTheme.h"
#include "store/model/FlyoutSize.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>

class QPropertyAnimation;

namespace pellorin {

class AppStore;

// The card beside the clipboard flyout that shows a clip whole while the pointer rests on its
// row: its kind, its length in characters and its whole text, in the flyout's bubble with the
// arrow at the row. One panel at most, above the flyout panel and taking no pointer input; it
// fades in over 0.1 s and out over 0.16 s (at once without a compositor). The latest request
// wins: a show cancels a pending hide and voids a fade-out under way. Main thread only.
class ClipboardPreview final : public QObject {
    Q_OBJECT
public:
    static constexpr int hideDelayMs = 120;
    static constexpr int fadeInMs = 100;
    static constexpr int fadeOutMs = 160;

    // Where the panel goes for an owner frame and the visible frame of its screen, both in Qt's
    // coordinates (y down), and the anchor's height below the owner's top.
    struct Placement {
        QRectF frame; // the panel's frame, Qt's coordinates, origin rounded
        DockEdge arrowEdge = DockEdge::left;
        double arrowOffset = 0; // from the panel's middle down to the anchor (negative: above it)
    };
    static Placement place(const QRectF& owner, const QRectF& visible, std::optional<double> anchorY, FlyoutSize size);

    // The card's bubble width and its content for `clip` (the gallery draws them on their own).
    static double cardWidth(FlyoutSize size);
    static QWidget* makeCardContent(const Clip& clip, FlyoutSize size, DockTheme theme);

    explicit ClipboardPreview(AppStore& store, QObject* parent = nullptr);
    ~ClipboardPreview() override;

    // The program's preview over the shared store; made on first use. It fades out whenever a
    // flyout is dismissed.
    static ClipboardPreview& shared();

    void show(const Clip& clip, QWidget* owner, std::optional<double> anchorY);
    void hide(const QUuid& id);
    void fadeOut();

    FloatingPanel* panel() const { return panel_; }
    std::optional<QUuid> showing() const { return showing_; }
    int generation() const { return generation_; }
    bool hidePending() const { return pendingHide_.isActive(); }
    // The arrow of the card on show.
    const FlyoutChrome* chrome() const { return chrome_; }

private:
    void finishFadeOut(int generation, FloatingPanel* panel);
    void animateOpacity(double to, int durationMs, std::function<void()> done);

    AppStore& store_;
    QPointer<FloatingPanel> panel_;
    QPointer<QWidget> root_;
    QPointer<QWidget> host_;
    QPointer<QWidget> owner_;
    QPointer<FlyoutChrome> chrome_;
    QPointer<QPropertyAnimation> fade_;
    std::optional<QUuid> showing_;
    int generation_ = 0;
    QTimer pendingHide_;
    std::optional<QUuid> hideFor_;
};

} // namespace pellorin

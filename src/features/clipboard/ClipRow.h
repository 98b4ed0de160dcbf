#pragma once

#include "features/clipboard/model/Clip.h"
#include "flyout/EnvironmentSized.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace pellorin {

class AnimatedValue;
class FlyoutIconButton;
class SymbolReplace;

// One clip in the clipboard flyout, 30 high: the kind's symbol (a check mark right after a
// copy-back), the one-line text cut with an ellipsis, and the age, which gives way to "Forget
// this one" while the pointer is over the row. A click copies the clip back. Resting the
// pointer 0.12 s shows the hover preview (at once while one is up); leaving hides it.
class ClipRow final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onCopy;
        std::function<void()> onDelete;
        // Show the preview with the row's middle (in the window's coordinates), hide it.
        std::function<void(const Clip&, std::optional<double> anchorY)> showPreview;
        std::function<void(const QUuid&)> hidePreview;
        // Whether a preview is up or still fading out: the next row shows at once.
        std::function<bool()> previewUp;
    };

    static constexpr int previewDelayMs = 120;

    ClipRow(Clip clip, Actions actions, QWidget* parent = nullptr);
    ~ClipRow() override;

    const Clip& clip() const { return clip_; }
    void setClip(const Clip& clip, const QString& age, bool copied);
    QString age() const { return age_; }
    bool isCopied() const { return copied_; }
    bool isHovered() const { return hovered_; }
    // How far the hover fill (0.12 s) and the copied blue (0.15 s) have faded in, 0 to 1.
    double hoverProgress() const;
    double copiedProgress() const;
    FlyoutIconButton* forgetButton() const { return forget_; }
    // The kind's symbol, or the check mark after a copy-back, as drawn.
    const SymbolReplace& icon() const { return *icon_; }
    // The symbol the row shows now.
    QString symbol() const;

    // The pointer entered (true) or left (false) the row.
    void hover(bool hovered);
    // The preview waiting for the 0.12 s rest.
    bool previewPending() const { return pending_.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void schedulePreview();
    void showPreviewIfHovered();
    void hidePreview();
    void placeForget();

    Clip clip_;
    Actions actions_;
    QString age_;
    bool copied_ = false;
    bool hovered_ = false;
    QTimer pending_;
    FlyoutIconButton* forget_;
    AnimatedValue* hoverFade_;
    AnimatedValue* copiedFade_;
    SymbolReplace* icon_;
};

} // namespace pellorin

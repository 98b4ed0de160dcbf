#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace pellorin {

// A page change drawn over the detail column: the picture of the old page blurs, fades and
// lifts 3 px away in 0.14 s while the picture of the new one comes up 7 px from below,
// sharpening from a 6 px blur and fading in over 0.42 s; then the overlay goes and the live
// page shows. The page header has its own change: the old header blurs, fades and sinks 7 px
// while the new one rises 7 px, sharpening and fading in, both along the page's curve over
// 0.36 s, drawn on `background` (the live header stays under the overlay). With reduced motion
// the two pictures cross-fade in 0.15 s. It deletes itself when done.
class PageFrost final : public QWidget {
    Q_OBJECT
public:
    enum class Part { page, header };

    PageFrost(const QPixmap& from, const QPixmap& to, bool reduceMotion, QWidget* over, Part part = Part::page,
              const QColor& background = {});

    static constexpr int removalMs = 140;
    static constexpr int insertionMs = 420;
    static constexpr int headerMs = 360;
    static constexpr int fadeMs = 150;

    // How long the whole change runs.
    int duration() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QPixmap blurred(const QPixmap& picture, double radius);

    QPixmap from_;
    QPixmap to_;
    QPixmap fromSoft_;
    QPixmap toSoft_;
    bool reduceMotion_;
    Part part_;
    QColor background_;
    QVariantAnimation* progress_;
};

} // namespace pellorin

#pragma once

#include "dock/DockCardView.h"

#include <functional>

namespace pellorin {

class AppStore;
class AssetsBar;
class RollingText;

// The assets card: the title "Assets", the compact total of everything owned (or "••••"
// while the amount is hidden on the dock) and under it the bar of each asset's share. It
// reads the store at each change and changes nothing; a click or right click runs `onOpen`.
class AssetsWidget final : public DockCardView {
    Q_OBJECT

public:
    AssetsWidget(AppStore& store, std::function<void()> onOpen, QWidget* parent = nullptr);

    // The figure as shown once any change has run.
    QString figure() const { return figure_; }
    AssetsBar* bar() const { return bar_; }

    // The rectangles of the title, the figure and the bar in the widget's coordinates.
    QRectF titleRect() const;
    QRectF figureRect() const;
    QRectF barRect() const;

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layOut();
    QFont titleFont() const;
    QFont figureFont(const QString& text) const;

    AppStore& store_;
    std::function<void()> onOpen_;
    AssetsBar* bar_;
    QString figure_;
    // The figure's characters roll to each new one.
    RollingText* figureText_;
    double shownTotal_ = 0;
    bool rollsUp_ = false;
};

} // namespace pellorin

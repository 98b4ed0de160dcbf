#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace pellorin {

// A pill-shaped container: the content padded inside a rounded shape filled with the look's
// pill gradient (or, with a bottom colour, a gradient from the pill's top to that colour),
// edged with a hairline. Radius and paddings are in card points and follow the dock scale.
class TimerPill final : public QWidget {
    Q_OBJECT
public:
    TimerPill(double radius, double horizontalPadding, double verticalPadding,
              std::optional<QColor> bottomColor = std::nullopt, QWidget* content = nullptr, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    void setContent(QWidget* content);
    void setBottomColor(std::optional<QColor> color);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();

    double radius_;
    double horizontalPadding_;
    double verticalPadding_;
    std::optional<QColor> bottomColor_;
    QPointer<QWidget> content_;
};

} // namespace pellorin

#pragma once

#include "features/privacy/model/PrivacySettings.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace pellorin {

class SymbolReplace;

class AnimatedValue;
class CursorArea;

// The privacy card's big on/off switch: a track with a knob that slides right while on, an
// eye on the left half and the stored look's symbol on the right, blurred a little (frost)
// as the cover would. Its hit area is the track's rounded rectangle; a click runs `onToggle`
// unless the switch is a preview. Metrics are at dock scale 1 and scale with the dock.
class PrivacySwitch final : public QWidget {
    Q_OBJECT

public:
    static constexpr double trackWidth = 176;
    static constexpr double trackHeight = 70;

    explicit PrivacySwitch(QWidget* parent = nullptr);

    void setState(bool on, ScreenShade mode, ScreenShade stored);
    void setOnToggle(std::function<void()> onToggle) { onToggle_ = std::move(onToggle); }

    bool isOn() const { return on_; }
    bool isOverSwitch() const { return over_; }
    // The blur radius of the right symbol, in points at the current dock scale.
    double rightSymbolBlur() const;
    // The switch's tooltip for its state.
    QString helpText() const;
    // The track's rectangle in the widget.
    QRectF trackRect() const;

    QSize sizeHint() const override;

    // The right symbol's blur radius at dock scale 1.
    static double symbolBlur(bool on, ScreenShade mode, bool overSwitch, ScreenShade stored);

signals:
    void overSwitchChanged(bool over);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool isPreview() const;
    bool effectiveOn() const;
    void setOver(bool over);
    void refreshTexts();
    const QPixmap& symbol(const QString& name, const QColor& color, double size, double blur, qreal ratio);

    bool on_ = false;
    ScreenShade mode_ = ScreenShade::off;
    ScreenShade stored_ = ScreenShade::frost;
    bool over_ = false;
    bool pressed_ = false;
    std::function<void()> onToggle_;
    AnimatedValue* knob_;
    AnimatedValue* hover_;
    AnimatedValue* card_; // the card's own move between off (0) and on (1)
    CursorArea* cursor_;
    SymbolReplace* storedSymbol_;
    QHash<QString, QPixmap> symbols_;
};

} // namespace pellorin

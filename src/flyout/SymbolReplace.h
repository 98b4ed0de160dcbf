#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace pellorin {

class AnimatedValue;

// The replace transition of a symbol that stands for a state (a check mark, a Wi-Fi level, a
// weather condition): when the name changes, the old symbol shrinks and fades out while the
// new one grows in from a smaller size and fades in, about the centre of its box. Its widget
// draws it through paint() and is repainted while it moves. Owned by the widget; main thread
// only.
class SymbolReplace : public QObject {
    Q_OBJECT

public:
    // How long the replace takes, and its curve.
    static constexpr int durationMs = 300;
    static QEasingCurve curve();

    SymbolReplace(QWidget* widget, QString name = {});

    const QString& name() const { return name_; }
    // A new symbol; with `animated` false (or no change, or no symbol before) it stands at once.
    void setName(const QString& name, bool animated = true);
    bool isMoving() const;

    // Draws what shows now in `box`: `draw` is called with the painter (its opacity and scale
    // set for the step) and the symbol's name, once per symbol in view.
    void paint(QPainter& painter, const QRectF& box,
               const std::function<void(QPainter&, const QString&, const QRectF&)>& draw) const;

private:
    QString name_;
    QString previous_;
    AnimatedValue* progress_;
};

} // namespace pellorin

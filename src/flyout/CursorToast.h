#pragma once

#include "dock/FloatingPanel.h"

#include <QPropertyAnimation>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace pellorin {

class AppStore;

// The toast's capsule: the symbol in the accent colour and the text in the look's ink, on the
// look's panel tint, 30 points high, with 6 points of room all round. It takes the look from
// the store (a "system" choice following the desktop) and comes in on a spring from 92 % of
// its size and transparent.
class ToastView : public QWidget {
    Q_OBJECT

public:
    ToastView(AppStore& store, QString text, QString symbol, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QSize sizeHint() const override;
    // Starts the entrance; `animated` false shows it at rest at once.
    void appear(bool animated = true);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;
    QFont symbolFont() const;

    AppStore& store_;
    QString text_;
    QString symbol_;
    double shown_ = 0;
    QVariantAnimation entrance_;
};

// A short message with a small symbol in a capsule just below and to the right of the
// pointer ("Copied"), riding along with the pointer and fading out a little over a second
// later. It confirms actions that have no other visible result. The toast never takes a
// click or the focus: presses at its place reach the window underneath.
//
// One panel serves every toast: a toast shown while another is still up replaces the text,
// moves to the pointer, fades in again and restarts the count. Main thread only.
class CursorToast : public QObject {
    Q_OBJECT

public:
    static constexpr int fadeInMs = 140;
    static constexpr int holdMs = 1150;
    static constexpr int fadeOutMs = 220;
    static constexpr int followIntervalMs = 16;

    explicit CursorToast(AppStore& store, QObject* parent = nullptr);
    ~CursorToast() override;

    // The program's toast, over the shared store; made on first use.
    static CursorToast& shared();

    // Shows `text` with the symbol `symbol` (a symbol name, see SymbolIcon.h) at the pointer.
    void show(const QString& text, const QString& symbol);

    // The panel while a toast is up or fading out.
    FloatingPanel* panel() const { return panel_; }

    // Where a toast of `size` stands for the pointer at `pointer`, in screen space (origin at
    // the bottom left, y up): 14 to the right of the pointer and its top 16 below it, kept 8
    // inside `visibleFrame` and flipped above the pointer (its bottom 18 above) when it would
    // reach below the frame's bottom margin. Rounded to whole points.
    static QPointF originInScreenSpace(QSizeF size, QPointF pointer, std::optional<QRectF> visibleFrame);
    // The same in Qt's coordinates, with the available geometry of the first screen whose
    // geometry holds the pointer (else the primary screen's).
    static QPoint origin(QSize size, QPoint pointer);

private:
    void place();
    void fadeOut();

    AppStore& store_;
    QPointer<FloatingPanel> panel_;
    QTimer hide_;
    QTimer follow_;
    QPointer<QPropertyAnimation> fade_;
    int generation_ = 0;
};

} // namespace pellorin

#pragma once

#include "store/model/DockTheme.h"

#include <QRect>
#include <QStringList>
#include <QWidget>

namespace pellorin::demo {

// The shadow margin every sample panel keeps around its content: drawn as a soft shadow,
// transparent otherwise, and passing clicks through.
constexpr int kMargin = 16;

// A busy backdrop in an ordinary window, so that see-through parts show what is behind.
class Backdrop : public QWidget {
public:
    Backdrop();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The dock's content: a shadow, the glass, and a column of sample cards.
class DockSample : public QWidget {
public:
    DockSample(DockTheme theme, QStringList cards);
    QRect contentRect() const { return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* glass_;
    QWidget* cards_;
};

// A rounded pane tinted like a flyout, a callout or a toast, with a title and, for a flyout,
// a text field that takes typing.
class PaneSample : public QWidget {
public:
    enum class Tint { panel, callout };
    PaneSample(DockTheme theme, Tint tint, QString title, bool withField);
    QRect contentRect() const { return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DockTheme theme_;
    Tint tint_;
    QString title_;
    QWidget* field_ = nullptr;
};

} // namespace pellorin::demo

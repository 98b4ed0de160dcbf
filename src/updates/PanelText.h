#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

namespace pellorin {

class DockPalette;

// A label of the raised panels: plain text only (versions and highlights come from the
// update feed), a fixed font and a colour picked from the look in its environment, taken again
// whenever the environment changes, so the label follows a change of look.
class PanelText final : public QLabel {
    Q_OBJECT

public:
    enum class Tone {
        // The look's ink.
        ink,
        // White at 55 % (60 % on glass) on dark looks, light ink at 50 % on light ones.
        secondary,
        // White at 68 % (74 % on glass) on dark looks, light ink at 66 % on light ones.
        secondaryStrong,
    };

    PanelText(const QString& text, const QFont& font, Tone tone, bool wraps, QWidget* parent = nullptr);

    Tone tone() const { return tone_; }
    static QColor colour(Tone tone, const DockPalette& palette);

    // Measured once for each width, text and font: layouts ask for the same width many times.
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;

private:
    void applyColour();

    Tone tone_;
    struct Measured {
        int width = -1;
        QString text;
        QFont font;
        int height = 0;
    };
    mutable Measured measured_;
};

} // namespace pellorin

#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace pellorin {

class AnimatedValue;

// The text field of the flyouts: a rounded, filled box with a placeholder that shows its
// focus with an accent border and glow. With maxLines 1 it is one line; with more it grows
// downward a line at a time up to maxLines and then scrolls (Return submits, Shift+Return
// breaks the line). The text lives with the owner: every keystroke is reported through
// textEdited(), and setText() shows the owner's text. The placeholder shows only while the
// field is not focused.
class FlyoutField final : public QWidget {
    Q_OBJECT
public:
    FlyoutField(const QString& prompt, int maxLines = 1, QWidget* parent = nullptr);

    QString prompt() const { return prompt_; }
    int maxLines() const { return maxLines_; }
    QString text() const;
    void setText(const QString& text);
    bool isFocused() const { return focused_; }
    // The placeholder as currently shown: the prompt, or empty while focused.
    QString shownPlaceholder() const;
    // The editor inside the box (a QLineEdit or a QPlainTextEdit).
    QWidget* editor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void textEdited(const QString& text);
    void submitted();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setFocused(bool focused);
    void applyStyle();
    void fitPrompt();
    void updateGlow();
    int visibleLines() const;
    void placeEditor();

    QString prompt_;
    int maxLines_;
    bool focused_ = false;
    bool settingText_ = false;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    AnimatedValue* focus_;
};

} // namespace pellorin

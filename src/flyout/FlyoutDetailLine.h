#pragma once

#include <QLineEdit>

namespace pellorin {

// The one-line plain text field for a description under a row's title. It shows the owner's
// text (the prompt while empty), fainter when dimmed; every edit reports the whole new text
// through edited() without changing what the owner keeps; Return drops the focus. With
// focusesOnAppear it takes the focus on the next turn after it is first shown.
// focusChanged() and setFocused() bind its focus to the owner's.
class FlyoutDetailLine final : public QLineEdit {
    Q_OBJECT
public:
    FlyoutDetailLine(const QString& text, const QString& prompt, bool dimmed, bool focusesOnAppear,
                     QWidget* parent = nullptr);

    bool isDimmed() const { return dimmed_; }
    void setDimmed(bool dimmed);
    // Shows the owner's text; reports nothing.
    void setValue(const QString& text);
    void setFocused(bool focused);

signals:
    void edited(const QString& text);
    void focusChanged(bool focused);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyStyle();

    bool dimmed_;
    bool focusesOnAppear_;
    bool appeared_ = false;
};

} // namespace pellorin

#pragma once

#include <QLineEdit>
#include <QString>

#include <optional>

namespace pellorin {

class DockPalette;

// The colour of an amount field's prompt and of its idle currency symbol: white at 40 %
// (45 % on the glass looks) on the dark looks, the light ink at 35 % on the light looks.
QColor amountPlaceholderColor(const DockPalette& palette);

// A one-line field for a money amount whose text is cleaned on every edit into a
// well-formed amount in the money locale's marks (digits, one point, at most two decimals,
// whole digits grouped, an optional leading minus: AmountInput::formatAmountInput) while the
// caret stays where the user is typing.
//
// The caller owns the amount: amountChanged() reports the cleaned text after every edit,
// and setAmount() hands the caller's value back. Return reports submitted() and editing goes
// on. editingChanged() tells when the field gains and loses the keyboard focus. Escape is
// left to the window (a flyout closes on it). Colours follow the look of the environment.
class AmountField : public QLineEdit {
    Q_OBJECT

public:
    explicit AmountField(const QString& text = {}, QWidget* parent = nullptr);

    // The caller's amount. When it differs from what the field shows and is not the text the
    // field last reported, the field shows it, with the caret at its end while editing; the
    // caller handing back the last report leaves the field (and its caret) alone. Once the
    // field has taken a text from the caller, the earlier report no longer holds it back.
    void setAmount(const QString& text);

    // The prompt shown while the field is empty.
    void setPlaceholder(const QString& placeholder);
    // Type size in logical pixels, used as given (not scaled by the flyout size).
    void setTypeSize(double size);
    // The dock's figure face instead of the system font.
    void setMono(bool mono);

    double typeSize() const { return typeSize_; }
    bool isMono() const { return mono_; }
    bool isEditing() const { return editing_; }
    // The cleaned text last reported through amountChanged(); none before the first edit.
    const std::optional<QString>& lastReported() const { return lastReported_; }

signals:
    void amountChanged(const QString& text);
    void submitted();
    void editingChanged(bool editing);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void cleanEditedText();
    void setEditing(bool editing);
    void applyLook();

    std::optional<QString> lastReported_;
    double typeSize_ = 13;
    bool mono_ = false;
    bool editing_ = false;
};

} // namespace pellorin

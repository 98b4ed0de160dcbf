#pragma once

#include <QLineEdit>

#include <optional>

namespace pellorin {

// A length typed as minutes and seconds, like on a keypad: every keystroke shows at once as
// a four-digit reading "MM:SS" made of the last four digits typed, digits entering from the
// right; any other character vanishes. An edit begins with the first change after the field
// takes the focus and ends when the focus leaves it (Return drops the focus): the digits are
// then committed as a length within 30 ... 5999 seconds, or, when there are none, the field
// shows its length again and commits nothing.
class DurationField final : public QLineEdit {
    Q_OBJECT
public:
    // With `focusOnAppear` the field takes the focus on the next turn after it is made.
    DurationField(int seconds, bool focusOnAppear, QWidget* parent = nullptr);

    // The length the digits stand for: the last four numeric characters of `text`, zero-padded
    // on the left, read as two digits of minutes and two of seconds (which may pass 59), held
    // to 30 ... 5999. None without numeric characters or with one that is not 0 to 9.
    static std::optional<int> secondsFromDigits(const QString& text);
    // "MM:SS" of a length held to 0 ... 5999.
    static QString clockText(int seconds);

    int seconds() const { return seconds_; }
    // The length to show while the field is not being typed in; a focused field keeps its text.
    void setSeconds(int seconds);
    bool isEditing() const { return editing_; }
    // The digits of the edit in progress (at most four).
    QString digits() const { return digits_; }

signals:
    void committed(int seconds);
    void editingChanged(bool editing);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyStyle();
    void onTextEdited(const QString& text);
    void commit();

    int seconds_;
    QString digits_;
    bool editing_ = false;
};

} // namespace pellorin

#pragma once

#include "features/notes/model/Note.h"
#include "flyout/FlyoutRows.h"

#include <QPointer>

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace pellorin {

class FlyoutDetailLine;
class FlyoutIconButton;

// One note in the notes flyout: its text, edited in place (one to three lines, then it
// scrolls), how long ago it changed (or, while the pointer is over the row, the buttons to add
// a description and to delete the note), and its description line when it has one or the user
// asked for one. Every edit goes out at once through the actions; the row keeps no copy.
//
// A row is cheap until it is used: it draws its text and time itself and makes its text
// field when it is clicked (or asked for the focus), its buttons when the pointer first comes
// over it and its description line when one shows. It stays the same widget for as long as
// its note exists, so a field keeps its focus, caret, selection and composition while the
// store publishes.
class NoteRow final : public FlyoutRowCard {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString&)> onChange;
        std::function<void(const QString&)> onDetail;
        std::function<void()> onDelete;
    };

    NoteRow(const Note& note, Actions actions, QWidget* parent = nullptr);

    const Note& note() const { return note_; }
    // Shows the note as the store now holds it, with its time counted to `now`. A row given
    // another note (a long list reuses its rows) drops the fields it made for the one before.
    void setNote(const Note& note, Date now);

    bool showsDetail() const { return !note_.detail.isEmpty() || addingDetail_; }
    bool isEditing() const;
    bool isDetailFocused() const;
    // The text field, made on first use.
    QPlainTextEdit* editor();
    bool hasEditor() const { return editor_ != nullptr; }
    // The description line, made when the user asks for one or clicks the description.
    FlyoutDetailLine* detailLine() const { return detail_; }
    FlyoutIconButton* addDetailButton() const { return addDetail_; }
    FlyoutIconButton* deleteButton() const { return delete_; }
    // The time label's text; empty while the pointer is over the row.
    QString timeText() const;
    // Where the description line stands, in the row's coordinates.
    QRectF detailRect() const;
    // Asks for a description line on a note without one.
    void addDetail();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The row's height for its width changed (lines of text, a description line).
    void heightChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onHover(bool hovered);
    void makeButtons();
    void updateDetail();
    void makeDetailLine();
    void layOut();
    void selectionChanged();
    QRectF textRect(double width) const;
    void measureText(double width) const;
    double trailingWidth() const;
    struct Metrics {
        double padH = 0;
        double padV = 0;
        double gap = 0;
        double spacer = 0;
        double detailGap = 0;
        QFont text;
        QFont time;
        QFont detail;
        int detailHeight = 0;
    };
    const Metrics& metrics() const;
    QFont textFont() const;
    const QString& relativeTime() const;
    QFont timeFont() const;

    Note note_;
    Actions actions_;
    Date now_;
    bool hoveredRow_ = false;
    bool addingDetail_ = false;
    QPlainTextEdit* editor_ = nullptr;
    FlyoutDetailLine* detail_ = nullptr;
    FlyoutIconButton* addDetail_ = nullptr;
    FlyoutIconButton* delete_ = nullptr;
    int lastHeight_ = -1;
    // The wrapped line count of the text at a width, kept until either changes.
    mutable QString linesText_;
    mutable double linesWidth_ = -1;
    mutable int lines_ = 1;
    // The height those lines take as drawn.
    mutable double linesHeight_ = 0;
    // The time label for the note's change and now, and its width.
    mutable Date timeNow_;
    mutable Date timeUpdated_;
    mutable QString timeText_;
    mutable double timeWidth_ = -1;
    mutable std::optional<Metrics> metrics_;
};

} // namespace pellorin

#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace pellorin {

class FlyoutField;
class FlyoutIconButton;

// The foot of the notes flyout: a field for the note (up to four lines), the save button, and
// under them, while the note holds more than white space, a field for its description (up to
// three lines). It keeps both drafts until a note is added; Return in either field or the
// button adds it (nothing for a blank note) and empties both.
class NoteComposer final : public QWidget {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString& text, const QString& detail)>;

    explicit NoteComposer(Submit submit, QWidget* parent = nullptr);

    const QString& draft() const { return draft_; }
    const QString& draftDetail() const { return draftDetail_; }
    FlyoutField* field() const { return field_; }
    FlyoutField* detailField() const { return detail_; }
    FlyoutIconButton* saveButton() const { return save_; }
    bool showsDetail() const;

    // Adds the draft as a note when it holds more than white space.
    void submit();

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void applyMetrics();

    Submit submit_;
    QString draft_;
    QString draftDetail_;
    QVBoxLayout* layout_;
    QHBoxLayout* line_;
    FlyoutField* field_;
    FlyoutIconButton* save_;
    QWidget* detailBox_;
    FlyoutField* detail_;
};

} // namespace pellorin

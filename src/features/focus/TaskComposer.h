#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace pellorin {

class FlyoutField;
class FlyoutIconButton;

// Where a task is typed: its title beside the add button and, once the title holds more than
// white space, a field for an optional description under it. Return in either field, or the
// add button, hands the title (without the spaces and tabs around it) and the description as
// typed to the owner and empties both fields.
class TaskComposer final : public QWidget {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString& title, const QString& detail)>;

    explicit TaskComposer(Submit submit, QWidget* parent = nullptr);

    // `text` without the spaces and tabs at either end (line breaks stay).
    static QString trimmed(const QString& text);

    void setPrompt(const QString& prompt);
    QString newTitle() const { return newTitle_; }
    QString newDetail() const { return newDetail_; }
    void submit();

    FlyoutField* titleField() const { return title_; }
    FlyoutField* detailField() const { return detail_; }
    FlyoutIconButton* addButton() const { return add_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void applyMetrics();

    Submit submit_;
    QString newTitle_;
    QString newDetail_;
    QVBoxLayout* layout_;
    QHBoxLayout* line_;
    FlyoutField* title_;
    FlyoutIconButton* add_;
    QWidget* detailBox_;
    FlyoutField* detail_;
};

} // namespace pellorin

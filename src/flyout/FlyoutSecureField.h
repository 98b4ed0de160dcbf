#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace pellorin {

class FlyoutField;

// A one-line secret entry for the flyouts: the flyout text field with its characters hidden,
// nothing to copy out of it and no input hints. It takes the keyboard focus when it comes into
// view, so the user can type at once. The secret lives only in the editor until the owner
// reads it; clear() empties it.
class FlyoutSecureField final : public QWidget {
    Q_OBJECT

public:
    explicit FlyoutSecureField(const QString& prompt, QWidget* parent = nullptr);

    QString text() const;
    void clear();
    bool isFocused() const;
    QLineEdit* editor() const { return editor_; }

signals:
    void textEdited(const QString& text);
    void submitted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    FlyoutField* field_;
    QLineEdit* editor_;
};

} // namespace pellorin

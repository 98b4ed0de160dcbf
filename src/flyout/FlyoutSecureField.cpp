/*
 * Wraps a one-line FlyoutField and turns the QLineEdit inside it into a password entry; edits and
 * submits are relayed signal to signal, while reading and clearing go straight to that editor.
 */
#include "flyout/FlyoutSecureField.h"

#include "flyout/FlyoutField.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace pellorin {

// The class declares field_ ahead of editor_, so the field exists by the time its editor is asked
// for. The body relies on that editor being a QLineEdit.
FlyoutSecureField::FlyoutSecureField(const QString& prompt, QWidget* parent)
    : QWidget(parent), field_(new FlyoutField(prompt, 1, this)), editor_(qobject_cast<QLineEdit*>(field_->editor()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    editor_->setEchoMode(QLineEdit::Password);
    editor_->setContextMenuPolicy(Qt::NoContextMenu);
    editor_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase
                                 | Qt::ImhNoPredictiveText);
    connect(field_, &FlyoutField::textEdited, this, &FlyoutSecureField::textEdited);
    connect(field_, &FlyoutField::submitted, this, &FlyoutSecureField::submitted);
}

QString FlyoutSecureField::text() const
{
    return editor_->text();
}

void FlyoutSecureField::clear()
{
    editor_->clear();
}

bool FlyoutSecureField::isFocused() const
{
    return field_->isFocused();
}

void FlyoutSecureField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once the field is in its window.
    QTimer::singleShot(0, this, [this] {
        // The field may have been hidden again before the timer fires, and must not pull the focus
        // then.
        if (isVisible()) {
            window()->activateWindow();
            editor_->setFocus(Qt::OtherFocusReason);
        }
    });
}

} // namespace pellorin

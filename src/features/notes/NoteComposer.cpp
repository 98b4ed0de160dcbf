/*
 * Builds the form for a new note and keeps two draft strings in step with its fields. An edit of
 * the note's text leads to `refresh`, which sets the button and shows or hides the description;
 * Return or a click leads to `submit`, which empties the form before it runs the callback. Scaled
 * lengths are set in `applyMetrics`, again whenever the environment changes.
 */
#include "features/notes/NoteComposer.h"

#include "dock/ViewEnvironment.h"
#include "flyout/FadeIn.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutKit.h"
#include "store/coding/TextLines.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace pellorin {

namespace {

constexpr int kFieldMs = 180;

} // namespace

NoteComposer::NoteComposer(Submit submit, QWidget* parent)
    : QWidget(parent)
    , submit_(std::move(submit))
    , layout_(new QVBoxLayout(this))
    , line_(new QHBoxLayout)
    , field_(new FlyoutField(tr("Jot something down…"), 4, this))
    , save_(new FlyoutIconButton(QStringLiteral("arrow.up"), 34, true, tr("Save note"), this))
    , detailBox_(new QWidget(this))
    , detail_(new FlyoutField(tr("Description (optional)"), 3, detailBox_))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    line_->setContentsMargins(0, 0, 0, 0);
    line_->addWidget(field_, 1, Qt::AlignBottom);
    line_->addWidget(save_, 0, Qt::AlignBottom);
    // Faded as a whole while there is nothing to save.
    save_->setDisabledOpacity(0.4);
    layout_->addLayout(line_);
    layout_->addWidget(detailBox_);
    auto* detailLayout = new QHBoxLayout(detailBox_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(detail_);
    detailBox_->hide();

    connect(field_, &FlyoutField::textEdited, this, [this](const QString& text) {
        draft_ = text;
        refresh();
    });
    connect(detail_, &FlyoutField::textEdited, this, [this](const QString& text) { draftDetail_ = text; });
    connect(field_, &FlyoutField::submitted, this, &NoteComposer::submit);
    connect(detail_, &FlyoutField::submitted, this, &NoteComposer::submit);
    connect(save_, &QAbstractButton::clicked, this, &NoteComposer::submit);
    applyMetrics();
    refresh();
}

bool NoteComposer::showsDetail() const
{
    // `isVisibleTo` leaves aside whether the composer itself is on screen; `isVisible` would be
    // false until it is shown, and `refresh` would misjudge the box.
    return detailBox_->isVisibleTo(this);
}

void NoteComposer::submit()
{
    const QString text = trimmedWhitespaceAndNewlines(draft_);
    if (text.isEmpty())
        return;
    const QString detail = draftDetail_;
    // Read before `refresh` hides the box, because a hidden widget loses the focus.
    const bool detailFocused = detail_->isFocused();
    draft_.clear();
    draftDetail_.clear();
    field_->setText(QString());
    detail_->setText(QString());
    refresh();
    if (detailFocused)
        field_->editor()->setFocus(Qt::OtherFocusReason);
    // Runs last, on copies taken before the clearing, so the callback finds the form already
    // empty. The note is passed trimmed, the description as typed.
    if (submit_)
        submit_(text, detail);
}

void NoteComposer::refresh()
{
    const bool hasText = !trimmedWhitespaceAndNewlines(draft_).isEmpty();
    save_->setDisabled(!hasText);
    // The box already agrees with the text, so further typing does not start the fade again.
    if (hasText == showsDetail())
        return;
    if (!hasText) {
        detailBox_->hide();
        return;
    }
    // The draft outlives the hiding: emptying the note and typing again brings the description
    // back.
    detail_->setText(draftDetail_);
    detailBox_->show();
    // It comes down from under the note's field as it fades in.
    if (!ViewEnvironment::of(this).widgetPreview)
        fadeIn(detailBox_, kFieldMs, QPointF(0, -kit::scaled(this, 8)));
}

void NoteComposer::applyMetrics()
{
    const int spacing = static_cast<int>(std::lround(kit::scaled(this, 8)));
    layout_->setSpacing(spacing);
    line_->setSpacing(spacing);
    // The right margin of 42 equals the button's 34 plus the gap of 8, which keeps the description
    // clear of the button's column.
    detailBox_->layout()->setContentsMargins(0, 0, static_cast<int>(std::lround(kit::scaled(this, 42))), 0);
}

bool NoteComposer::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return QWidget::event(event);
}

} // namespace pellorin

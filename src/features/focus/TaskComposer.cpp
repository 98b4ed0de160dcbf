/*
 * Collects a new task's title and description and hands them to a callback. Edits are copied into
 * newTitle_ and newDetail_, and submit() reads those strings, not the fields. Each title edit runs
 * refresh(), which enables the add button and shows or hides the description box. Return in either
 * field and a click on the button all lead to submit(), which empties the composer before it calls
 * the owner.
 */
#include "features/focus/TaskComposer.h"

#include "dock/ViewEnvironment.h"
#include "flyout/FadeIn.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutKit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace pellorin {

namespace {

// A tab is a control character by Unicode category, so it needs its own test; the category takes
// in the space and the no-break space.
bool isSpaceOrTab(QChar character)
{
    return character == QLatin1Char('\t') || character.category() == QChar::Separator_Space;
}

constexpr int kFieldMs = 180;

} // namespace

TaskComposer::TaskComposer(Submit submit, QWidget* parent)
    : QWidget(parent), submit_(std::move(submit)), layout_(new QVBoxLayout(this)), line_(new QHBoxLayout),
      title_(new FlyoutField(tr("Add a task"), 1, this)),
      add_(new FlyoutIconButton(QStringLiteral("plus"), 34, true, tr("Add task"), this)), detailBox_(new QWidget(this)),
      detail_(new FlyoutField(tr("Description (optional)"), 1, detailBox_))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    line_->setContentsMargins(0, 0, 0, 0);
    line_->addWidget(title_, 1);
    line_->addWidget(add_, 0, Qt::AlignVCenter);
    layout_->addLayout(line_);
    layout_->addWidget(detailBox_);
    auto* detailLayout = new QHBoxLayout(detailBox_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(detail_);
    detailBox_->hide();

    connect(title_, &FlyoutField::textEdited, this, [this](const QString& text) {
        newTitle_ = text;
        refresh();
    });
    connect(detail_, &FlyoutField::textEdited, this, [this](const QString& text) { newDetail_ = text; });
    connect(title_, &FlyoutField::submitted, this, &TaskComposer::submit);
    connect(detail_, &FlyoutField::submitted, this, &TaskComposer::submit);
    connect(add_, &QAbstractButton::clicked, this, &TaskComposer::submit);
    applyMetrics();
    refresh();
}

// The second loop stops at `start`, so a text of nothing but spaces gives an empty string. A tab,
// a space, "Buy milk" and a space give start 2 and end 10, hence 8 characters.
QString TaskComposer::trimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

void TaskComposer::setPrompt(const QString& prompt)
{
    if (prompt == title_->prompt())
        return;
    // The field takes its prompt when it is made: a new prompt takes a new field.
    const bool focused = title_->isFocused();
    auto* field = new FlyoutField(prompt, 1, this);
    field->setText(newTitle_);
    // replaceWidget() hands the old layout item to the caller, hence the delete. The old field
    // goes by deleteLater(), so it outlives a call made from one of its own signals.
    delete line_->replaceWidget(title_, field);
    title_->hide();
    title_->deleteLater();
    title_ = field;
    connect(title_, &FlyoutField::textEdited, this, [this](const QString& text) {
        newTitle_ = text;
        refresh();
    });
    connect(title_, &FlyoutField::submitted, this, &TaskComposer::submit);
    title_->show();
    if (focused)
        title_->editor()->setFocus(Qt::OtherFocusReason);
}

void TaskComposer::submit()
{
    const QString title = trimmed(newTitle_);
    if (title.isEmpty())
        return;
    const QString detail = newDetail_;
    const bool detailFocused = detail_->isFocused();
    // Everything is emptied before the callback runs, so an owner that reads the composer from
    // there finds it ready for the next task.
    newTitle_.clear();
    newDetail_.clear();
    title_->setText(QString());
    detail_->setText(QString());
    refresh();
    // The description field leaves with the title; the typing goes on in the title.
    if (detailFocused)
        title_->editor()->setFocus(Qt::OtherFocusReason);
    if (submit_)
        submit_(title, detail);
}

void TaskComposer::refresh()
{
    const bool hasTitle = !trimmed(newTitle_).isEmpty();
    add_->setDisabled(!hasTitle);
    // isVisibleTo(this) leaves out whether the composer itself is on show. An unchanged state ends
    // here, so further typing doesn't restart the fade.
    if (hasTitle == detailBox_->isVisibleTo(this))
        return;
    if (!hasTitle) {
        detailBox_->hide();
        return;
    }
    detail_->setText(newDetail_);
    detailBox_->show();
    // It comes down from under the title as it fades in.
    if (!ViewEnvironment::of(this).widgetPreview)
        fadeIn(detailBox_, kFieldMs, QPointF(0, -kit::scaled(this, 8)));
}

void TaskComposer::applyMetrics()
{
    const int spacing = static_cast<int>(std::lround(kit::scaled(this, 8)));
    layout_->setSpacing(spacing);
    line_->setSpacing(spacing);
    // 42 is the add button's 34 plus the spacing of 8, which ends the description where the title
    // ends.
    detailBox_->layout()->setContentsMargins(0, 0, static_cast<int>(std::lround(kit::scaled(this, 42))), 0);
}

bool TaskComposer::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return QWidget::event(event);
}

} // namespace pellorin

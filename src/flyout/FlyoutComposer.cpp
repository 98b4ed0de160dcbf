/*
 * Lays out the foot of a flyout and runs the typing and handing over of a new entry. An edit of
 * the main field lands in draft_ and goes through refresh(), which enables the button and shows or
 * hides the description box; an edit of the description only updates draftDetail_. submit() reads
 * these drafts rather than the fields, and setPrompt() fills a new field from draft_. Both widgets
 * work out their scaled margins in applyMetrics(), on construction and again when the environment
 * changes.
 */
#include "flyout/FlyoutComposer.h"

#include "dock/ViewEnvironment.h"
#include "flyout/FadeIn.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutKit.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace pellorin {

FlyoutComposerBar::FlyoutComposerBar(QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content), layout_(new QVBoxLayout(this))
{
    layout_->setSpacing(12);
    if (content_ != nullptr)
        layout_->addWidget(content_);
    applyMetrics();
}

double FlyoutComposerBar::ruleTop() const
{
    return kit::scaled(this, 2);
}

QColor FlyoutComposerBar::ruleColor(const DockPalette& palette)
{
    if (palette.isDark())
        return kit::withOpacity(Qt::white, palette.opacity(0.09, 0.16));
    return kit::lightInk(0.10);
}

void FlyoutComposerBar::applyMetrics()
{
    // The rule and the 12-point gap under it come before the content.
    const double top = ruleTop() + kit::scaled(this, 1) + 12;
    // Where kit::scaled leaves lengths as they are, this is 2 + 1 + 12 = 15.
    layout_->setContentsMargins(0, static_cast<int>(std::lround(top)), 0, 0);
}

bool FlyoutComposerBar::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return QWidget::event(event);
}

void FlyoutComposerBar::paintEvent(QPaintEvent*)
{
    // A card above finds this bar in its own paintEvent and draws the rule there; drawing it here
    // too would lay the translucent colour down twice.
    for (const QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (qobject_cast<const FlyoutCard*>(widget) != nullptr)
            return;
    }
    QPainter painter(this);
    painter.fillRect(QRectF(0, ruleTop(), width(), kit::scaled(this, 1)), ruleColor(kit::palette(this)));
}

namespace {

constexpr int kDetailFadeMs = 180;

} // namespace

// makeField() reads options_.lines while the members are being initialised, so options_ must stay
// declared before field_, and detailBox_ before detail_.
FlyoutComposer::FlyoutComposer(Options options, Submit submit, QWidget* parent)
    : QWidget(parent)
    , options_(std::move(options))
    , submit_(std::move(submit))
    , layout_(new QVBoxLayout(this))
    , line_(new QHBoxLayout)
    , field_(makeField(options_.prompt))
    , button_(new FlyoutIconButton(options_.symbol, 34, true, options_.buttonLabel, this))
    , detailBox_(new QWidget(this))
    , detail_(new FlyoutField(tr("Description (optional)"), options_.detailLines, detailBox_))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    line_->setContentsMargins(0, 0, 0, 0);
    line_->addWidget(field_, 1, options_.alignment);
    addButton(line_, button_, 0, options_.alignment);
    button_->setDisabledOpacity(options_.disabledOpacity);
    layout_->addLayout(line_);
    layout_->addWidget(detailBox_);
    auto* detailLayout = new QHBoxLayout(detailBox_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(detail_);
    detailBox_->hide();

    connect(detail_, &FlyoutField::textEdited, this, [this](const QString& text) { draftDetail_ = text; });
    connect(detail_, &FlyoutField::submitted, this, &FlyoutComposer::submit);
    connect(button_, &QAbstractButton::clicked, this, &FlyoutComposer::submit);
    applyMetrics();
    refresh();
}

FlyoutField* FlyoutComposer::makeField(const QString& prompt)
{
    auto* field = new FlyoutField(prompt, options_.lines, this);
    connect(field, &FlyoutField::textEdited, this, [this](const QString& text) {
        draft_ = text;
        refresh();
    });
    connect(field, &FlyoutField::submitted, this, &FlyoutComposer::submit);
    return field;
}

bool FlyoutComposer::showsDetail() const
{
    // Asks whether the box is hidden within the composer, so the answer holds even while the
    // flyout itself is not on the screen.
    return detailBox_->isVisibleTo(this);
}

void FlyoutComposer::setPrompt(const QString& prompt)
{
    if (prompt == field_->prompt())
        return;
    // Read before the old field is hidden, which takes the focus from it.
    const bool focused = field_->isFocused();
    FlyoutField* field = makeField(prompt);
    field->setText(draft_);
    // replaceWidget hands back the old layout item, which the caller must delete; the old field
    // itself lives on until deleteLater.
    delete line_->replaceWidget(field_, field);
    field_->hide();
    field_->deleteLater();
    field_ = field;
    field_->show();
    if (focused)
        field_->editor()->setFocus(Qt::OtherFocusReason);
}

void FlyoutComposer::submit()
{
    const QString text = options_.trim(draft_);
    if (text.isEmpty())
        return;
    const QString detail = draftDetail_;
    // Also read early: refresh() hides the description box, and the focus would be gone by then.
    const bool detailFocused = detail_->isFocused();
    draft_.clear();
    draftDetail_.clear();
    field_->setText(QString());
    detail_->setText(QString());
    refresh();
    // The description field leaves with the text; the typing goes on in the field.
    if (detailFocused)
        field_->editor()->setFocus(Qt::OtherFocusReason);
    // Called last, with copies: an owner that reads draft() from here finds it already empty.
    if (submit_)
        submit_(text, detail);
}

void FlyoutComposer::refresh()
{
    const bool hasText = !options_.trim(draft_).isEmpty();
    button_->setDisabled(!hasText);
    // Only a switch between blank and not blank goes on. Typing "a" opens the box; going on to
    // "ab" stops here, so the fade does not start again.
    if (hasText == showsDetail())
        return;
    if (!hasText) {
        detailBox_->hide();
        return;
    }
    // Blanking the text hides the description without clearing draftDetail_, so it returns with
    // the next text.
    detail_->setText(draftDetail_);
    detailBox_->show();
    // It comes down from under the field as it fades in.
    if (!ViewEnvironment::of(this).widgetPreview)
        fadeIn(detailBox_, kDetailFadeMs, QPointF(0, -kit::scaled(this, 8)));
}

void FlyoutComposer::applyMetrics()
{
    const int spacing = static_cast<int>(std::lround(kit::scaled(this, 8)));
    layout_->setSpacing(spacing);
    line_->setSpacing(spacing);
    // 42 is the 34 given to the button plus the line's spacing of 8, which keeps the description
    // out of the strip below the button.
    detailBox_->layout()->setContentsMargins(0, 0, static_cast<int>(std::lround(kit::scaled(this, 42))), 0);
}

bool FlyoutComposer::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return QWidget::event(event);
}

} // namespace pellorin

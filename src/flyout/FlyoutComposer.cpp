#include "flyout/FlyoutComposer.h"

#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutKit.h"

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
    for (const QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (qobject_cast<const FlyoutCard*>(widget) != nullptr)
            return;
    }
    QPainter painter(this);
    painter.fillRect(QRectF(0, ruleTop(), width(), kit::scaled(this, 1)), ruleColor(kit::palette(this)));
}

} // namespace pellorin

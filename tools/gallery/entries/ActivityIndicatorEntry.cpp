/*
 * Registers one gallery picture of the activity indicator: a row of bare spinners above a row with
 * a spinner and its caption, stacked in a flyout card.
 */
#include "GalleryEntry.h"

#include "flyout/ActivityIndicator.h"
#include "flyout/FlyoutCard.h"
#include "flyout/MinutesStepper.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace pellorin;

namespace {

// Spinners at three sides, and one beside a caption as a flyout shows a search under way.
std::unique_ptr<QWidget> indicatorSample()
{
    // Made without a parent; adding it to the content's layout below gives it one, and so an
    // owner.
    auto* sizes = new QWidget;
    auto* sizesLayout = new QHBoxLayout(sizes);
    sizesLayout->setContentsMargins(0, 0, 0, 0);
    sizesLayout->setSpacing(16);
    for (const double side : {12.0, 16.0, 24.0})
        sizesLayout->addWidget(new ActivityIndicator(side));
    // Takes up the spare width, so the spinners stay together at the left.
    sizesLayout->addStretch(1);

    auto* looking = new QWidget;
    auto* lookingLayout = new QHBoxLayout(looking);
    lookingLayout->setContentsMargins(0, 0, 0, 0);
    lookingLayout->setSpacing(8);
    lookingLayout->addWidget(new ActivityIndicator(14));
    lookingLayout->addWidget(new FlyoutCaption(QStringLiteral("Looking…")), 1);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(sizes);
    layout->addWidget(looking);
    return std::make_unique<FlyoutCard>(260, content);
}

} // namespace

// The function itself is passed, not a widget, so each picture gets a newly built sample.
PELLORIN_GALLERY_ENTRY(kitActivityIndicator, {"kit-activity-indicator", "kit", &indicatorSample});

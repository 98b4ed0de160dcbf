/*
 * Builds the panel's content and keeps its list's heights in step with the font. The constructor
 * flattens the notes into lines_, measures each line with one hidden view and hands the heights to
 * a lazy column, which calls back to bind a line by its index. lines_ holds indices into notes_,
 * so the two must stay matched. figures_ is used for both measuring and binding, and event
 * refreshes it when the environment brings another face.
 */
#include "updates/WhatsNewView.h"

#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutScrollList.h"
#include "updates/AppIconView.h"
#include "updates/PanelButton.h"
#include "updates/PanelText.h"

#include <QVBoxLayout>

namespace pellorin {

namespace {

constexpr int whatsNewWidth = 440;
constexpr int whatsNewPadding = 24;
// 440 - 2 * 24 = 392. The lines are measured at this width, so the list has to be shown at it as
// well for the heights to hold.
constexpr int listWidth = whatsNewWidth - 2 * whatsNewPadding;

QFont figureFont(const QWidget* widget, double size)
{
    return dockFontFace(ViewEnvironment::of(widget).dockFont, size);
}

} // namespace

double WhatsNewView::estimatedListHeight(const std::vector<ReleaseNote>& notes)
{
    const double n = static_cast<double>(notes.size());
    double items = 0;
    for (const ReleaseNote& note : notes)
        items += static_cast<double>(note.items.size());
    // One note of five items gives 340; two notes with five items between them give 340 + 52 + 18
    // = 410. The check for no notes keeps the result at 0 instead of -18.
    return 68 * items + (notes.size() >= 2 ? 26 * n : 0) + (notes.empty() ? 0 : 18 * (n - 1));
}

// The members are initialised in the order they are declared: lines_ reads notes_, not the
// parameter, which has been moved from by then.
WhatsNewView::WhatsNewView(std::vector<ReleaseNote> notes, const QString& runningVersion,
                           std::function<void()> onClose, QWidget* parent)
    : PanelCard(whatsNewWidth, whatsNewPadding, parent)
    , notes_(std::move(notes))
    , lines_(WhatsNewLine::of(notes_))
    , figures_(figureFont(this, 11))
{
    QVBoxLayout* stack = column();
    stack->setSpacing(18);

    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(new AppIconView(64), 0, Qt::AlignHCenter);
    auto* title = new PanelText(tr("What's New"), kit::systemFont(20, QFont::DemiBold), PanelText::Tone::ink, false);
    header->addWidget(title, 0, Qt::AlignHCenter);
    version_ = new PanelText(tr("Pellorin %1").arg(runningVersion), figureFont(this, 12), PanelText::Tone::secondary,
                             false);
    header->addWidget(version_, 0, Qt::AlignHCenter);
    stack->addLayout(header);

    // Must exist before measuredHeights is called below. It is in no layout, so it takes no room
    // in the card.
    measure_ = new WhatsNewLineView(this);
    measure_->hide();
    list_ = new FlyoutLazyColumn({
        .make = [](QWidget* owner) { return new WhatsNewLineView(owner); },
        .bind = [this](QWidget* line, std::size_t index, bool) {
            static_cast<WhatsNewLineView*>(line)->bind(notes_, lines_[index], figures_);
        }});
    list_->setAttribute(Qt::WA_TranslucentBackground);
    list_->setItems(lines_.size(), [](std::size_t index) { return QString::number(index); }, measuredHeights());

    // The estimate decides this, not the measured heights, and only once: a later change of font
    // leaves the choice as it is.
    if (estimatedListHeight(notes_) <= listHeightLimit) {
        stack->addWidget(list_);
    } else {
        // The list's own room past its edges is left out: it lines up with the header.
        auto* frame = new QWidget;
        frame->setFixedSize(listWidth, static_cast<int>(listHeightLimit));
        list_->setFixedWidth(listWidth);
        scrollList_ = new FlyoutScrollList(listHeightLimit, list_, false, frame);
        const int overhang = FlyoutScrollList::overhang();
        // The scroll list is larger than its frame on every side, and Qt clips a child to its
        // parent. An overhang of 10 would place it at (-10, -10) with a size of 412 by 400.
        scrollList_->setGeometry(-overhang, -overhang, listWidth + 2 * overhang,
                                 static_cast<int>(listHeightLimit) + 2 * overhang);
        stack->addWidget(frame);
    }

    continue_ = new PanelButton(tr("Continue"), true, 36);
    stack->addWidget(continue_);
    connect(continue_, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] {
        // Calling an empty std::function throws, so a view made without a callback ignores the
        // click.
        if (onClose)
            onClose();
    });
}

// Returns one height per entry of lines_, in the same order, because the column matches them by
// index.
std::vector<double> WhatsNewView::measuredHeights()
{
    std::vector<double> heights;
    heights.reserve(lines_.size());
    for (const WhatsNewLine& line : lines_) {
        measure_->bind(notes_, line, figures_);
        heights.push_back(measure_->heightFor(listWidth));
    }
    return heights;
}

QList<PanelText*> WhatsNewView::headings() const
{
    QList<PanelText*> found;
    // Covers just the lines the column holds at the moment, so a heading scrolled out of reach may
    // be absent.
    for (QWidget* made : list_->rows()) {
        if (WhatsNewHeading* heading = static_cast<WhatsNewLineView*>(made)->heading())
            found.append(heading->number());
    }
    return found;
}

QList<WhatsNewRow*> WhatsNewView::rows() const
{
    QList<WhatsNewRow*> found;
    for (QWidget* made : list_->rows()) {
        if (WhatsNewRow* row = static_cast<WhatsNewLineView*>(made)->row())
            found.append(row);
    }
    return found;
}

bool WhatsNewView::event(QEvent* event)
{
    // Events can arrive while the constructor is still running. A list that exists implies that
    // version_ and measure_ do too, as both are made before it.
    if (kit::environmentChanged(event) && list_ != nullptr) {
        version_->setFont(figureFont(this, 12));
        // Another figure face: the headings made and the heights of all of them.
        if (const QFont figures = figureFont(this, 11); figures != figures_) {
            // Has to come before measuredHeights, which binds each line with figures_ and would
            // otherwise return the old face's heights.
            figures_ = figures;
            for (QWidget* made : list_->rows())
                static_cast<WhatsNewLineView*>(made)->setFigureFont(figures_);
            list_->setHeights(measuredHeights());
        }
    }
    return PanelCard::event(event);
}

} // namespace pellorin

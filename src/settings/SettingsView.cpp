/*
 * Builds the Settings window's content and switches its pages. The view holds the chosen and the
 * hovered page; the sidebar rows keep neither, but report clicks and pointer moves to the view and
 * ask it for both when they paint. Choosing a page stores it first, then slides the highlight,
 * swaps the body in the scroll area and repaints the rows, all of which read the stored page.
 * Colours are looked up through SettingsTheme while painting, except those of the labels and the
 * scroll bar, which `applyPalette` hands out.
 */
#include "settings/SettingsView.h"

#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/LookNotifier.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "flyout/FlyoutKit.h"
#include "flyout/SlimScrollBar.h"
#include "settings/PageFrost.h"
#include "settings/PageWheel.h"
#include "settings/SettingsPalette.h"
#include "settings/SettingsTheme.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "updates/AppIconView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pellorin {

namespace {

constexpr int rowHeight = 30;
constexpr int rowSpacing = 2;
constexpr double rowRadius = 7;
constexpr int sidebarIdealWidth = 196;
constexpr int sidebarMinWidth = 186;
constexpr int sidebarMaxWidth = 240;
// The spring's duration and its curve are both worked out from this pair, so the two calls in
// `placeHighlight` must be given the same values.
constexpr double highlightResponse = 0.34;
constexpr double highlightDamping = 0.82;

// Changes one role in a copy of the label's palette. A role set on the label itself wins over the
// one inherited from the root, so a new look does not reach it until this is called again.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The sidebar column: its own colour, and the selected row's highlight under the rows.
class Sidebar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), SettingsTheme::of(this).sidebar);
    }
};

// Belongs to no layout: `placeHighlight` gives it its geometry, taken from the selected row and
// the animated y.
class Highlight final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), rowRadius, rowRadius);
        painter.fillPath(shape, SettingsTheme::of(this).rowSelected);
    }
};

class Detail final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), SettingsTheme::of(this).page);
    }
};

} // namespace

SettingsSidebarRow::SettingsSidebarRow(SettingsView& view, SettingsPage page, QWidget* parent)
    : QAbstractButton(parent), view_(view), page_(page), hover_(new AnimatedValue(this, 0))
{
    setText(settingsPageTitle(page));
    setAccessibleName(text());
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(rowHeight);
    new CursorArea(this, Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { view_.selectPage(page_); });
}

bool SettingsSidebarRow::isSelected() const
{
    return view_.page() == page_;
}

bool SettingsSidebarRow::isHovered() const
{
    return view_.hoveredPage() == page_;
}

QSize SettingsSidebarRow::sizeHint() const
{
    // The ideal sidebar width less the 8 px margins at its left and right: 196 - 16 = 180.
    return {sidebarIdealWidth - 16, rowHeight};
}

void SettingsSidebarRow::refreshHover()
{
    hover_->animateTo(isHovered() ? 1 : 0, 120, easeOutCurve());
    // The ink follows the hover state itself, not the eased value, so the row needs a repaint even
    // where the fill has nothing to animate.
    update();
}

void SettingsSidebarRow::enterEvent(QEnterEvent* event)
{
    view_.hoverRow(true, page_);
    QAbstractButton::enterEvent(event);
}

void SettingsSidebarRow::leaveEvent(QEvent* event)
{
    view_.hoverRow(false, page_);
    QAbstractButton::leaveEvent(event);
}

void SettingsSidebarRow::paintEvent(QPaintEvent*)
{
    const SettingsPalette& palette = SettingsTheme::of(this);
    const bool selected = isSelected();
    // The selected row draws no hover fill, as the highlight already lies under it.
    const double hover = selected ? 0 : hover_->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (hover > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), rowRadius, rowRadius);
        painter.fillPath(shape, kit::withOpacity(palette.rowHovered, hover));
    }
    const QColor ink = selected || isHovered() ? palette.title : palette.idleRow;
    // The symbol, 12 px medium in a 16 px column, a little larger on the selected row.
    const double symbolScale = selected ? 1.06 : 1.0;
    const QSizeF box(12 * 1.2 * symbolScale, 12 * 1.2 * symbolScale);
    const QRectF column(10, 0, 16, height());
    const QRectF symbolRect(column.center() - QPointF(box.width() / 2, box.height() / 2), box);
    const QPixmap symbol = symbolPixmap(settingsPageSymbol(page_), box, ink, devicePixelRatioF());
    // The source is the pixmap's whole rect, counted in device pixels, and the target is in
    // logical ones, so the symbol keeps its size on a scaled screen.
    painter.drawPixmap(symbolRect, symbol, QRectF(symbol.rect()));
    painter.setFont(kit::systemFont(12.5, selected ? QFont::DemiBold : QFont::Normal));
    painter.setPen(ink);
    // The symbol column ends at 26, so the text starts at 35 and stops 10 short of the right edge:
    // in a row 180 wide it gets 135.
    painter.drawText(QRectF(column.right() + 9, 0, width() - column.right() - 19, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

// Builds both columns, then calls `applyPalette` and `showPage`, which need the labels, the header
// and the scroll area to exist. The page maker therefore runs for the first time in here, before
// the caller holds the new view, and must not count on having it.
SettingsView::SettingsView(AppStore& store, PageMaker makePage, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), store_(store), makePage_(std::move(makePage)), onClose_(std::move(onClose))
{
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    sidebar_ = new Sidebar(this);
    sidebar_->setMinimumWidth(sidebarMinWidth);
    sidebar_->setMaximumWidth(sidebarMaxWidth);
    sidebar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* side = new QVBoxLayout(sidebar_);
    side->setContentsMargins(8, 6, 8, 0);
    side->setSpacing(0);
    auto* icon = new AppIconView(26, sidebar_);
    side->addSpacing(6);
    auto* iconRow = new QHBoxLayout;
    iconRow->setContentsMargins(12, 0, 0, 0);
    iconRow->addWidget(icon);
    iconRow->addStretch(1);
    side->addLayout(iconRow);
    side->addSpacing(14);
    highlight_ = new Highlight(sidebar_);
    // Put at the bottom of the sidebar's stack, so that the rows' symbols and titles are drawn
    // over it.
    highlight_->lower();
    highlightY_ = new AnimatedValue(highlight_, 0);
    // Each step of the slide comes back through `placeHighlight`, which turns the animated y into
    // the widget's geometry.
    connect(highlightY_, &AnimatedValue::changed, this, [this] { placeHighlight(false); });
    auto* rowList = new QVBoxLayout;
    rowList->setSpacing(rowSpacing);
    for (SettingsPage page : allSettingsPages) {
        auto* row = new SettingsSidebarRow(*this, page, sidebar_);
        rows_.push_back(row);
        rowList->addWidget(row);
        row->installEventFilter(this);
    }
    side->addLayout(rowList);
    side->addStretch(1);
    version_ = new QLabel(tr("Pellorin ") + shortVersionString(), sidebar_);
    version_->setFont(kit::systemFont(10.5));
    version_->setContentsMargins(12, 0, 0, 10);
    side->addWidget(version_);
    // The stretch factors 196 and 524 share out the width in that ratio, within the sidebar's
    // limits. At 720 the sidebar gets 196; at 660 its share of about 180 is raised to 186, and at
    // 1000 its 272 is cut to 240.
    layout->addWidget(sidebar_, sidebarIdealWidth);

    detail_ = new Detail(this);
    auto* detailLayout = new QVBoxLayout(detail_);
    detailLayout->setContentsMargins(0, 14, 0, 0);
    detailLayout->setSpacing(0);
    auto* header = new QWidget(detail_);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(20, 0, 20, 8);
    headerLayout->setSpacing(1);
    title_ = new QLabel(header);
    title_->setFont(kit::systemFont(19, QFont::DemiBold));
    subtitle_ = new QLabel(header);
    subtitle_->setFont(kit::systemFont(11.5));
    headerLayout->addWidget(title_);
    headerLayout->addWidget(subtitle_);
    detailLayout->addWidget(header);
    header_ = header;
    scroll_ = new QScrollArea(detail_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    detailLayout->addWidget(scroll_, 1);
    layout->addWidget(detail_, 720 - sidebarIdealWidth);

    connect(&store_, &AppStore::stateChanged, this, &SettingsView::applyPalette);
    connect(&LookNotifier::shared(), &LookNotifier::systemAppearanceChanged, this, &SettingsView::applyPalette);
    applyPalette();
    showPage(false);
}

SettingsSidebarRow* SettingsView::row(SettingsPage page) const
{
    for (SettingsSidebarRow* row : rows_) {
        if (row->page() == page)
            return row;
    }
    return nullptr;
}

void SettingsView::applyPalette()
{
    const SettingsPalette& palette = SettingsPalette::forTheme(store_.resolvedTheme());
    // The name must match the property SettingsTheme sets. Until the view has its own mark, `of`
    // answers from an ancestor or with the dark default, so a first dark palette would seem
    // unchanged and the labels would never get their colours.
    const bool changed = !property("pellorinSettingsDark").isValid() || SettingsTheme::of(this) != palette;
    if (!changed)
        return;
    SettingsTheme::set(this, palette);
    setTextColour(title_, palette.title);
    setTextColour(subtitle_, palette.subtitle);
    setTextColour(version_, kit::withOpacity(palette.subtitle, 0.7));
    kit::useSlimScrollBar(scroll_, kit::withOpacity(palette.subtitle, 0.5));
    // The descendants look up their colours when they paint, so they are asked to paint again.
    for (QWidget* widget : findChildren<QWidget*>())
        widget->update();
}

void SettingsView::setReduceMotion(bool reduce)
{
    reduceMotion_ = reduce;
}

void SettingsView::selectPage(SettingsPage page)
{
    // With nothing chosen yet `page()` gives the widgets page, so choosing that one first changes
    // nothing and `page_` stays empty.
    if (page == this->page())
        return;
    page_ = page;
    debugLog(QStringLiteral("settings page ") + rawValue(page));
    placeHighlight(true);
    showPage(isVisible());
    for (SettingsSidebarRow* row : rows_) {
        row->setAccessibleDescription(row->page() == page ? tr("selected") : QString());
        row->update();
    }
}

void SettingsView::hoverRow(bool entered, SettingsPage page)
{
    const std::optional<SettingsPage> before = hoveredPage_;
    if (entered)
        hoveredPage_ = page;
    else if (hoveredPage_ == page)
        hoveredPage_.reset();
    if (before == hoveredPage_)
        return;
    for (SettingsSidebarRow* row : rows_) {
        row->refreshHover();
    }
}

void SettingsView::placeHighlight(bool animated)
{
    const SettingsSidebarRow* selected = row(page());
    if (!selected)
        return;
    const double target = selected->y();
    // Only starts the slide towards the row; the geometry follows from the value's `changed`
    // signal.
    if (animated) {
        if (reduceMotion_)
            highlightY_->animateTo(target, 120, easeOutCurve());
        else
            highlightY_->animateTo(target, springDurationMs(highlightResponse, highlightDamping),
                                   springCurve(highlightResponse, highlightDamping));
        return;
    }
    // With no slide running and the value last sent somewhere else, it jumps to the row's place.
    // During a slide the value is left alone, and only the row's x and size are taken over below.
    if (!highlightY_->isRunning() && highlightY_->value() != target && !animated && highlightY_->target() != target)
        highlightY_->setValue(target);
    highlight_->setGeometry(QRect(selected->x(), int(std::lround(highlightY_->value())), selected->width(),
                                  selected->height()));
}

bool SettingsView::eventFilter(QObject* watched, QEvent* event)
{
    // The rows are laid out late: the highlight follows their places.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched == row(page())) {
        // A move by the layout is no change of page, so the highlight jumps along with its row
        // instead of sliding. With no row for the page, `row` gives null, which never equals
        // `watched`.
        if (!highlightY_->isRunning())
            highlightY_->setValue(row(page())->y());
        placeHighlight(false);
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    debugLog(QStringLiteral("settings view size=%1x%2").arg(width()).arg(height()));
    placeHighlight(false);
}

// Replaces title, subtitle and body with those of `page()`, which must be set beforehand. When
// animated, it takes pictures of the old and the new state and gives them to a PageFrost for the
// header and another for the body.
void SettingsView::showPage(bool animated)
{
    QPixmap before;
    QPixmap headerBefore;
    // Both pictures have to be taken before the texts and the body change below.
    if (animated && body_) {
        before = scroll_->grab();
        headerBefore = header_->grab();
    }
    title_->setText(settingsPageTitle(page()));
    subtitle_->setText(settingsPageSubtitle(page()));
    if (animated && body_) {
        // The header changes on its own curve, beside the body's.
        if (headerTransition_)
            delete headerTransition_.data();
        // Lays the header out for the new texts now, as the picture of it is taken in the next
        // statement and cannot wait for the event loop.
        header_->layout()->activate();
        headerTransition_ = new PageFrost(headerBefore, header_->grab(), reduceMotion_, header_,
                                          PageFrost::Part::header, SettingsTheme::of(this).page);
    }
    // takeWidget hands the old page over to the caller, who must delete it; on the first call
    // there is none. deleteLater lets a handler of the old page that led here finish before the
    // page goes.
    QWidget* old = scroll_->takeWidget();
    if (old)
        old->deleteLater();
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(20, 4, 20, 20);
    body_ = makePage_ ? makePage_(page(), holder) : new QWidget(holder);
    // The holder's layout is filled before setWidget, as QScrollArea requires. The stretch keeps a
    // short page at the top when the holder is widened to the viewport's height.
    holderLayout->addWidget(body_);
    holderLayout->addStretch(1);
    scroll_->setWidget(holder);
    routeWheelToPage(holder, scroll_);
    if (animated) {
        if (transition_)
            delete transition_.data();
        scroll_->widget()->adjustSize();
        const QPixmap after = scroll_->grab();
        transition_ = new PageFrost(before, after, reduceMotion_, scroll_);
    }
}

void SettingsView::keyPressEvent(QKeyEvent* event)
{
    // Escape arrives here when the focused control leaves it unhandled. It is taken even if no
    // close callback was given.
    if (event->key() == Qt::Key_Escape) {
        if (onClose_)
            onClose_();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsView::mousePressEvent(QMouseEvent* event)
{
    // A click that no control takes ends any editing.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // With the focus on the view, the next Escape comes straight to `keyPressEvent`.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

} // namespace pellorin

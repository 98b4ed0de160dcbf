/*
 * Shows the dock's cards and the remaining ones as two rows of tiles, each with a still picture
 * rendered off screen from a real card view. Store changes reach `refresh`, which rebuilds the
 * tiles only when a row's cards or their order differ, and starts a timer when the dock's size
 * does. Showing the gallery or the end of that timer runs `renderPortraits`, and tiles fetch the
 * result through `pictureOf` as they paint. A tile's button writes to the store, whose change
 * signal brings the new rows back here; a drag is handed to the drop state.
 */
#include "settings/WidgetGallery.h"

#include "dock/AccentColors.h"
#include "dock/AnimationClock.h"
#include "dock/CursorArea.h"
#include "dock/DockDropState.h"
#include "dock/DockPalette.h"
#include "dock/LookNotifier.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"
#include "settings/SettingsTheme.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace pellorin {

namespace {

// `WidgetTile::sizeHint` repeats the tile's width and height as plain numbers, so change them
// together. Of the 132 in height the well takes 106 and the gap 6, which leaves 20 for the title.
constexpr int tileWidth = 96;
constexpr int tileHeight = 132;
constexpr int wellHeight = 106;
constexpr int columnSpacing = 10;
constexpr int galleryRowSpacing = 10;
constexpr int rowsSpacing = 14;
constexpr int titleSpacing = 6;
constexpr int emptyHeight = 132;
constexpr double wellRadius = 12;
constexpr double tileScale = 0.75;
constexpr int buttonSide = 26;
constexpr int buttonInset = 6;

// The cast needs the kinds to be numbered 0 to 16 without gaps. A kind numbered 17 or above would
// get no portrait, and its tile would fall back to the live picture in `pictureOf`.
const std::array<DockCard, 17>& allCards()
{
    static const std::array<DockCard, 17> cards = [] {
        std::array<DockCard, 17> all{};
        for (int i = 0; i < 17; ++i)
            all[std::size_t(i)] = static_cast<DockCard>(i);
        return all;
    }();
    return cards;
}

} // namespace

WidgetTileButton::WidgetTileButton(bool adds, QWidget* parent) : QAbstractButton(parent), adds_(adds)
{
    const QString text = adds ? tr("Add to dock") : tr("Remove from dock");
    setAccessibleName(text);
    setToolTip(text);
    // Neither a click nor the Tab key moves the keyboard focus to the button.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(buttonSide, buttonSide);
    cursor_ = new CursorArea(this, Qt::PointingHandCursor);
}

QColor WidgetTileButton::fill() const
{
    return isEnabled() ? accentColor() : QColor(142, 142, 147);
}

bool WidgetTileButton::showsPointingHand() const
{
    return cursor_->isEnabled();
}

// Keeps the pointing hand in step with the enabled state, so a minus that cannot be pressed does
// not offer it.
void WidgetTileButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        cursor_->setEnabled(isEnabled());
    QAbstractButton::changeEvent(event);
}

void WidgetTileButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawEllipse(QRectF(rect()));
    // The symbol's box is 13.2 on a side, so in the button of 26 it starts 6.4 from each edge. The
    // pixmap is drawn by its full pixel rectangle into that box, which keeps its size right at any
    // pixel ratio.
    const QSizeF box(11 * 1.2, 11 * 1.2);
    const QPixmap symbol = symbolPixmap(adds_ ? QStringLiteral("plus") : QStringLiteral("minus"), box, Qt::white,
                                        devicePixelRatioF());
    painter.drawPixmap(QRectF(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), box), symbol,
                       QRectF(symbol.rect()));
}

// `available` settles for the tile's whole life what its button does: true adds the card, false
// removes it. A card that changes rows therefore gets a new tile from `refresh`.
WidgetTile::WidgetTile(WidgetGallery& gallery, DockCard card, bool available, QWidget* parent)
    : QWidget(parent), gallery_(gallery), card_(card), available_(available)
{
    setFixedSize(tileWidth, tileHeight);
    setAccessibleName(title(card));
    setMouseTracking(true);
    button_ = new WidgetTileButton(available, this);
    button_->move(tileWidth - buttonInset - buttonSide, buttonInset);
    button_->hide();
    // The gallery replaces its tiles later, never inside this call.
    connect(button_, &QAbstractButton::clicked, this, [this] { gallery_.store().setCard(card_, available_); });
}

void WidgetTile::setRemovable(bool removable)
{
    if (!available_)
        button_->setEnabled(removable);
}

void WidgetTile::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    button_->show();
    QWidget::enterEvent(event);
}

void WidgetTile::leaveEvent(QEvent* event)
{
    hovered_ = false;
    button_->hide();
    QWidget::leaveEvent(event);
}

void WidgetTile::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    pressAt_ = event->position().toPoint();
    // Accepted so that the press does not go on to the parent widget.
    event->accept();
}

// Starts a drag once the pointer has gone far enough from the press, counted as across plus down:
// with a drag distance of 10, a move of 6 and 4 is enough. Mouse tracking also sends moves with no
// button held, hence the check of the buttons.
void WidgetTile::mouseMoveEvent(QMouseEvent* event)
{
    if (!available_ || !pressed_ || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag, so later moves of the same press cannot start a second one.
    pressed_ = false;
    const QImage picture = gallery_.pictureOf(card_);
    QPixmap image = QPixmap::fromImage(picture);
    if (!image.isNull())
        image = image.scaled(image.size() * tileScale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    gallery_.dropState().runGalleryDrag(this, card_, image);
}

void WidgetTile::paintEvent(QPaintEvent*)
{
    const DockTheme theme = ViewEnvironment::of(this).dockTheme;
    const DockPalette palette(theme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF well(0, 0, tileWidth, wellHeight);
    QPainterPath shape;
    shape.addRoundedRect(well, wellRadius, wellRadius);
    painter.fillPath(shape, palette.wellFill());
    painter.save();
    // A picture larger than the well is cut off at its rounded edge.
    painter.setClipPath(shape);
    const QImage picture = gallery_.pictureOf(card_);
    if (!picture.isNull()) {
        // Dividing by the pixel ratio gives back the card's own units. A card of 100 × 60 rendered
        // at 1.5 is an image of 153 × 93 with its margin and is drawn at 76.5 × 46.5, which on a
        // screen of ratio 2 is one image pixel to one screen pixel.
        const QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatio() * tileScale;
        painter.drawImage(QRectF(well.center() - QPointF(size.width() / 2, size.height() / 2), size), picture);
    }
    painter.restore();
    painter.setFont(kit::systemFont(10.5));
    painter.setPen(SettingsTheme::of(this).title);
    const QRectF caption(0, wellHeight + titleSpacing, tileWidth, tileHeight - wellHeight - titleSpacing);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop,
                     painter.fontMetrics().elidedText(title(card_), Qt::ElideRight, tileWidth));
}

WidgetGallery::WidgetGallery(AppStore& store, CardFactory makeCard, DockDropState& dropState, QWidget* parent)
    : QWidget(parent), store_(store), makeCard_(std::move(makeCard)), dropState_(dropState)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Taken before the first `refresh`, which would otherwise see a change of size.
    scale_ = store_.state().appearance.dockScale;
    pending_.setSingleShot(true);
    pending_.setInterval(coalesceMs);
    // Forced, because the snapshot in hand still carries the old dock size.
    connect(&pending_, &QTimer::timeout, this, [this] { renderPortraits(true); });
    onDockTitle_ = new QLabel(tr("On the dock"), this);
    availableTitle_ = new QLabel(tr("Available"), this);
    emptyText_ = new QLabel(tr("Every widget is on the dock."), this);
    emptyText_->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {onDockTitle_, availableTitle_})
        label->setFont(kit::systemFont(11, QFont::Medium));
    emptyText_->setFont(kit::systemFont(11.5));
    connect(&store_, &AppStore::stateChanged, this, &WidgetGallery::refresh);
    // Under "Match system" the look follows the desktop without a change of the state.
    connect(&LookNotifier::shared(), &LookNotifier::systemAppearanceChanged, this, &WidgetGallery::refresh);
    refresh();
}

WidgetGallery::~WidgetGallery() = default;

WidgetTile* WidgetGallery::tile(DockCard card) const
{
    const auto found = tiles_.find(card);
    return found == tiles_.end() ? nullptr : found->second;
}

double WidgetGallery::renderScale() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() * 0.75 : 1.5;
}

QImage WidgetGallery::portrait(DockCard card, AppStore& store)
{
    if (!makeCard_)
        return {};
    // A hidden host carries the preview flag, the look, and the scale and typeface of the
    // store the card is drawn over down to the card; nothing of it reaches the live dock.
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    ViewEnvironment::setWidgetPreview(&host, true);
    ViewEnvironment::setDockTheme(&host, store_.resolvedTheme());
    ViewEnvironment::setDockScale(&host, store.state().appearance.dockScale);
    ViewEnvironment::setDockFont(&host, store.state().appearance.dockFont);
    QWidget* view = makeCard_(store, card, &host);
    // Leaves before the animation flag is touched. From there to its reset nothing may return
    // early, or the flag would stay set for the rest of the program.
    if (!view)
        return {};
    const bool finishing = AnimationClock::finishing();
    AnimationClock::setFinishing(true);
    view->ensurePolished();
    if (const QSize hint = view->sizeHint(); hint.isValid())
        view->resize(hint);
    const QSize size = view->size();
    const double scale = renderScale();
    // One unit of margin on each side keeps smoothed edges from being cut; `render` below starts
    // at (1, 1) to match.
    QImage image(((QSizeF(size) + QSizeF(2, 2)) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // Scaled by the painter: rendering straight into an image of a fractional pixel ratio
        // below 1 clips the card at its unscaled size.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        view->render(&painter, QPoint(1, 1), QRegion(view->rect()), QWidget::DrawChildren);
    }
    // Set only after painting, since a painter opened on an image with a ratio scales by it
    // already and the card would be scaled twice.
    image.setDevicePixelRatio(scale);
    AnimationClock::setFinishing(finishing);
    // With its margin even an empty card gives an image that is not null, so it is turned into a
    // null one here and `renderPortraits` leaves it out.
    return size.isEmpty() ? QImage() : image;
}

QImage WidgetGallery::pictureOf(DockCard card)
{
    if (const auto found = portraits_.find(card); found != portraits_.end())
        return found->second;
    // A null result is kept as well, so a card that cannot be drawn is not tried again at each
    // paint, only after the next pass has cleared this map.
    auto live = livePictures_.find(card);
    if (live == livePictures_.end())
        live = livePictures_.emplace(card, portrait(card, store_)).first;
    return live->second;
}

void WidgetGallery::renderPortraits(bool force)
{
    pending_.stop();
    // Later showings reuse the snapshot, so the portraits do not follow the live content of the
    // cards.
    if (!frozen_ || force)
        frozen_ = store_.makePreviewStore();
    // Collected in a new map, so a kind that no longer renders loses its old portrait.
    std::map<DockCard, QImage> made;
    for (DockCard card : allCards()) {
        QImage image = portrait(card, *frozen_);
        if (!image.isNull())
            made.emplace(card, std::move(image));
    }
    portraits_ = std::move(made);
    livePictures_.clear();
    ++renderPasses_;
    for (const auto& [card, tile] : tiles_)
        tile->update();
}

void WidgetGallery::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Until the first showing a change of size starts no timer, as there are no portraits to
    // renew.
    shownOnce_ = true;
    renderPortraits(false);
}

void WidgetGallery::refresh()
{
    const AppearanceSettings& appearance = store_.state().appearance;
    // Each change restarts the wait: changes at 0, 50 and 100 ms lead to one pass at about 220 ms.
    if (appearance.dockScale != scale_) {
        scale_ = appearance.dockScale;
        // A drag of the size slider changes the scale many times: one pass after the last.
        if (shownOnce_)
            pending_.start();
    }
    std::vector<DockCard> onDock = appearance.visibleCards();
    // The cards not on the dock, in the user's order and each once: an order of 1, 2, 2, 3 with 1
    // on the dock gives 2, 3.
    std::vector<DockCard> available;
    for (DockCard card : appearance.cardOrder) {
        if (std::find(onDock.begin(), onDock.end(), card) == onDock.end() &&
            std::find(available.begin(), available.end(), card) == available.end())
            available.push_back(card);
    }
    if (onDock != onDock_ || available != available_) {
        onDock_ = std::move(onDock);
        available_ = std::move(available);
        // Deleted later, because a tile may still be handling the click or drag that changed the
        // store.
        for (auto& [card, tile] : tiles_)
            tile->deleteLater();
        tiles_.clear();
        for (DockCard card : onDock_)
            tiles_[card] = new WidgetTile(*this, card, false, this);
        for (DockCard card : available_)
            tiles_[card] = new WidgetTile(*this, card, true, this);
        // Children added to a parent already on screen stay hidden until shown.
        for (auto& [card, tile] : tiles_)
            tile->show();
        updateGeometry();
        layoutTiles();
    }
    // The last card on the dock cannot be removed. Set at each refresh, since tiles just made
    // start with the button enabled.
    for (DockCard card : onDock_)
        tiles_[card]->setRemovable(onDock_.size() > 1);
    ViewEnvironment::setDockTheme(this, store_.resolvedTheme());
    QPalette subtitle = onDockTitle_->palette();
    subtitle.setColor(QPalette::WindowText, SettingsTheme::of(this).subtitle);
    onDockTitle_->setPalette(subtitle);
    availableTitle_->setPalette(subtitle);
    emptyText_->setPalette(subtitle);
    update();
}

// Measures and, with `place`, also positions, so the height reported and the layout come from the
// same sums. The last column needs no gap after it, so one is added to the width: 414 holds four
// columns (424 / 106), 413 only three. A narrower width than one tile still gets one column.
int WidgetGallery::layoutHeight(int width, bool place)
{
    const int columns = std::max(1, (width + columnSpacing) / (tileWidth + columnSpacing));
    int y = 0;
    const auto placeRow = [&](QLabel* title, const std::vector<DockCard>& cards, QLabel* empty) {
        const int titleHeight = title->sizeHint().height();
        if (place)
            title->setGeometry(0, y, width, titleHeight);
        y += titleHeight + titleSpacing;
        // An empty row keeps its title. Only the lower one reserves room for a text, as high as
        // one row of tiles.
        if (cards.empty()) {
            if (empty) {
                if (place) {
                    empty->setGeometry(0, y, width, emptyHeight);
                    empty->show();
                }
                y += emptyHeight;
            }
            return;
        }
        if (empty && place)
            empty->hide();
        for (std::size_t i = 0; i < cards.size(); ++i) {
            // With four columns, the card at index 5 goes to column 1 of row 1, so 106 across and
            // 142 down.
            const int column = int(i) % columns;
            const int row = int(i) / columns;
            if (place) {
                if (WidgetTile* tile = this->tile(cards[i]))
                    tile->move(column * (tileWidth + columnSpacing), y + row * (tileHeight + galleryRowSpacing));
            }
        }
        // Rounded up: five cards in four columns take two rows, 2 × 132 + 10 = 274.
        const int rows = (int(cards.size()) + columns - 1) / columns;
        y += rows * tileHeight + (rows - 1) * galleryRowSpacing;
    };
    placeRow(onDockTitle_, onDock_, nullptr);
    y += rowsSpacing;
    placeRow(availableTitle_, available_, emptyText_);
    return y;
}

int WidgetGallery::heightForWidth(int width) const
{
    // The cast holds because without `place` nothing is moved and no member is written.
    return const_cast<WidgetGallery*>(this)->layoutHeight(width, false);
}

QSize WidgetGallery::sizeHint() const
{
    // Four columns and the three gaps between them, 414 in all.
    const int width = 4 * tileWidth + 3 * columnSpacing;
    return {width, heightForWidth(width)};
}

void WidgetGallery::layoutTiles()
{
    layoutHeight(width(), true);
}

void WidgetGallery::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width can change the number of columns, so the tiles are placed afresh.
    layoutTiles();
}

} // namespace pellorin

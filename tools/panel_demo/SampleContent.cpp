#include "SampleContent.h"

#include "dock/DockGlass.h"
#include "dock/DockPalette.h"
#include "platform/X11Window.h"

#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pellorin::demo {

namespace {

// Shared by the shadow, the glass, the rim over the cards and the panes, so their corners line up.
// main.cpp passes its own literal 18 to setInputShape, so change both together.
constexpr qreal kRadius = 18;

// A soft shadow around `content`, fading out over the margin.
void paintShadow(QPainter& painter, const QRect& content)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // Stacks filled rounded rectangles from the widest to the narrowest, so their faint alphas add
    // up towards the content. With a margin of 16, step 16 has alpha 0 and step 2 has 0.22 * 0.875
    // * 255 / 4, cut to 12. The 4 pixel shift drops the shadow downwards, and the widget's edge
    // clips what passes the bottom margin.
    for (int step = kMargin; step > 0; step -= 2) {
        const qreal strength = 0.22 * (1.0 - qreal(step) / kMargin);
        painter.setBrush(QColor(0, 0, 0, int(255 * strength / 4)));
        painter.drawRoundedRect(QRectF(content).adjusted(-step, -step + 4, step, step + 4), kRadius + step,
                                kRadius + step);
    }
    painter.restore();
}

} // namespace

Backdrop::Backdrop()
    : QWidget(nullptr, Qt::FramelessWindowHint)
{
}

void Backdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient sky(QPointF(0, 0), QPointF(width(), height()));
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(0.55, QColor(200, 110, 90));
    sky.setColorAt(1, QColor(240, 200, 90));
    painter.fillRect(rect(), sky);
    painter.setPen(QColor(255, 255, 255, 60));
    for (int x = 0; x < width(); x += 60)
        painter.drawLine(x, 0, x, height());
    for (int y = 0; y < height(); y += 60)
        painter.drawLine(0, y, width(), y);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(rect().adjusted(0, 0, -60, -60), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("an ordinary window below the panels"));
}

// Sample cards, drawn over the glass.
class CardColumn : public QWidget {
public:
    CardColumn(DockTheme theme, QStringList cards, QWidget* parent)
        : QWidget(parent), theme_(theme), cards_(std::move(cards))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DockPalette palette(theme_);
        const QRect inner = rect().adjusted(10, 10, -10, -10);
        const int gap = 10;
        const int count = int(cards_.size());
        // The gaps come off first, then integer division shares out the rest, so the list needs at
        // least one card. In the 560 pixel dock, inner is 508 high: four cards get (508 - 30) / 4
        // = 119 each, and 2 pixels stay spare at the bottom.
        const int height = (inner.height() - gap * (count - 1)) / count;
        QFont font = painter.font();
        font.setPixelSize(15);
        painter.setFont(font);
        for (int i = 0; i < count; ++i) {
            const QRectF card(inner.left(), inner.top() + i * (height + gap), inner.width(), height);
            QPainterPath path;
            path.addRoundedRect(card, 12, 12);
            painter.fillPath(path, palette.cardFill());
            painter.setPen(QPen(palette.cardStroke(), 1));
            painter.drawPath(path);
            painter.setPen(palette.ink());
            painter.drawText(card, Qt::AlignCenter, cards_[i]);
        }
        painter.setPen(QPen(palette.dockRim(), 1));
        painter.setBrush(Qt::NoBrush);
        // The half pixel inset centres the one pixel pen inside the edge pixels; on the bare
        // rectangle half the stroke would be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }

private:
    DockTheme theme_;
    QStringList cards_;
};

// Both children belong to this widget. The glass is created first, so the cards stack above it, an
// order that follows the member declarations in the header.
DockSample::DockSample(DockTheme theme, QStringList cards)
    : glass_(new DockGlass(DockPalette(theme).isDark(), kRadius, this)),
      cards_(new CardColumn(theme, std::move(cards), this))
{
}

void DockSample::resizeEvent(QResizeEvent*)
{
    glass_->setGeometry(contentRect());
    cards_->setGeometry(contentRect());
}

void DockSample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a compositor the margin is left unpainted here. Children paint after their parent,
    // so the glass and cards cover the middle of the shadow.
    if (X11Window::compositorPresent(window()->windowHandle()))
        paintShadow(painter, contentRect());
}

PaneSample::PaneSample(DockTheme theme, Tint tint, QString title, bool withField)
    : theme_(theme), tint_(tint), title_(std::move(title))
{
    // Without a field, field_ stays null, which resizeEvent and the title's alignment both test.
    if (withField) {
        auto* field = new QLineEdit(this);
        field->setPlaceholderText(QStringLiteral("Add a task"));
        field->setFrame(false);
        const DockPalette palette(theme_);
        // HexArgb keeps each colour's alpha in the style sheet; the default name format would drop
        // it.
        field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                            "border-radius: 8px; padding: 6px; }")
                                 .arg(palette.fieldFillFocused().name(QColor::HexArgb),
                                      palette.ink().name(QColor::HexArgb),
                                      palette.hairline().name(QColor::HexArgb)));
        field_ = field;
    }
}

void PaneSample::resizeEvent(QResizeEvent*)
{
    // The 56 pixel offset leaves room for the title above. A 360 by 200 pane has content 328 wide
    // at (16, 16), so the field lands at (34, 72) and is 292 wide.
    if (field_)
        field_->setGeometry(contentRect().left() + 18, contentRect().top() + 56, contentRect().width() - 36, 36);
}

void PaneSample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool translucent = X11Window::compositorPresent(window()->windowHandle());
    if (translucent)
        paintShadow(painter, contentRect());

    const DockPalette palette(theme_);
    QColor fill = tint_ == Tint::panel ? palette.panelTint() : palette.calloutTint();
    if (!translucent) {
        // Without a compositor the opaque variant: the tint over its look's own base.
        const QColor base = palette.isDark() ? QColor(28, 28, 30) : QColor(236, 236, 240);
        // Each channel is mixed as tint * alpha + base * (1 - alpha), and fromRgbF defaults to
        // full opacity. A red of 1.0 at alpha 0.5 over the dark base's 28 / 255 gives about 0.55.
        const qreal alpha = fill.alphaF();
        fill = QColor::fromRgbF(fill.redF() * alpha + base.redF() * (1 - alpha),
                                fill.greenF() * alpha + base.greenF() * (1 - alpha),
                                fill.blueF() * alpha + base.blueF() * (1 - alpha));
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(contentRect()), kRadius, kRadius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(palette.panelStroke(), 1));
    painter.drawPath(path);

    QFont font = painter.font();
    font.setPixelSize(17);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(palette.ink());
    const QRect text = contentRect().adjusted(18, 14, -18, -14);
    // With a field the title sits at the top left, clear of the input below; otherwise it is
    // centred in the pane.
    painter.drawText(text, field_ ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter, title_);
}

} // namespace pellorin::demo

/*
 * Replaces the drawing of a closed combo box with a rounded button, a label and a chevron in the
 * Settings colours, while QComboBox keeps handling the choice and the list. sizeHint and
 * paintEvent share the same paddings and must change together, or the label no longer fits the
 * width reserved for it.
 */
#include "settings/SettingsMenu.h"

#include "dock/SymbolIcon.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"
#include "settings/SettingsTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <algorithm>

namespace pellorin {

namespace {

constexpr double menuLabelSize = 12;
constexpr double menuPadX = 10;
constexpr double menuPadY = 5;
constexpr double menuRadius = 7;
constexpr double chevronSize = 10;
constexpr double chevronGap = 8;

} // namespace

SettingsMenu::SettingsMenu(QWidget* parent) : QComboBox(parent)
{
    setFont(kit::systemFont(menuLabelSize, QFont::Medium));
    // Makes Qt repaint the widget when the pointer enters or leaves, which the hovered fill
    // depends on.
    setAttribute(Qt::WA_Hover);
    // The list draws its items in the window's palette: the style's own menu look takes the
    // application's menu colours, which are light whatever the Settings look.
    setItemDelegate(new QStyledItemDelegate(this));
}

// Measures the widest item and not the chosen one, so the button keeps its width when the choice
// changes. A widest item of 80 gives 10 + 80 + 8 + 10 + 10 = 118; an empty menu comes to 38.
QSize SettingsMenu::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    return {wholePixels(menuPadX + widest + chevronGap + chevronSize + menuPadX), wholePixels(metrics.height() + 2 * menuPadY)};
}

void SettingsMenu::paintEvent(QPaintEvent*)
{
    const SettingsPalette& palette = SettingsTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.55);
    const bool hovered = isEnabled() && underMouse();
    // The half-pixel inset puts the one-pixel border on pixel centres, so it stays sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, menuRadius, menuRadius);
    painter.fillPath(shape, hovered ? palette.rowHovered : palette.buttonFill);
    painter.setPen(QPen(palette.buttonEdge, 1));
    painter.drawPath(shape);

    const QColor ink = isEnabled() ? palette.title : palette.subtitle;
    const QRectF chevron(width() - menuPadX - chevronSize, (height() - chevronSize) / 2, chevronSize, chevronSize);
    painter.drawPixmap(chevron, symbolPixmap(QStringLiteral("chevron.down"), chevron.size(), ink, devicePixelRatioF(),
                                             SymbolWeight::bold),
                       QRectF());
    painter.setFont(font());
    painter.setPen(ink);
    // At a width of 118 the chevron starts at 98, which leaves 98 - 8 - 10 = 80 for the label. A
    // narrower button shortens the text with an ellipsis.
    const QRectF label(menuPadX, 0, chevron.left() - chevronGap - menuPadX, height());
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(font()).elidedText(currentText(), Qt::ElideRight, label.width()));
}

} // namespace pellorin

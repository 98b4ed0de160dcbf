#include "dock/ViewEnvironment.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace pellorin::ViewEnvironment {

namespace {

// The entries a widget sets are dynamic properties of that widget.
constexpr char dockThemeKey[] = "_pellorin_env_dockTheme";
constexpr char widgetPreviewKey[] = "_pellorin_env_widgetPreview";
constexpr char marqueeRunningKey[] = "_pellorin_env_marqueeRunning";
constexpr char flyoutSizeKey[] = "_pellorin_env_flyoutSize";
constexpr char cardDragPhaseKey[] = "_pellorin_env_cardDragPhase";

// The value of `key` set on the nearest widget from `widget` upwards, or an invalid variant.
QVariant nearest(const QWidget* widget, const char* key)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        QVariant value = widget->property(key);
        if (value.isValid())
            return value;
    }
    return {};
}

void announce(QWidget* root)
{
    QList<QPointer<QWidget>> widgets{root};
    for (QWidget* child : root->findChildren<QWidget*>())
        widgets.append(child);
    // A handler may delete widgets further down the list; QPointer skips them.
    for (const QPointer<QWidget>& widget : widgets) {
        if (widget.isNull())
            continue;
        widget->update();
        ChangeEvent event;
        QCoreApplication::sendEvent(widget.data(), &event);
    }
}

void setEntry(QWidget* root, const char* key, const QVariant& value)
{
    if (root == nullptr)
        return;
    const EnvironmentValues before = of(root);
    root->setProperty(key, value);
    if (of(root) != before)
        announce(root);
}

} // namespace

EnvironmentValues of(const QWidget* widget)
{
    EnvironmentValues values;
    if (const QVariant theme = nearest(widget, dockThemeKey); theme.isValid())
        values.dockTheme = static_cast<DockTheme>(theme.toInt());
    if (const QVariant preview = nearest(widget, widgetPreviewKey); preview.isValid())
        values.widgetPreview = preview.toBool();
    if (const QVariant running = nearest(widget, marqueeRunningKey); running.isValid())
        values.marqueeRunning = running.toBool();
    if (const QVariant size = nearest(widget, flyoutSizeKey); size.isValid())
        values.flyoutSize = static_cast<FlyoutSize>(size.toInt());
    if (const QVariant phase = nearest(widget, cardDragPhaseKey); phase.isValid())
        values.cardDragPhase = static_cast<CardDragPhase>(phase.toInt());
    return values;
}

void setDockTheme(QWidget* root, DockTheme theme)
{
    setEntry(root, dockThemeKey, QVariant(static_cast<int>(theme)));
}

void setWidgetPreview(QWidget* root, bool preview)
{
    setEntry(root, widgetPreviewKey, QVariant(preview));
}

void setMarqueeRunning(QWidget* root, bool running)
{
    setEntry(root, marqueeRunningKey, QVariant(running));
}

void setFlyoutSize(QWidget* root, FlyoutSize size)
{
    setEntry(root, flyoutSizeKey, QVariant(static_cast<int>(size)));
}

void setCardDragPhase(QWidget* root, CardDragPhase phase)
{
    setEntry(root, cardDragPhaseKey, QVariant(static_cast<int>(phase)));
}

void clear(QWidget* root)
{
    if (root == nullptr)
        return;
    const EnvironmentValues before = of(root);
    for (const char* key : {dockThemeKey, widgetPreviewKey, marqueeRunningKey, flyoutSizeKey, cardDragPhaseKey})
        root->setProperty(key, QVariant());
    if (of(root) != before)
        announce(root);
}

ChangeEvent::ChangeEvent() : QEvent(eventType()) {}

QEvent::Type ChangeEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace pellorin::ViewEnvironment

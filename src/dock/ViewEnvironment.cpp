#include "dock/ViewEnvironment.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace pellorin::ViewEnvironment {

namespace {

// The entries one widget sets; an empty optional passes the parent's value on.
struct Entries {
    // The widget that set them. Null once it is gone: a widget that sets an entry while it is
    // being destroyed (after its destroyed() signal) leaves a record behind, which a later
    // widget at the same address must not inherit.
    QPointer<QWidget> owner;
    std::optional<DockTheme> dockTheme;
    std::optional<bool> widgetPreview;
    std::optional<bool> marqueeRunning;
    std::optional<FlyoutSize> flyoutSize;
    std::optional<CardDragPhase> cardDragPhase;
    std::optional<double> dockScale;
    std::optional<DockFont> dockFont;
};

// The widgets that set entries, by address: a read looks each widget up the chain up here,
// a pointer hash rather than a dynamic property by name (which walks the meta-objects and
// compares strings, once per entry per widget). A widget leaves the table when it is
// destroyed; a record whose owner is gone counts as none.
QHash<const QWidget*, Entries>& setters()
{
    static QHash<const QWidget*, Entries> table;
    return table;
}

Entries& entriesOf(QWidget* root)
{
    QHash<const QWidget*, Entries>& table = setters();
    auto found = table.find(root);
    if (found == table.end() || found->owner.isNull()) {
        found = table.insert(root, Entries{});
        found->owner = root;
        QObject::connect(root, &QObject::destroyed, [root] { setters().remove(root); });
    }
    return *found;
}

template <typename T>
void take(T& value, bool& open, const std::optional<T>& entry)
{
    if (open && entry) {
        value = *entry;
        open = false;
    }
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

template <typename T>
void setEntry(QWidget* root, std::optional<T> Entries::*entry, T value)
{
    if (root == nullptr)
        return;
    const EnvironmentValues before = of(root);
    entriesOf(root).*entry = value;
    if (of(root) != before)
        announce(root);
}

} // namespace

EnvironmentValues of(const QWidget* widget)
{
    EnvironmentValues values;
    const QHash<const QWidget*, Entries>& table = setters();
    if (table.isEmpty())
        return values;
    bool theme = true, preview = true, running = true, size = true, phase = true, scale = true, font = true;
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const auto found = table.constFind(widget);
        if (found == table.constEnd() || found->owner.isNull())
            continue;
        const Entries& entries = *found;
        take(values.dockTheme, theme, entries.dockTheme);
        take(values.widgetPreview, preview, entries.widgetPreview);
        take(values.marqueeRunning, running, entries.marqueeRunning);
        take(values.flyoutSize, size, entries.flyoutSize);
        take(values.cardDragPhase, phase, entries.cardDragPhase);
        take(values.dockScale, scale, entries.dockScale);
        take(values.dockFont, font, entries.dockFont);
        if (!(theme || preview || running || size || phase || scale || font))
            break;
    }
    return values;
}

void setDockTheme(QWidget* root, DockTheme theme)
{
    setEntry(root, &Entries::dockTheme, theme);
}

void setWidgetPreview(QWidget* root, bool preview)
{
    setEntry(root, &Entries::widgetPreview, preview);
}

void setMarqueeRunning(QWidget* root, bool running)
{
    setEntry(root, &Entries::marqueeRunning, running);
}

void setFlyoutSize(QWidget* root, FlyoutSize size)
{
    setEntry(root, &Entries::flyoutSize, size);
}

void setCardDragPhase(QWidget* root, CardDragPhase phase)
{
    setEntry(root, &Entries::cardDragPhase, phase);
}

void setDockScale(QWidget* root, double scale)
{
    setEntry(root, &Entries::dockScale, scale);
}

void setDockFont(QWidget* root, DockFont font)
{
    setEntry(root, &Entries::dockFont, font);
}

void clear(QWidget* root)
{
    if (root == nullptr)
        return;
    const auto found = setters().find(root);
    if (found == setters().end() || found->owner.isNull())
        return;
    const EnvironmentValues before = of(root);
    *found = Entries{};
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

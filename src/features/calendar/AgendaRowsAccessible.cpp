/*
 * Presents the rows that one CalendarAgendaRows paints as a list of separate accessible elements.
 * The factory at the end gives Qt a list interface for the widget, and that list makes and
 * registers a row interface the first time a row is asked for. A row holds just its list and its
 * index, so its text, place and validity are read from the widget at each query and follow
 * `setRows` without any notice. The list owns the registrations and takes them back when it is
 * destroyed.
 */
#include "features/calendar/AgendaRowsAccessible.h"

#include "features/calendar/CalendarRows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

namespace pellorin {

namespace {

class AgendaRowsInterface;

// One row: no object of its own, its label and place asked of the rows widget.
class AgendaRowInterface final : public QAccessibleInterface {
public:
    AgendaRowInterface(AgendaRowsInterface* rows, int index) : rows_(rows), index_(index) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Only the name is answered; other kinds of text, such as a description or a value, come back
    // empty.
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    // Not owned. The list deletes its row interfaces in its own destructor, so this pointer holds
    // for as long as the row does.
    AgendaRowsInterface* rows_;
    int index_;
};

class AgendaRowsInterface final : public QAccessibleWidget {
public:
    explicit AgendaRowsInterface(CalendarAgendaRows* rows) : QAccessibleWidget(rows, QAccessible::List) {}
    ~AgendaRowsInterface() override { release(); }

    // Null once the widget is gone, so callers test it. The cast holds because the constructor
    // takes nothing but a CalendarAgendaRows.
    CalendarAgendaRows* rows() const { return static_cast<CalendarAgendaRows*>(widget()); }

    int childCount() const override { return rows() ? int(rows()->events().size()) : 0; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Making a row on demand fills the cache from a const method, hence the cast. An id of 0
        // marks a row not made yet: asking for row 4 first grows the list to five ids and leaves
        // the four before it at 0.
        auto* self = const_cast<AgendaRowsInterface*>(this);
        if (self->children_.size() <= std::size_t(index))
            self->children_.resize(std::size_t(index) + 1, 0);
        QAccessible::Id& id = self->children_[std::size_t(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new AgendaRowInterface(self, index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Looks only among rows already made: one that was never handed out cannot be the one
        // asked about.
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (children_[i] && QAccessible::accessibleInterface(children_[i]) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!rows())
            return nullptr;
        const QPoint local = rows()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (rows()->rowRect(i).contains(local))
                return child(i);
        return nullptr;
    }

private:
    // The rows' elements go with their widget.
    void release()
    {
        // Deleting by id both unregisters the row and destroys it. Ids still 0 have nothing behind
        // them.
        for (const QAccessible::Id id : children_)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        children_.clear();
    }

    std::vector<QAccessible::Id> children_;
};

bool AgendaRowInterface::isValid() const
{
    // Rows are kept when the list gets shorter, so a client may still hold row 5 of a list that
    // now has three. Such a row reports itself invalid until the list is long enough again.
    return rows_->isValid() && index_ < rows_->childCount();
}

QWindow* AgendaRowInterface::window() const
{
    return rows_->window();
}

QAccessibleInterface* AgendaRowInterface::parent() const
{
    return rows_;
}

QString AgendaRowInterface::text(QAccessible::Text t) const
{
    CalendarAgendaRows* rows = rows_->rows();
    if (t != QAccessible::Name || !rows || index_ >= rows->events().size())
        return {};
    return rows->spokenRow(index_);
}

QRect AgendaRowInterface::rect() const
{
    CalendarAgendaRows* rows = rows_->rows();
    if (!rows)
        return {};
    const QRect local = rows->rowRect(index_);
    return QRect(rows->mapToGlobal(local.topLeft()), local.size());
}

QAccessibleInterface* agendaRowsFactory(const QString& className, QObject* object)
{
    // Qt tries the class name and then those of the base classes, so the name is compared before
    // the cast. Null leaves the object to other factories.
    if (className == QLatin1String(CalendarAgendaRows::staticMetaObject.className()))
        if (auto* rows = qobject_cast<CalendarAgendaRows*>(object))
            return new AgendaRowsInterface(rows);
    return nullptr;
}

} // namespace

void installAgendaRowsAccessibility()
{
    // A static's initialiser runs once, so the factory is installed a single time however many
    // rows widgets call this.
    static const bool installed = [] {
        QAccessible::installFactory(agendaRowsFactory);
        return true;
    }();
    (void)installed;
}

} // namespace pellorin

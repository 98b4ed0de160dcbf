#include "features/notes/NotesFlyout.h"

#include "dock/ViewEnvironment.h"
#include "features/notes/NoteComposer.h"
#include "features/notes/NoteRow.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutComposer.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/OverhangItem.h"
#include "store/AppStore.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr std::size_t kScrollFrom = 5;

int rounded(double value)
{
    return static_cast<int>(std::lround(value));
}

// The flyout's content inside its card; it tells the flyout when what it needs changes.
class NotesBody final : public QWidget {
public:
    NotesBody(std::function<void()> resized, QWidget* parent) : QWidget(parent), resized_(std::move(resized)) {}

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::LayoutRequest) {
            const QSize hint = sizeHint();
            if (hint != last_) {
                last_ = hint;
                resized_();
            }
        }
        return handled;
    }

private:
    std::function<void()> resized_;
    QSize last_;
};

} // namespace

NotesFlyout::NotesFlyout(AppStore& store, QWidget* parent) : QWidget(parent), store_(store)
{
    body_ = new NotesBody([this] { bodyResized(); }, nullptr);
    card_ = new FlyoutCard(scaledWidth(kit::flyoutSize(this), 380), body_, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);

    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setAlignment(Qt::AlignTop);
    header_ = new FlyoutHeader(tr("Notes"), QString(), body_);
    bodyLayout_->addWidget(header_);
    composer_ = new NoteComposer([this](const QString& text, const QString& detail) { store_.addNote(text, detail); },
                                 nullptr);
    composerBar_ = new FlyoutComposerBar(composer_, body_);
    bodyLayout_->addWidget(composerBar_);

    connect(&store_, &AppStore::changed, this, &NotesFlyout::refresh);
    followEnvironment();
}

std::vector<NoteRow*> NotesFlyout::rows() const
{
    std::vector<NoteRow*> result;
    for (const QUuid& id : order_)
        result.push_back(rows_.at(id));
    return result;
}

NoteRow* NotesFlyout::row(const QUuid& id) const
{
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

NoteRow* NotesFlyout::makeRow(const Note& note)
{
    const QUuid id = note.id;
    NoteRow::Actions actions;
    actions.onChange = [this, id](const QString& text) { store_.updateNote(id, text, std::nullopt); };
    actions.onDetail = [this, id](const QString& detail) { store_.updateNote(id, std::nullopt, detail); };
    actions.onDelete = [this, id] { store_.deleteNote(id); };
    auto* made = new NoteRow(note, std::move(actions));
    connect(made, &NoteRow::heightChanged, this, [this] {
        if (columnLayout_ != nullptr)
            columnLayout_->invalidate();
    });
    return made;
}

void NotesFlyout::refresh()
{
    if (refreshing_)
        return;
    refreshing_ = true;
    const std::vector<Note>& notes = store_.state().notes;
    const Date now = store_.clock()();

    const QString trailing = notes.empty() ? QString() : QString::number(notes.size());
    if (header_->trailing() != trailing)
        header_->setTrailing(trailing);

    // The oldest at the top: the stored order reversed.
    std::vector<QUuid> order;
    order.reserve(notes.size());
    for (auto note = notes.rbegin(); note != notes.rend(); ++note)
        order.push_back(note->id);

    setScrolling(notes.size() >= kScrollFrom);
    if (order != order_) {
        std::map<QUuid, NoteRow*> kept;
        for (const Note& note : notes) {
            const auto found = rows_.find(note.id);
            if (found != rows_.end()) {
                kept.emplace(note.id, found->second);
                rows_.erase(found);
            }
        }
        for (auto& [id, gone] : rows_)
            gone->deleteLater();
        rows_ = std::move(kept);
        for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
            if (!rows_.count(note->id))
                rows_.emplace(note->id, makeRow(*note));
        }
        // Rows stand in the new order; a row that stays keeps its widget and its focus.
        while (QLayoutItem* item = columnLayout_->takeAt(0))
            delete item;
        for (const QUuid& id : order) {
            NoteRow* placed = rows_.at(id);
            columnLayout_->addWidget(placed);
            placed->show();
        }
        order_ = std::move(order);
    }
    for (const Note& note : notes)
        rows_.at(note.id)->setNote(note, now);
    if (column_ != nullptr)
        column_->setVisible(!notes.empty());
    refreshing_ = false;
}

void NotesFlyout::setScrolling(bool scrolling, bool rebuild)
{
    const bool isScrolling = scroll_ != nullptr;
    if (column_ != nullptr && scrolling == isScrolling && !rebuild)
        return;
    // A new column in the new place; the rows move over into it.
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(rounded(kit::scaled(this, 6)));
    columnLayout->setAlignment(Qt::AlignTop);
    for (const QUuid& id : order_)
        columnLayout->addWidget(rows_.at(id));
    QWidget* old = scroll_ != nullptr ? static_cast<QWidget*>(scroll_) : column_;
    if (old != nullptr) {
        bodyLayout_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    column_ = column;
    columnLayout_ = columnLayout;
    scroll_ = nullptr;
    if (scrolling) {
        scroll_ = new FlyoutScrollList(kit::scaled(this, 300), column_, true, body_);
        OverhangItem::insert(bodyLayout_, 1, scroll_, FlyoutScrollList::overhang());
    } else {
        column_->setParent(body_);
        bodyLayout_->insertWidget(1, column_);
    }
    // The rows now stand in the flyout's tree: they read its look and size again.
    for (const QUuid& id : order_) {
        NoteRow* moved = rows_.at(id);
        ViewEnvironment::ChangeEvent change;
        QCoreApplication::sendEvent(moved, &change);
        moved->show();
    }
    column_->show();
}

void NotesFlyout::submit()
{
    composer_->submit();
}

void NotesFlyout::bodyResized()
{
    card_->updateGeometry();
    updateGeometry();
    emit needsRelayout();
}

void NotesFlyout::applyMetrics()
{
    bodyLayout_->setSpacing(rounded(kit::scaled(this, 12)));
    card_->setBodyWidth(scaledWidth(kit::flyoutSize(this), 380));
    if (columnLayout_ != nullptr)
        columnLayout_->setSpacing(rounded(kit::scaled(this, 6)));
}

void NotesFlyout::followEnvironment()
{
    const EnvironmentValues environment = ViewEnvironment::of(this);
    const std::pair seen(environment.dockTheme, environment.flyoutSize);
    if (environment_ == seen)
        return;
    const bool first = !environment_;
    environment_ = seen;
    if (!first) {
        const QList<QWidget*> children = findChildren<QWidget*>();
        for (QWidget* child : children) {
            ViewEnvironment::ChangeEvent change;
            QCoreApplication::sendEvent(child, &change);
            child->update();
        }
    }
    applyMetrics();
    // The scroll list takes its height for the size.
    if (column_ == nullptr || scroll_ != nullptr)
        setScrolling(scroll_ != nullptr, true);
    refresh();
}

bool NotesFlyout::event(QEvent* event)
{
    if (kit::environmentChanged(event) || event->type() == QEvent::Show)
        followEnvironment();
    return QWidget::event(event);
}

} // namespace pellorin

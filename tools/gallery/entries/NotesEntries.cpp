/*
 * Puts the notes card and the notes flyout into the gallery over made-up notes. An entry's lambda
 * builds a sample widget, which has storeWith() fill a store, sets the look on itself and last
 * builds the real view as its child. The card samples hand their store to StoreSample, while the
 * flyout sample owns one itself and so has to take its child down before the store goes. Note
 * times are counted back from kNotesNow, so they stay the same from run to run.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ViewEnvironment.h"
#include "features/notes/NotesFlyout.h"
#include "features/notes/NotesWidget.h"
#include "flyout/FlyoutField.h"
#include "store/AppStore.h"
#include "store/coding/EnumCoding.h"
#include "store/coding/JsonCoding.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace pellorin;

const Date kNotesNow = Date::fromSecondsSinceEpoch(1'772'000'000);

// A store with a frozen clock holding `count` sample notes, the newest first.
std::unique_ptr<AppStore> storeWith(int count)
{
    auto store = gallery::sampleStore(kNotesNow);
    // A copy of the state is changed and put back whole by setState() below, so the store sees one
    // change and not one per note.
    AppState app = store->state();
    const QStringList texts{QStringLiteral("Buy milk"), QStringLiteral("Call the dentist about Thursday's appointment"),
                            QStringLiteral("\n  Ideas for the talk\nslides"), QStringLiteral("Water the plants"),
                            QStringLiteral("Book the train")};
    app.notes.clear();
    for (int index = 0; index < count; ++index) {
        Note note;
        note.id = makeUuid();
        // Past five notes the texts start again: with a count of 7, indexes 5 and 6 repeat the
        // first two texts under ids of their own. The detail goes by index and is not repeated.
        note.text = texts[index % texts.size()];
        note.detail = index == 1 ? QStringLiteral("Ask for a morning slot") : QString();
        // Index 0 was made one hour and edited two minutes before kNotesNow, index 4 five hours
        // and ten minutes before, so both times agree with the list order.
        note.createdAt = kNotesNow.addingSeconds(-3600.0 * (index + 1));
        note.updatedAt = kNotesNow.addingSeconds(-120.0 * (index + 1));
        app.notes.push_back(note);
    }
    store->setState(app);
    return store;
}

// Follows the gallery canvas's look into the sample's store.
class NotesSample : public gallery::StoreSample {
public:
    NotesSample(int count, double scale) : StoreSample(storeWith(count))
    {
        ViewEnvironment::setDockScale(this, scale);
    }
};

class NotesCardSample : public NotesSample {
public:
    NotesCardSample(int count, double scale) : NotesSample(count, scale)
    {
        // Set before the card exists, as the scale is by the base class, so both are in place when
        // the card is built and asked for its size.
        ViewEnvironment::setWidgetPreview(this, true);
        auto* card = new NotesWidget(store(), [] {}, this);
        // No layout here: the card sits at (12, 12) and the sample is 24 larger each way, which
        // leaves a margin of 12 on all four sides.
        card->setGeometry(QRect(QPoint(12, 12), card->sizeHint()));
        setFixedSize(card->sizeHint() + QSize(24, 24));
    }
};

// The notes flyout over `count` sample notes, drawn at rest.
class NotesFlyoutSample : public QWidget {
public:
    explicit NotesFlyoutSample(int count) : store_(storeWith(count))
    {
        ViewEnvironment::setWidgetPreview(this, true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new NotesFlyout(*store_, this));
        // Click focus leaves the fields out of the tab chain, so none is given the focus that way.
        // This has to follow the flyout's construction, as findChildren() sees just the fields
        // that exist by then.
        for (QLineEdit* field : findChildren<QLineEdit*>())
            field->setFocusPolicy(Qt::ClickFocus);
        for (QPlainTextEdit* field : findChildren<QPlainTextEdit*>())
            field->setFocusPolicy(Qt::ClickFocus);
    }
    // Members are destroyed before QWidget deletes its children, so without this the flyout would
    // outlive the store it refers to.
    ~NotesFlyoutSample() override { gallery::deleteChildWidgets(this); }

private:
    std::unique_ptr<AppStore> store_;
};

} // namespace

PELLORIN_GALLERY_ENTRY(notesFlyoutEmpty,
                       {"notes-flyout-empty", "flyout", [] { return std::make_unique<NotesFlyoutSample>(0); }});
PELLORIN_GALLERY_ENTRY(notesFlyoutFour,
                       {"notes-flyout-four", "flyout", [] { return std::make_unique<NotesFlyoutSample>(4); }});
PELLORIN_GALLERY_ENTRY(notesFlyoutScrolling,
                       {"notes-flyout-scrolling", "flyout", [] { return std::make_unique<NotesFlyoutSample>(7); }});

// The arguments are pasted into a lambda that captures nothing, so count and scale have to be
// constants and not local variables.
#define NOTES_CARD_ENTRY(id, name, count, scale)                                                                    \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return std::make_unique<NotesCardSample>(count, scale); }, {}, false})

NOTES_CARD_ENTRY(notesCardEmpty, "notes-card-empty", 0, 0.8);
NOTES_CARD_ENTRY(notesCardOne, "notes-card-one", 1, 0.8);
NOTES_CARD_ENTRY(notesCardFive, "notes-card-five", 5, 0.8);
NOTES_CARD_ENTRY(notesCardSmall, "notes-card-three-0.375", 3, 0.375);

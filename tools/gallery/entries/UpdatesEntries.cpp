#include "GalleryEntry.h"

#include "updates/UpdateAvailableView.h"
#include "updates/WhatsNewView.h"
#include "updates/model/ReleaseNote.h"

namespace {

using namespace pellorin;

std::unique_ptr<QWidget> updatePanel(QStringList highlights)
{
    auto view = std::make_unique<UpdateAvailableView>(QStringLiteral("1.7.2"), highlights, [] {}, [] {});
    view->fit();
    return view;
}

std::unique_ptr<QWidget> whatsNew(std::vector<ReleaseNote> notes)
{
    auto view = std::make_unique<WhatsNewView>(std::move(notes), QStringLiteral("1.7.1"), [] {});
    view->fit();
    return view;
}

} // namespace

PELLORIN_GALLERY_ENTRY(updatePanelHighlights, {"update-panel", "updates", [] {
    return updatePanel({QStringLiteral("A clipboard on the dock"), QStringLiteral("Real paper for stickies"),
                        QStringLiteral("New versions offered at startup, so a new version is offered when you sit down "
                                       "at your computer"),
                        QStringLiteral("Later means later")});
}});
PELLORIN_GALLERY_ENTRY(updatePanelPlain, {"update-panel-plain", "updates", [] { return updatePanel({}); }, QSize(), false});
PELLORIN_GALLERY_ENTRY(whatsNewOne, {"whats-new-one", "updates", [] { return whatsNew({ReleaseNote::all().front()}); }});
PELLORIN_GALLERY_ENTRY(whatsNewAll, {"whats-new-all", "updates", [] { return whatsNew(ReleaseNote::notes(QStringLiteral("1.7.1"))); }, QSize(), false});

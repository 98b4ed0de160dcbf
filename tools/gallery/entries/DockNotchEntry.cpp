#include "GalleryEntry.h"

#include "dock/DockNotch.h"
#include "dock/ViewEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEnterEvent>
#include <QEventLoop>
#include <QHBoxLayout>

#include <algorithm>
#include <vector>

namespace {

using namespace pellorin;

// The notch on the left and on the right edge, at rest and hovered, at a scale large enough
// to read: left at rest, left hovered, right at rest, right hovered. Each draws only what
// falls inside it, as against the screen's edge.
class NotchSample : public QWidget {
public:
    NotchSample()
    {
        ViewEnvironment::setDockScale(this, 0.8);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(24);
        std::vector<DockNotch*> hovered;
        for (const DockEdge edge : {DockEdge::left, DockEdge::right}) {
            for (const bool hover : {false, true}) {
                auto* notch = new DockNotch(edge, [](bool) {}, this);
                notch->setFixedSize(notch->sizeHint());
                layout->addWidget(notch);
                if (hover)
                    hovered.push_back(notch);
            }
        }
        for (DockNotch* notch : hovered) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(notch, &enter);
        }
        // Lets the hover growth run to its end before the picture is taken.
        const QDeadlineTimer deadline(2000);
        const auto grown = [&hovered] {
            return std::all_of(hovered.begin(), hovered.end(), [](DockNotch* n) { return n->hoverGrowth() == 1.0; });
        };
        while (!grown() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

} // namespace

PELLORIN_GALLERY_ENTRY(dockNotch, {"dock-notch", "dock", [] { return std::make_unique<NotchSample>(); }});

#include "GalleryEntry.h"
#include "StoreSample.h"

#include "flyout/CursorToast.h"

#include <QVBoxLayout>

namespace {

using namespace pellorin;
using namespace pellorin::gallery;

// The toast takes its look from a store, as on screen; this one holds the gallery's look.
class ToastSample : public StoreSample {
public:
    ToastSample() : StoreSample(sampleStore(Date()))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new ToastView(store(), QStringLiteral("Copied"), QStringLiteral("doc.on.clipboard"), this);
        view->appear(false);
        layout->addWidget(view);
    }
};

} // namespace

PELLORIN_GALLERY_ENTRY(cursorToast, {"cursor-toast", "kit", [] { return std::make_unique<ToastSample>(); }});

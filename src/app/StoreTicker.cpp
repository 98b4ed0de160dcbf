#include "app/StoreTicker.h"

#include "store/AppStore.h"

namespace pellorin {

StoreTicker::StoreTicker(AppStore& store) : store_(store), frame_([this] { step(); })
{
    store_.stopOwnTicker();
    dueMs_ = FrameClock::now() + AppStore::kTickIntervalMs;
    frame_.startAt(dueMs_, kSlackMs);
}

void StoreTicker::step()
{
    store_.tick();
    // The next whole second after this one that is still ahead (a program held up for longer
    // skips the seconds it missed, as a repeating timer does).
    const qint64 now = FrameClock::now();
    do
        dueMs_ += AppStore::kTickIntervalMs;
    while (dueMs_ <= now);
    frame_.startAt(dueMs_, kSlackMs);
}

} // namespace pellorin

#pragma once

#include "support/StoreFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace pellorin::test {

// Watches one store request from its construction on: how often it read the clock, how
// often it wrote the state, and whether it left a save pending.
class ChangeProbe {
public:
    explicit ChangeProbe(StoreHarness& harness)
        : harness_(harness)
        , writes_(harness.store.get(), &AppStore::stateChanged)
    {
        harness.store->flushPendingSave();
        reads_ = harness.clock.reads;
    }

    // Refused, or nothing to do: no write, no save, and no clock reading beyond
    // `readsForGuard` (the readings an operation needs to decide at all).
    void expectUntouched(int readsForGuard = 0) const
    {
        EXPECT_EQ(writes_.count(), 0);
        EXPECT_EQ(harness_.clock.reads, reads_ + readsForGuard);
        EXPECT_FALSE(harness_.store->hasPendingSave());
    }
    // Exactly one write with one clock reading, and a save pending.
    void expectOneChange(int readsForGuard = 0) const
    {
        EXPECT_EQ(writes_.count(), 1);
        EXPECT_EQ(harness_.clock.reads, reads_ + readsForGuard + 1);
        EXPECT_TRUE(harness_.store->hasPendingSave());
    }
    // `count` changes, each with one clock reading; crediting focus time may add writes.
    void expectChanges(int count) const
    {
        EXPECT_EQ(harness_.clock.reads, reads_ + count);
        EXPECT_GE(writes_.count(), count);
        EXPECT_TRUE(harness_.store->hasPendingSave());
    }

private:
    StoreHarness& harness_;
    QSignalSpy writes_;
    int reads_ = 0;
};

} // namespace pellorin::test

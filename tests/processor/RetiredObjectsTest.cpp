/*
 * Checks RetiredObjects, a list that keeps shared objects alive until releaseUnused finds that the
 * list's own reference is the last one left. Retiring null adds nothing, and retiring an object
 * that is already in the list keeps a single entry, so size counts distinct objects still waiting
 * to be freed.
 */
#include "RetiredObjects.h"

#include <gtest/gtest.h>

TEST (RetiredObjects, KeepsAnObjectUntilNobodyElseHoldsIt)
{
    RetiredObjects retired;
    auto heldElsewhere = std::make_shared<const int> (1);
    std::weak_ptr<const int> watch = heldElsewhere;
    std::weak_ptr<const int> unused;
    {
        auto onlyHere = std::make_shared<const int> (2);
        unused = onlyHere;
        retired.retire (onlyHere);
        retired.retire (heldElsewhere);
        // The null pointer is dropped at once, which the size of 2 below confirms.
        retired.retire (nullptr);
    }
    EXPECT_EQ (retired.size(), 2u) << "nothing is freed before releaseUnused; null is not kept";
    EXPECT_FALSE (unused.expired());

    retired.releaseUnused();
    EXPECT_TRUE (unused.expired());
    EXPECT_EQ (retired.size(), 1u);

    heldElsewhere.reset(); // the last other holder lets go: still alive, the list frees it
    EXPECT_FALSE (watch.expired());
    retired.releaseUnused();
    EXPECT_TRUE (watch.expired());
    EXPECT_EQ (retired.size(), 0u);
}

TEST (RetiredObjects, KeepsAnObjectRetiredTwiceOnce)
{
    RetiredObjects retired;
    const auto alwaysHeld = std::make_shared<const int> (3); // like the built-in click
    for (int i = 0; i < 5; ++i)
    {
        retired.retire (alwaysHeld);
        // Each release finds the object still held by alwaysHeld, so it stays in the list, and the
        // next retire does not add it a second time.
        retired.releaseUnused();
    }
    EXPECT_EQ (retired.size(), 1u);
}

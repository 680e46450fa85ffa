#include "RetiredObjects.h"

#include <algorithm>

void RetiredObjects::retire (std::shared_ptr<const void> object)
{
    if (object != nullptr)
        objects.push_back (std::move (object));
}

void RetiredObjects::releaseUnused()
{
    // A use count of one is this list alone. Nobody can take a new reference to a retired object
    // (it is no longer published), so the count cannot rise again after the test.
    objects.erase (std::remove_if (objects.begin(), objects.end(),
                                   [] (const std::shared_ptr<const void>& object) { return object.use_count() == 1; }),
                   objects.end());
}

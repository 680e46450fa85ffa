#include "RetiredObjects.h"

#include <algorithm>

void RetiredObjects::retire (std::shared_ptr<const void> object)
{
    if (object == nullptr)
        return;

    // An object kept alive elsewhere (the built-in click) may be retired again and again: once is enough.
    const auto sameObject = [&object] (const std::shared_ptr<const void>& kept)
    { return ! kept.owner_before (object) && ! object.owner_before (kept); };
    if (std::none_of (objects.begin(), objects.end(), sameObject))
        objects.push_back (std::move (object));
}

void RetiredObjects::releaseUnused()
{
    // A use count of one is this list alone. Then nothing can reach the object any more: the audio
    // thread only takes what is published, and publishing it again needs a reference.
    objects.erase (std::remove_if (objects.begin(), objects.end(),
                                   [] (const std::shared_ptr<const void>& object) { return object.use_count() == 1; }),
                   objects.end());
}

#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Shared objects the message thread has replaced but the audio thread may still hold (curve
// snapshots, clicks). The list keeps them alive so that the audio thread never drops the last
// reference and never frees; the message thread frees each one once nobody else holds it.
// Not thread-safe: the processor uses it under its message-thread work lock only.
class RetiredObjects
{
public:
    // Keeps a replaced object until releaseUnused finds it unused. Null and an object already kept
    // are ignored.
    void retire (std::shared_ptr<const void> object);

    // Frees the retired objects that nobody else holds any more.
    void releaseUnused();

    // Retired objects not yet freed.
    std::size_t size() const noexcept { return objects.size(); }

private:
    std::vector<std::shared_ptr<const void>> objects;
};

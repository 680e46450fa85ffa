#pragma once

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

// A 64-bit FNV-1a hash of the exact bit patterns of rendered samples: any change of any bit of
// any sample changes it, including a -0 that becomes +0.
inline std::uint64_t checksumOf (const std::vector<float>& samples, std::uint64_t hash = 0xcbf29ce484222325ull)
{
    for (float s : samples)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &s, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (bits >> (8 * byte)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

// As written into the golden tables.
inline std::string checksumText (std::uint64_t hash)
{
    std::ostringstream text;
    text << "0x" << std::hex << std::setw (16) << std::setfill ('0') << hash << "ull";
    return text.str();
}

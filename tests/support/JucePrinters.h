#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Readable failure messages for the framework's strings and string lists (found by argument lookup).
namespace juce
{
inline void PrintTo (const String& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo (const StringArray& list, std::ostream* os)
{
    *os << "{ ";
    for (int i = 0; i < list.size(); ++i)
        *os << (i > 0 ? ", \"" : "\"") << list[i].toStdString() << '"';
    *os << " }";
}
} // namespace juce

#pragma once

#include "StateVariableFilter.h"

#include <algorithm>

// Sets a filter's cut-off only when the parameter differs from the value last applied (a NaN
// always differs), held within lowest..highest; a NaN lands on highest. The cache keeps the
// parameter value, not the held one.
inline void applyCachedCutoff (StateVariableFilter& filter, float& cache, float value, float lowest, float highest)
{
    if (value == cache)
        return;
    filter.setCutoffFrequency (value < lowest ? lowest : std::min (highest, value));
    cache = value;
}

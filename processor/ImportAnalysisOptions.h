#pragma once

#include "KickAnalysis.h"

// What every kick import asks of the analysis (the import chooser, a drop, the developer hooks, the
// state self-test), and what rebuilding an imported top falls back to where the state does not say:
// split at 600 Hz, the residual after the resynthesised body as the click, at most 3 s analysed.
inline constexpr AnalysisOptions importAnalysisOptions { 600.0f, 0, 3.0f };

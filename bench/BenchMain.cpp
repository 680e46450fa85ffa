// The benchmark program's main: processors made here create their user folders, so the special
// folders point at a scratch folder for the run instead of the developer's documents folder.

#include "SpecialFolders.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("thudmill-bench", {}, false);
    scratch.createDirectory();
    redirectSpecialFoldersForTesting (scratch);

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    scratch.deleteRecursively();
    return 0;
}

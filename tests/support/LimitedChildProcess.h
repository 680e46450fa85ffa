#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace testSupport
{
// How a body run by runInLimitedChildProcess ended.
struct ChildOutcome
{
    bool exited = false;  // ended by returning (or calling _exit)
    int exitCode = -1;    // its result when it exited
    int signalNumber = 0; // the signal that ended it otherwise (SIGABRT for a failed allocation,
                          // SIGALRM when it ran out of time)

    bool exitedWith (int code) const { return exited && exitCode == code; }
    std::string describe() const;
};

// Runs body in a forked copy of this process whose address space may grow by at most extraBytes and
// which is stopped after the given number of seconds, so that code that would try a huge allocation
// or loop for minutes fails the test instead of taking the machine with it. The body's result is the
// child's exit code (0..255); the child never runs destructors or test-framework code. Not under
// AddressSanitizer, whose shadow memory needs the address space: there the time limit alone holds.
ChildOutcome runInLimitedChildProcess (const std::function<int()>& body, std::size_t extraBytes = 512u << 20,
                                       unsigned seconds = 30);

// For a body run by runInLimitedChildProcess: no file may grow beyond maxBytes from now on, as on a
// full disk. The kernel then sends SIGXFSZ, which the child ignores (the system under test leaves that
// signal alone), so a write past the limit fails with an error instead of ending the child. False when
// the limit could not be set.
bool limitFileSizeInThisChild (std::uint64_t maxBytes);
} // namespace testSupport

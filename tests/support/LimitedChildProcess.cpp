/*
 * Runs a test body in a forked child that has an address-space cap and a time limit, and reports
 * to the parent how it ended. The child sets its limits, runs the body, and exits with the body's
 * result without running destructors. The parent waits for the child and decodes the wait status
 * into a ChildOutcome.
 */
#include "LimitedChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define THUDMILL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define THUDMILL_UNDER_ASAN 1
#endif
#endif

namespace
{
// The address space the process holds now, in bytes (the first field of /proc/self/statm, in pages).
[[maybe_unused]] std::size_t currentAddressSpace()
{
    std::size_t pages = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%zu", &pages) != 1)
            pages = 0;
        std::fclose (statm);
    }
    // If statm cannot be read, zero pages are assumed and the cap becomes extraBytes alone.
    return pages * (std::size_t) sysconf (_SC_PAGESIZE);
}

[[noreturn]] void runChild (const std::function<int()>& body, std::size_t extraBytes, unsigned seconds)
{
#ifndef THUDMILL_UNDER_ASAN
    const auto allowed = (rlim_t) (currentAddressSpace() + extraBytes);
    const rlimit limit { allowed, allowed };
    // The soft and hard limits are equal, so the child cannot raise them again; for example, 100
    // MiB in use plus the default 512 MiB gives 612 MiB.
    setrlimit (RLIMIT_AS, &limit);
#else
    (void) extraBytes;
#endif
    // Resets an inherited handler, so the alarm ends the child.
    std::signal (SIGALRM, SIG_DFL);
    alarm (seconds);

    int result = 255;
    try
    {
        result = body();
    }
    catch (...)
    {
        // A failed allocation that was caught as std::bad_alloc counts as a failure too.
        result = 254;
    }
    std::fflush (nullptr);
    // Buffered output is flushed first because _exit skips destructors and atexit handlers.
    _exit (result);
}
} // namespace

namespace testSupport
{
std::string ChildOutcome::describe() const
{
    if (exited)
        return "exited with " + std::to_string (exitCode);
    return "ended by signal " + std::to_string (signalNumber) + " (" + strsignal (signalNumber) + ")";
}

ChildOutcome runInLimitedChildProcess (const std::function<int()>& body, std::size_t extraBytes, unsigned seconds)
{
    // Flushing before the fork keeps pending output from being written twice, once by each
    // process.
    std::fflush (nullptr);
    const pid_t child = fork();
    if (child == 0)
        runChild (body, extraBytes, seconds);

    ChildOutcome outcome;
    // If the fork fails, the default outcome is returned (not exited, signal 0).
    if (child < 0)
        return outcome;

    int status = 0;
    // Retries when a signal interrupts the wait; any other error gives the default outcome.
    while (waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return outcome;

    if (WIFEXITED (status))
    {
        outcome.exited = true;
        outcome.exitCode = WEXITSTATUS (status);
    }
    else if (WIFSIGNALED (status))
    {
        outcome.signalNumber = WTERMSIG (status);
    }
    return outcome;
}

bool limitFileSizeInThisChild (std::uint64_t maxBytes)
{
    std::signal (SIGXFSZ, SIG_IGN);
    const rlimit limit { (rlim_t) maxBytes, (rlim_t) maxBytes };
    return setrlimit (RLIMIT_FSIZE, &limit) == 0;
}
} // namespace testSupport

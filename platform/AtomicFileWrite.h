#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// The one way the system writes a file: the bytes go to a new file beside the target (same folder,
// a unique hidden name that no listing of presets, clicks or kicks matches), every write, the flush to
// disk and the close are checked, and only then is that file renamed over the target, which on POSIX
// replaces it in one step. On any failure the temporary file is removed and the target is left exactly
// as it was, so a full disk or a file-size limit can never leave a file cut short.
//
// The target must be a regular file or missing. A symbolic link is refused rather than followed or
// replaced: a link planted under a fixed name in a shared temporary folder would otherwise lead the
// write into somebody else's file, and replacing a user's own link would silently cut it from what it
// named. Folders, pipes and devices are refused too. A replaced file keeps its permission bits; a new
// one gets the usual 0644 less the umask. The target's folder must exist.
//
// Under a file-size limit the kernel sends SIGXFSZ, which ends the process unless it is ignored. The
// system leaves that signal alone (a plug-in must not change its host's signal handlers); the process
// then ends before the rename, so the target still stays as it was (the hidden temporary file remains).
//
// Returns true when the target now holds exactly the given bytes (none makes an empty file). Any thread.
bool writeFileAtomically (const juce::File& target, const void* data, std::size_t numBytes);

bool writeFileAtomically (const juce::File& target, const juce::MemoryBlock& bytes);

// Pending update: a newer copy of the executable placed beside it under a marked
// name replaces it at the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace scovadoc {

inline constexpr const char* kPendingUpdateMarker = "__DK_NewAgg";

// folder + name without extension + "__DK_NewAgg" + extension; an empty path
// stands for the running executable. /opt/x/scovadoc gives /opt/x/scovadoc__DK_NewAgg.
std::string PendingUpdateName(const std::string& executablePath = {});

// The path with the first "__DK_NewAgg" of its file name removed (a folder that
// happens to hold the marker is left alone); an empty path stands for the
// running executable.
std::string PlainExecutableName(const std::string& executablePath = {});

// Called first thing at start, before any thread or window exists. When a newer
// pending-update copy lies beside the executable, this process becomes that
// copy (exec, same arguments); the copy writes itself over the normal
// executable and becomes it again; the normal executable then deletes the copy.
// Returns when the program may go on starting: nothing to do, or a step failed
// (a failed copy has shown its message). Only returns or execs, never exits.
void InstallPendingUpdate(int argc, char** argv);

// Receives the percentage copied so far (0..100).
using CopyProgress = std::function<void(int percent)>;

// Copies `source` from byte `offset` on into `destination`, through a temporary
// file beside the destination renamed over it at the end: the destination is
// never half-written, and it may be a program that is running. The copy gets
// the source's permission bits (the run bit included) and, with `keepDate`, its
// modification time. False when the source does not exist (silently) or the
// copy failed; a failed write shows "Errore durante la scrittura/copia del
// file " and the destination when called on the main thread.
bool CopyFileWithProgress(const std::string& source, const std::string& destination, bool keepDate,
                          const CopyProgress& progress = {}, int64_t offset = 0);

}  // namespace scovadoc

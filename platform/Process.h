#pragma once
// The running program and the programs it starts. (Deleting a file by path is
// platform::deleteFile in File.h; ending the process is platform::endProcess in Exit.h.)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Full host path of the running program file; nullopt when the system does not tell it.
std::optional<std::string> ownProgramHostPath();

// Full path of the running program file in Windows form ("Z:\opt\corvane\corvane"), through
// the drive map; nullopt when no drive holds it or a name of it has no Windows form.
std::optional<std::string> ownProgramPath();

// Starts a host program with its arguments the way Windows starts a program minimised for a
// batch: detached, so that the caller goes on at once and never waits for it. The program runs
// in a session of its own (it survives the caller and gets no terminal signals from it), its
// standard input is /dev/null, its standard output goes to the caller's standard error, as
// does its standard error, and it inherits no other descriptor (so no lock the caller holds
// lives on in it). It inherits the environment. A program named without "/" is looked up in
// PATH. Returns true once the program runs, false when it could not be started.
bool startDetached(const std::string& hostProgram, const std::vector<std::string>& arguments);

}  // namespace platform

namespace platform {

// Starts the command interpreter on a batch file by its Windows path, minimised and detached
// from the program: corvane-cmd from the program's own folder (by its full path, never looked
// up elsewhere), its output to the program's standard error. False when it could not be
// started (corvane-cmd absent or not a program, or the program's own folder unknown).
bool startBatch(const std::string& windowsBatchPath);

// While the batch that startBatch started last runs: Ctrl-C or a termination request stops
// that batch with every program it started, deletes the given files (Windows paths:
// the run's scratch files), and ends the process as the signal would have. Replaces an earlier
// registration. Paths are resolved now; one that cannot be resolved is left out.
void cleanUpBatchOnInterrupt(const std::vector<std::string>& windowsPaths);
// The batch has ended (or was never started): interrupts end the process as before.
void endBatchCleanUp();
// Stops the batch that startBatch started last, with every program it started (they remove
// their own temporary files), and deletes the files given to cleanUpBatchOnInterrupt; then
// as endBatchCleanUp. For a user who chose to stop it.
void stopBatch();

// While work that the user may stop runs (the disk search): Ctrl-C (SIGINT) asks to stop it
// instead of ending the process. interruptRequested() tells whether it was pressed since.
// A process told to ignore SIGINT keeps ignoring it.
void takeInterruptAsRequest(bool on);
bool interruptRequested();

}  // namespace platform

#pragma once
// The process's standard streams as a console program uses them: the console front end and
// the outside programs.
namespace platform {

// Whether standard input (output) is a terminal a person types at (reads), not a file, a pipe
// or the null device.
bool standardInputIsTerminal();
bool standardOutputIsTerminal();

// Makes the standard streams carry UTF-8 text as it is, both ways. On Windows the console's
// code pages become UTF-8 and the C runtime's streams binary (no CR LF made of "\n", no
// Ctrl-Z taken as the end); on Linux there is nothing to do.
void useUtf8StandardStreams();

// Where the process has no standard input, output or error (a program of the window system on
// Windows, run from a console window without redirection), gives it the console of the
// program that started it, if that has one. Streams the caller gave (pipes, files) stay as
// they are. Nothing to do on Linux.
void useParentConsoleWhereStreamsAreMissing();

// A write to a pipe nobody reads any more fails (EPIPE) instead of ending the process (Linux:
// SIGPIPE ignored, and so in the programs this one starts; Windows does so anyway).
void keepRunningWithoutReader();

// A write past the process's file size limit fails (EFBIG) instead of ending the process
// (Linux: SIGXFSZ ignored; Windows has no such limit).
void keepRunningPastFileSizeLimit();

}  // namespace platform

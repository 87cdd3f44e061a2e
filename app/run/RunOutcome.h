#pragma once
// How a step of a packing run ends: the run goes on to its next step, or it ends. An end says
// what the window's status line shows from then on and the status the program ends with when it
// is closed after this run. Nothing of the run ends the process itself: the window (or the
// console) stays, idle, with the run's listing; only main turns the status into an exit.
#include <string>
#include <utility>

struct RunOutcome {
  enum class Kind {
    kGoOn,       // the next step follows
    kEndRun,     // the run is over; the program goes on
    kEndProgram  // the run is over where the program used to end: its status is kept for the exit
  };
  Kind kind = Kind::kGoOn;
  std::string status;  // the status line's words, for an end
  int exitStatus = 0;  // for kEndProgram

  static RunOutcome goOn() { return {}; }
  static RunOutcome endRun(std::string status) { return {Kind::kEndRun, std::move(status), 0}; }
  static RunOutcome endProgram(std::string status, int exitStatus) {
    return {Kind::kEndProgram, std::move(status), exitStatus};
  }
  bool goesOn() const { return kind == Kind::kGoOn; }
};

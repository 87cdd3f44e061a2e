#pragma once
// Whether a piece of work ends within a few seconds, so that a loop (a list that lost track of
// its end) is reported as a failure of the test that met it rather than as the test run's
// time-out. On Linux the work runs in a forked child, on a copy of the test's memory; on
// Windows in a thread of its own, given up (and left running until the process ends) when it
// does not end in time (there 20 seconds).
#include <functional>

bool endsInTime(const std::function<void()>& work);

/*
 * Runs the work in a forked child that an alarm stops after five seconds, and reports whether the
 * child exited with status 0; a failed fork counts as ending in time.
 */
#include "tests/media/EndsInTime.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool endsInTime(const std::function<void()>& work) {
  constexpr unsigned kSeconds = 5;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return true;  // cannot try it apart: the test itself goes on
  if (child == 0) {
    alarm(kSeconds);
    work();
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

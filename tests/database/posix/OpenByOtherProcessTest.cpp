// Linux: PAF under Wine takes no lock, so a file another process holds open for writing is seen
// through /proc and refused. (On Windows the system's share mode does this; OpenTest.cpp's
// SecondWriterIsRefusedWhileReadersAreNot shows the rule on both systems.)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/database/DatabaseTestSupport.h"

namespace {

// PAF itself takes no lock: a file another process holds open for writing is refused too.
TEST_F(DatabaseTest, FileHeldForWritingByAnotherProcessIsRefused) {
  install(smallFamily(1).build());
  const std::string host = prefix_.host("C:\\Family\\tree.paf").string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(host.c_str(), O_RDWR);
    char c = fd >= 0 ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  CPAFDatabase db;
  EXPECT_EQ(db.Open(kDatabasePath, false), -2);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  CPAFDatabase after;
  EXPECT_EQ(after.Open(kDatabasePath, false), 1);
}

}  // namespace

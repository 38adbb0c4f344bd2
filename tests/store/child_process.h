// A child process for the tests of several processes on one set: it runs a
// body and reports through its exit status (or the signal that ended it).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace storetest {

// A child process that runs `body` and reports through its exit status.
// The child signals with ready() and then waits until the parent calls go().
class Child {
 public:
  // The writing ends are each side's own: a child that ends before ready() makes
  // waitReady() fail at once, and a parent that goes makes waitForGo() return. The
  // parent keeps both reading ends, so that go() to a child that is gone is no SIGPIPE.
  explicit Child(std::function<int(Child&)> body) {
    if (pipe(toParent_) != 0 || pipe(toChild_) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      closeEnd(toParent_[0]);
      closeEnd(toChild_[1]);
      const int status = body(*this);
      _exit(status);
    }
    closeEnd(toParent_[1]);
  }
  // A child not joined (the test ended early) is ended: nobody waits for it.
  ~Child() {
    closeEnd(toChild_[1]);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      join();
    }
    for (int& f : toParent_) closeEnd(f);
    for (int& f : toChild_) closeEnd(f);
  }
  void ready() { (void)!write(toParent_[1], "r", 1); }
  void waitForGo() {
    char c;
    (void)!read(toChild_[0], &c, 1);
  }
  void waitReady() {
    char c;
    ASSERT_EQ(read(toParent_[0], &c, 1), 1);
  }
  void go() { (void)!write(toChild_[1], "g", 1); }
  // The child's exit code; 100 when a signal ended it (signal() tells which).
  int join() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  }
  int signal() const { return signal_; }

 private:
  static void closeEnd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }

  pid_t pid_ = -1;
  int signal_ = 0;
  int toParent_[2] = {-1, -1}, toChild_[2] = {-1, -1};
};

}  // namespace storetest

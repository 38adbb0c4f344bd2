// A child process for the tests of several processes on one set: it runs a
// body and reports through its exit status (or the signal that ended it).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace storetest {

// A child process that runs `body` and reports through its exit status.
// The child signals with ready() and then waits until the parent calls go().
class Child {
 public:
  explicit Child(std::function<int(Child&)> body) {
    if (pipe(toParent_) != 0 || pipe(toChild_) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      const int status = body(*this);
      _exit(status);
    }
  }
  ~Child() {
    if (pid_ > 0) join();
    for (int f : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]}) close(f);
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
  pid_t pid_ = -1;
  int signal_ = 0;
  int toParent_[2] = {-1, -1}, toChild_[2] = {-1, -1};
};

}  // namespace storetest

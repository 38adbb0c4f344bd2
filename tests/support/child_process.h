// A program run by a test: started with extra environment, its output read through a
// pipe, ended by the test or waited for with a deadline (then killed with SIGKILL).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace sonavel_test {

class ChildProcess {
public:
    struct Options {
        std::vector<std::string> env;  // "NAME=value": replaces or joins the environment
        bool stderrToOutput = false;   // stderr into the same pipe (else /dev/null)
    };
    // Starts argv[0] (found on PATH when it has no '/'). started() is false when it
    // could not be run.
    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int number);
    // Waits up to `seconds` for the end, calling `whileWaiting` between looks (the
    // test's loop). Returns the exit code, 128 + n for death by signal n, or -1 when it
    // did not end in time (it is then killed).
    int wait(double seconds, const std::function<void()>& whileWaiting = {});
    // Everything printed so far (all of it once wait() returned).
    const std::string& output();
    // Reads what it printed until `text` appears or `seconds` pass.
    bool waitForOutput(const std::string& text, double seconds);

private:
    void drain();
    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
    std::string output_;
};

// A program run to its end with the default options; {exit code, output}.
struct RunResult {
    int exitCode = -1;
    std::string output;
};
RunResult runToEnd(const std::vector<std::string>& argv, const ChildProcess::Options& options = {},
                   double seconds = 60);

// Polls `done` every 50 ms until it holds or `seconds` pass; returns whether it held.
bool eventually(const std::function<bool()>& done, double seconds = 10);

}  // namespace sonavel_test

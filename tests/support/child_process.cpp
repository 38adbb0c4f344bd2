#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace sonavel_test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    int fds[2];
    // O_CLOEXEC keeps the original pipe descriptors out of the child. The copies made by dup2 do
    // not carry the flag, so the child keeps only those.
    if (argv.empty() || ::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (options.stderrToOutput) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    else posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Keeps the '=' in the name, so that "PATH=/bin" yields "PATH=" and cannot match a longer name
    // such as "PATHS=".
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& x : options.env) replaced = replaced || nameOf(*e) == nameOf(x);
        if (!replaced) env.push_back(*e);
    }
    env.insert(env.end(), options.env.begin(), options.env.end());
    // These arrays only point into the strings of argv and env, so neither may change before the
    // spawn call returns.
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // After a failed spawn out_ stays -1 and pid_ is -1, which makes the other methods and the
    // destructor do nothing.
    if (pid_ <= 0) {
        pid_ = -1;
        ::close(fds[0]);
        return;
    }
    out_ = fds[0];
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

void ChildProcess::signal(int number) {
    // Once the child is reaped, the system may give its number to another process, so no signal
    // goes out after that.
    if (pid_ > 0 && !ended_) ::kill(pid_, number);
}

// Stops at the first read that brings nothing, be it the end of the stream or a pipe that is empty
// for now.
void ChildProcess::drain() {
    if (out_ < 0) return;
    char buffer[1024];
    ssize_t n;
    while ((n = ::read(out_, buffer, sizeof buffer)) > 0) output_.append(buffer, std::size_t(n));
}

int ChildProcess::wait(double seconds, const std::function<void()>& whileWaiting) {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ended_) {
        drain();
        int status = 0;
        // WNOHANG returns at once while the child runs, which lets the loop go on draining and
        // calling whileWaiting. Ending by SIGTERM (15) gives 143.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Looked at only after waitpid, so a child that has ended by the deadline still reports
        // its own code.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            ended_ = true;
            exitCode_ = -1;
            break;
        }
        if (whileWaiting) whileWaiting();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Picks up what the child wrote between the last drain and its end.
    drain();
    return exitCode_;
}

const std::string& ChildProcess::output() {
    drain();
    return output_;
}

bool ChildProcess::waitForOutput(const std::string& text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Searches the output from its very beginning, so text printed before this call counts at
    // once.
    while (output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline || out_ < 0) return false;
        // New output ends the poll early. The limit of 50 ms brings the loop back to its deadline
        // when the child is silent.
        pollfd p{out_, POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    return true;
}

RunResult runToEnd(const std::vector<std::string>& argv, const ChildProcess::Options& options, double seconds) {
    ChildProcess child(argv, options);
    RunResult result;
    if (!child.started()) return result;
    result.exitCode = child.wait(seconds);
    result.output = child.output();
    return result;
}

bool eventually(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace sonavel_test

// A game process started by a test, with its stdout on a pipe read line by line. Every wait is bounded: a
// child that prints nothing for `silenceMs` counts as stuck. The child is killed and reaped when the object
// goes, so no test leaves a process behind.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tw::test {

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& args, const std::string& stderrFile, int silenceMs)
        : silenceMs_(silenceMs) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~ChildProcess() {
        kill();
        reap();
        if (fd_ >= 0) ::close(fd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0 && fd_ >= 0; }
    pid_t pid() const { return pid_; }

    // The next line; nullopt at the end of the output. `timedOut` is set when the child fell silent.
    std::optional<std::string> readLine(bool& timedOut) {
        timedOut = false;
        for (;;) {
            size_t newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            if (eof_) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            int ready = ::poll(&p, 1, silenceMs_);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                timedOut = true;
                return std::nullopt;
            }
            char chunk[4096];
            ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                eof_ = true;
                continue;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // Sends a signal to the child while it has not been reaped.
    void signal(int sig) {
        if (pid_ > 0 && !reaped_) ::kill(pid_, sig);
    }
    void kill() { signal(SIGKILL); }
    // The exit status as waitpid gives it.
    int reap() {
        if (pid_ > 0 && !reaped_) {
            while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {}
            reaped_ = true;
        }
        return status_;
    }

private:
    int silenceMs_;
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    bool eof_ = false;
    bool reaped_ = false;
    int status_ = 0;
};

} // namespace tw::test

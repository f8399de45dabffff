#pragma once
// Helpers of the kill tests: a forked child killed when the test leaves early, and reading the
// child's acknowledgements over a pipe with a timeout.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

// Kills the child if a failed assertion leaves the round early.
struct ChildGuard {
    pid_t pid = 0;
    ~ChildGuard() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

// Reads one acknowledged value; false at the end of the pipe or after `timeoutMs`. A kill can
// leave at most a partial value, which never counts as acknowledged.
inline bool ReadAck(int fd, int32_t& n, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    return ::read(fd, &n, sizeof n) == sizeof n;
}

#pragma once
// Runs a writer in a child process and kills it with SIGKILL at a chosen point, for crash-safety tests.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>

namespace TestSupport {

// In the child, openWriter() runs once (open the store there: no connection may cross a fork) and
// the writer it returns is called with 0, 1, 2, ... Each finished call is reported through a pipe.
// The parent waits until killAfterWrites calls have finished, spins spinBeforeKill rounds so the
// kill lands somewhere inside the next call, kills the child and returns how many calls finished.
// Returns -1 when the child died on its own.
inline int RunAndKill(const std::function<std::function<void(int)>()>& openWriter, int killAfterWrites,
                      uint32_t spinBeforeKill, int maxWrites = 1000000) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(fds[0]);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(3);
        std::function<void(int)> write = openWriter();
        for (int i = 0; i < maxWrites; ++i) {
            write(i);
            uint32_t done = static_cast<uint32_t>(i + 1);
            if (::write(fds[1], &done, sizeof done) != sizeof done) _exit(2);
        }
        _exit(1);
    }
    close(fds[1]);
    auto readReport = [&](uint32_t& done) {
        ssize_t n;
        do n = read(fds[0], &done, sizeof done);
        while (n < 0 && errno == EINTR);
        return n == sizeof done;
    };
    uint32_t done = 0;
    bool alive = true;
    while (alive && done < static_cast<uint32_t>(killAfterWrites)) alive = readReport(done);
    for (uint32_t spin = 0; spin < spinBeforeKill; ++spin) asm volatile("" ::: "memory");
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Reports sent before the kill are still in the pipe.
    for (uint32_t more; readReport(more);) done = more;
    close(fds[0]);
    if (!alive || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return -1;
    return static_cast<int>(done);
}

}  // namespace TestSupport

#pragma once
// Runs a test body in a child process that may break its own folders: small full file systems and
// read-only mounts in a private mount namespace, so nothing it does is seen outside the child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace TestSupport {

inline bool IsRoot() { return geteuid() == 0; }

// Mounts made after this stay inside the calling process (and its children). Needs root.
inline bool PrivateMounts(std::string& why) {
    if (unshare(CLONE_NEWNS) != 0) {
        why = std::string("cannot make a private mount namespace: ") + std::strerror(errno);
        return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = std::string("cannot make mounts private: ") + std::strerror(errno);
        return false;
    }
    return true;
}

inline bool MountTmpfs(const std::filesystem::path& folder, size_t bytes, std::string& why) {
    std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0) return true;
    why = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
    return false;
}

// Makes a folder or a single file read-only even for root.
inline bool BindReadOnly(const std::filesystem::path& path, std::string& why) {
    if (mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
        mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
        return true;
    why = std::string("cannot bind-mount read-only: ") + std::strerror(errno);
    return false;
}

// Detached, so open files under it do not keep the mount.
inline void Unmount(const std::filesystem::path& path) { umount2(path.c_str(), MNT_DETACH); }

// Writes a file until the file system holding it has no space left.
inline void FillDisk(const std::filesystem::path& filler) {
    int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    // Partial pages at the end are worth filling too.
    while (write(fd, block, 1) > 0) {
    }
    close(fd);
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs body in a forked child. Its failed expectations print there and fail the test here; a body that
// returns a reason was skipped on this machine.
inline void RunInChild(const std::function<std::string()>& body) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        std::string skipped = body();
        if (!skipped.empty() && ::write(fds[1], skipped.data(), skipped.size()) < 0) _exit(3);
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    close(fds[1]);
    std::string skipped;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        skipped.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child's expectations failed (see above)";
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace TestSupport

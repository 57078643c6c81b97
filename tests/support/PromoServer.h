/*
 * Runs a Python server script as a child process for the lifetime of one object and reads back the
 * requests it logged. The constructor first makes a certificate if TLS is wanted, then spawns the
 * script with its output on a pipe and blocks until a port line arrives. A failed certificate,
 * pipe or spawn leaves pid -1 and port 0, so a test checks Running() before using the port.
 * Requests come back through the log file, not the pipe.
 */
#pragma once
// The loopback promotion server of tests/net/promo_server.py, started by argument vector with a fresh
// self-signed certificate for the test hosts; ended by its pid.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

// Runs a program by argument vector, its output discarded; its exit status, or -1.
inline int RunProgram(std::vector<std::string> args) {
    // These pointers refer into the strings of args, so args must not change once they are taken.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PromoServer {
public:
    static constexpr const char* OwnHost = "promo.zumbrel.test";
    static constexpr const char* SisterHost = "promo.sister.test";

    // Serves `root`; the certificate and the request log go into `work`.
    PromoServer(const std::filesystem::path& root, const std::filesystem::path& work, bool tls = true)
        : logFile(work / "requests.log"), certFile(work / "cert.pem") {
        std::filesystem::create_directories(work);
        std::vector<std::string> args = {"python3", std::string(AERODROME_SOURCE_DIR) + "/tests/net/promo_server.py",
                                         "--root", root.string(), "--log", logFile.string()};
        if (tls) {
            auto key = work / "key.pem";
            // -nodes leaves the key without a passphrase, so nothing has to be typed. Both hosts
            // are alternative names, so one certificate serves either.
            if (RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key.string(), "-out",
                            certFile.string(), "-days", "1", "-subj", std::string("/CN=") + OwnHost, "-addext",
                            std::string("subjectAltName=DNS:") + OwnHost + ",DNS:" + SisterHost}) != 0)
                return;
            args.insert(args.end(), {"--cert", certFile.string(), "--key", key.string()});
        }
        int out[2];
        if (pipe(out) != 0) return;
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // A failed spawn may leave pid unspecified; -1 makes the read loop and the destructor skip
        // it.
        if (posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // While the parent held this write end, the read below would never see end of file if the
        // server exited before printing a port.
        close(out[1]);
        // The first line is the port.
        std::string line;
        char c;
        while (pid > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        // Output of "8123" and a newline gives 8123; a server that ends silently gives 0.
        port = line.empty() ? 0 : std::stoi(line);
    }
    ~PromoServer() {
        // kill with pid -1 would signal every process the test is allowed to signal. The wait
        // afterwards reaps the child, so none is left as a zombie.
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status;
            waitpid(pid, &status, 0);
        }
    }
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    bool Running() const { return pid > 0 && port > 0; }
    int Port() const { return port; }
    const std::filesystem::path& CaFile() const { return certFile; }
    // The request lines so far ("GET /ad/1.json").
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::ifstream in(logFile);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    int Count(const std::string& line) const {
        int n = 0;
        // Whole lines must match: "GET /ad/1.json" does not count "GET /ad/1.json?x=1".
        for (const auto& l : Requests()) n += l == line;
        return n;
    }

private:
    std::filesystem::path logFile;
    std::filesystem::path certFile;
    pid_t pid = -1;
    int port = 0;
};

}  // namespace TestSupport

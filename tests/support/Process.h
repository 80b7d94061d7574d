#pragma once
// Runs a program for a test and collects its exit code and output: no shell,
// so texts with quotes or spaces reach the program as they are.
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

struct ProcessResult {
    int exitCode = -1; // -1 when it could not run or died of a signal
    std::string out;
    std::string err;
};

inline std::string readAll(int fd)
{
    std::string s;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        s.append(buf, static_cast<std::size_t>(n));
    }
    return s;
}

// Standard output and error go to temporary files, so a large output cannot
// block the child while the parent waits.
inline ProcessResult runProcess(const std::vector<std::string>& args)
{
    ProcessResult result;
    char outName[] = "/tmp/tp-out-XXXXXX";
    char errName[] = "/tmp/tp-err-XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    if (outFd < 0 || errFd < 0)
        return result;
    unlink(outName);
    unlink(errName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) { }
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
    }
    lseek(outFd, 0, SEEK_SET);
    lseek(errFd, 0, SEEK_SET);
    result.out = readAll(outFd);
    result.err = readAll(errFd);
    close(outFd);
    close(errFd);
    return result;
}

// The bcgen built beside the tests.
inline std::string bcgenPath() { return std::string(TAGPRESS_BINARY_DIR) + "/tools/bcgen/bcgen"; }

} // namespace testsupport

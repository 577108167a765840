/*
 * Runs a command in a child process and collects what it leaves. RunCommand forks with a pipe or a
 * pseudo-terminal, sets up the child's variables and directory, then reads its output until the
 * end or the deadline, and finally reaps it for status and memory. RunProgram is the same call
 * with a fixed command.
 */
#include "Program.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace VqTest {

ProgramResult RunProgram(const std::string& dir, const std::map<std::string, std::string>& environment,
                         long limitMilliseconds, Output output)
{
    return RunCommand({VQ_PROGRAM}, dir, environment, limitMilliseconds, output);
}

ProgramResult RunCommand(const std::vector<std::string>& command, const std::string& dir,
                         const std::map<std::string, std::string>& environment, long limitMilliseconds,
                         Output output)
{
    if (command.empty())
        throw std::invalid_argument("no command to run");
    // These pointers lead into command's own strings, which outlive the call; execvp needs the
    // null at the end.
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // The end that this process reads: the pipe's or the terminal's.
    int reading = -1;
    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    if (output == Output::Terminal) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        child = forkpty(&reading, nullptr, nullptr, &size);
        // Set before the caller's variables are applied below, so environment can still override
        // TERM.
        if (child == 0)
            setenv("TERM", "xterm", 1);
    } else {
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe failed");
        child = fork();
        if (child == 0) {
            dup2(out[1], 1);
            // Both descriptors share one pipe, which keeps the two streams in the order written.
            if (output == Output::PipeWithErrors)
                dup2(out[1], 2);
            close(out[0]);
        }
        // The parent must give up its writing end, or its read would never see the end of the
        // pipe.
        close(out[1]);
        reading = out[0];
    }
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // Applied before execvp, so a PATH given here also decides where the command is looked up.
        for (const auto& variable : environment) {
            if (variable.second.empty())
                unsetenv(variable.first.c_str());
            else
                setenv(variable.first.c_str(), variable.second.c_str(), 1);
        }
        // _exit skips the exit handlers and stream buffers that the child copied from the test.
        // Status 126 means the directory could not be entered, 127 that the command could not be
        // started.
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    ProgramResult result{-1, "", 0, 0};
    const auto deadline = start + std::chrono::milliseconds(limitMilliseconds);
    char buffer[4096];
    for (;;) {
        int timeout = -1;
        if (limitMilliseconds > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            // Held at 0 or above, as a negative timeout makes poll wait without limit. With a
            // limit of 1500, 400 ms gone leave 1100, and 1600 gone give 0 rather than -100.
            timeout = static_cast<int>(std::max<long long>(left, 0));
        }
        pollfd readable{reading, POLLIN, 0};
        const int ready = poll(&readable, 1, timeout);
        // After a signal the loop works out the time left anew, so interruptions do not extend the
        // deadline.
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero is the deadline passed, a negative value a failed poll; the child is killed either
        // way, so the wait below can end.
        if (ready <= 0) {
            kill(child, SIGKILL);
            break;
        }
        // A terminal whose program has ended and closed it reads as an error, a pipe as its end.
        const ssize_t n = read(reading, buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    close(reading);
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child, where getrusage would merge all children waited
    // for. The time is taken afterwards, so it includes the child's exit.
    wait4(child, &status, 0, &usage);
    result.peakKilobytes = usage.ru_maxrss;
    result.milliseconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    // A child ended by a signal, such as the kill above, keeps the initial -1.
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

std::string WindowedAsanOptions()
{
    const char* options = getenv("ASAN_OPTIONS");
    // Appended last because the sanitizer lets a later option override an earlier one; with the
    // variable unset, the leading colon is harmless.
    return std::string(options ? options : "") + ":detect_leaks=0";
}

} // namespace VqTest

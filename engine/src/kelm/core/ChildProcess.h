/*
 * Runs a program to its end with posix_spawn, reads its standard output through a pipe, then reaps
 * it with wait4 for the exit status and for user plus system CPU time. All output is read before
 * waiting, so a child that writes more than the pipe holds is not left blocked. Any failure
 * returns succeeded false and zero times.
 */
#pragma once

// A program run to its end by a benchmark tool: what it printed on standard output, whether it
// exited with 0, and its wall and CPU time (user and system).

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace Kelm
{

class ChildProcess
{
public:
    struct Result
    {
        bool succeeded = false;
        std::string output;
        double wallMilliseconds = 0;
        double cpuMilliseconds = 0;
    };

    // The first argument is the program's path.
    static Result run(const std::vector<std::string>& arguments)
    {
        Result result;
        int pipeEnds[2];
        if (arguments.empty() || pipe(pipeEnds) != 0)
            return result;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child the pipe's write end becomes stdout and the read end is closed.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        const auto start = std::chrono::steady_clock::now();
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end must be closed here, or read never sees end of file
        // and the loop below never ends.
        close(pipeEnds[1]);
        char buffer[256];
        for (ssize_t got; spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            result.output.append(buffer, static_cast<std::size_t>(got));
        close(pipeEnds[0]);
        int status = 0;
        rusage usage{};
        if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid)
            return result;
        result.wallMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec * 1e-3; };
        // For example, 1 s 250000 µs of user time and 0 s 500 µs of system time give 1250 + 0.5 =
        // 1250.5 ms.
        result.cpuMilliseconds = ms(usage.ru_utime) + ms(usage.ru_stime);
        result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return result;
    }
};

} // namespace Kelm

#pragma once

// A real run of the visualizer for tests and the link fuzzer: the program started in a folder with
// its arguments, its standard output and error read as they come.

#include "core/KelmTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kelm::test
{

class VarloProcess
{
public:
    // Runs in the visualizer's data folder unless given a folder of its own.
    explicit VarloProcess(const std::vector<std::string>& extraArgs, std::string workDir = "",
                          std::string binary = VARLO_BINARY)
    {
        const std::string dataDir = workDir.empty() ? repositoryPath("apps/visualizer/data") : workDir;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            // As in CI, a wait for a key finds the input closed.
            const int noInput = open("/dev/null", O_RDONLY);
            dup2(noInput, STDIN_FILENO);
            close(fds[1]);
#if defined(__SANITIZE_ADDRESS__)
            // The child cannot keep the driver mapped itself, so it is loaded ahead of the program.
            setenv("LD_PRELOAD", mesaSoftwareDriver, 1);
            const char* asanOptions = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS",
                   (std::string(asanOptions == nullptr ? "" : asanOptions) + ":verify_asan_link_order=0").c_str(), 1);
#endif
            if (chdir(dataDir.c_str()) != 0)
                _exit(126);
            std::vector<char*> argv;
            argv.push_back(binary.data());
            for (const auto& arg : extraArgs)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        out = fds[0];
    }

    ~VarloProcess()
    {
        if (pid > 0 && !exited)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            close(out);
    }

    VarloProcess(const VarloProcess&) = delete;
    VarloProcess& operator=(const VarloProcess&) = delete;

    // From now on only about the last `bytes` of the output are kept; droppedOutput counts the rest.
    void keepOutputTail(std::size_t bytes) { tailBytes = bytes; }

    // From now on the whole output read is also written to the file.
    void copyOutputTo(const std::string& path) { copy.open(path, std::ios::binary); }

    // Reads until the output satisfies the condition or the time is up; true when it did.
    bool readUntil(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done(output))
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0)
                return done(output);
            output.append(buffer, static_cast<std::size_t>(n));
            if (copy.is_open())
                copy.write(buffer, n);
            dropOldOutput();
        }
        return true;
    }

    // Waits for the end of the program and returns its exit status (128 + signal when killed).
    int waitForExit(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        readUntil([](const std::string&) { return false; }, limit);
        while (!endedStatus())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            usleep(10'000);
        }
        return *status;
    }

    // The exit status (128 + signal when killed) once the program has ended; it is not waited for.
    std::optional<int> endedStatus()
    {
        int raw = 0;
        if (!exited && pid > 0 && waitpid(pid, &raw, WNOHANG) == pid)
        {
            exited = true;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        }
        return status;
    }

    pid_t pid = -1;
    int out = -1;
    bool exited = false;
    std::string output;
    std::size_t droppedOutput = 0;

private:
    void dropOldOutput()
    {
        if (tailBytes == 0 || output.size() <= 2 * tailBytes)
            return;
        const std::size_t drop = output.size() - tailBytes;
        output.erase(0, drop);
        droppedOutput += drop;
    }

    std::size_t tailBytes = 0;
    std::ofstream copy;
    std::optional<int> status;
};

} // namespace Kelm::test

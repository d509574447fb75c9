// What the window tests share: they start a real program, wait on its log and its windows, and read what it
// wrote. Built with the sanitizers the program runs many times slower, so the sanitizer run stretches every
// such wait by KV_TEST_TIME_SCALE instead of each test guessing its own margin.
#pragma once
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

inline int testTimeScale()
{
    const char* text = std::getenv("KV_TEST_TIME_SCALE");
    const int scale = text ? std::atoi(text) : 1;
    return scale > 0 ? scale : 1;
}

inline std::chrono::seconds scaledTimeout(std::chrono::seconds timeout) { return timeout * testTimeScale(); }

// True once the condition holds, polled five times a second; false when the (scaled) timeout runs out first.
template <class Condition> bool waitFor(Condition condition, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + scaledTimeout(timeout);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return condition();
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The command's standard output without its trailing newlines and blanks.
inline std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

// A program as a child process in a folder of its own, its output kept in a file; killed if a test gives up.
// `environment` runs in the child just before the program starts: what the program sees beyond the test's
// own environment (the error window is always off: nobody is there to close it).
class ChildProcess
{
public:
    ChildProcess(const std::filesystem::path& program, const std::filesystem::path& workingDirectory,
                 const std::filesystem::path& outputFile, const std::function<void()>& environment = {})
    {
        mPid = fork();
        if (mPid == 0)
        {
            if (chdir(workingDirectory.c_str()) != 0)
                _exit(127);
            const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            setenv("KV_NO_ERROR_WINDOW", "1", 1);
            if (environment)
                environment();
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~ChildProcess()
    {
        if (mPid > 0 && !mExited)
        {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit status, or -1 when the program is still running after the timeout (it is then killed).
    int waitForExit(std::chrono::seconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + scaledTimeout(timeout);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (waitpid(mPid, &status, WNOHANG) == mPid)
            {
                mExited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

private:
    pid_t mPid = -1;
    bool mExited = false;
};

// What the window tests share: they start a real program, wait on its log and its windows, and read what it
// wrote. Built with the sanitizers the program runs many times slower, so the sanitizer run stretches every
// such wait by KV_TEST_TIME_SCALE instead of each test guessing its own margin.
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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

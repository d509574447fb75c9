// A one-connection HTTP server on 127.0.0.1 for the news request's tests. It plays a script (send,
// wait for the test's go, close) after reading the request, and stops by itself within a few seconds
// even when the test never connects or never says go.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer
{
public:
    struct Step
    {
        enum Kind { Send, WaitForGo, Close } kind;
        std::string data;
    };
    static Step send(std::string data) { return {Step::Send, std::move(data)}; }
    static Step waitForGo() { return {Step::WaitForGo, {}}; }
    static Step close() { return {Step::Close, {}}; }

    explicit LoopbackHttpServer(std::vector<Step> script);
    ~LoopbackHttpServer();

    std::uint16_t port() const { return mPort; }
    std::string url(const std::string& path = "/webInfo.xml") const;
    // Lets the script go past its next WaitForGo.
    void go();
    // The request text as received (waits for it briefly).
    std::string request();

private:
    void run();
    void playScript(int& connection);

    std::vector<Step> mScript;
    int mListener = -1;
    std::uint16_t mPort = 0;
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mGoes = 0;
    bool mStopping = false;
    bool mRequestRead = false;
    std::string mRequest;
    std::thread mThread;
};

// A port on 127.0.0.1 that nothing listens on.
std::uint16_t closedLoopbackPort();

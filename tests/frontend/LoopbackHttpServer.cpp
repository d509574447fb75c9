/*
 * Runs a small scripted HTTP server on its own thread, so that a client can be tested against
 * replies, pauses and hang-ups it would not meet on demand. The constructor binds, listens and
 * starts the thread; run takes one connection, stores the request text and then plays the script
 * on it. The test's thread and the server's share the go count, the stop flag and the request
 * under one mutex, with one condition variable for changes to them. The destructor raises the stop
 * flag and joins.
 */
#include "LoopbackHttpServer.h"

#include <chrono>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
// However a test goes, the server thread is gone this long after it started.
constexpr auto kLifetime = std::chrono::seconds(5);

// The zeroed address asks for port 0, so the kernel picks a free one; getsockname then tells
// which. The caller owns the returned socket.
int boundLoopbackSocket(std::uint16_t& port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(socket);
        throw std::runtime_error("bind failed");
    }
    port = ntohs(address.sin_port);
    return socket;
}
} // namespace

std::uint16_t closedLoopbackPort()
{
    std::uint16_t port = 0;
    ::close(boundLoopbackSocket(port));
    return port;
}

LoopbackHttpServer::LoopbackHttpServer(std::vector<Step> script) : mScript(std::move(script))
{
    mListener = boundLoopbackSocket(mPort);
    // Listening before the thread starts lets a client connect as soon as the object exists; the
    // connection queues until run accepts it.
    if (::listen(mListener, 1) != 0)
        throw std::runtime_error("listen failed");
    mThread = std::thread([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_all();
    // run still polls the listener, so it is closed only after the join.
    mThread.join();
    ::close(mListener);
}

std::string LoopbackHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

void LoopbackHttpServer::go()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mGoes;
    }
    mChanged.notify_all();
}

std::string LoopbackHttpServer::request()
{
    std::unique_lock<std::mutex> lock(mMutex);
    // After two seconds without a request this returns an empty string.
    mChanged.wait_for(lock, std::chrono::seconds(2), [this] { return mRequestRead; });
    return mRequest;
}

void LoopbackHttpServer::run()
{
    const auto deadline = std::chrono::steady_clock::now() + kLifetime;
    auto stopping = [this] {
        std::lock_guard<std::mutex> lock(mMutex);
        return mStopping;
    };
    int connection = -1;
    while (connection < 0 && !stopping() && std::chrono::steady_clock::now() < deadline)
    {
        // Short polls let the loop recheck the stop flag and the deadline about every 20 ms.
        pollfd entry{mListener, POLLIN, 0};
        if (::poll(&entry, 1, 20) > 0)
            connection = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (connection < 0)
        return;
    // A client that stops reading must not hold the server in a send past its lifetime.
    timeval sendTimeout{5, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
    // Read the request up to its blank line, bounded in size and time.
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192 && !stopping()
           && std::chrono::steady_clock::now() < deadline)
    {
        pollfd entry{connection, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0)
            continue;
        char buffer[1024];
        const ssize_t count = ::recv(connection, buffer, sizeof(buffer), 0);
        if (count <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(count));
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRequest = request;
        mRequestRead = true;
    }
    mChanged.notify_all();
    playScript(connection);
    // Hold the connection open (a silent server) until the test is done or the lifetime is up.
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait_until(lock, deadline, [this] { return mStopping; });
    if (connection >= 0)
        ::close(connection);
}

// goesUsed is compared with the running total, so a go given early is not lost: two calls before
// the first wait let two waits pass.
void LoopbackHttpServer::playScript(int& connection)
{
    const auto deadline = std::chrono::steady_clock::now() + kLifetime;
    int goesUsed = 0;
    for (const Step& step : mScript)
    {
        switch (step.kind)
        {
        // MSG_NOSIGNAL keeps a send to a client that hung up from killing the test process with
        // SIGPIPE.
        case Step::Send:
            ::send(connection, step.data.data(), step.data.size(), MSG_NOSIGNAL);
            break;
        case Step::WaitForGo:
        {
            std::unique_lock<std::mutex> lock(mMutex);
            ++goesUsed;
            if (!mChanged.wait_until(lock, deadline, [&] { return mStopping || mGoes >= goesUsed; }) || mStopping)
                return;
            break;
        }
        case Step::Close:
            ::close(connection);
            // Tells run, through the reference, that the socket is already closed.
            connection = -1;
            return;
        }
    }
}

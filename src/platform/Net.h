// The little networking the game needs: one outgoing TCP connection to a named host, set up without
// ever stopping the caller. The host lookup runs on a helper thread and the connect is non-blocking;
// the owner polls once a frame until the connection is up, then sends and receives without waiting.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TcpClient
{
public:
    enum class State { Idle, Resolving, Connecting, Connected, Failed };
    // What one non-waiting receive brought.
    enum class ReceiveStatus { Data, WouldBlock, Closed, Error };

    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Starts the lookup (a dotted IPv4 address needs none) and returns at once.
    void start(const std::string& host, std::uint16_t port);
    // Moves the lookup and connect on as far as they go without waiting; returns the state reached.
    State poll();
    State state() const { return mState; }

    // Sends what the socket takes now: the count sent (possibly 0), or -1 on a failed connection.
    long sendSome(const char* data, std::size_t length);
    // Receives up to capacity bytes without waiting; received is set for Data.
    ReceiveStatus receiveSome(char* buffer, std::size_t capacity, std::size_t& received);

    void close();

private:
    void beginConnect(std::uint32_t addressNetworkOrder);
    void fail();

    struct Lookup;
    static void resolve(std::shared_ptr<Lookup> lookup, std::string host);
    std::shared_ptr<Lookup> mLookup;
    State mState = State::Idle;
    int mSocket = -1;
    std::uint16_t mPort = 0;
};

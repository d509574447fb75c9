/*
 * Runs a non-blocking TCP client over IPv4 that its owner drives by calling poll. A host name goes
 * from Resolving to Connecting to Connected, while a numeric address skips the lookup. The
 * blocking name lookup runs on its own thread and shares only the Lookup record with the client.
 * Errors go through fail, which releases the socket and leaves the state Failed until start or
 * close is called.
 */
#include "platform/Net.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The lookup's result lives apart from the client: a lookup that outlasts its client (the menu gave up)
// finishes on its thread into this shared record and is then dropped with it.
struct TcpClient::Lookup
{
    // Guards the fields below, which the lookup thread writes and poll reads.
    std::mutex mutex;
    bool done = false;
    bool found = false;
    std::uint32_t address = 0;  // network byte order
};

// Runs on the detached thread and takes its arguments by value, so it never touches the client.
// The lock is taken only after getaddrinfo returns; otherwise poll would block for as long as the
// lookup lasts.
void TcpClient::resolve(std::shared_ptr<Lookup> lookup, std::string host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    const int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &results);
    std::lock_guard<std::mutex> lock(lookup->mutex);
    if (error == 0 && results && results->ai_addr && results->ai_family == AF_INET)
    {
        lookup->address = reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr.s_addr;
        lookup->found = true;
    }
    if (results)
        ::freeaddrinfo(results);
    lookup->done = true;
}

TcpClient::TcpClient() = default;

TcpClient::~TcpClient()
{
    close();
}

void TcpClient::start(const std::string& host, std::uint16_t port)
{
    // Drops any earlier connection or lookup, so a client can be started again in any state.
    close();
    mPort = port;
    in_addr numeric{};
    if (::inet_pton(AF_INET, host.c_str(), &numeric) == 1)
    {
        beginConnect(numeric.s_addr);
        return;
    }
    mLookup = std::make_shared<Lookup>();
    mState = State::Resolving;
    try
    {
        std::thread(resolve, mLookup, host).detach();
    }
    catch (const std::system_error&)
    {
        fail();
    }
}

TcpClient::State TcpClient::poll()
{
    if (mState == State::Resolving)
    {
        std::uint32_t address = 0;
        // The result is copied out in an inner scope so that the lock is released before the
        // record is dropped; the reset may destroy the mutex.
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(mLookup->mutex);
            if (!mLookup->done)
                return mState;
            found = mLookup->found;
            address = mLookup->address;
        }
        mLookup.reset();
        if (!found)
        {
            fail();
            return mState;
        }
        // Falls through to the check below, so one call can go from a finished lookup to
        // Connected.
        beginConnect(address);
    }
    if (mState == State::Connecting)
    {
        pollfd entry{mSocket, POLLOUT, 0};
        // A zero timeout returns at once; with nothing ready the state stays Connecting.
        const int ready = ::poll(&entry, 1, 0);
        if (ready < 0 && errno != EINTR)
            fail();
        else if (ready > 0)
        {
            int error = 0;
            socklen_t length = sizeof(error);
            // A socket also becomes ready when the connection attempt fails, so only SO_ERROR
            // tells success from failure.
            if (::getsockopt(mSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                fail();
            else
                mState = State::Connected;
        }
    }
    return mState;
}

void TcpClient::beginConnect(std::uint32_t addressNetworkOrder)
{
    mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (mSocket < 0)
    {
        fail();
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(mPort);
    address.sin_addr.s_addr = addressNetworkOrder;
    // A non-blocking connect normally reports EINPROGRESS, and after EINTR the attempt also
    // carries on in the background; poll picks up the outcome of both.
    if (::connect(mSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        mState = State::Connected;
    else if (errno == EINPROGRESS || errno == EINTR)
        mState = State::Connecting;
    else
        fail();
}

// Returns the number of bytes taken, which may be less than length, 0 when the caller should try
// again later, or -1 on failure.
long TcpClient::sendSome(const char* data, std::size_t length)
{
    if (mState != State::Connected)
        return -1;
    // A server that hung up must not kill the game with SIGPIPE.
    const ssize_t sent = ::send(mSocket, data, length, MSG_NOSIGNAL);
    if (sent >= 0)
        return static_cast<long>(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    fail();
    return -1;
}

TcpClient::ReceiveStatus TcpClient::receiveSome(char* buffer, std::size_t capacity, std::size_t& received)
{
    received = 0;
    if (mState != State::Connected)
        return ReceiveStatus::Error;
    // With no room, recv would return 0, which would be mistaken for the peer closing the
    // connection.
    if (capacity == 0)
        return ReceiveStatus::WouldBlock;
    const ssize_t count = ::recv(mSocket, buffer, capacity, MSG_DONTWAIT);
    if (count > 0)
    {
        received = static_cast<std::size_t>(count);
        return ReceiveStatus::Data;
    }
    // An orderly end by the peer; the socket stays open until close is called.
    if (count == 0)
        return ReceiveStatus::Closed;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return ReceiveStatus::WouldBlock;
    fail();
    return ReceiveStatus::Error;
}

void TcpClient::fail()
{
    // Comes first because close sets the state to Idle, which would overwrite Failed.
    close();
    mState = State::Failed;
}

void TcpClient::close()
{
    if (mSocket >= 0)
        ::close(mSocket);
    mSocket = -1;
    // Gives up only the client's share; a lookup still running keeps the record alive through its
    // own pointer.
    mLookup.reset();
    mState = State::Idle;
}

/*
 * Carries out one HTTP GET as a series of short steps, so a caller can keep asking without being
 * held up. createHTTPRequest checks the address and builds an HTTPQuery, whose constructor starts
 * the connection; after that, pump moves it on by one step, through connecting, sending and
 * receiving. Received bytes collect in fixed chunks, and scanHeaders finds where the body begins
 * and how long it should be. Whatever ends the request goes through finish, after which pump does
 * nothing more and read still serves the bytes that arrived.
 */
#include "frontend/HTTPRequest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <vector>

#include "common/Log.h"
#include "platform/Net.h"

namespace
{
// Also the limit for the headers, because scanHeaders looks for their end in the first chunk
// alone.
constexpr std::size_t kChunkSize = 30000;
// The news file is a few kilobytes: anything this large is not it, and is never held in memory.
constexpr std::size_t kMaxReplyBytes = 1024 * 1024;
constexpr std::size_t kMaxHostLength = 255;
constexpr std::size_t kMaxPathLength = 1536;

// Only the text is folded to lower case, so the prefix must be given in lower case or it will not
// match.
bool startsWithNoCase(const char* text, std::size_t length, const char* prefix)
{
    const std::size_t prefixLength = std::strlen(prefix);
    if (length < prefixLength)
        return false;
    for (std::size_t i = 0; i < prefixLength; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Received bytes in fixed chunks, so a receive never moves what came before. A new chunk is started
// only when the last one is full, so a byte's position in the reply finds its chunk directly.
struct ReceiveChunk
{
    std::size_t used = 0;
    char data[kChunkSize];
};

// The destructor is private, so a query has to be made with new and ended through release.
class HTTPQuery final : public I_HTTPRequest
{
public:
    HTTPQuery(const HttpUrl& url, const HTTPRequestSettings& settings)
        : mRequestText(httpRequestText(url)), mSettings(settings)
    {
        // The clock is filled in before the start time is read: calling an empty std::function
        // would throw, and both ends of the timeout must come from the same clock.
        if (!mSettings.clock)
            mSettings.clock = steadySeconds;
        mStartTime = mSettings.clock();
        mClient.start(url.host, url.port);
        // A failure here still leaves a usable object: it is already finished, so pump returns at
        // once and isFinished says true on the first call.
        if (mClient.state() == TcpClient::State::Failed)
            finish(false, "could not start connecting to " + url.host);
    }

    void release() override { delete this; }

    void pump() override
    {
        if (mFinished)
            return;
        // The deadline is tested before the connection is looked at, so it covers connecting,
        // sending and receiving together, and a reply that becomes complete after it is not
        // accepted.
        if (mSettings.clock() - mStartTime >= mSettings.timeoutSeconds)
        {
            char seconds[32];
            std::snprintf(seconds, sizeof(seconds), "%g", mSettings.timeoutSeconds);
            finish(false, std::string("no complete reply within ") + seconds + " s");
            return;
        }
        const TcpClient::State state = mClient.poll();
        if (state == TcpClient::State::Failed)
        {
            finish(false, "could not reach the server");
            return;
        }
        if (state != TcpClient::State::Connected)
            return;
        // A send may take just part of the text; mSent remembers how far it got and the next pump
        // goes on from there. Receiving starts in the pump after the last byte has been sent.
        if (mSent < mRequestText.size())
        {
            const long sent = mClient.sendSome(mRequestText.data() + mSent, mRequestText.size() - mSent);
            if (sent < 0)
                finish(false, "sending the request failed");
            else
                mSent += static_cast<std::size_t>(sent);
            return;
        }
        receiveStep();
    }

    bool isFinished() override
    {
        pump();
        return mFinished;
    }

    int getSize() override { return static_cast<int>(replySize()); }

    void rewind() override { mReadPosition = 0; }

    // May be called before the request is finished and then hands out what has arrived so far. The
    // cursor stays where it stopped, so the next call continues there until rewind.
    int read(char* buffer, int n) override
    {
        pump();
        if (mChunks.empty() || !buffer || n <= 0)
            return 0;
        const std::size_t end = replySize();
        std::size_t copied = 0;
        while (copied < static_cast<std::size_t>(n) && mReadPosition < end)
        {
            // The chunk is found by division, as all chunks before the last are full: position
            // 30005 is byte 5 of chunk 1.
            const ReceiveChunk& chunk = *mChunks[mReadPosition / kChunkSize];
            const std::size_t offset = mReadPosition % kChunkSize;
            const std::size_t count =
                std::min({static_cast<std::size_t>(n) - copied, chunk.used - offset, end - mReadPosition});
            // Without progress the loop would never end, so an empty step leaves it.
            if (count == 0)
                break;
            std::memcpy(buffer + copied, chunk.data + offset, count);
            copied += count;
            mReadPosition += count;
        }
        return static_cast<int>(copied);
    }

    bool succeeded() const override { return mFinished && mSucceeded; }

private:
    ~HTTPQuery() override = default;

    void receiveStep()
    {
        // Completion is tested after each receive, so a request that is still open at this size
        // has no complete reply within the limit.
        if (mReceived >= kMaxReplyBytes)
        {
            finish(false, "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes");
            return;
        }
        if (mChunks.empty() || mChunks.back()->used == kChunkSize)
            mChunks.push_back(std::make_unique<ReceiveChunk>());
        ReceiveChunk& chunk = *mChunks.back();
        // At least 1 here, since a full chunk was just replaced and the size limit was checked
        // above. After 34 full chunks (1020000 bytes) the next may take 28576, which ends exactly
        // at the limit.
        const std::size_t capacity = std::min(kChunkSize - chunk.used, kMaxReplyBytes - mReceived);
        std::size_t count = 0;
        switch (mClient.receiveSome(chunk.data + chunk.used, capacity, count))
        {
        case TcpClient::ReceiveStatus::WouldBlock:
            return;
        case TcpClient::ReceiveStatus::Error:
            finish(false, "receiving failed");
            return;
        case TcpClient::ReceiveStatus::Closed:
            // Without a length the end of the reply is the server closing; with one, a close before the
            // last body byte means the reply was cut short.
            if (mHeaderEnd && !mLengthKnown)
                finish(true, "");
            else
                finish(false, "the server closed the connection before the reply was complete");
            return;
        case TcpClient::ReceiveStatus::Data:
            break;
        }
        chunk.used += count;
        mReceived += count;
        // True from scanHeaders can also mean that the blank line has not come yet, which is why
        // mHeaderEnd is tested again below.
        if (!mHeaderEnd && !scanHeaders())
            return;
        if (mHeaderEnd && mLengthKnown && mReceived - mHeaderEnd >= mContentLength)
            finish(true, "");
    }

    // Looks for the blank line that ends the headers in the first chunk and reads the length header
    // above it. False when the reply cannot be used (the request is then finished).
    bool scanHeaders()
    {
        // The search starts from the beginning after each receive, so a blank line split between
        // two receives is still found. A second chunk is never begun before the headers are
        // complete, because a full first chunk without their end fails the request.
        const ReceiveChunk& first = *mChunks.front();
        const char* text = first.data;
        const std::size_t used = first.used;
        std::size_t blankLine = 0;
        // Written as i + 3 < used because used - 3 would wrap round to a huge number for fewer
        // than three bytes.
        for (std::size_t i = 0; i + 3 < used; ++i)
            if (std::memcmp(text + i, "\r\n\r\n", 4) == 0)
            {
                // Points behind the last header line's own line break. For a bare "HTTP/1.0 200
                // OK" the match is at 15, blankLine is 17 and the body starts at 19.
                blankLine = i + 2;
                break;
            }
        if (!blankLine)
        {
            if (used == kChunkSize)
                finish(false, "headers longer than " + std::to_string(kChunkSize) + " bytes");
            return !mFinished;
        }
        for (std::size_t line = 0; line < blankLine;)
        {
            const char* found = static_cast<const char*>(std::memchr(text + line, '\n', blankLine - line));
            const std::size_t lineEnd = found ? static_cast<std::size_t>(found - text) : blankLine;
            // The status line at 0 is skipped; 15 is the length of "content-length:", so the value
            // starts right behind the colon.
            if (line > 0 && startsWithNoCase(text + line, lineEnd - line, "content-length:")
                && !readContentLength(text + line + 15, text + lineEnd))
                return false;
            line = lineEnd + 1;
        }
        mHeaderEnd = blankLine + 2;
        return true;
    }

    // Accepts digits only, with blanks around them. An empty value, a sign or a number above the
    // reply limit ends the request, and so does a second length header that disagrees with the
    // first; an equal repeat is accepted.
    bool readContentLength(const char* begin, const char* end)
    {
        while (begin < end && (*begin == ' ' || *begin == '\t'))
            ++begin;
        while (end > begin && (end[-1] == '\r' || end[-1] == ' ' || end[-1] == '\t'))
            --end;
        std::size_t value = 0;
        bool valid = begin < end;
        for (const char* c = begin; valid && c < end; ++c)
        {
            valid = *c >= '0' && *c <= '9';
            value = valid ? value * 10 + static_cast<std::size_t>(*c - '0') : value;
            // Tested after each digit, so the value is at most 1048576 before the next
            // multiplication and cannot overflow however many digits follow.
            valid = valid && value <= kMaxReplyBytes;
        }
        if (!valid || (mLengthKnown && value != mContentLength))
        {
            finish(false, "unusable Content-Length \"" + std::string(begin, end) + "\"");
            return false;
        }
        mContentLength = value;
        mLengthKnown = true;
        return true;
    }

    // Bytes past the announced body are not part of the reply.
    std::size_t replySize() const
    {
        if (mHeaderEnd && mLengthKnown)
            return std::min(mReceived, mHeaderEnd + mContentLength);
        return mReceived;
    }

    // The connection closes at once, but the chunks stay until release so that the reply can be
    // read afterwards. Callers return straight after it, as nothing may be received on the closed
    // client.
    void finish(bool succeeded, const std::string& reason)
    {
        mFinished = true;
        mSucceeded = succeeded;
        mClient.close();
        if (!succeeded)
            logMessage("News feed: " + reason);
    }

    std::string mRequestText;
    HTTPRequestSettings mSettings;
    double mStartTime = 0.0;
    TcpClient mClient;
    std::size_t mSent = 0;
    // Held by pointer, so growing the vector moves the pointers and not the 30000-byte buffers.
    std::vector<std::unique_ptr<ReceiveChunk>> mChunks;
    std::size_t mReadPosition = 0;
    std::size_t mReceived = 0;
    std::size_t mHeaderEnd = 0;  // first body byte; 0 until the blank line has arrived
    std::size_t mContentLength = 0;
    bool mLengthKnown = false;
    bool mFinished = false;
    bool mSucceeded = false;
};
} // namespace

std::optional<HttpUrl> parseHttpUrl(const std::string& url)
{
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return std::nullopt;
    const std::size_t slash = url.find('/', scheme.size());
    if (slash == std::string::npos)
        return std::nullopt;
    HttpUrl result;
    result.host = url.substr(scheme.size(), slash - scheme.size());
    result.path = url.substr(slash);
    // Checked while the port is still attached, so the host limit counts the colon and the port
    // digits too.
    if (result.host.size() > kMaxHostLength || result.path.size() > kMaxPathLength)
        return std::nullopt;
    const std::size_t colon = result.host.rfind(':');
    if (colon != std::string::npos)
    {
        const std::string digits = result.host.substr(colon + 1);
        result.host.erase(colon);
        // At most five plain digits reach std::stoul, so it can neither throw nor overflow; 99999
        // gets through here and is refused by the range check below.
        if (digits.empty() || digits.size() > 5
            || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const unsigned long port = std::stoul(digits);
        if (port == 0 || port > 65535)
            return std::nullopt;
        result.port = static_cast<std::uint16_t>(port);
    }
    if (result.host.empty())
        return std::nullopt;
    return result;
}

std::string httpRequestText(const HttpUrl& url)
{
    // With HTTP/1.0 and "Connection: close" the server ends the reply by closing, which
    // receiveStep relies on when no length was announced.
    return "GET " + url.path + " HTTP/1.0\r\nUser-Agent: setQuery()\r\nAccept: */*\r\nHost: " + url.host
           + "\r\nConnection: close\r\n\r\n";
}

HTTPRequestPtr createHTTPRequest(const std::string& url, const HTTPRequestSettings& settings)
{
    const std::optional<HttpUrl> parsed = parseHttpUrl(url);
    if (!parsed)
    {
        logMessage("News feed: unusable address \"" + url + "\"");
        return nullptr;
    }
    // The pointer's deleter calls release, the way to destroy a query from outside the class.
    return HTTPRequestPtr(new HTTPQuery(*parsed, settings));
}

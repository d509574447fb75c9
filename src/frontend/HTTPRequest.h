// One plain HTTP/1.0 GET that never holds up a frame: the menu creates it, asks isFinished once a frame
// and, once it is, reads the raw reply (status line, headers, blank line and body) in one go.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class I_HTTPRequest
{
public:
    // Closes the connection and frees the request and everything it received.
    virtual void release() = 0;
    // One step without waiting: connect, send, or one receive of at most one chunk; nothing once finished.
    virtual void pump() = 0;
    // Pumps once, then tells whether the request is over (complete, failed or timed out).
    virtual bool isFinished() = 0;
    // Bytes of the reply so far, status line and headers included.
    virtual int getSize() = 0;
    virtual void rewind() = 0;
    // Pumps once, then copies up to n bytes of the reply from the read cursor; returns the count copied.
    virtual int read(char* buffer, int n) = 0;
    // A finished request whose reply arrived whole (a failed or timed-out one holds nothing trustworthy).
    virtual bool succeeded() const = 0;

protected:
    virtual ~I_HTTPRequest() = default;
};

struct HTTPRequestRelease
{
    void operator()(I_HTTPRequest* request) const
    {
        if (request)
            request->release();
    }
};
using HTTPRequestPtr = std::unique_ptr<I_HTTPRequest, HTTPRequestRelease>;

struct HTTPRequestSettings
{
    // A request not finished this long after it was created, on its clock, gives up: a silent server
    // never keeps the menu waiting.
    double timeoutSeconds = 5.0;
    // Seconds on any steady scale; empty means the system's steady clock. The news feed's clock stands
    // still while the menu is paused; tests step their own.
    std::function<double()> clock;
};

struct HttpUrl
{
    std::string host;  // without the port
    std::uint16_t port = 80;
    std::string path;  // from the first "/" after the host on
};

// "http://" host [":" port] path. Empty when the scheme is not exactly "http://", there is no path, the
// host part is empty or 256 characters or longer, the port is not a number from 1 to 65535, or the path
// is longer than 1536 characters.
std::optional<HttpUrl> parseHttpUrl(const std::string& url);

// The exact text sent to the server.
std::string httpRequestText(const HttpUrl& url);

// Null when the URL is not usable. A request that cannot connect is still returned: it finishes unsucceeded.
HTTPRequestPtr createHTTPRequest(const std::string& url, const HTTPRequestSettings& settings = {});

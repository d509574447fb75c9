/*
 * Runs HTTP requests against a scripted server on the loopback address and checks what they report
 * on the way and at the end. A typical test scripts the server's steps, creates the request from
 * the server's address, pumps it until a condition holds or it finishes, and then checks success,
 * size and bytes. Size and read data cover the headers as well as the body. Where the state
 * between two parts matters, the server waits for go(), so the test can look before the rest is
 * sent. The time-out test replaces the clock, so it does not have to wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackHttpServer.h"
#include "NewsTestSupport.h"
#include "frontend/HTTPRequest.h"

using Server = LoopbackHttpServer;

namespace
{
// Rewinds first, so it returns the whole reply whatever was read before. The piece size sets how
// many bytes are asked for at a time, which lets a test read across the request's internal
// boundaries.
std::string readAll(I_HTTPRequest& request, int piece = 4096)
{
    request.rewind();
    std::string reply;
    std::vector<char> buffer(static_cast<std::size_t>(piece));
    // A read of 0 marks the end. The last piece is usually shorter than the buffer, so only the
    // counted bytes are appended.
    while (int count = request.read(buffer.data(), piece))
        reply.append(buffer.data(), static_cast<std::size_t>(count));
    return reply;
}

std::string headers(const std::string& lengthLine)
{
    // An empty argument must add no line at all: a bare line break here would end the headers
    // early and push the final one into the body. The argument may also hold several header lines
    // joined by a line break.
    return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n" + (lengthLine.empty() ? "" : lengthLine + "\r\n")
           + "\r\n";
}
} // namespace

TEST(HTTPRequest, UrlParsing)
{
    struct Case { std::string url; bool usable; std::string host; int port; std::string path; };
    // Limits are tried on both sides: a host of 255 characters passes and 256 fails; a path of
    // 1536, slash included, passes and 1537 fails; ports 0 and 65536 fail. The last colon splits
    // off the port, so "a:b:81" gives host "a:b" and port 81. The scheme must be in lower case and
    // the slash after the host is required.
    const std::vector<Case> cases = {
        {"http://news.example.org/feed/webInfo.xml", true, "news.example.org", 80, "/feed/webInfo.xml"},
        {"http://127.0.0.1:8080/webInfo.xml", true, "127.0.0.1", 8080, "/webInfo.xml"},
        {"http://a:b:81/webInfo.xml", true, "a:b", 81, "/webInfo.xml"},
        {"http://host/", true, "host", 80, "/"},
        {"https://host/webInfo.xml", false, "", 0, ""},
        {"HTTP://host/webInfo.xml", false, "", 0, ""},
        {"http://host", false, "", 0, ""},
        {"http:///webInfo.xml", false, "", 0, ""},
        {"http://:80/webInfo.xml", false, "", 0, ""},
        {"http://host:/webInfo.xml", false, "", 0, ""},
        {"http://host:0/webInfo.xml", false, "", 0, ""},
        {"http://host:65536/webInfo.xml", false, "", 0, ""},
        {"http://host:8o/webInfo.xml", false, "", 0, ""},
        {"http://host:-80/webInfo.xml", false, "", 0, ""},
        {"http://" + std::string(255, 'h') + "/webInfo.xml", true, std::string(255, 'h'), 80, "/webInfo.xml"},
        {"http://" + std::string(256, 'h') + "/webInfo.xml", false, "", 0, ""},
        {"http://host/" + std::string(1535, 'p'), true, "host", 80, "/" + std::string(1535, 'p')},
        {"http://host/" + std::string(1536, 'p'), false, "", 0, ""},
        {"", false, "", 0, ""},
    };
    for (const Case& c : cases)
    {
        // Cut to 60 characters because the longest addresses run to over 1500.
        SCOPED_TRACE(c.url.substr(0, 60));
        const auto parsed = parseHttpUrl(c.url);
        ASSERT_EQ(parsed.has_value(), c.usable);
        // Creation has to refuse exactly what the parser refuses, by returning null. A request
        // made for a usable address is destroyed at once, without being pumped.
        EXPECT_EQ(createHTTPRequest(c.url) == nullptr, !c.usable);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->host, c.host);
        EXPECT_EQ(parsed->port, c.port);
        EXPECT_EQ(parsed->path, c.path);
    }
}

TEST(HTTPRequest, SendsTheRequestToThePortWithTheHostNameAlone)
{
    const std::string body = "<Kelvarion><text attr1=\"a\"/>";
    const std::string reply = headers("Content-Length: " + std::to_string(body.size())) + body;
    // The script has no close step, so the announced length has to end the request.
    Server server({Server::send(reply)});
    HTTPRequestPtr request = createHTTPRequest(server.url("/news/webInfo.xml"));
    ASSERT_TRUE(request);
    ASSERT_TRUE(pumpUntilFinished(*request));
    EXPECT_EQ(server.request(), "GET /news/webInfo.xml HTTP/1.0\r\nUser-Agent: setQuery()\r\nAccept: */*\r\n"
                                "Host: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(request->succeeded());
    EXPECT_EQ(request->getSize(), static_cast<int>(reply.size()));
    // Pieces of 7 bytes make the reads straddle the end of the headers.
    EXPECT_EQ(readAll(*request, 7), reply);
}

// A host name is looked up off the caller's thread; the Host header still names it without the port.
TEST(HTTPRequest, NamedHostIsLookedUp)
{
    const std::string body = "<Kelvarion>";
    Server server({Server::send(headers("Content-Length: " + std::to_string(body.size())) + body)});
    HTTPRequestPtr request =
        createHTTPRequest("http://localhost:" + std::to_string(server.port()) + "/webInfo.xml");
    ASSERT_TRUE(pumpUntilFinished(*request));
    EXPECT_TRUE(request->succeeded());
    // The line breaks on both sides make this match a whole header line, so a name followed by a
    // port would not be found.
    EXPECT_NE(server.request().find("\r\nHost: localhost\r\n"), std::string::npos);
}

// The length arrives with the headers and the body later: only body bytes count, the request ends on
// the last announced byte (the server keeps the connection open), and bytes past it are not the reply.
TEST(HTTPRequest, LengthFirstBodyLaterFinishesOnTheLastBodyByte)
{
    const std::string body = "<Kelvarion><text attr1=\"first\"/><text attr1=\"second\"/>";
    // The mixed case and the spaces around the number must not stop the length from being
    // recognised.
    const std::string head = headers("cOnTeNt-LeNgTh:   " + std::to_string(body.size()) + "  ");
    const std::string firstPart = head + body.substr(0, 5);
    Server server({Server::send(firstPart), Server::waitForGo(), Server::send(body.substr(5) + "trailing junk")});
    HTTPRequestPtr request = createHTTPRequest(server.url());
    // Waits for the headers and exactly 5 body bytes. The headers alone are 67 bytes, more than
    // the announced 54, so a request that counted them as body would already have finished.
    ASSERT_TRUE(pumpUntil(*request, [&] { return request->getSize() == static_cast<int>(firstPart.size()); }));
    for (int i = 0; i < 20; ++i)
        request->pump();
    EXPECT_FALSE(request->isFinished());
    server.go();
    ASSERT_TRUE(pumpUntilFinished(*request));
    EXPECT_TRUE(request->succeeded());
    // The trailing junk arrives with the rest of the body but is left out of the size.
    EXPECT_EQ(request->getSize(), static_cast<int>(head.size() + body.size()));
    EXPECT_EQ(readAll(*request), head + body);
}

// Without a length the reply ends when the server closes: body bytes arriving after the headers are kept.
TEST(HTTPRequest, NoLengthReadsUntilTheServerCloses)
{
    const std::string head = headers("X-Note: no length here");
    const std::string body = "<Kelvarion><text attr1=\"a\"/><text attr1=\"b\"/>";
    // The close step is what ends this reply, as no length tells the request when to stop.
    Server server({Server::send(head + body.substr(0, 3)), Server::waitForGo(), Server::send(body.substr(3)),
                   Server::close()});
    HTTPRequestPtr request = createHTTPRequest(server.url());
    // Three body bytes are in, and the pumps that follow must not take the pause for the end.
    ASSERT_TRUE(pumpUntil(*request, [&] { return request->getSize() == static_cast<int>(head.size() + 3); }));
    for (int i = 0; i < 20; ++i)
        request->pump();
    EXPECT_FALSE(request->isFinished());
    server.go();
    ASSERT_TRUE(pumpUntilFinished(*request));
    EXPECT_TRUE(request->succeeded());
    EXPECT_EQ(readAll(*request), head + body);
}

// Replies that cannot be trusted finish at once as failures instead of hanging or overrunning.
TEST(HTTPRequest, BrokenRepliesFinishUnsucceeded)
{
    struct Case { const char* what; std::vector<Server::Step> script; };
    // One byte over 1 MiB, the same limit that the announced length of 1048577 exceeds by one.
    const std::string overLimitBody(1024 * 1024 + 1, 'x');
    // Several scripts have no close step, so the request has to fail on the header itself and not
    // on a lost connection. A number with a valid start, such as "12x", is refused as a whole and
    // not read as 12.
    const std::vector<Case> cases = {
        {"closed before the announced length", {Server::send(headers("Content-Length: 100") + "<Kelvarion>"),
                                                 Server::close()}},
        {"closed inside the headers", {Server::send("HTTP/1.0 200 OK\r\nContent-Le"), Server::close()}},
        {"closed at once", {Server::close()}},
        {"length not a number", {Server::send(headers("Content-Length: abc") + "<Kelvarion>")}},
        {"length with trailing letters", {Server::send(headers("Content-Length: 12x") + "<Kelvarion>")}},
        {"length empty", {Server::send(headers("Content-Length:") + "<Kelvarion>")}},
        {"length negative", {Server::send(headers("Content-Length: -5") + "<Kelvarion>")}},
        {"length overflowing", {Server::send(headers("Content-Length: 99999999999999999999999") + "<K>")}},
        {"length over the limit", {Server::send(headers("Content-Length: 1048577") + "<Kelvarion>")}},
        {"two lengths that differ", {Server::send(headers("Content-Length: 3\r\nContent-Length: 4") + "<K>")}},
        {"no length, body over the limit", {Server::send(headers("") + overLimitBody), Server::close()}},
        {"headers longer than a chunk", {Server::send("HTTP/1.0 200 OK\r\nX: " + std::string(40000, 'h'))}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Server server(c.script);
        HTTPRequestPtr request = createHTTPRequest(server.url());
        ASSERT_TRUE(pumpUntilFinished(*request));
        EXPECT_FALSE(request->succeeded());
        // Holds even for the case where the server sends more than this.
        EXPECT_LE(request->getSize(), 1024 * 1024);
    }
}

TEST(HTTPRequest, ReplyLongerThanAChunkReadsBackWhole)
{
    std::string body = "<Kelvarion>";
    // Each element carries the body's length so far, so no two are alike and a swapped or repeated
    // chunk would show.
    while (body.size() < 70000)
        body += "<text attr1=\"" + std::to_string(body.size()) + "\"/>";
    const std::string reply = headers("Content-Length: " + std::to_string(body.size())) + body;
    Server server({Server::send(reply)});
    HTTPRequestPtr request = createHTTPRequest(server.url());
    ASSERT_TRUE(pumpUntilFinished(*request));
    EXPECT_TRUE(request->succeeded());
    // Compared inside EXPECT_TRUE, which keeps some 70000 characters out of a failure message. The
    // odd piece size keeps the reads from lining up with a round chunk size.
    EXPECT_TRUE(readAll(*request, 4093) == reply);
    // A read larger than the reply stops at its end; the cursor then stays there.
    request->rewind();
    std::vector<char> buffer(reply.size() + 100, '\0');
    EXPECT_EQ(request->read(buffer.data(), static_cast<int>(buffer.size())), static_cast<int>(reply.size()));
    EXPECT_EQ(request->read(buffer.data(), 10), 0);
}

// A server that accepts and goes quiet (or headers that never end) gives up at the time-out, not before.
TEST(HTTPRequest, SilentServerTimesOut)
{
    Server server({Server::send("HTTP/1.0 200 OK\r\n")});
    ManualClock clock;
    clock.now = 100.0;
    HTTPRequestPtr request = createHTTPRequest(server.url(), {5.0, clock.function()});
    // The clock stands still at 100, so this wait cannot run into the time-out, however slow the
    // server is.
    ASSERT_TRUE(pumpUntil(*request, [&] { return request->getSize() > 0; }));
    clock.now = 104.9;
    EXPECT_FALSE(request->isFinished());
    // The limit is inclusive: 4.9 seconds is too early and exactly 5.0 is enough. isFinished()
    // notices this by itself, with no pump after the clock is moved.
    clock.now = 105.0;
    EXPECT_TRUE(request->isFinished());
    EXPECT_FALSE(request->succeeded());
}

TEST(HTTPRequest, RefusedConnectionFinishesWithNothingReceived)
{
    HTTPRequestPtr request =
        createHTTPRequest("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/webInfo.xml");
    // The address is well formed, so creation succeeds; the refusal shows up only through pumping.
    ASSERT_TRUE(request);
    ASSERT_TRUE(pumpUntilFinished(*request));
    EXPECT_FALSE(request->succeeded());
    EXPECT_EQ(request->getSize(), 0);
    char byte = 0;
    // Reading an empty reply gives 0, the same answer as at the end of a full one.
    EXPECT_EQ(request->read(&byte, 1), 0);
}

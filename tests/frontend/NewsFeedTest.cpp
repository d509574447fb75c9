/*
 * Tests the news feed first as a plain parser, turning reply strings into news text, and then as a
 * running fetch against a scripted server on the local machine. The feed runs only when update is
 * called, hands its text to a callback, and measures its time-out with a clock the test moves by
 * hand. The tests therefore reach the five-second limit without waiting for it, while real time
 * only bounds loops that would otherwise hang.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttpServer.h"
#include "NewsTestSupport.h"
#include "frontend/NewsFeed.h"

using Server = LoopbackHttpServer;

namespace
{
const std::string kClosing = "\nVisit the Kelvarion web site for more news and the forums.\nThanks for playing!";
// The heading already ends in an empty line, so substr(1) drops the line break kClosing begins
// with.
const std::string kFailure = "Could not contact news feed...\n\n" + kClosing.substr(1);

// Content-Length is worked out from the body, so the reply counts as complete as soon as these
// bytes are in. The cut-short case writes its own header to break that match.
std::string withHeaders(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The feed is declared last because its callback writes to shown and its time-out reads clock;
// both must be built before it and outlive it. The callback holds this fixture's address, so a
// fixture must stay where it was created.
struct FeedFixture
{
    std::vector<std::string> shown;
    ManualClock clock;
    NewsFeed feed{[this](const std::string& text) { shown.push_back(text); }, {5.0, clock.function()}};

    // Moves the feed along until it is done or three real seconds have passed. The manual clock
    // stands still meanwhile, so the feed's own time-out cannot end the loop.
    bool runUntilDone()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!feed.isDone() && std::chrono::steady_clock::now() < deadline)
        {
            feed.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return feed.isDone();
    }
};
} // namespace

TEST(NewsFeed, RepliesToNewsText)
{
    // shows tells whether the reply counts as news at all, and entries is the text expected
    // between the heading and the closing lines. A root without entries is still news, with
    // nothing in between; a single broken entry discards the whole reply.
    struct Case { const char* what; std::string reply; bool shows; std::string entries; };
    const std::vector<Case> cases = {
        {"two entries", withHeaders("<Kelvarion><text attr1=\"a\"/><text attr1=\"b\"/>"), true, "ab"},
        {"entries bring their own line breaks", "<Kelvarion>\n<text attr1=\"one&#10;\"/>\n<text x=\"two\"/>",
         true, "one\ntwo"},
        {"attribute-less entry adds nothing", "<Kelvarion><text/><text attr1=\"b\"/><text></text>", true, "b"},
        {"other elements are skipped", "<Kelvarion><note attr1=\"n\"/><text attr1=\"t\"/>", true, "t"},
        {"root with no entries", "<Kelvarion>", true, ""},
        {"closing root tag", "<Kelvarion><text attr1=\"a\"/></Kelvarion>", false, ""},
        {"first tag not the root", withHeaders("<html><text attr1=\"a\"/></html>"), false, ""},
        {"root name in other case", "<kelvarion><text attr1=\"a\"/>", false, ""},
        {"malformed entry", "<Kelvarion><text attr1=\"a\"/><text attr1=\"b>", false, ""},
        {"unclosed element", "<Kelvarion><text attr1=\"a\">", false, ""},
        {"no tags at all", "HTTP/1.0 404 Not Found\r\n\r\nnothing here", false, ""},
        {"only a greater-than sign", "HTTP/1.0 200 OK\r\n\r\n>", false, ""},
        {"nothing read", "", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto news = NewsFeed::newsFromReply(c.reply);
        ASSERT_EQ(news.has_value(), c.shows);
        if (news)
        {
            EXPECT_EQ(*news, "Latest news: \n\n" + c.entries + kClosing);
        }
    }
}

TEST(NewsFeed, ShowsTheServersNewsOnce)
{
    Server server({Server::send(withHeaders("<Kelvarion><text attr1=\"a\"/><text attr1=\"b\"/>"))});
    FeedFixture fixture;
    fixture.feed.start(server.url());
    EXPECT_FALSE(fixture.feed.isDone());
    ASSERT_TRUE(fixture.runUntilDone());
    // One update more than needed: the news must not be shown a second time.
    fixture.feed.update();
    ASSERT_EQ(fixture.shown.size(), 1u);
    EXPECT_EQ(fixture.shown[0], "Latest news: \n\nab" + kClosing);
}

// Every way a fetch can fail ends in the failure text, shown once, and never ends the game.
TEST(NewsFeed, FailuresShowTheFailureText)
{
    {
        SCOPED_TRACE("malformed reply");
        Server server({Server::send(withHeaders("<Kelvarion><text attr1=\"a\"/><text attr1=\"b>"))});
        FeedFixture fixture;
        fixture.feed.start(server.url());
        ASSERT_TRUE(fixture.runUntilDone());
        EXPECT_EQ(fixture.shown, std::vector<std::string>{kFailure});
    }
    {
        SCOPED_TRACE("reply cut short");
        // The header promises 500 bytes, but the connection closes after far fewer. The part that
        // did arrive parses as news, so it is the length that has to expose the cut.
        Server server({Server::send("HTTP/1.0 200 OK\r\nContent-Length: 500\r\n\r\n<Kelvarion><text attr1=\"a\"/>"),
                       Server::close()});
        FeedFixture fixture;
        fixture.feed.start(server.url());
        ASSERT_TRUE(fixture.runUntilDone());
        EXPECT_EQ(fixture.shown, std::vector<std::string>{kFailure});
    }
    {
        SCOPED_TRACE("silent server");
        Server server({});
        FeedFixture fixture;
        fixture.feed.start(server.url());
        // The clock stays at 0 through these updates, so the number of calls must not bring on the
        // time-out.
        for (int i = 0; i < 20; ++i)
            fixture.feed.update();
        EXPECT_FALSE(fixture.feed.isDone());
        // Exactly 5.0 seconds already counts as timed out.
        fixture.clock.now = 5.0;
        fixture.feed.update();
        EXPECT_TRUE(fixture.feed.isDone());
        EXPECT_EQ(fixture.shown, std::vector<std::string>{kFailure});
    }
    {
        SCOPED_TRACE("unusable address");
        FeedFixture fixture;
        fixture.feed.start("ftp://127.0.0.1/webInfo.xml");
        EXPECT_TRUE(fixture.feed.isDone());
        EXPECT_EQ(fixture.shown, std::vector<std::string>{kFailure});
    }
}

// Only the menu's own waiting counts against the reply: a game played over the paused menu neither throws
// away a reply that arrived meanwhile nor lets a silent server off its time-out.
TEST(NewsFeed, TimeUnderAGameDoesNotCountAgainstTheReply)
{
    // Updates the feed until the server has received the request, with at most 50 turns, so that
    // the pause falls while the feed waits for its reply.
    auto sendRequest = [](FeedFixture& fixture, Server& server) {
        for (int i = 0; i < 50 && server.request().empty(); ++i)
            fixture.feed.update();
    };
    {
        SCOPED_TRACE("reply arriving under a game");
        Server server({Server::waitForGo(), Server::send(withHeaders("<Kelvarion><text attr1=\"a\"/>"))});
        FeedFixture fixture;
        fixture.feed.start(server.url());
        sendRequest(fixture, server);
        // Four of the five seconds are used up before the pause. If the 596 under the game counted
        // too, the resumed feed would give up at once.
        fixture.clock.now = 4.0;
        fixture.feed.update();
        fixture.feed.pause();
        fixture.clock.now = 600.0;
        server.go();
        // Gives the reply time to arrive while the feed is paused.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        fixture.feed.resume();
        ASSERT_TRUE(fixture.runUntilDone());
        EXPECT_EQ(fixture.shown, std::vector<std::string>{"Latest news: \n\na" + kClosing});
    }
    {
        SCOPED_TRACE("silent server");
        Server server({});
        FeedFixture fixture;
        fixture.feed.start(server.url());
        sendRequest(fixture, server);
        fixture.clock.now = 1.0;
        fixture.feed.pause();
        fixture.clock.now = 600.0;
        fixture.feed.resume();
        fixture.feed.update();
        EXPECT_FALSE(fixture.feed.isDone()) << "one second of waiting so far";
        // One second before the pause and four after it make five, so the time-out is due now.
        fixture.clock.now = 604.0;
        fixture.feed.update();
        EXPECT_TRUE(fixture.feed.isDone());
        EXPECT_EQ(fixture.shown, std::vector<std::string>{kFailure});
    }
}

TEST(NewsFeed, EmptyAddressMakesNoRequest)
{
    FeedFixture fixture;
    fixture.feed.start("");
    // An empty address ends the feed without showing anything, unlike an unusable one, which shows
    // the failure text.
    EXPECT_TRUE(fixture.feed.isDone());
    fixture.feed.update();
    EXPECT_TRUE(fixture.shown.empty());
}

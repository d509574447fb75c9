// The main menu's news box: fetches the news file once, polls it once a frame and shows its entries,
// or the failure text. The box is reached through a callback that appends text, so the feed works
// without the menu's windows.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "frontend/HTTPRequest.h"

class NewsFeed
{
public:
    // Appends text to the news box.
    using NewsSink = std::function<void(const std::string&)>;

    explicit NewsFeed(NewsSink appendToNewsBox, HTTPRequestSettings settings = {});
    NewsFeed(const NewsFeed&) = delete;
    NewsFeed& operator=(const NewsFeed&) = delete;

    // Starts the one request of the run. An empty address turns the news off: no request, nothing shown.
    // An unusable address shows the failure text at once.
    void start(const std::string& newsAddress);
    // Once a frame: polls the request and shows the news when it is over.
    void update();
    bool isDone() const { return mNewsDone; }
    // While a game runs over the menu, the request's time-out stands still: only the menu's own waiting
    // counts, so a reply that arrived meanwhile is read when the menu comes back.
    void pause();
    void resume();

    // Reads the finished request, releases it and shows its entries or the failure text.
    void showNews();
    void showNewsFailure();

    // The news box text for a raw reply (headers and body), or nothing when the reply is not a news file.
    static std::optional<std::string> newsFromReply(std::string reply);

private:
    // Seconds on the settings' clock, less the time spent paused.
    double menuSeconds() const;

    NewsSink mAppend;
    HTTPRequestSettings mSettings;
    HTTPRequestPtr mRequest;
    bool mNewsDone = true;
    double mPausedSeconds = 0.0;
    std::optional<double> mPausedAt;
};

/*
 * Fetches the news text and turns the raw reply into what the box shows. start makes the request
 * on a clock that stands still while paused, update polls it, and showNews takes the reply, has
 * newsFromReply cut out and parse the entries, and passes the result or the failure text to the
 * sink. mNewsDone is false only while a request is under way, so each one reports at most once.
 */
#include "frontend/NewsFeed.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "common/Log.h"
#include "common/XmlValues.h"

namespace
{
const char* const kFeedFile = "webInfo.xml";
const char* const kRootTag = "<Kelvarion>";
const char* const kClosing = "\nVisit the Kelvarion web site for more news and the forums.\nThanks for playing!";

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

NewsFeed::NewsFeed(NewsSink appendToNewsBox, HTTPRequestSettings settings)
    : mAppend(std::move(appendToNewsBox)), mSettings(std::move(settings))
{
    if (!mSettings.clock)
        mSettings.clock = steadySeconds;
}

// The total of past pauses is taken off the clock. Paused at 10 and resumed at 25, a clock of 30
// gives 15; during the pause the result stays at 10.
double NewsFeed::menuSeconds() const
{
    const double now = mPausedAt ? *mPausedAt : mSettings.clock();
    return now - mPausedSeconds;
}

void NewsFeed::pause()
{
    if (!mPausedAt)
        mPausedAt = mSettings.clock();
}

void NewsFeed::resume()
{
    if (!mPausedAt)
        return;
    mPausedSeconds += mSettings.clock() - *mPausedAt;
    mPausedAt.reset();
}

void NewsFeed::start(const std::string& newsAddress)
{
    mRequest.reset();
    // True means there is nothing to wait for, which holds for an empty address and for a request
    // that could not be made.
    mNewsDone = true;
    if (newsAddress.empty())
        return;
    HTTPRequestSettings requestSettings = mSettings;
    // Only the copy gets the pausing clock: in mSettings it would make menuSeconds call itself
    // without end.
    requestSettings.clock = [this] { return menuSeconds(); };
    mRequest = createHTTPRequest(newsAddress, requestSettings);
    if (!mRequest)
    {
        showNewsFailure();
        return;
    }
    mNewsDone = false;
}

void NewsFeed::update()
{
    if (!mNewsDone && mRequest && mRequest->isFinished())
        showNews();
}

void NewsFeed::showNews()
{
    mNewsDone = true;
    if (!mRequest)
        return;
    std::string reply;
    if (mRequest->succeeded())
    {
        reply.resize(static_cast<std::size_t>(std::max(0, mRequest->getSize())));
        mRequest->rewind();
        reply.resize(static_cast<std::size_t>(mRequest->read(reply.data(), static_cast<int>(reply.size()))));
    }
    mRequest.reset();
    // A failed request leaves the reply empty, and with no "<" in it that ends in the failure text
    // too.
    const std::optional<std::string> news = newsFromReply(std::move(reply));
    if (news)
        mAppend(*news);
    else
        showNewsFailure();
}

void NewsFeed::showNewsFailure()
{
    // Skips the line break kClosing begins with, since two already stand before it.
    mAppend(std::string("Could not contact news feed...\n\n") + (kClosing + 1));
}

std::optional<std::string> NewsFeed::newsFromReply(std::string reply)
{
    // The status line and headers hold no "<": the news file runs from the first "<" to the last ">".
    const std::size_t first = reply.find('<');
    const std::size_t last = reply.rfind('>');
    if (first == std::string::npos || last == std::string::npos || last < first)
        return std::nullopt;
    const std::string rootTag = kRootTag;
    if (reply.compare(first, rootTag.size(), rootTag) != 0)
    {
        logMessage(std::string("News feed: the reply is not a news file (no ") + kRootTag + " at its start)");
        return std::nullopt;
    }
    const std::size_t fragmentBegin = first + rootTag.size();
    // With the unclosed root tag cut off, the entries become top-level elements. rapidxml parses
    // in place, so this buffer must outlive the document.
    std::vector<char> fragment(reply.begin() + static_cast<std::ptrdiff_t>(fragmentBegin),
                               reply.begin() + static_cast<std::ptrdiff_t>(std::max(fragmentBegin, last + 1)));
    XmlDocument document;
    try
    {
        // The file is never closed: a closing root tag at the top level is a parse error like any other.
        parseXmlDocument(document, fragment, kFeedFile);
    }
    catch (const std::exception& error)
    {
        logMessage(std::string("News feed: ") + error.what());
        return std::nullopt;
    }
    std::string text = "Latest news: \n\n";
    for (const XmlNode* entry = document.first_node("text"); entry; entry = entry->next_sibling("text"))
    {
        // The first attribute counts whatever its name; its size is passed because rapidxml need
        // not end values with a zero.
        if (const rapidxml::xml_attribute<char>* attribute = entry->first_attribute())
            text.append(attribute->value(), attribute->value_size());
        else
            logDataWarning(kFeedFile, "a text element without any attribute shows nothing");
    }
    return text + kClosing;
}

// Small helpers for the data tests: a document parsed from text, and warnings caught from the log.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"

namespace kvtest {

// A value document parsed from text; the text lives as long as the document.
class Document
{
public:
    explicit Document(const std::string& xml) : mText(xml.begin(), xml.end())
    {
        mText.push_back('\0');
        parseXmlDocument(mDocument, mText, "test.xml");
    }
    XmlNode* top() { return &mDocument; }
    // How many top-level elements of that name are left (list readers consume theirs).
    int count(const char* name)
    {
        int n = 0;
        for (XmlNode* node = mDocument.first_node(name); node; node = node->next_sibling(name))
            ++n;
        return n;
    }

private:
    std::vector<char> mText;
    rapidxml::xml_document<char> mDocument;
};

// Everything logged while it lives: from OGRE's log when it runs, else from stderr.
class LogCapture : public Ogre::LogListener
{
public:
    LogCapture()
    {
        mLog = Ogre::LogManager::getSingletonPtr() ? Ogre::LogManager::getSingleton().getDefaultLog() : nullptr;
        if (mLog)
            mLog->addListener(this);
        else
            testing::internal::CaptureStderr();
    }
    ~LogCapture() override { finish(); }
    const std::string& text()
    {
        finish();
        return mText;
    }
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        mText += message + "\n";
    }

private:
    void finish()
    {
        if (mDone)
            return;
        mDone = true;
        if (mLog)
            mLog->removeListener(this);
        else
            mText = testing::internal::GetCapturedStderr();
    }
    Ogre::Log* mLog = nullptr;
    bool mDone = false;
    std::string mText;
};

} // namespace kvtest

// Small helpers for the front end's tests: documents parsed from text, a scratch folder, and what the log
// said meanwhile.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"
#include "support/LogLines.h"

namespace kvtest {

class TextDocument
{
public:
    explicit TextDocument(const std::string& xml) : mText(xml.begin(), xml.end())
    {
        mText.push_back('\0');
        parseXmlDocument(mDocument, mText, "test.xml");
    }
    XmlNode* top() { return &mDocument; }
    XmlNode* first(const char* name) { return mDocument.first_node(name); }

private:
    std::vector<char> mText;
    rapidxml::xml_document<char> mDocument;
};

// A fresh folder under the system's temporary folder, removed again at the end.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        mPath = std::filesystem::temp_directory_path() /
                ("kv_frontend_" + std::string(test->test_suite_name()) + "_" + test->name());
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~ScratchFolder() { std::filesystem::remove_all(mPath); }
    std::string path() const { return mPath.string(); }
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(mPath / name) << text;
        return (mPath / name).string();
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(mPath / name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool has(const std::string& name) const { return std::filesystem::exists(mPath / name); }

private:
    std::filesystem::path mPath;
};

} // namespace kvtest

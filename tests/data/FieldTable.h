// Field tables for the record readers: one row per element a record reads, with the value written and
// the field it must reach. One document holding every row's element builds the record; each row's
// field must then hold the row's value, and a record built from an empty document must not (so the
// value proves the element was read). A renamed element, or a reader that fills the wrong field,
// fails its row.
#pragma once
#include <algorithm>
#include <functional>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <CEGUI/Colour.h>
#include <gtest/gtest.h>
#include <OgreColourValue.h>
#include <OgreVector.h>

#include "DataTestSupport.h"

namespace kvtest {

// Every field kind as text, so that rows of all types share one table.
inline std::string fieldText(float value)
{
    std::ostringstream text;
    text << std::setprecision(9) << value;
    return text.str();
}
inline std::string fieldText(double value) { return fieldText(static_cast<float>(value)); }
inline std::string fieldText(int value) { return std::to_string(value); }
inline std::string fieldText(bool value) { return value ? "true" : "false"; }
inline std::string fieldText(const std::string& value) { return "\"" + value + "\""; }
inline std::string fieldText(const char* value) { return fieldText(std::string(value)); }
inline std::string fieldText(const Ogre::Vector2& v) { return "(" + fieldText(v.x) + ", " + fieldText(v.y) + ")"; }
inline std::string fieldText(const Ogre::Vector3& v)
{
    return "(" + fieldText(v.x) + ", " + fieldText(v.y) + ", " + fieldText(v.z) + ")";
}
inline std::string fieldText(const Ogre::ColourValue& c)
{
    return "rgba(" + fieldText(c.r) + ", " + fieldText(c.g) + ", " + fieldText(c.b) + ", " + fieldText(c.a) + ")";
}
inline std::string fieldText(const CEGUI::Colour& c)
{
    return fieldText(Ogre::ColourValue(c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha()));
}
template <class T>
std::string fieldText(const std::vector<T>& values)
{
    std::string text = "[";
    for (const T& value : values)
        text += (text.size() > 1 ? ", " : "") + fieldText(value);
    return text + "]";
}

template <class Record>
struct FieldRow
{
    std::string group;    // the group or entry (a/b for nested ones) the element sits in; empty: top level
    std::string xml;      // the element as written; empty for a field derived from other rows
    std::string expected; // the field's value, as text
    std::function<std::string(const Record&)> read;
};

// A row for an element at the top level, and one inside a group. `field` is an expression on the
// record r, such as health, cost.ore or weapons.at(0).pitch (a missing entry reads as "no entry").
#define KV_FIELD(xml, field, value) KV_GROUP_FIELD("", xml, field, value)
#define KV_GROUP_FIELD(group, xml, field, value)                                                            \
    {                                                                                                      \
        group, xml, ::kvtest::fieldText(value), [](const auto& r) { return ::kvtest::fieldText(r.field); } \
    }

namespace detail {

template <class Record>
std::string readField(const FieldRow<Record>& row, const Record& record)
{
    try
    {
        return row.read(record);
    }
    catch (const std::out_of_range&)
    {
        return "(no entry)";
    }
}

// Opening and closing tags of a group path "a/b".
inline std::pair<std::string, std::string> groupTags(const std::string& path)
{
    std::string open, close;
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        open += "<" + name + ">";
        close = "</" + name + ">" + close;
        start = end + 1;
    }
    return {open, close};
}

// The rows' elements, the grouped ones gathered into one element per group in the order groups first
// appear.
template <class Record>
std::string documentText(const std::vector<FieldRow<Record>>& rows)
{
    std::string text;
    std::vector<std::string> groups;
    for (const FieldRow<Record>& row : rows)
    {
        if (row.group.empty())
            text += row.xml + "\n";
        else if (std::find(groups.begin(), groups.end(), row.group) == groups.end())
            groups.push_back(row.group);
    }
    for (const std::string& group : groups)
    {
        const auto tags = groupTags(group);
        text += tags.first;
        for (const FieldRow<Record>& row : rows)
            if (row.group == group)
                text += row.xml;
        text += tags.second + "\n";
    }
    return text;
}

} // namespace detail

// Builds the record with build(top) from all rows and from nothing, and checks every row.
template <class Record, class Build>
void expectEveryField(const std::vector<FieldRow<Record>>& rows, Build build)
{
    const std::string text = detail::documentText(rows);
    Document full(text);
    Document empty("");
    const Record record = build(full.top());
    const Record plain = build(empty.top());
    for (const FieldRow<Record>& row : rows)
    {
        const std::string where = (row.group.empty() ? "" : "in <" + row.group + ">: ") +
                                  (row.xml.empty() ? "(derived)" : row.xml);
        EXPECT_EQ(detail::readField(row, record), row.expected) << where;
        EXPECT_NE(detail::readField(row, plain), row.expected)
            << where << ": the value is the default, so the row proves nothing";
    }
}

} // namespace kvtest

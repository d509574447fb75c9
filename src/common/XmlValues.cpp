/*
 * Turns XML text into plain numbers, strings and Ogre types, and writes such values back as
 * one-line elements. A buffer goes through parseXmlDocument first, which checks its size and
 * nesting, parses it in place and keeps the file name on the document. The readers then find a
 * child by name, take attributes by position and pass their text through scanNumber, so a null
 * node flows down the chain and comes out as a default. The bounded and orientation readers add
 * range checks and log a warning naming the source. The writers build on formatReal, escapeXmlText
 * and indentText and keep the attribute order the readers expect.
 */
#include "common/XmlValues.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "common/Log.h"

namespace
{
// ---- Numbers ----

struct ScannedNumber
{
    // A view into the caller's text, not a copy, so it must not outlive that text.
    std::string_view text;  // the number as written, without a leading "+"
    // Chooses the route in readIntText: exact integer parsing when true, a float otherwise.
    bool isWhole = false;   // no decimal point and no exponent
};

// Fixed to these six characters whatever the locale. It also takes the vertical tab and form feed,
// which isXmlSpace does not.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns `at` unchanged when no digit stands there, so callers get the length of a run by
// subtracting, and 0 means none.
std::size_t skipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// The longest leading decimal number after white space; an empty text when there is none.
ScannedNumber scanNumber(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    // `start` marks where the returned text begins, after the white space and one "+". "
    // +1.5e3px" gives "1.5e3".
    const std::size_t start = (at < text.size() && text[at] == '+') ? at + 1 : at;
    at = start;  // from_chars takes no "+"; the number is the same without it
    // A "-" straight after a skipped "+" is not taken, so "+-5" finds no digit and counts as no
    // number instead of reading as -5.
    if (at < text.size() && text[at] == '-' && (start == 0 || text[start - 1] != '+'))
        ++at;
    const std::size_t integerStart = at;
    at = skipDigits(text, at);
    std::size_t digits = at - integerStart;
    bool whole = true;
    if (at < text.size() && text[at] == '.')
    {
        const std::size_t fractionStart = at + 1;
        const std::size_t fractionEnd = skipDigits(text, fractionStart);
        // Digits on both sides of the point are added up, so "5." and ".5" are numbers while a
        // lone "." is not and leaves `digits` at 0.
        digits += fractionEnd - fractionStart;
        if (digits > 0)
        {
            at = fractionEnd;
            whole = false;
        }
    }
    if (digits == 0)
        return {};
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
    {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t exponentEnd = skipDigits(text, exponent);
        // The exponent is taken only if at least one digit follows it. "12em" therefore stays the
        // whole number "12", with the "e" left outside.
        if (exponentEnd > exponent)
        {
            at = exponentEnd;
            whole = false;
        }
    }
    return {text.substr(start, at - start), whole};
}

// Decimal exponent of a scanned number's leading digit: 2 for "123", -3 for "0.00123", 5 for "1e5".
long long decimalMagnitude(std::string_view number)
{
    // Expects text from scanNumber: an optional "-", digits and point, then an optional exponent
    // and nothing after it.
    std::size_t at = (!number.empty() && number.front() == '-') ? 1 : 0;
    const std::size_t integerEnd = skipDigits(number, at);
    while (at < integerEnd && number[at] == '0')
        ++at;
    // Leading zeros are already passed, so "0123" gives 2. An integer part that is absent or all
    // zeros gives -1, which sends the code below to look for the leading digit in the fraction.
    long long magnitude = static_cast<long long>(integerEnd - at) - 1;
    std::size_t end = integerEnd;
    if (end < number.size() && number[end] == '.')
    {
        const std::size_t fractionEnd = skipDigits(number, end + 1);
        if (magnitude < 0)
        {
            std::size_t zero = end + 1;
            while (zero < fractionEnd && number[zero] == '0')
                ++zero;
            // For "0.00123" the point is at index 1 and the first nonzero digit at index 4, which
            // gives -3.
            magnitude = -static_cast<long long>(zero - end);
        }
        end = fractionEnd;
    }
    long long exponent = 0;
    if (end < number.size())  // what is left is the exponent
    {
        std::size_t digit = end + 1;
        const bool negative = digit < number.size() && number[digit] == '-';
        if (digit < number.size() && (number[digit] == '-' || number[digit] == '+'))
            ++digit;
        // Stops adding digits once the exponent reaches a million, so a very long one cannot
        // overflow. The largest result is 9999999, and its sign and size still decide the
        // direction.
        for (; digit < number.size() && exponent < 1000000; ++digit)
            exponent = exponent * 10 + (number[digit] - '0');
        exponent = negative ? -exponent : exponent;
    }
    return magnitude + exponent;
}

// Needs text from scanNumber, because from_chars skips no white space and takes no "+". An empty
// text, meaning no number was found, gives 0.
float realFromScanned(std::string_view number)
{
    if (number.empty())
        return 0.0f;
    float value = 0.0f;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Beyond the float range: the nearest value a float can hold.
        const bool negative = number.front() == '-';
        // from_chars reports too large and too small with the same error and leaves `value` alone,
        // so the direction comes from the text. "1e-60" has magnitude -60 and becomes 0; "-1e60"
        // has magnitude 60 and becomes the lowest float.
        if (decimalMagnitude(number) < 0)
            return negative ? -0.0f : 0.0f;
        return negative ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
    }
    return result.ec == std::errc() ? value : 0.0f;
}

float readRealText(std::string_view text)
{
    return realFromScanned(scanNumber(text).text);
}

// The clamp has to come before the cast, which would otherwise lose the upper bits of a value
// beyond 32 bits.
int clampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int readIntText(std::string_view text)
{
    const ScannedNumber number = scanNumber(text);
    if (number.text.empty())
        return 0;
    // Whole numbers stay out of float, which has 24 bits of precision: 16777217 would come back as
    // 16777216.
    if (number.isWhole)
    {
        long long value = 0;
        const auto result = std::from_chars(number.text.data(), number.text.data() + number.text.size(), value);
        // Too long even for 64 bits. `value` is still 0 here, so only the sign in the text tells
        // which limit to return.
        if (result.ec == std::errc::result_out_of_range)
            return number.text.front() == '-' ? INT_MIN : INT_MAX;
        return clampToInt(value);
    }
    const float real = realFromScanned(number.text);
    // Converting a float outside the int range is undefined, so both ends are tested before the
    // cast. The bound is 2^31, which a float holds exactly, while INT_MAX itself has no exact
    // float.
    if (real >= 2147483648.0f)
        return INT_MAX;
    if (real <= -2147483648.0f)
        return INT_MIN;
    // The cast drops the fraction toward zero: "0.9" gives 0, "-1.7" gives -1 and "1e3" gives
    // 1000.
    return static_cast<int>(real);
}

// ---- Elements and attributes ----

const XmlNode* firstChildElement(const XmlNode* parent, const std::string& name)
{
    // Letting a null parent through allows the ...Child readers to be used on a section that may
    // be absent, without a test of their own.
    if (!parent)
        return nullptr;
    for (const XmlNode* child = parent->first_node(); child; child = child->next_sibling())
    {
        // Text nodes between elements are passed over by type. The name is compared with its
        // stored length, and with several children of one name the first in document order wins.
        if (child->type() == rapidxml::node_element &&
            std::string_view(child->name(), child->name_size()) == name)
            return child;
    }
    return nullptr;
}

// The texts of the element's first `count` attributes; an absent attribute leaves its slot null.
template <std::size_t Count>
std::array<const rapidxml::xml_attribute<char>*, Count> firstAttributes(const XmlNode* element)
{
    std::array<const rapidxml::xml_attribute<char>*, Count> attributes {};
    const rapidxml::xml_attribute<char>* attribute = element ? element->first_attribute() : nullptr;
    // Goes by position and never looks at attribute names; attributes after the first `Count` are
    // ignored.
    for (std::size_t i = 0; i < Count && attribute; ++i, attribute = attribute->next_attribute())
        attributes[i] = attribute;
    return attributes;
}

// The decoded text up to its first zero character: a reference such as "&#0;" decodes to one, and
// the game's texts end there.
std::string_view attributeText(const rapidxml::xml_attribute<char>* attribute)
{
    // A missing attribute becomes an empty view, which the number readers turn into 0 and
    // readString into an empty string.
    if (!attribute)
        return std::string_view();
    const std::string_view value(attribute->value(), attribute->value_size());
    return value.substr(0, value.find('\0'));
}

float attributeReal(const rapidxml::xml_attribute<char>* attribute, float fallback)
{
    // The fallback stands in only for an absent attribute. One that is present but holds no
    // number, such as "abc", reads as 0 even where the fallback is 1.
    return attribute ? readRealText(attributeText(attribute)) : fallback;
}

std::string_view firstAttributeText(const XmlNode* element)
{
    return attributeText(element ? element->first_attribute() : nullptr);
}

// ---- Parse error positions ----

struct TextPosition
{
    std::size_t line = 0;   // from 1
    std::size_t column = 0; // from 1, in characters of the line as written
};

// The buffer holds the file's lines without their line breaks (readTextFile), so the line and column
// of an offset are found from the lengths of the file's lines, read again. The parser has written
// into the buffer by then, so only the lengths can be compared: nothing when the file cannot be read
// or its lines do not add up to the buffer (a buffer made in memory, or a file changed since).
bool positionInFile(const std::string& fileName, std::size_t textLength, std::size_t offset, TextPosition& position)
{
    // Opens the file a second time, which happens only once parsing has failed.
    std::ifstream file(fileName);
    if (!file)
        return false;
    std::vector<std::size_t> lengths;
    std::size_t total = 0;
    std::string line;
    while (std::getline(file, line))
    {
        // The carriage return is not in the buffer either, so counting it would shift each later
        // position and make the totals differ.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lengths.push_back(line.size());
        total += line.size();
    }
    if (total != textLength || lengths.empty())
        return false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i)
    {
        if (offset < start + lengths[i])
        {
            position = {i + 1, offset - start + 1};
            return true;
        }
        start += lengths[i];
    }
    // Past the last character: the end of the last line.
    position = {lengths.size(), lengths.back() + 1};
    return true;
}

// The same for a buffer that keeps its own line breaks.
TextPosition positionInText(const char* begin, std::size_t offset)
{
    TextPosition position {1, 1};
    for (std::size_t i = 0; i < offset; ++i)
    {
        if (begin[i] == '\n')
            position = {position.line + 1, 1};
        else
            ++position.column;
    }
    return position;
}

TextPosition errorPosition(const std::string& fileName, const char* begin, std::size_t textLength, std::size_t offset)
{
    TextPosition position;
    if (!positionInFile(fileName, textLength, offset, position))
        position = positionInText(begin, offset);
    return position;
}

// Cannot run past the end of `text`: its closing zero differs from any prefix character still to
// be compared, which ends the loop.
bool startsWith(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (*text != *prefix)
            return false;
    return true;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Moves past the first `end` at or after `text`; to the terminating zero when there is none.
const char* skipPast(const char* text, const char* end)
{
    // Length of the marker, so that the result points behind it and the scan goes on after the
    // construct.
    const std::size_t length = std::char_traits<char>::length(end);
    for (; *text; ++text)
        if (startsWith(text, end))
            return text + length;
    return text;
}

// The parser descends one call deeper for each open element, so a file nested a few hundred thousand
// levels deep ends the process on the stack. This walks the markup as the parser will (quoted attribute
// values, comments, CDATA, declarations and the document type's brackets are skipped the same way) and
// gives the start tag that opens one level more than `limit`; null when there is none. It never counts
// fewer levels than the parser would descend; on a text the parser refuses anyway it may count more.
const char* firstTagTooDeep(const char* text, std::size_t limit)
{
    // Number of elements open at this point. The scan neither builds nor changes anything, so the
    // buffer is untouched when the parser gets it.
    std::size_t depth = 0;
    const char* c = text;
    while (*c)
    {
        if (*c != '<')
        {
            // Text between tags is most of a file: the library's search passes it faster.
            const char* next = std::strchr(c, '<');
            if (!next)
                break;
            c = next;
        }
        // `tag` stays on the "<" for the error position while `c` moves on to the character that
        // tells the kind of markup.
        const char* tag = c++;
        // The specific "!" forms are tested before the general one, since comments, CDATA and a
        // document type may hold a ">" that does not end them. A comment is searched from behind
        // its opening "!--", so that those dashes cannot serve as part of its end.
        if (*c == '?')
            c = skipPast(c, "?>");
        else if (startsWith(c, "!--"))
            c = skipPast(c + 3, "-->");
        else if (startsWith(c, "![CDATA["))
            c = skipPast(c, "]]>");
        else if (startsWith(c, "!DOCTYPE") && isXmlSpace(c[8]))
        {
            // A document type may hold declarations in brackets, each with its own ">". Only a ">"
            // outside all brackets ends it.
            int brackets = 0;
            for (; *c && (brackets > 0 || *c != '>'); ++c)
                brackets += (*c == '[') - (*c == ']' && brackets > 0);
            // Steps over the ">" but stays on the closing zero if the text ran out, so the outer
            // loop can stop.
            c += *c ? 1 : 0;
        }
        else if (*c == '!' || *c == '/')
        {
            // Only a closing tag lowers the depth. The test for zero keeps a stray closing tag
            // from wrapping the unsigned count to a huge value.
            depth -= (*c == '/' && depth > 0);
            c = skipPast(c, ">");
        }
        else
        {
            // To the tag's end, past quoted values (which may hold a '>').
            while (c && *c != '>')
            {
                // Jumps to the next quote or ">"; null means the text ended inside the tag.
                c = std::strpbrk(c, "\"'>");
                if (c && *c != '>')
                {
                    // Looks for the same kind of quote that opened the value, so in a="x'>y"
                    // neither the apostrophe nor the ">" ends anything.
                    c = std::strchr(c + 1, *c);
                    c = c ? c + 1 : nullptr;
                }
            }
            // The tag or a quoted value never closes, so no further tag can be told apart. The
            // parser is left to report it.
            if (!c)
                break;
            // A "/" before the ">" marks an empty element, which opens no level. With a limit of
            // 2, <a><b/><b><c> counts 1, 1, 2, 3 and returns the "<" of c.
            if (c[-1] != '/' && ++depth > limit)
                return tag;
            ++c;
        }
    }
    return nullptr;
}

// `attributes` has to bring its own leading space, as namedAttribute gives it.
void writeElementLine(std::ostream& out, const std::string& tag, const std::string& attributes, unsigned level)
{
    writeLine(out, indentText(level) + "<" + tag + attributes + "/>");
}

// Puts the value in as it stands, so free text must go through escapeXmlText first; a raw quote
// would end the attribute early. Formatted numbers need no escaping.
std::string namedAttribute(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + value + "\"";
}
} // namespace

void parseXmlDocument(XmlDocument& document, std::vector<char>& buffer, const std::string& fileName)
{
    // The parser and the scan before it both stop at a zero. It has to be added before parsing,
    // because push_back may move the buffer while the document's names and values point into it.
    if (buffer.empty() || buffer.back() != '\0')
        buffer.push_back('\0');
    // The closing zero does not count toward the size.
    if (buffer.size() - 1 > MAX_XML_BYTES)
        throw std::runtime_error("\"" + fileName + "\" is " + std::to_string((buffer.size() - 1) >> 20) +
                                 " MB; files of more than " + std::to_string(MAX_XML_BYTES >> 20) +
                                 " MB are not read");
    try
    {
        // Has to come before the parse, which descends by recursion and writes into the buffer.
        if (const char* tooDeep = firstTagTooDeep(buffer.data(), MAX_XML_NESTING))
        {
            // Static because rapidxml's parse_error keeps only the pointer to its message, which
            // must still be valid in the handler below.
            static const std::string tooDeepText =
                "elements nested more than " + std::to_string(MAX_XML_NESTING) + " levels deep";
            // Thrown as the parser's own error type so that the handler below adds the position to
            // it as to any other parse error. The cast only meets the constructor's signature.
            throw rapidxml::parse_error(tooDeepText.c_str(), const_cast<char*>(tooDeep));
        }
        // A closing tag that names another element is a typo worth stopping for, not a silent mis-nesting.
        document.parse<rapidxml::parse_validate_closing_tags>(buffer.data());
        // Counts elements alone, at the top level only; nested ones are held back just by the file
        // size.
        std::size_t topElements = 0;
        for (const XmlNode* node = document.first_node(); node; node = node->next_sibling())
            topElements += node->type() == rapidxml::node_element;
        if (topElements > MAX_XML_TOP_ELEMENTS)
        {
            // Drops the parsed nodes, so the caller is not left with a filled document after the
            // throw. This runtime_error is no parse_error and passes the handler below unchanged.
            document.clear();
            throw std::runtime_error("\"" + fileName + "\" holds " + std::to_string(topElements) +
                                     " objects and values; files of more than " +
                                     std::to_string(MAX_XML_TOP_ELEMENTS) + " are not read");
        }
        // Readers far from the file (a save's objects) name it in their warnings.
        document.name(document.allocate_string(fileName.c_str(), fileName.size() + 1), fileName.size());
    }
    catch (const rapidxml::parse_error& error)
    {
        const char* where = error.where<char>();
        const char* begin = buffer.data();
        // Points at the closing zero, which is still a valid place for an error: the text ended
        // too soon.
        const char* end = begin + buffer.size() - 1;
        std::string message = "XML parse error in \"" + fileName + "\": " + error.what();
        // The offset and the excerpt make sense only for a pointer into this buffer; otherwise the
        // message goes out without them.
        if (where >= begin && where <= end)
        {
            std::string near;
            // Takes up to 24 characters, with control characters shown as spaces. It also stops at
            // a zero before the end, as the parser ends names and values in the buffer with one.
            for (const char* c = where; c < end && *c && near.size() < 24; ++c)
                near += (static_cast<unsigned char>(*c) < 0x20) ? ' ' : *c;
            const TextPosition position = errorPosition(fileName, begin, static_cast<std::size_t>(end - begin),
                                                        static_cast<std::size_t>(where - begin));
            message += " at line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
            if (!near.empty())
                message += " near \"" + near + "\"";
        }
        // Malformed, too deep, too large and too many elements all reach the caller as
        // std::runtime_error.
        throw std::runtime_error(message);
    }
}

std::string readString(const XmlNode* element)
{
    // Copies the text, so the result stays valid after the document and its buffer are gone.
    return std::string(firstAttributeText(element));
}

std::string readStringChild(const XmlNode* parent, const std::string& name)
{
    return readString(firstChildElement(parent, name));
}

Ogre::Real readReal(const XmlNode* element)
{
    return readRealText(firstAttributeText(element));
}

Ogre::Real readRealChild(const XmlNode* parent, const std::string& name)
{
    return readReal(firstChildElement(parent, name));
}

void readRealInto(Ogre::Real& value, const XmlNode* element)
{
    // Overwrites in every case: a missing element sets `value` to 0 and does not keep the old
    // content. readBoundedRealChild is the one that can leave it alone.
    value = readReal(element);
}

void readRealChildInto(Ogre::Real& value, const XmlNode* parent, const std::string& name)
{
    value = readRealChild(parent, name);
}

int readInt(const XmlNode* element)
{
    return readIntText(firstAttributeText(element));
}

int readIntChild(const XmlNode* parent, const std::string& name)
{
    return readInt(firstChildElement(parent, name));
}

bool readBool(const XmlNode* element)
{
    // Goes through readInt, so a fraction is cut off before the comparison.
    return readInt(element) > 0;
}

bool readBoolChild(const XmlNode* parent, const std::string& name)
{
    return readBool(firstChildElement(parent, name));
}

Ogre::Vector3 readVector3(const XmlNode* element)
{
    // The first three attributes are x, y and z in that order, whatever they are called. Two
    // attributes give a vector with z = 0.
    const auto a = firstAttributes<3>(element);
    return Ogre::Vector3(attributeReal(a[0], 0.0f), attributeReal(a[1], 0.0f), attributeReal(a[2], 0.0f));
}

void readVector3Child(Ogre::Vector3& value, const XmlNode* parent, const std::string& name)
{
    value = readVector3(firstChildElement(parent, name));
}

Ogre::Vector2 readVector2(const XmlNode* element)
{
    const auto a = firstAttributes<2>(element);
    return Ogre::Vector2(attributeReal(a[0], 0.0f), attributeReal(a[1], 0.0f));
}

Ogre::Quaternion readQuaternion(const XmlNode* element)
{
    // w comes first, as Ogre's constructor and writeQuaternionElement have it. Its fallback of 1
    // makes a missing element the identity. The result is not normalised here;
    // readOrientationChild does that.
    const auto a = firstAttributes<4>(element);
    return Ogre::Quaternion(attributeReal(a[0], 1.0f), attributeReal(a[1], 0.0f), attributeReal(a[2], 0.0f),
                            attributeReal(a[3], 0.0f));
}

void readQuaternionChild(Ogre::Quaternion& value, const XmlNode* parent, const std::string& name)
{
    value = readQuaternion(firstChildElement(parent, name));
}

Ogre::ColourValue readColour(const XmlNode* element)
{
    // A colour written with three components gets an alpha of 1.
    const auto a = firstAttributes<4>(element);
    return Ogre::ColourValue(attributeReal(a[0], 1.0f), attributeReal(a[1], 1.0f), attributeReal(a[2], 1.0f),
                             attributeReal(a[3], 1.0f));
}

std::vector<int> takeIntList(XmlNode* parent, const std::string& name)
{
    std::vector<int> values;
    // The loop ends only because each child found is removed, and its value has to be read before
    // that. A null parent finds no child and gives an empty list. A second call for the same name
    // returns nothing.
    while (const XmlNode* child = firstChildElement(parent, name))
    {
        values.push_back(readInt(child));
        parent->remove_node(const_cast<XmlNode*>(child));
    }
    return values;
}

std::vector<std::string> takeStringList(XmlNode* parent, const std::string& name)
{
    std::vector<std::string> values;
    while (const XmlNode* child = firstChildElement(parent, name))
    {
        // The string is a copy and does not depend on the removed node.
        values.push_back(readString(child));
        parent->remove_node(const_cast<XmlNode*>(child));
    }
    return values;
}

std::string documentFileName(const XmlNode* node)
{
    // Climbs to the topmost node. An element removed from its parent is its own top, and the type
    // test below then gives the empty name.
    while (node && node->parent())
        node = node->parent();
    if (!node || node->type() != rapidxml::node_document)
        return std::string();
    // The name lives in the document's own memory, so it is copied out here.
    return std::string(node->name(), node->name_size());
}

std::string writtenValue(const XmlNode* element)
{
    std::string text;
    for (const auto* attribute = element ? element->first_attribute() : nullptr; attribute;
         attribute = attribute->next_attribute())
    {
        if (!text.empty())
            text += ' ';
        text += attributeText(attribute);
    }
    // Messages stay one readable line whatever the file holds.
    if (text.size() > 80)
        text = text.substr(0, 77) + "...";
    // Works on bytes, so each byte of a multi-byte UTF-8 character becomes its own "?". Running
    // after the cut also covers a character that the cut split.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '?';
    return text;
}

namespace
{
// Shared by both bounded readers; `result` ends the sentence by saying what became of the value.
void warnOutOfRange(const std::string& source, const XmlNode* element, const std::string& name, Ogre::Real limit,
                    const char* result)
{
    logDataWarning(source, "\"" + name + "\" of " + writtenValue(element) + " is beyond +-" + formatReal(limit) +
                               "; " + result);
}
} // namespace

bool readBoundedRealChild(Ogre::Real& value, const XmlNode* parent, const std::string& name, Ogre::Real limit,
                          const std::string& source)
{
    // The element is kept because the warning quotes its text as written, not the number read from
    // it.
    const XmlNode* element = firstChildElement(parent, name);
    const Ogre::Real read = readReal(element);
    // A value exactly at the limit is taken. No NaN or infinity arrives here: words such as "nan"
    // read as 0, and "1e60" is clamped to the largest float, which then fails this test for any
    // smaller limit.
    if (std::fabs(read) > limit)
    {
        warnOutOfRange(source, element, name, limit, "the value is not taken");
        return false;
    }
    // Also reached with 0 when the element is missing, so true does not mean that the element was
    // there.
    value = read;
    return true;
}

bool readBoundedVector3Child(Ogre::Vector3& value, const XmlNode* parent, const std::string& name,
                             Ogre::Real limit, const std::string& source)
{
    const XmlNode* element = firstChildElement(parent, name);
    const Ogre::Vector3 read = readVector3(element);
    // Tests the components one by one, not the vector's length, and nothing is stored until all
    // three have passed.
    if (std::fabs(read.x) > limit || std::fabs(read.y) > limit || std::fabs(read.z) > limit)
    {
        warnOutOfRange(source, element, name, limit, "the vector is not taken");
        return false;
    }
    value = read;
    return true;
}

Ogre::Quaternion usableOrientation(const Ogre::Quaternion& value, const std::string& source, const std::string& what)
{
    // In double: a component near the float range must not overflow the length.
    const double w = value.w, x = value.x, y = value.y, z = value.z;
    const double length = std::sqrt(w * w + x * x + y * y + z * z);
    // Six-digit rounding stays far inside this tolerance: 0.707107 twice gives a length of about
    // 1.0000003. Returning the value untouched keeps repeated loading and saving from shifting it.
    if (std::fabs(length - 1.0) <= 1e-3)
        return value;
    // A NaN fails the comparison above and is caught here. The lower bound keeps the division
    // below from blowing up rounding noise. A quaternion of 2, 0, 0, 0 passes and is scaled to 1,
    // 0, 0, 0.
    if (!std::isfinite(length) || length < 1e-6)
    {
        logDataWarning(source, what + " is no rotation; it is taken as none");
        return Ogre::Quaternion::IDENTITY;
    }
    // One off unit length stands for the rotation it points to, as the readers have always taken it.
    return Ogre::Quaternion(static_cast<Ogre::Real>(w / length), static_cast<Ogre::Real>(x / length),
                            static_cast<Ogre::Real>(y / length), static_cast<Ogre::Real>(z / length));
}

void readOrientationChild(Ogre::Quaternion& value, const XmlNode* parent, const std::string& name,
                          const std::string& source)
{
    // Looked up once, for both the value and the warning text. A missing element reads as
    // identity, which is of unit length and so gives no warning.
    const XmlNode* element = firstChildElement(parent, name);
    value = usableOrientation(readQuaternion(element), source, "\"" + name + "\" of " + writtenValue(element));
}

Ogre::Real parseRealText(const std::string& text)
{
    return readRealText(text);
}

Ogre::Vector3 vector3FromTexts(const std::string& x, const std::string& y, const std::string& z)
{
    return Ogre::Vector3(parseRealText(x), parseRealText(y), parseRealText(z));
}

Ogre::Vector2 vector2FromTexts(const std::string& x, const std::string& y)
{
    return Ogre::Vector2(parseRealText(x), parseRealText(y));
}

Ogre::Quaternion quaternionFromTexts(const std::string& w, const std::string& x, const std::string& y,
                                     const std::string& z)
{
    // Empty texts read as 0 here, so four of them give the zero quaternion and not the identity
    // that readQuaternion falls back to.
    return Ogre::Quaternion(parseRealText(w), parseRealText(x), parseRealText(y), parseRealText(z));
}

Ogre::ColourValue colourFromTexts(const std::string& r, const std::string& g, const std::string& b,
                                  const std::string& a)
{
    // Unlike readColour there is no fallback to 1: an empty alpha text gives 0.
    return Ogre::ColourValue(parseRealText(r), parseRealText(g), parseRealText(b), parseRealText(a));
}

std::string indentText(unsigned level)
{
    return std::string(static_cast<std::size_t>(level) * 5, ' ');
}

std::string formatReal(Ogre::Real value)
{
    char text[32];
    // to_chars ignores the locale, so the decimal mark is always the point that scanNumber looks
    // for. It writes no closing zero, which is why the string is built from the returned end. 32
    // characters are ample for six digits, sign and exponent.
    const auto result = std::to_chars(text, text + sizeof(text), static_cast<double>(value),
                                      std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

std::string escapeXmlText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // One pass over the source text, so the "&" of a reference just added is never escaped again:
    // "a<b" becomes "a&lt;b".
    for (const char c : text)
    {
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        // Line breaks would be lost when the file is read back line by line.
        case '\n': escaped += "&#10;"; break;
        // A carriage return at a line's end is dropped when the file is read as lines, so it too
        // has to be a reference.
        case '\r': escaped += "&#13;"; break;
        // XML attribute normalisation turns a raw tab into a space in conforming parsers; the
        // reference keeps it a tab.
        case '\t': escaped += "&#9;"; break;
        case '\0': break;  // would end the text buffer the parser reads
        default: escaped += c;
        }
    }
    return escaped;
}

void writeTag(std::ostream& out, const std::string& tag, unsigned level)
{
    // The tag is written as given, without escaping, so it must already be a valid element name.
    writeLine(out, indentText(level) + "<" + tag + ">");
}

void writeStringElement(std::ostream& out, const std::string& tag, const std::string& text, unsigned level)
{
    // Nothing is lost by leaving the element out, since readStringChild gives an empty string for
    // a missing one.
    if (text.empty())
        return;
    writeElementLine(out, tag, namedAttribute("attr1", escapeXmlText(text)), level);
}

void writeBoolElement(std::ostream& out, const std::string& tag, bool value, unsigned level)
{
    writeElementLine(out, tag, namedAttribute("attr1", value ? "1" : "0"), level);
}

void writeRealElement(std::ostream& out, const std::string& tag, Ogre::Real value, unsigned level)
{
    writeElementLine(out, tag, namedAttribute("attr1", formatReal(value)), level);
}

void writeIntElement(std::ostream& out, const std::string& tag, long long value, unsigned level)
{
    // to_string keeps all digits. Through formatReal 1234567 would become 1.23457e+06 and read
    // back as 1234570.
    writeElementLine(out, tag, namedAttribute("attr1", std::to_string(value)), level);
}

void writeDegreeElement(std::ostream& out, const std::string& tag, const Ogre::Degree& angle, unsigned level)
{
    writeRealElement(out, tag, angle.valueDegrees(), level);
}

void writeVector3Element(std::ostream& out, const std::string& tag, const Ogre::Vector3& value, unsigned level)
{
    // The names x, y and z serve people reading the file. readVector3 goes by position, so this
    // order must stay.
    writeElementLine(out, tag,
                     namedAttribute("x", formatReal(value.x)) + namedAttribute("y", formatReal(value.y)) +
                         namedAttribute("z", formatReal(value.z)),
                     level);
}

void writeQuaternionElement(std::ostream& out, const std::string& tag, const Ogre::Quaternion& value,
                            unsigned level)
{
    // w has to stay first, because readQuaternion takes the first attribute as w.
    writeElementLine(out, tag,
                     namedAttribute("w", formatReal(value.w)) + namedAttribute("x", formatReal(value.x)) +
                         namedAttribute("y", formatReal(value.y)) + namedAttribute("z", formatReal(value.z)),
                     level);
}

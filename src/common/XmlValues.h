// The value layout of every data, map, save and option file: one empty element per value, the value
// in its attributes, read by position whatever the attributes are called. Readers never fail on a
// missing element or attribute: they give the value's default. Writers write one line per element,
// indented five spaces per nesting level.
#pragma once
#include <iosfwd>
#include <string>
#include <type_traits>
#include <vector>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace rapidxml
{
template <class Ch> class xml_node;
template <class Ch> class xml_document;
}

using XmlNode = rapidxml::xml_node<char>;
using XmlDocument = rapidxml::xml_document<char>;

// Parses a buffer from readTextFile in place (the buffer must outlive the document). Malformed XML
// throws std::runtime_error naming the file, the parser's message and the line and column where it
// stopped, counted in the file as written (the buffer has lost the file's line breaks, so the file is
// read again to place the error; a buffer that is not the file's text is placed by its own line breaks).
// A file beyond the bounds below is refused the same way, before the parser builds anything of it.
// Elements may nest at most this deep (the game writes five levels); a deeper file is refused like a
// malformed one before the parser descends into it.
constexpr std::size_t MAX_XML_NESTING = 256;
// The largest file the game reads, and the most elements at its top level. A map or save holds one
// top-level element per object (a few dozen more for its head values), so the second is the most
// objects a map, custom battle or save may hold; data and option files hold fewer than a hundred.
constexpr std::size_t MAX_XML_BYTES = 64u << 20;
constexpr std::size_t MAX_XML_TOP_ELEMENTS = 20000;
void parseXmlDocument(XmlDocument& document, std::vector<char>& buffer, const std::string& fileName);

// --- Readers. A null element or parent reads as missing. ---
// A single value is the element's first attribute; a missing attribute reads as the missing-element
// default. Vectors, quaternions and colours take a missing attribute's component from that default
// (zero vector; identity quaternion; opaque white colour).
std::string readString(const XmlNode* element);
std::string readStringChild(const XmlNode* parent, const std::string& name);

Ogre::Real readReal(const XmlNode* element);
Ogre::Real readRealChild(const XmlNode* parent, const std::string& name);
void readRealInto(Ogre::Real& value, const XmlNode* element);
void readRealChildInto(Ogre::Real& value, const XmlNode* parent, const std::string& name);

// Whole numbers within 32 bits are read exactly; anything else is read as a real, truncated toward
// zero and clamped to the 32-bit range.
int readInt(const XmlNode* element);
int readIntChild(const XmlNode* parent, const std::string& name);

// readInt greater than 0: "1" and "2" are true; "0", "0.9", "-1" and "true" are false.
bool readBool(const XmlNode* element);
bool readBoolChild(const XmlNode* parent, const std::string& name);

Ogre::Vector3 readVector3(const XmlNode* element);
void readVector3Child(Ogre::Vector3& value, const XmlNode* parent, const std::string& name);
Ogre::Vector2 readVector2(const XmlNode* element);
Ogre::Quaternion readQuaternion(const XmlNode* element);
void readQuaternionChild(Ogre::Quaternion& value, const XmlNode* parent, const std::string& name);
Ogre::ColourValue readColour(const XmlNode* element);

// Reads every child of the name in document order and removes each from the parent.
std::vector<int> takeIntList(XmlNode* parent, const std::string& name);
std::vector<std::string> takeStringList(XmlNode* parent, const std::string& name);

// The longest leading decimal number after leading white space (sign, digits, point, exponent);
// 0 when the text does not start with one. Out-of-range magnitudes are clamped to the float range.
Ogre::Real parseRealText(const std::string& text);
Ogre::Vector3 vector3FromTexts(const std::string& x, const std::string& y, const std::string& z);
Ogre::Vector2 vector2FromTexts(const std::string& x, const std::string& y);
Ogre::Quaternion quaternionFromTexts(const std::string& w, const std::string& x, const std::string& y,
                                     const std::string& z);
Ogre::ColourValue colourFromTexts(const std::string& r, const std::string& g, const std::string& b,
                                  const std::string& a);

// --- Values a map or save game hands to the scene and the physics ---
// A number that reads as a float can still break them: a position of 1e30 is finite, yet the physics'
// broad phase and the scene's bounding boxes overflow on it. These are the bounds every map, custom
// battle and save is read within. The maps the game ships place objects up to 40,000 units from the
// centre and the battle editor no farther; nothing moves faster than a few thousand units a second.
constexpr Ogre::Real WORLD_BOUND = 1.0e6f;       // units from the origin on each axis
constexpr Ogre::Real SPEED_BOUND = 1.0e5f;       // units per second on each axis
constexpr Ogre::Real TURN_RATE_BOUND = 1.0e3f;   // radians (or degrees, for a map's turn rates) per second
constexpr Ogre::Real AMOUNT_BOUND = 1.0e9f;      // health, timers, speeds and other single values

// The file a document was parsed from (parseXmlDocument keeps it on the document); empty for a document
// parsed some other way, or an element taken off its document.
std::string documentFileName(const XmlNode* node);

// The text of a value element as written, for messages: its attributes' values joined by spaces.
std::string writtenValue(const XmlNode* element);

// Like readRealChildInto (0 when the element is missing), but a value beyond +-limit is refused: `value`
// keeps what it held and a warning names `source`, the element and the value written. True when a value
// was taken.
bool readBoundedRealChild(Ogre::Real& value, const XmlNode* parent, const std::string& name, Ogre::Real limit,
                          const std::string& source);
// The same for a 3-vector (the zero vector when the element is missing): a component beyond +-limit
// refuses the whole vector.
bool readBoundedVector3Child(Ogre::Vector3& value, const XmlNode* parent, const std::string& name,
                             Ogre::Real limit, const std::string& source);
// An orientation (identity when the element is missing). The game writes unit quaternions with six
// digits, which are taken exactly as written; one further from unit length is normalised, and one that
// cannot be (zero, or too small to point anywhere) is identity with a warning naming `source`.
void readOrientationChild(Ogre::Quaternion& value, const XmlNode* parent, const std::string& name,
                          const std::string& source);
// The same rule for a quaternion already read; `what` names it in the warning.
Ogre::Quaternion usableOrientation(const Ogre::Quaternion& value, const std::string& source, const std::string& what);

// --- Writers: each writes one line through writeLine. ---
// Five spaces per level.
std::string indentText(unsigned level);
// A real as six significant digits, trailing zeros dropped (0.5, 120, 1234.57, 1.23457e+06).
std::string formatReal(Ogre::Real value);
// Text with &, <, >, ", ' and line breaks turned into references, so any text reads back unchanged.
std::string escapeXmlText(const std::string& text);

// indent + "<tag>"; pass "/" + tag for the closing tag.
void writeTag(std::ostream& out, const std::string& tag, unsigned level);
// <tag attr1="text"/>, the text escaped; nothing at all for empty text.
void writeStringElement(std::ostream& out, const std::string& tag, const std::string& text, unsigned level);
void writeBoolElement(std::ostream& out, const std::string& tag, bool value, unsigned level);
void writeRealElement(std::ostream& out, const std::string& tag, Ogre::Real value, unsigned level);
// An integer written exactly (ids and counts of a million or more survive the round trip).
void writeIntElement(std::ostream& out, const std::string& tag, long long value, unsigned level);
// Integers handed to the real writer are written exactly too, instead of as six-digit reals.
template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer>>>
void writeRealElement(std::ostream& out, const std::string& tag, Integer value, unsigned level)
{
    writeIntElement(out, tag, static_cast<long long>(value), level);
}
// The angle in degrees, written as a real.
void writeDegreeElement(std::ostream& out, const std::string& tag, const Ogre::Degree& angle, unsigned level);
void writeVector3Element(std::ostream& out, const std::string& tag, const Ogre::Vector3& value, unsigned level);
void writeQuaternionElement(std::ostream& out, const std::string& tag, const Ogre::Quaternion& value,
                            unsigned level);

// Helpers the definition records share on top of the value readers. Every record field has its own
// default, so these read a value only when its element is there and otherwise leave the field alone.
// Keywords outside their table keep the table's default and warn, naming the file and the word.
#pragma once
#include <string>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "common/XmlValues.h"

// A keyword-to-code conversion of the keyword tables. It sets *known to false for a word outside its
// table (and then returns the table's default code).
using KeywordConversion = int (*)(const std::string& word, bool* known);

// The first child called name, or null (also for a null parent).
XmlNode* findChild(const XmlNode* parent, const char* name);

// Each returns whether the child was there; an absent child leaves the value unchanged.
bool readStringIfPresent(std::string& value, const XmlNode* parent, const char* name);
bool readRealIfPresent(float& value, const XmlNode* parent, const char* name);
bool readIntIfPresent(int& value, const XmlNode* parent, const char* name);
bool readBoolIfPresent(bool& value, const XmlNode* parent, const char* name);
bool readVector3IfPresent(Ogre::Vector3& value, const XmlNode* parent, const char* name);
bool readVector2IfPresent(Ogre::Vector2& value, const XmlNode* parent, const char* name);
bool readColourIfPresent(Ogre::ColourValue& value, const XmlNode* parent, const char* name);
// A text id: the hashString of the child's text.
bool readIdIfPresent(int& id, const XmlNode* parent, const char* name);
// The same, also keeping the text, so that an id naming no record can be reported as written.
bool readIdIfPresent(int& id, std::string& text, const XmlNode* parent, const char* name);

// When the child is there, code takes the conversion of its text; a word outside the table gives the
// table's default and logs a warning naming the file and the word.
bool readKeywordChild(int& code, const XmlNode* parent, const char* name, KeywordConversion convert,
                      const std::string& file);

// The conversion of a word that is already read (a kind element); warns the same way.
int convertKeyword(const std::string& word, KeywordConversion convert, const std::string& file,
                   const char* what);

// Removes the child from its parent (list readers consume their entries).
void removeChild(XmlNode* parent, XmlNode* child);

// The battle editor's custom-battle maps: one file per map in the game folder's "Save/CustomBattle",
// which the main menu lists and the game loads as a custom battle. Writing replaces the file only once
// every byte is out; reading parses the whole file before anything of the edited map changes.
#pragma once
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "common/XmlValues.h"
#include "world/ObjectPlacement.h"

class EditorObjectOwner;
class Object;

// The map's light, backgrounds and switches. The editor neither shows nor edits them: they come from
// the map it loaded and go into every file it writes.
struct CustomBattleSettings
{
    Ogre::Vector3 mainDiffuse{1.0f, 1.0f, 1.0f};
    Ogre::Vector3 tacticalDiffuse{1.0f, 1.0f, 1.0f};
    Ogre::Vector3 mainAmbient{0.2f, 0.2f, 0.2f};
    Ogre::Vector3 tacticalAmbient{0.2f, 0.2f, 0.2f};
    std::string shipModeBackground = "Space/Blue_Space";
    std::string tacticalBackground = "Tactical/Background";
    bool bNoTactical = false;
    bool bNoShipChange = false;
    std::string researchFile;

    bool operator==(const CustomBattleSettings& other) const;
};

// The settings found at a map file's top level. Each is read under the name the file is written with
// ("mainDiffuse") and under the older one ("mainLightColor"); the written name wins when both are there.
CustomBattleSettings readCustomBattleSettings(const XmlNode* top);

// What the editor shows besides its objects.
struct CustomBattleView
{
    Ogre::Vector3 lightPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 cameraPosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion cameraOrientation = Ogre::Quaternion::IDENTITY;
};

// A map read back: the objects in list order (sun keep first, then suns, planets, asteroid bases,
// stations, gates, ships and asteroids, each kind in file order), links resolved by name. The caller
// owns the objects.
struct LoadedCustomBattle
{
    std::vector<Object*> objects;
    Ogre::Vector3 lightPosition = Ogre::Vector3::ZERO;
    CustomBattleSettings settings;
};

class CustomBattleFile
{
public:
    // Maps are read and written in this one folder; the game's "Save/CustomBattle" when it is empty.
    explicit CustomBattleFile(std::string folder = defaultFolder());

    static std::string defaultFolder();
    // A map's name becomes its file's name: letters, digits, spaces, '-' and '_' only, not only spaces, at
    // most MAX_NAME_LENGTH of them; no separator, dot or control character reaches the file system.
    static constexpr std::size_t MAX_NAME_LENGTH = 64;
    static bool isSafeName(const std::string& mapName);
    const std::string& folder() const { return mFolder; }
    // folder/name.xml
    std::string pathOf(const std::string& mapName) const;
    // The map names of the folder (file names without ".xml"), newest first.
    std::vector<std::string> listMaps() const;

    // The settings of the map being edited: those of the map last read, the defaults after reset. A map
    // that was read keeps its settings wherever it is saved; a new one takes those of the file it replaces.
    const CustomBattleSettings& settings() const { return mSettings; }
    void setSettings(const CustomBattleSettings& settings)
    {
        mSettings = settings;
        mHasMapSettings = true;
    }
    void resetSettings()
    {
        mSettings = CustomBattleSettings();
        mHasMapSettings = false;
    }

    // Writes the map. Unnamed objects get their default names first (and keep them). A new map takes the
    // settings of the file being replaced when that is a well-formed map, else the defaults (with a
    // warning in the log for a malformed one). An empty name writes nothing and is no failure; a name
    // that is not a safe file name (isSafeName) is refused. False
    // with `error` set (a message for the player) when the folder or file could not be written; any
    // file already there is then left as it was.
    bool writeMap(const std::string& mapName, const std::vector<Object*>& objects, const CustomBattleView& view,
                  std::string& error);

    // Reads the map into new objects made through `editor`. False with `error` set (a message for the
    // player) when the file is missing, unreadable or malformed; nothing is made then. On success the
    // map's settings become the edited map's.
    bool readMap(const std::string& mapName, EditorObjectOwner* editor, LoadedCustomBattle& result,
                 std::string& error);

    // The common elements of one section into a placement record (the editor's defaults for the rest).
    static ObjectPlacement readObjectPlacement(const XmlNode* section, const std::string& fileName);
    // The common elements of one section, written at level 1.
    static void writeObjectPlacement(std::ostream& out, const Object& object);
    // Fills every empty name: "<faction> <definition> IA<n>" (gates and asteroids without the faction),
    // n counting the objects of the same kind in list order from 0, named or not.
    static void assignDefaultNames(const std::vector<Object*>& objects);

private:
    std::string mFolder;
    CustomBattleSettings mSettings;
    bool mHasMapSettings = false;
};

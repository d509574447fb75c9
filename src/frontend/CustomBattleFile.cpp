/*
 * Saves the objects, view and settings of a custom battle as an XML map and loads them back.
 * Writing gives unnamed objects a name, then writes the settings, one section per object and the
 * camera, and commits the file at the end. Reading builds the objects kind by kind from their
 * definitions and links them by name only once they all exist. The settings of the last map loaded
 * are remembered in the instance, so that a later save carries them along. Expected failures come
 * back as false with a message in the error argument.
 */
#include "frontend/CustomBattleFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "common/XmlFileText.h"
#include "common/Log.h"
#include "common/ReplacingFile.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/DefinitionManager.h"
#include "data/FactionDefinition.h"
#include "data/GateDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "data/SunDefinition.h"
#include "frontend/EditorObject.h"
#include "frontend/PlacementReaders.h"
#include "platform/Os.h"

namespace {

const char* const XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
const char* const MAP_EXTENSION = ".xml";
const float WRITE_THRESHOLD = 0.01f; // angles closer to 0 are not written

// The section of each kind, in the order a map is read back.
struct SectionKind
{
    int typeCode;
    const char* element;
};
// This table also decides what can be saved as a section: an object whose type code is not listed
// gets none from sectionOf and is passed over by writeMap. A new kind needs an entry here and a
// case in makeObject.
const SectionKind SECTIONS[] = {
    {EditorType::Sun, "sun_Object"},         {EditorType::Planet, "planet_Object"},
    {EditorType::AsteroidBase, "asteroidBase_Object"}, {EditorType::Station, "station_Object"},
    {EditorType::Gate, "gate_Object"},       {EditorType::Ship, "ship_Object"},
    {EditorType::Asteroid, "asteroid_Object"},
};

// Returns null for a type code without a section, which the caller must test for.
const char* sectionOf(int typeCode)
{
    for (const SectionKind& kind : SECTIONS)
        if (kind.typeCode == typeCode)
            return kind.element;
    return nullptr;
}

// The named value, else the value under its older name, else the default kept in `value`.
void readVectorSetting(Ogre::Vector3& value, const XmlNode* top, const char* name, const char* olderName)
{
    // When both names are present the newer one wins, whatever their order in the file.
    if (const XmlNode* element = top->first_node(name))
        value = readVector3(element);
    else if (const XmlNode* older = top->first_node(olderName))
        value = readVector3(older);
}

// Leaves the value alone when the element is absent, so the caller must pass in one that already
// holds its default.
void readTextSetting(std::string& value, const XmlNode* top, const char* name)
{
    if (const XmlNode* element = top->first_node(name))
        value = readString(element);
}

void readBoolSetting(bool& value, const XmlNode* top, const char* name)
{
    if (const XmlNode* element = top->first_node(name))
        value = readBool(element);
}

// The pointer is null as long as no manager has been created, which is why the functions below
// test it before each lookup.
const DefinitionManager* definitions() { return DefinitionManager::getSingletonPtr(); }

// Turns the faction number into the text ID stored in the map. Without a manager or a matching
// definition the map gets "none".
std::string factionIdText(int faction)
{
    const DefinitionManager* store = definitions();
    const FactionDefinition* definition = store ? store->getFaction(faction) : nullptr;
    return definition ? definition->factionID : std::string("none");
}

std::string factionNameOf(int faction)
{
    const DefinitionManager* store = definitions();
    const FactionDefinition* definition = store ? store->getFaction(faction) : nullptr;
    return definition ? definition->factionName : std::string("Unknown");
}

// Parses the whole file in place; false with `error` (the parser's or the reader's message) when it
// cannot be read or is malformed.
bool parseMapFile(const std::string& path, std::vector<char>& buffer, XmlDocument& document, std::string& error)
{
    // With an error code passed in, the file system calls report failure through their result
    // instead of throwing.
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code))
    {
        error = "the file " + path + " does not exist";
        return false;
    }
    // A failed read of an empty file is let through, so that the parser's message is the one
    // reported. If the size cannot be obtained, file_size returns the largest possible value,
    // which counts as unreadable here.
    if (!readXmlFileText(path, buffer) && std::filesystem::file_size(path, code) > 0)
    {
        error = "the file " + path + " cannot be read";
        return false;
    }
    try
    {
        // The parsed nodes point into the buffer, so the buffer must outlive the document and stay
        // unchanged. The callers declare the buffer first for this reason, as locals are destroyed
        // in reverse order.
        parseXmlDocument(document, buffer, path);
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
        return false;
    }
    return true;
}

// Creates the editor object for a definition, or returns null when there is no manager, the kind
// is not handled or the ID names no definition of that kind. The object is allocated with new and
// handed to the caller. SunKeep objects have no definition and are created by readMap itself.
Object* makeObject(int typeCode, int definitionId, EditorObjectOwner* editor)
{
    const DefinitionManager* store = definitions();
    if (!store)
        return nullptr;
    switch (typeCode)
    {
    case EditorType::Sun:
        if (const SunDefinition* definition = store->getSun(definitionId))
            return new Sun_Object(editor, definition);
        break;
    case EditorType::Planet:
        if (const PlanetDefinition* definition = store->getPlanet(definitionId))
            return new Planet_Object(editor, definition);
        break;
    case EditorType::AsteroidBase:
        if (const AsteroidBaseDefinition* definition = store->getAsteroidBase(definitionId))
            return new AsteroidBase_Object(editor, definition);
        break;
    case EditorType::Station:
        if (const StationDefinition* definition = store->getStation(definitionId))
            return new Station_Object(editor, definition);
        break;
    case EditorType::Gate:
        if (const GateDefinition* definition = store->getGate(definitionId))
            return new Gate_Object(editor, definition);
        break;
    case EditorType::Ship:
        if (const ShipDefinition* definition = store->getShip(definitionId))
            return new Ship_Object(editor, definition);
        break;
    case EditorType::Asteroid:
        if (const AsteroidDefinition* definition = store->getAsteroid(definitionId))
            return new Asteroid_Object(editor, definition);
        break;
    default:
        break;
    }
    return nullptr;
}

// Reads the values that only some kinds have. Optional numbers and flags are touched only if their
// element exists, so what the constructor set stays otherwise. A parent or target is kept as a
// name for now, because the object it refers to may not have been created yet; readMap resolves it
// later.
void readKindValues(Object& object, const XmlNode* section)
{
    if (auto* base = dynamic_cast<AsteroidBase_Object*>(&object))
    {
        if (section->first_node("maxAttackShips"))
            base->maxAttackShips = readIntChild(section, "maxAttackShips");
        if (section->first_node("aiShipTimer"))
            base->aiShipTimer = readRealChild(section, "aiShipTimer");
        if (section->first_node("aiStationTimer"))
            base->aiStationTimer = readRealChild(section, "aiStationTimer");
        // The crew is written as a real number, so it is read as one and its fraction dropped:
        // 12.7 becomes 12.
        if (section->first_node("startingCrew"))
            base->startingCrew = static_cast<int>(readRealChild(section, "startingCrew"));
        if (section->first_node("bIsActive"))
            base->bIsActive = readBoolChild(section, "bIsActive");
    }
    else if (auto* station = dynamic_cast<Station_Object*>(&object))
    {
        station->parentName = readStringChild(section, "parent");
        if (section->first_node("bIsActive"))
            station->bIsActive = readBoolChild(section, "bIsActive");
    }
    else if (auto* ship = dynamic_cast<Ship_Object*>(&object))
    {
        if (section->first_node("bPlayerShip"))
            ship->setPlayerShip(readBoolChild(section, "bPlayerShip"));
        if (section->first_node("bCommandShip"))
            ship->bCommandShip = readBoolChild(section, "bCommandShip");
        ship->targetName = readStringChild(section, "target");
    }
}

// With duplicate names the earliest object in the list wins, and a name that matches nothing gives
// null.
Object* firstNamed(const std::vector<Object*>& objects, const std::string& name)
{
    for (Object* object : objects)
        if (object->name == name)
            return object;
    return nullptr;
}

// Leaves out angles that are practically 0: 0.005 is not written, while -0.5 is. The threshold
// itself, 0.01, also counts as 0.
void writeAngle(std::ostream& out, const char* tag, float degrees)
{
    if (degrees > WRITE_THRESHOLD || degrees < -WRITE_THRESHOLD)
        writeRealElement(out, tag, degrees, 1);
}

// The counterpart of readKindValues. Values are written only where they differ from the usual
// case, and a missing element leaves the constructor's value on loading, so a condition here and
// the matching constructor default have to agree.
void writeKindValues(std::ostream& out, const Object& object)
{
    if (const auto* base = dynamic_cast<const AsteroidBase_Object*>(&object))
    {
        if (base->maxAttackShips > 0)
            writeRealElement(out, "maxAttackShips", base->maxAttackShips, 1);
        if (base->aiShipTimer > 0.0f)
            writeRealElement(out, "aiShipTimer", base->aiShipTimer, 1);
        if (base->aiStationTimer > 0.0f)
            writeRealElement(out, "aiStationTimer", base->aiStationTimer, 1);
        if (base->startingCrew > 0)
            writeRealElement(out, "startingCrew", base->startingCrew, 1);
        if (!base->bIsActive)
            writeRealElement(out, "bIsActive", 0.0f, 1);
    }
    else if (const auto* station = dynamic_cast<const Station_Object*>(&object))
    {
        // The link itself is saved, not parentName, so a parent changed in the editor is written
        // under its current name. The parent must have a name by now, which assignDefaultNames
        // sees to.
        if (station->parent)
            writeStringElement(out, "parent", station->parent->name, 1);
        if (!station->bIsActive)
            writeRealElement(out, "bIsActive", 0.0f, 1);
    }
    else if (const auto* ship = dynamic_cast<const Ship_Object*>(&object))
    {
        if (ship->bPlayerShip)
            writeBoolElement(out, "bPlayerShip", true, 1);
        if (ship->bCommandShip)
            writeBoolElement(out, "bCommandShip", true, 1);
        if (ship->target)
            writeStringElement(out, "target", ship->target->name, 1);
    }
}

} // namespace

// Compares exactly, with no tolerance for the colours. A new setting has to be added here as well
// as in readCustomBattleSettings and writeMap, or a change to it would go unnoticed by this
// comparison.
bool CustomBattleSettings::operator==(const CustomBattleSettings& other) const
{
    return mainDiffuse == other.mainDiffuse && tacticalDiffuse == other.tacticalDiffuse &&
           mainAmbient == other.mainAmbient && tacticalAmbient == other.tacticalAmbient &&
           shipModeBackground == other.shipModeBackground && tacticalBackground == other.tacticalBackground &&
           bNoTactical == other.bNoTactical && bNoShipChange == other.bNoShipChange &&
           researchFile == other.researchFile;
}

// The settings stand at the top level of a map, so the callers pass the document itself as the
// parent node. An absent setting keeps the default of CustomBattleSettings.
CustomBattleSettings readCustomBattleSettings(const XmlNode* top)
{
    CustomBattleSettings settings;
    readVectorSetting(settings.mainDiffuse, top, "mainDiffuse", "mainLightColor");
    readVectorSetting(settings.tacticalDiffuse, top, "tacticalDiffuse", "tacticalLightColor");
    readVectorSetting(settings.mainAmbient, top, "mainAmbient", "mainAmbientColor");
    readVectorSetting(settings.tacticalAmbient, top, "tacticalAmbient", "tacticalAmbientColor");
    readTextSetting(settings.shipModeBackground, top, "shipModeBackground");
    readTextSetting(settings.tacticalBackground, top, "tacticalBackground");
    readBoolSetting(settings.bNoTactical, top, "bNoTactical");
    readBoolSetting(settings.bNoShipChange, top, "bNoShipChange");
    readTextSetting(settings.researchFile, top, "researchFile");
    return settings;
}

// An empty folder name selects the default folder. The test is evaluated before the move, so the
// argument is still intact when it is examined.
CustomBattleFile::CustomBattleFile(std::string folder) : mFolder(folder.empty() ? defaultFolder() : std::move(folder)) {}

std::string CustomBattleFile::defaultFolder() { return joinPath(playerFolders().data, "Save/CustomBattle"); }

// Accepts 1 to MAX_NAME_LENGTH characters out of ASCII letters, digits, space, hyphen and
// underscore, at least one of them not a space. "Map 1" passes; "a/b" and "map.xml" fail at the
// slash and the dot, and a name made of spaces fails at the end.
bool CustomBattleFile::isSafeName(const std::string& mapName)
{
    if (mapName.empty() || mapName.size() > MAX_NAME_LENGTH)
        return false;
    bool visible = false;
    for (const char c : mapName)
    {
        // Byte ranges, not the locale: a letter outside ASCII could be a separator elsewhere.
        const auto byte = static_cast<unsigned char>(c);
        const bool letterOrDigit =
            (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        if (!letterOrDigit && byte != ' ' && byte != '-' && byte != '_')
            return false;
        visible = visible || byte != ' ';
    }
    return visible;
}

// Adds the folder and extension without checking the name; "Alpha" becomes Alpha.xml inside
// mFolder.
std::string CustomBattleFile::pathOf(const std::string& mapName) const
{
    return joinPath(mFolder, mapName + MAP_EXTENSION);
}

// Lists the maps of the folder without their extension, the most recently written first.
std::vector<std::string> CustomBattleFile::listMaps() const
{
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
    for (const std::string& file : listFiles(mFolder, MAP_EXTENSION))
    {
        std::error_code code;
        // If the time cannot be read, the call returns the earliest possible time, so the map is
        // still listed but sorts to the end.
        const auto time = std::filesystem::last_write_time(joinPath(mFolder, file), code);
        // Cuts off the extension by length: "Alpha.xml" has 9 characters, of which the first 5 are
        // kept.
        found.emplace_back(time, file.substr(0, file.size() - std::string(MAP_EXTENSION).size()));
    }
    // Being stable, the sort keeps maps with equal times in the order listFiles gave them.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> names;
    for (auto& entry : found)
        names.push_back(std::move(entry.second));
    return names;
}

// Names the unnamed objects from their definition and a number, and changes the editor's own
// objects in doing so. Objects that already have a name are left alone.
void CustomBattleFile::assignDefaultNames(const std::vector<Object*>& objects)
{
    std::map<int, int> counts;
    for (Object* object : objects)
    {
        const auto* placed = dynamic_cast<InstantPhysicalObject*>(object);
        if (!placed)
            continue;
        // Counted per kind and before the name is tested, so named objects use up a number too. Of
        // three ships with only the second named, the others get numbers 0 and 2.
        const int n = counts[object->typeCode]++;
        if (!object->name.empty())
            continue;
        const std::string number = " IA" + std::to_string(n);
        // Gates and asteroids are named without their faction; the other kinds put the faction's
        // name in front.
        if (object->typeCode == EditorType::Gate || object->typeCode == EditorType::Asteroid)
            object->name = placed->definition->name + number;
        else
            object->name = factionNameOf(object->faction) + " " + placed->definition->name + number;
    }
}

// Writes the values each section has in common. writeMap calls it between the section's opening
// and closing tags, followed by the values of the kind.
void CustomBattleFile::writeObjectPlacement(std::ostream& out, const Object& object)
{
    writeStringElement(out, "objectID", object.objectID, 1);
    writeStringElement(out, "name", object.name, 1);
    // An object without a scene node has no orientation to ask for, so the identity is written.
    const Ogre::Quaternion orientation = object.node ? object.node->getOrientation() : Ogre::Quaternion::IDENTITY;
    writeQuaternionElement(out, "orientation", orientation, 1);
    writeVector3Element(out, "position", object.getPosition(), 1);
    writeStringElement(out, "faction", factionIdText(object.faction), 1);
    writeAngle(out, "yaw", object.yaw);
    writeAngle(out, "pitch", object.pitch);
    writeAngle(out, "roll", object.roll);
    if (object.momentumVector != Ogre::Vector3::ZERO)
        writeVector3Element(out, "momentumVector", object.momentumVector, 1);
    // Anything above 1 means "not given", which the game reads as full health; a lower fraction is kept.
    writeRealElement(out, "healthAsPercent", std::min(object.healthAsPercent, 1.0f), 1);
    if (object.bMustSurvive)
        writeBoolElement(out, "bMustSurvive", true, 1);
}

// Saves the battle in three stages: choose the settings, write the whole text, commit. On false,
// error holds a message that names the battle.
bool CustomBattleFile::writeMap(const std::string& mapName, const std::vector<Object*>& objects,
                                const CustomBattleView& view, std::string& error)
{
    // An empty name means there is nothing to save: the call succeeds without writing a file or
    // touching error.
    if (mapName.empty())
        return true;
    if (!isSafeName(mapName))
    {
        error = "\"" + mapName + "\" cannot be a battle's name: use letters, digits, spaces, - and _ (at most " +
                std::to_string(MAX_NAME_LENGTH) + ")";
        return false;
    }
    const std::string path = pathOf(mapName);

    // A map loaded in the editor keeps its own settings wherever it is saved; a new map takes those of the
    // file it replaces, as the player may have set them by hand.
    CustomBattleSettings settings = mSettings;
    std::error_code code;
    // mHasMapSettings turns true once readMap has succeeded, so this file is consulted only while
    // no map has been loaded through this instance.
    if (!mHasMapSettings && std::filesystem::exists(path, code))
    {
        std::vector<char> buffer;
        XmlDocument document;
        std::string problem;
        if (parseMapFile(path, buffer, document, problem))
            settings = readCustomBattleSettings(&document);
        else
            logDataWarning(path, "the battle being replaced cannot be read (" + problem +
                                     "); it is written with default settings");
    }

    // A folder that already exists is not an error. The call also clears the code when it
    // succeeds, so a failure left over from the exists test above cannot be mistaken for one here.
    std::filesystem::create_directories(mFolder, code);
    if (code)
    {
        error = "The battle \"" + mapName + "\" could not be saved: the folder " + mFolder +
                " cannot be made (" + code.message() + ")";
        logMessage(error);
        return false;
    }

    // Has to come before the first section is written, since parents and targets are saved by name
    // and may appear earlier in the list than the objects they refer to.
    assignDefaultNames(objects);

    ReplacingFile file(path);
    std::ostream& out = file.stream();
    writeLine(out, XML_DECLARATION);
    writeVector3Element(out, "lightPosition", view.lightPosition, 0);
    writeVector3Element(out, "mainDiffuse", settings.mainDiffuse, 0);
    writeVector3Element(out, "tacticalDiffuse", settings.tacticalDiffuse, 0);
    writeVector3Element(out, "mainAmbient", settings.mainAmbient, 0);
    writeVector3Element(out, "tacticalAmbient", settings.tacticalAmbient, 0);
    writeStringElement(out, "shipModeBackground", settings.shipModeBackground, 0);
    writeStringElement(out, "tacticalBackground", settings.tacticalBackground, 0);
    // The two flags are written only when set; a missing one leaves the default on loading.
    if (settings.bNoTactical)
        writeBoolElement(out, "bNoTactical", true, 0);
    if (settings.bNoShipChange)
        writeBoolElement(out, "bNoShipChange", true, 0);
    writeStringElement(out, "researchFile", settings.researchFile, 0);

    for (const Object* object : objects)
    {
        // A SunKeep has neither a definition nor a saved placement, so a top-level flag stands for
        // it and readMap creates the object again from that flag.
        if (object->typeCode == EditorType::SunKeep)
        {
            writeBoolElement(out, "bHasSunKeep", true, 0);
            continue;
        }
        const char* section = sectionOf(object->typeCode);
        // Only objects made from definitions have a section (the light marker is written as lightPosition).
        if (!section || !dynamic_cast<const InstantPhysicalObject*>(object))
            continue;
        writeTag(out, section, 0);
        writeObjectPlacement(out, *object);
        writeKindValues(out, *object);
        writeTag(out, std::string("/") + section, 0);
    }

    writeVector3Element(out, "cameraPosition", view.cameraPosition, 0);
    writeQuaternionElement(out, "cameraOrientation", view.cameraOrientation, 0);

    std::string problem;
    // Everything so far has gone to the stream of the ReplacingFile; the save counts as done only
    // if this commit succeeds.
    if (!file.commit(problem))
    {
        error = "The battle \"" + mapName + "\" could not be saved: " + problem;
        logMessage(error);
        return false;
    }
    return true;
}

// Loads a map into result, which is emptied first, so a failed load leaves no objects from an
// earlier one. The objects are created with new and handed over as plain pointers in
// result.objects. A section that cannot be matched to a definition is skipped with a warning and
// does not fail the load.
bool CustomBattleFile::readMap(const std::string& mapName, EditorObjectOwner* editor, LoadedCustomBattle& result,
                               std::string& error)
{
    result = LoadedCustomBattle();
    const std::string path = pathOf(mapName);
    std::vector<char> buffer;
    XmlDocument document;
    std::string problem;
    if (!parseMapFile(path, buffer, document, problem))
    {
        error = "The battle \"" + mapName + "\" cannot be loaded: " + problem;
        logMessage(error);
        return false;
    }

    readBoundedVector3Child(result.lightPosition, &document, "lightPosition", WORLD_BOUND, path);
    result.settings = readCustomBattleSettings(&document);

    // Created ahead of the sections, so it comes first in the list.
    if (readBoolChild(&document, "bHasSunKeep"))
        result.objects.push_back(new SunKeep_Object(editor));

    // The outer loop runs over the kinds, so a file that lists a ship before a sun still yields
    // the sun first. Within one kind the order of the file is kept.
    for (const SectionKind& kind : SECTIONS)
        for (const XmlNode* section = document.first_node(kind.element); section;
             section = section->next_sibling(kind.element))
        {
            const ObjectPlacement placement = readObjectPlacement(section, path);
            Object* object = makeObject(kind.typeCode, placement.objectID, editor);
            if (!object)
            {
                logDataWarning(path, std::string("the ") + kind.element + " \"" + placement.name + "\" (objectID \"" +
                                         readStringChild(section, "objectID") +
                                         "\") names no definition of its kind; it is skipped");
                continue;
            }
            object->name = placement.name;
            object->displayName = placement.displayName;
            // The orientation and position live in the scene node, so they can be applied only to
            // an object that has one.
            if (object->node)
            {
                object->node->setOrientation(placement.orientation);
                object->node->setPosition(placement.position);
            }
            object->setFaction(placement.faction);
            object->yaw = placement.yaw;
            object->pitch = placement.pitch;
            object->roll = placement.roll;
            object->momentumVector = placement.momentumVector;
            object->healthAsPercent = placement.healthAsPercent;
            object->bMustSurvive = placement.bMustSurvive;
            readKindValues(*object, section);
            result.objects.push_back(object);
        }

    // A second pass is needed because a ship may target another that stands later in the file. A
    // name that matches no loaded object, such as that of a skipped section, gives a null link,
    // and the next save then leaves the element out.
    for (Object* object : result.objects)
    {
        if (auto* station = dynamic_cast<Station_Object*>(object); station && !station->parentName.empty())
            station->parent = firstNamed(result.objects, station->parentName);
        else if (auto* ship = dynamic_cast<Ship_Object*>(object); ship && !ship->targetName.empty())
            ship->target = firstNamed(result.objects, ship->targetName);
    }

    // Reached only after a successful load, so a failed one keeps the earlier settings. From here
    // on writeMap uses these settings under whatever name the battle is saved, and no longer takes
    // those of the file it replaces.
    mSettings = result.settings;
    mHasMapSettings = true;
    return true;
}

// Only reads the values, by way of readEditorPlacement, and creates nothing; readMap copies them
// to the object once its definition has been found.
ObjectPlacement CustomBattleFile::readObjectPlacement(const XmlNode* section, const std::string& fileName)
{
    return readEditorPlacement(section, fileName);
}

/*
 * Runs an asteroid colony from creation through production, war, capture and saving. Each frame
 * settles the fighting on board first; then, on an active and inhabited base, the economy ticks,
 * enemies are looked for, the AI takes its decisions and finished ships pass from shipyard to
 * launcher. The crew count ties it together: docking ships and growth raise it, boarders lower it,
 * and at zero the base goes to the strongest boarders or is abandoned. The ship and station lists
 * hold plain pointers that the world must have cleared through onObjectRemoved, and saves store
 * them as names.
 */
#include "ships/AsteroidBase.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "common/Faction.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "ships/Ship.h"
#include "ships/ShipLauncher.h"
#include "ships/Shipyard.h"
#include "ships/Station.h"
#include "weapons/Hangar.h"
#include "world/DockingCollisionObject.h"
#include "world/WorldEvents.h"
#include "world/WorldManager.h"

namespace {

constexpr int PLAYER_FACTION_TYPE = 1;
// Also the answer of factionTypeOf for a null faction, so a base without an owner and one owned by
// a faction of this type are treated alike.
constexpr int NO_FACTION_TYPE = 0;
constexpr int SHIP_CORVETTE = 2;
constexpr int SHIP_FRIGATE = 3;
// A size rank as given by shipSizeRank, not one of the ship classes above, although the number
// equals SHIP_FRIGATE.
constexpr int LARGEST_DOCKING_RANK = 3;
constexpr int CAPTURE_EVENT = 6;
constexpr int SETTLERS = 100;
constexpr int CREW_TO_BUILD = 100;
constexpr float THREAT_INTERVAL = 1.0f;
constexpr float THREAT_RANGE = 1000.0f;
constexpr float AI_INTERVAL = 1.0f;
constexpr float SECONDS_PER_ATTACK_SHIP = 30.0f;
constexpr float ATTACK_DISTANCE = 1000.0f;
constexpr int PURSUE = 0;
constexpr float BOARDING_ROUND = 1.0f;
constexpr float NOTICE_SECONDS = 5.0f;
constexpr float INTEL_SECONDS = 10.0f;
// Three of these make 0.99, and setShares only moves parts between them, so the total stays there
// whichever shifts apply.
constexpr float EVEN_SHARE = 0.33f;
constexpr float SHARE_SHIFT = 0.15f;
constexpr int PLENTY_OF_FOOD = 1000;
constexpr int PLENTY_OF_ENERGY = 6000;

DefinitionManager* definitions() { return DefinitionManager::getSingletonPtr(); }

int factionTypeOf(const Faction* faction) { return faction ? faction->getFactionType() : NO_FACTION_TYPE; }

// Drops the first entry that points to the object and tells whether there was one. Only addresses
// are compared, with each entry converted to its PhysicalObject base, so the object needs no cast
// and is not called.
template <typename T>
bool eraseFrom(std::vector<T*>& list, const PhysicalObject* object)
{
    auto found = std::find_if(list.begin(), list.end(), [object](T* entry) { return entry == object; });
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

} // namespace

// --- Construction -----------------------------------------------------------------------------------

AsteroidBase::AsteroidBase(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                           const AsteroidBaseDefinition* definition, bool inhabited,
                           const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID)
    : PhysicalObject(worldManager, name, displayName, definition, OBJECT_ASTEROID_BASE, factionID), Base(name),
      baseDefinition(definition)
{
    // These limits are copied rather than read from the definition each time, because a map or a
    // save game may override them for this one base.
    maxAttackShips = definition->maxAttackShips;
    minCorvettes = definition->minCorvettes;
    maxFrigates = definition->maxFrigates;
    maxCarriers = definition->maxCarriers;
    maxDefenseStations = definition->maxDefenseStations;
    // Has to be set before initEconomy, which reads the member to decide whether the base starts
    // with crew and stocks.
    this->inhabited = inhabited;
    // Comes before initEconomy: the starting stocks depend on the crew capacity set here, and the
    // production rates on the position of the body created here.
    setup(position, orientation);
    initEconomy();
    if (inhabited)
    {
        // An uninhabited base keeps aiControlled at false; capture makes the choice once somebody
        // moves in.
        aiControlled = factionTypeOf(faction) != PLAYER_FACTION_TYPE;
        // These come on top of the random crew drawn by initEconomy, so a low draw does not leave
        // the base almost empty. addCrew applies the capacity limits.
        addCrew(SETTLERS);
    }
}

// Defined here because the unique_ptr members hold types that the header only declares; deleting
// them needs the full types.
AsteroidBase::~AsteroidBase() = default;

// Builds the parts in order of dependence: the body first, then the hangar, the docking arms that
// the launcher is given, the shipyard and launcher, and research last.
void AsteroidBase::setup(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    health = maxHealth = baseDefinition->health;
    setMustSurvive(baseDefinition->bMustSurvive);
    maxBaseCrew = baseDefinition->maxCrew;
    // Starts at a full interval, so a new base makes its first threat check after about a second
    // and not in its first frame.
    threatTimer = THREAT_INTERVAL;
    statusText = "Idle...";
    createVisualAndBody(baseDefinition->meshName, position, orientation, baseDefinition->collisionShape,
                        baseDefinition->isMassInfinite, baseDefinition->collisionShapeScale);
    applyMaterial();
    tagSceneObjects();
    createHangar();
    dockingArms = baseDefinition->buildInfo.dockingArms;
    dockingArmsEnd = baseDefinition->buildInfo.dockingArmsEnd;
    shipyard = std::make_unique<Shipyard>(static_cast<Base*>(this), baseDefinition->buildInfo.shipBuildList);
    // The name is qualified because both base classes, PhysicalObject and Base, have a member
    // called name.
    launcher = std::make_unique<ShipLauncher>(this, dockingArms, dockingArmsEnd, PhysicalObject::name, sceneManager,
                                              worldManager->getTacticalSceneManager());
    researchManager = worldManager->getResearchOf(this);
    // Needs the shipyard to exist: unlocked ships are added through addBuildableShip, which uses
    // it without a null test.
    worldManager->applyResearchTo(this);
    createDockingVolume();
}

void AsteroidBase::createHangar()
{
    // An id of 0 or one unknown to the definitions leaves hangar null, so each use of it tests the
    // pointer first.
    const int hangarID = baseDefinition->hangarID;
    if (hangarID != 0 && definitions() && definitions()->getHangar(hangarID))
        hangar = std::make_unique<Hangar>(worldManager, "base", this, definitions()->getHangar(hangarID));
}

void AsteroidBase::createDockingVolume()
{
    if (!baseDefinition->hasDockSize)
        return;
    const Ogre::Vector3& size = baseDefinition->dockSize;
    dockingVolume = std::make_unique<DockingCollisionObject>(worldManager, baseDefinition->dockPosition, size.x,
                                                             size.y, size.z, this);
}

void AsteroidBase::initEconomy()
{
    Base::initEconomy(baseDefinition->energyModifier, baseDefinition->foodModifier, baseDefinition->oreModifier,
                      getPosition().length(), inhabited);
}

// --- Object model -----------------------------------------------------------------------------------

void AsteroidBase::setFaction(Faction* newFaction)
{
    // Runs first, so that the test below sees the new owner and not the old one.
    PhysicalObject::setFaction(newFaction);
    // Only switches the AI off for the player and never on for others; capture decides both ways.
    if (factionTypeOf(faction) == PLAYER_FACTION_TYPE)
    {
        aiControlled = false;
        setActive(true);
    }
}

const ObjectDefinition* AsteroidBase::getDefinition() const
{
    return baseDefinition;
}

// Admits any ship whose parent hangar is this base, whatever its size, and other ships up to the
// largest rank. Ownership is not asked here, since a foreign ship that docks becomes a boarding
// party in completeDocking.
bool AsteroidBase::canDock(PhysicalObject* object)
{
    auto* ship = object && object->getType() == OBJECT_SHIP ? dynamic_cast<Ship*>(object) : nullptr;
    if (!ship)
        return false;
    return ship->getParentHangar() == this || shipSizeRank(ship->getShipClass()) <= LARGEST_DOCKING_RANK;
}

// Sends the base's own hangar ships to a place given out by the hangar, which may also refuse.
// Everyone else gets the docking arms, facing along negative z, and is never refused.
bool AsteroidBase::getDockPoint(PhysicalObject* object, Ogre::Vector3& position, Ogre::Vector3& direction)
{
    auto* ship = dynamic_cast<Ship*>(object);
    if (ship && hangar && ship->getParentHangar() == this)
        return hangar->getDockPoint(object, position, direction);
    position = dockingArms;
    direction = Ogre::Vector3(0, 0, -1);
    return true;
}

// Only hangar places are reserved, so a ship that used the docking arms has nothing to give back.
void AsteroidBase::releaseDockPoint(PhysicalObject* object)
{
    auto* ship = dynamic_cast<Ship*>(object);
    if (ship && hangar && ship->getParentHangar() == this)
        hangar->releaseDockPoint(object);
}

void AsteroidBase::completeDocking(PhysicalObject* object)
{
    auto* ship = object && object->getType() == OBJECT_SHIP ? dynamic_cast<Ship*>(object) : nullptr;
    // A ship already marked for removal has handed over its crew; without this test a repeated
    // call would count the same people twice.
    if (!ship || ship->isRemoveNow())
        return;
    if (ship->getFactionID() == getFactionID())
        addCrew(ship->getCrew());
    else
        addBoardingParty(ship->getCrew(), ship->getFactionID());
    ship->setRemoveNow(true);
}

// --- Frame ------------------------------------------------------------------------------------------

void AsteroidBase::update(float dt)
{
    frameTime = dt;
    // Placed before the active test, so boarders are fought on an inactive base too.
    updateBoarding(dt);
    if (!active)
        return;
    if (!inhabited)
    {
        // Reached in the frame after Base::update found no crew left and cleared inhabited. It
        // repeats each frame while the base stays empty, which abandon allows for.
        abandon();
        return;
    }
    Base::update(dt);
    checkThreat(dt);
    if (aiControlled)
        runAI(dt);
    // Runs after the AI, so a ship queued in this frame already gets this frame's time in the
    // shipyard.
    handOverProduction(dt);
}

// Looks for the nearest hostile ship once a second and updates the hangar every frame. The wait
// between looks spares the world a search per frame.
void AsteroidBase::checkThreat(float dt)
{
    // Cleared every frame, so the flag is true only in a frame whose check found an enemy within
    // range.
    enemyNear = false;
    if (threatTimer > 0.0f)
        threatTimer -= dt;
    else
    {
        threatTimer = THREAT_INTERVAL;
        PhysicalObject* hostile = worldManager->nearestShipHostileTo(faction, getPosition());
        if (hostile && hostile->getPosition().distance(getPosition()) <= THREAT_RANGE)
        {
            enemyNear = true;
            // Cuts short the long pause after an attack: 90 s left becomes 1 s, while a shorter
            // wait is kept.
            aiShipTimer = std::min(aiShipTimer, AI_INTERVAL);
            if (hangar)
                hangar->launch();
        }
    }
    if (hangar)
        hangar->update(dt);
}

// Moves a ship from the shipyard to the launcher and, once it is out, into the list the AI attacks
// with.
void AsteroidBase::handOverProduction(float dt)
{
    // The shipyard gets no time while a launch is running, so a second ship cannot be finished
    // before the launcher is free to take it.
    if (!launcher->isLaunching())
    {
        bool started = false;
        if (shipyard->update(dt, started) && shipyard->getCurrentShip())
            launcher->launch(shipyard->getCurrentShip());
    }
    // A launched ship counts towards the next attack only if the base is run by the AI and the
    // ship still belongs to the base's faction.
    if (Ship* ship = launcher->update(dt))
        if (aiControlled && ship->getFactionID() == getFactionID())
            builtShips.push_back(ship);
}

// --- AI ---------------------------------------------------------------------------------------------

void AsteroidBase::runAI(float dt)
{
    if (aiShipTimer > 0.0f)
        aiShipTimer -= dt;
    else
    {
        // Must be set before launchAttack, which replaces this one second with a much longer pause
        // when it sends a wave.
        aiShipTimer = AI_INTERVAL;
        queueAttackShip();
        if (!enemyNear)
            launchAttack();
    }
    setShares(dt);
}

// Prefers corvettes until the fleet has minCorvettes of them, then frigates up to maxFrigates.
// With the defaults of 4 and 2, a fleet of four corvettes and one frigate asks for a frigate, and
// one with two frigates for a corvette again. Null means there is nothing to build.
const ShipDefinition* AsteroidBase::chooseAttackShip() const
{
    int corvettes = 0, frigates = 0;
    for (const Ship* ship : builtShips)
    {
        corvettes += ship->getRuleClass() == SHIP_CORVETTE;
        frigates += ship->getRuleClass() == SHIP_FRIGATE;
    }
    const ShipDefinition* choice = shipyard->randomBuildableOfClass(SHIP_CORVETTE);
    // The corvette chosen above stays in place when no frigate can be built here.
    if (corvettes >= minCorvettes && frigates < maxFrigates)
        if (const ShipDefinition* frigate = shipyard->randomBuildableOfClass(SHIP_FRIGATE))
            choice = frigate;
    if (choice)
    {
        const BuildCost& cost = choice->cost;
        if (!hasResources(cost.energy, cost.food, cost.ore, cost.crew))
        {
            // If the base cannot afford its choice, it takes the first ship on the build list,
            // whatever its class.
            const auto& buildable = shipyard->getBuildableShips();
            choice = buildable.empty() ? nullptr : buildable.front();
        }
    }
    return choice;
}

// Orders at most one ship at a time: the yard must be idle, the launcher free and at least 100
// crew aboard.
void AsteroidBase::queueAttackShip()
{
    // Without an enemy near, the fleet stops at the size of the next wave; with one, at the larger
    // maximum, for example 3 against 5. The floor of zero matters because a negative number turned
    // into size_t would be a huge limit.
    const size_t limit = static_cast<size_t>(std::max(0, enemyNear ? maxAttackShips : attackShips));
    if (getTotalCrew() < CREW_TO_BUILD || builtShips.size() >= limit)
        return;
    const ShipDefinition* choice = chooseAttackShip();
    if (choice && shipyard->canBuild(choice) && shipyard->isIdle() && !launcher->isLaunching())
        shipyard->queueShip(choice);
}

// Sends the whole fleet once it has reached the wave size, then asks for a larger one next time.
void AsteroidBase::launchAttack()
{
    if (builtShips.size() < static_cast<size_t>(std::max(0, attackShips)))
        return;
    // Set before the target search, so a base with nobody to attack also waits before it searches
    // again. A wave of three gives 90 s.
    aiShipTimer = static_cast<float>(attackShips) * SECONDS_PER_ATTACK_SHIP;
    PhysicalObject* target = worldManager->nearestHostileBase(faction, getPosition());
    if (!target)
        return;
    std::vector<Ship*> attackers;
    // The swap empties builtShips, so the ships sent away no longer count and the next wave is
    // built from zero.
    attackers.swap(builtShips);
    for (Ship* ship : attackers)
    {
        ship->goToObject(target, true, ATTACK_DISTANCE);
        ship->setAIPosture(PURSUE);
    }
    // Waves grow by one until they reach the maximum: 3, 4, 5 and then 5 each time with the
    // defaults.
    attackShips = std::min(attackShips + 1, maxAttackShips);
    if (target->getFactionKind() == PLAYER_FACTION_TYPE)
        worldManager->showMessage2("Intel reports enemies are inbound... ", INTEL_SECONDS);
}

void AsteroidBase::setShares(float dt)
{
    if (shareTimer > 0.0f)
    {
        shareTimer -= dt;
        return;
    }
    shareTimer = AI_INTERVAL;
    // Each round starts again from even shares, so the shifts below do not add up over time.
    energyPopPercent = foodPopPercent = orePopPercent = EVEN_SHARE;
    // Takes 0.15 from food and splits it: food 0.18, energy and ore 0.405 each, both still below
    // the 0.45 at which Base grants a specialisation bonus.
    if (food > PLENTY_OF_FOOD)
    {
        foodPopPercent -= SHARE_SHIFT;
        energyPopPercent += SHARE_SHIFT / 2.0f;
        orePopPercent += SHARE_SHIFT / 2.0f;
    }
    // Applied on top of the food shift. With both stocks plentiful the shares are energy 0.255,
    // food 0.18 and ore 0.555; with energy alone, ore gets 0.48. Either way ore earns the
    // specialisation bonus.
    if (energy > PLENTY_OF_ENERGY)
    {
        energyPopPercent -= SHARE_SHIFT;
        orePopPercent += SHARE_SHIFT;
    }
}

// --- Building ---------------------------------------------------------------------------------------

std::string AsteroidBase::uniqueStationName(const StationDefinition& station)
{
    const auto& bases = worldManager->getAsteroidBases();
    // The base's place in the world's list. A base that is not in it would get the length of the
    // list.
    const auto index = std::find(bases.begin(), bases.end(), this) - bases.begin();
    // Two bases' numbers can run into each other ("A1" + 12 and "A11" + 2): the world makes it unique.
    return worldManager->makeUniqueName(station.name + " A" + std::to_string(index) + std::to_string(buildCounter));
}

Station* AsteroidBase::buildStation(int stationID, const Ogre::Quaternion& orientation, const Ogre::Vector3& position)
{
    const StationDefinition* station = definitions() ? definitions()->getStation(stationID) : nullptr;
    if (!station)
        return nullptr;
    const BuildCost& cost = station->cost;
    // Payment is all or nothing and comes after the id was found, so an unknown id costs nothing.
    if (!pay(cost.energy, cost.food, cost.ore, cost.crew))
        return nullptr;
    // Raised before the name is made, because uniqueStationName puts the new count into it;
    // refused orders use up no number.
    ++buildCounter;
    const std::string stationName = uniqueStationName(*station);
    return dynamic_cast<Station*>(worldManager->spawnStation(PhysicalObject::name, stationName,
                                                             station->displayName, false, stationID, orientation,
                                                             position, getFactionID(), false));
}

void AsteroidBase::addBuildableStation(const StationDefinition* station)
{
    if (station && std::find(buildableStations.begin(), buildableStations.end(), station) == buildableStations.end())
        buildableStations.push_back(station);
}

void AsteroidBase::addBuildableShip(const ShipDefinition* ship)
{
    if (ship && !shipyard->canBuild(ship))
        shipyard->addBuildableShip(ship);
}

const std::vector<const ShipDefinition*>& AsteroidBase::getBuildableShips() const
{
    return shipyard->getBuildableShips();
}

std::vector<std::string> AsteroidBase::getShipyardStatusLines() const
{
    std::vector<std::string> lines;
    if (shipyard)
        shipyard->getStatusLines(lines);
    return lines;
}

ShipLauncher* AsteroidBase::getShipLauncher() const
{
    return inhabited && active ? launcher.get() : nullptr;
}

// The lists hold pointers the base does not own, so an entry must go before its object does, or
// the AI would give orders to a deleted ship.
void AsteroidBase::onObjectRemoved(PhysicalObject* object)
{
    if (object == this)
        return;
    worldManager->releaseFighterFromHangarByName(object, PhysicalObject::name);
    // An object is either a ship or a station, so the second list is searched only if the first
    // did not have it.
    if (!eraseFrom(builtShips, object))
        eraseFrom(builtStations, object);
}

// --- Boarding, capture, abandonment ---------------------------------------------------------------

int AsteroidBase::getBoardingEnemyCount() const
{
    int count = 0;
    for (const BoardingParty& party : boardingParties)
        count += party.enemyCount;
    return count;
}

// Keeps one entry per faction. fightBoarders relies on this: neighbouring entries are always
// enemies of each other.
void AsteroidBase::addBoardingParty(int count, int factionID)
{
    for (BoardingParty& party : boardingParties)
        if (party.faction == factionID)
        {
            party.enemyCount += count;
            return;
        }
    boardingParties.push_back({count, factionID});
}

// Plays one round about every second while boarders are aboard: losses first, then the dead
// parties are dropped, then the outcome is decided.
void AsteroidBase::updateBoarding(float dt)
{
    if (boardingParties.empty())
        return;
    // Set again every frame, because the economy's tick clears it after using it for its crew
    // losses.
    bUnderAttack = true;
    if (boardingTimer >= 0.0f)
    {
        boardingTimer -= dt;
        return;
    }
    fightBoarders();
    // Has to happen before settleBoarding, so that whichever party wins there has at least one
    // person left to take over the base.
    boardingParties.erase(std::remove_if(boardingParties.begin(), boardingParties.end(),
                                         [](const BoardingParty& party) { return party.enemyCount < 1; }),
                          boardingParties.end());
    settleBoarding();
    boardingTimer = BOARDING_ROUND;
}

// Draws the losses of one round. Counts of boarders may fall below zero here and are cleaned up by
// the caller; removeCrew stops at zero by itself.
void AsteroidBase::fightBoarders()
{
    // A single party fights only the crew, whose loss is drawn from higher numbers than the
    // boarders' own.
    if (boardingParties.size() == 1)
    {
        boardingParties.front().enemyCount -= randomIntFrom(2, 5);
        removeCrew(randomIntFrom(5, 10));
        return;
    }
    // Several parties fight in neighbouring pairs, and the crew loses people once per pair. With
    // three parties the middle one is hit twice and the crew twice. Writing i + 1 on the left
    // keeps the unsigned size from wrapping round.
    for (size_t i = 0; i + 1 < boardingParties.size(); ++i)
    {
        boardingParties[i].enemyCount -= randomInt(10);
        boardingParties[i + 1].enemyCount -= randomInt(10);
        removeCrew(randomInt(10));
    }
}

void AsteroidBase::settleBoarding()
{
    // While any crew is left, base or colony, nothing is decided and the next round follows.
    if (getTotalCrew() > 0)
        return;
    if (boardingParties.empty())
    {
        abandon();
        return;
    }
    auto winner = std::max_element(boardingParties.begin(), boardingParties.end(),
                                   [](const BoardingParty& a, const BoardingParty& b) {
                                       return a.enemyCount < b.enemyCount;
                                   });
    // Copied, because the erase below makes the iterator invalid.
    const BoardingParty victors = *winner;
    boardingParties.erase(winner);
    // The winners become the crew before the base changes hands, so the new owner does not start
    // with an empty one. Any losing parties stay in the list and fight this new crew in the next
    // round.
    addCrew(victors.enemyCount);
    capture(victors.faction);
}

// Starts from empty lists, so nothing the former owner's research had unlocked is left over.
void AsteroidBase::refillBuildLists()
{
    buildableStations.clear();
    shipyard->clearBuildableShips();
    if (definitions())
        for (int shipID : baseDefinition->buildInfo.shipBuildList)
            if (const ShipDefinition* ship = definitions()->getShip(shipID))
                shipyard->addBuildableShip(ship);
    worldManager->applyResearchTo(this);
}

void AsteroidBase::capture(int factionID)
{
    // Kept before the change, since the former owner is told about the loss at the end.
    const int formerFaction = getFactionID();
    if (factionID == formerFaction)
        return;
    aiShipTimer = AI_INTERVAL;
    // The former owner's ships and stations stay in the world; the new owner's AI just must not
    // command them.
    builtShips.clear();
    builtStations.clear();
    const std::string notice = "Asteroid base: " + displayName + " has changed ownership.";
    // Sent while the base still has its former owner, with the new one passed as the id.
    if (WorldEvents* events = worldManager->getGameState())
        events->notifyCapture(CAPTURE_EVENT, this, factionID);
    // Everything that depends on the owner is decided once the base has its new one.
    worldManager->setObjectFactionById(this, factionID);
    inhabited = true;
    aiControlled = factionTypeOf(faction) != PLAYER_FACTION_TYPE;
    researchManager = worldManager->getResearchOf(this);
    // After the faction and its research are set, because the lists are filled for whoever owns
    // the base now.
    refillBuildLists();
    applyMaterial();
    worldManager->showFactionMessage(notice, NOTICE_SECONDS, formerFaction);
    worldManager->showFactionMessage(notice, NOTICE_SECONDS, getFactionID());
}

void AsteroidBase::abandon()
{
    // Makes the repeated calls from update harmless: once the owner is of no faction type, nothing
    // is announced or reset again.
    if (factionTypeOf(faction) == NO_FACTION_TYPE)
        return;
    const int formerFaction = getFactionID();
    worldManager->setObjectFaction(this, worldManager->getDefaultFaction());
    researchManager = nullptr;
    worldManager->refreshTacticalObject(this);
    worldManager->showFactionMessage("Asteroid base: " + displayName + " has been abandoned.", NOTICE_SECONDS,
                                     formerFaction);
    // Empties the launcher, since update no longer runs it on an uninhabited base.
    launcher->clear();
    inhabited = false;
}

// --- Save and load ----------------------------------------------------------------------------------

void AsteroidBase::save(std::ostream& file) const
{
    writeTag(file, "asteroidBase", 0);
    saveXml(file);
    writeStringElement(file, "asteroidBaseID", baseDefinition->objectID, 1);
    if (hangar)
        hangar->save(file);
    shipyard->save(file);
    launcher->save(file);
    Base::save(file);
    if (!boardingParties.empty())
    {
        writeTag(file, "boardingParties", 1);
        for (const BoardingParty& party : boardingParties)
        {
            // Parties carry a numeric id, but the save holds the faction's text, which load hashes
            // back into the id. An unknown faction is written as an empty text.
            const Faction* partyFaction = worldManager->findFaction(party.faction, false);
            writeTag(file, "boardingParty", 2);
            writeRealElement(file, "enemyCount", party.enemyCount, 3);
            writeStringElement(file, "faction", partyFaction ? partyFaction->getFactionIdText() : std::string(), 3);
            writeTag(file, "/boardingParty", 2);
        }
        writeTag(file, "/boardingParties", 1);
    }
    // The group itself is the flag: load switches the AI on when it finds one, so no separate
    // value is written.
    if (aiControlled)
    {
        writeTag(file, "AI", 1);
        writeRealElement(file, "aiShipTimer", aiShipTimer, 2);
        writeRealElement(file, "attackShips", attackShips, 2);
        writeRealElement(file, "maxAttackShips", maxAttackShips, 2);
        if (!builtShips.empty())
        {
            writeTag(file, "builtShips", 2);
            for (const Ship* ship : builtShips)
                writeStringElement(file, "shipName", ship->getName(), 3);
            writeTag(file, "/builtShips", 2);
        }
        if (!builtStations.empty())
        {
            writeTag(file, "builtStations", 2);
            for (const Station* station : builtStations)
                writeStringElement(file, "stationName", station->getName(), 3);
            writeTag(file, "/builtStations", 2);
        }
        writeTag(file, "/AI", 1);
    }
    writeTag(file, "/asteroidBase", 0);
}

// Needs the other objects to exist already, because the saved names are looked up in the world
// here.
void AsteroidBase::load()
{
    XmlNode* element = keptElement;
    if (!element)
        return;
    loadXml();
    if (hangar)
        hangar->load(element);
    shipyard->load(element);
    launcher->load(element);
    if (XmlNode* parties = element->first_node("boardingParties"))
    {
        // Each party is removed after it is read, so asking for the first child again gives the
        // next one and the loop ends when none is left.
        for (XmlNode* party = parties->first_node("boardingParty"); party; party = parties->first_node("boardingParty"))
        {
            addBoardingParty(readIntChild(party, "enemyCount"), hashString(readStringChild(party, "faction")));
            parties->remove_node(party);
        }
        element->remove_node(parties);
    }
    XmlNode* ai = element->first_node("AI");
    if (!ai)
        return;
    aiControlled = true;
    aiShipTimer = readRealChild(ai, "aiShipTimer");
    attackShips = readIntChild(ai, "attackShips");
    maxAttackShips = readIntChild(ai, "maxAttackShips");
    // A name the world does not know, or one that belongs to another kind of object, fails the
    // casts below and is left out.
    const auto linked = [this](const std::string& name) { return worldManager->getObjectOfSceneObject(name); };
    if (XmlNode* ships = ai->first_node("builtShips"))
        for (const std::string& shipName : takeStringList(ships, "shipName"))
            if (auto* ship = dynamic_cast<Ship*>(linked(shipName)))
                builtShips.push_back(ship);
    if (XmlNode* stations = ai->first_node("builtStations"))
        for (const std::string& stationName : takeStringList(stations, "stationName"))
            if (auto* station = dynamic_cast<Station*>(linked(stationName)))
                builtStations.push_back(station);
    element->remove_node(ai);
}

// Does for map files what load does for saves: names gathered while reading the map become
// pointers once the objects exist. Names not found are dropped.
void AsteroidBase::resolveReferences()
{
    for (const std::string& shipName : pendingShipNames)
        if (auto* ship = dynamic_cast<Ship*>(worldManager->findShipByName(shipName)))
            builtShips.push_back(ship);
    for (const std::string& stationName : pendingStationNames)
        if (auto* station = dynamic_cast<Station*>(worldManager->findStationByName(stationName)))
            builtStations.push_back(station);
    // Cleared so that a second call does not list the same ships and stations twice.
    pendingShipNames.clear();
    pendingStationNames.clear();
}

#include "game/PlayerController.h"
#include "game/ShipHud.h"

PlayerController::PlayerController(GameState* gameState, bool newGame) : gameState(gameState) {}
PlayerController::~PlayerController() {}
void PlayerController::update(float dt) {}
void PlayerController::readShipConfig(rapidxml::xml_node<char>* root) {}
void PlayerController::setStartMouseMode() {}
void PlayerController::keyPressed(const OIS::Keyboard& keyboard) {}
void PlayerController::pollHeldKeys(const OIS::Keyboard& keyboard) {}
void PlayerController::mouseMoved(int x, int y, int relX, int relY, int wheel) {}
void PlayerController::mousePressed(int button) {}
void PlayerController::mouseReleased(int button) {}
void PlayerController::joystickButtonPressed(int button) {}
void PlayerController::joystickButtonReleased(int button) {}
void PlayerController::joystickAxisMoved(int axis, float value) {}
void PlayerController::setGuiMouseMode() {}
void PlayerController::setLookMouseMode() {}
void PlayerController::setRotateMouseMode() {}
void PlayerController::setManeuverMouseMode() {}
void PlayerController::setTurretMouseMode() {}
void PlayerController::setTurretOrbitMouseMode() {}
void PlayerController::toggleMouseMode() {}
void PlayerController::matchMouseModeToView() {}
void PlayerController::recentrePointer() {}
int PlayerController::getMouseMode() const { return 0; }
void PlayerController::setPrimaryFire(bool on) {}
void PlayerController::setSecondaryFire(bool on) {}
void PlayerController::setMouseFlipVertical(bool flip) {}
void PlayerController::setFlipMouseRotation(bool flip) {}
void PlayerController::setMouseSpeed(float percent) {}
void PlayerController::setJoystickFlipVertical(bool flip) {}
void PlayerController::setUnifyWithTactical(bool unify) {}
void PlayerController::setGridOption(bool on) {}
bool PlayerController::getGridOption() const { return false; }
void PlayerController::setMomentumBracketsOption(bool on) {}
bool PlayerController::getMomentumBracketsOption() const { return false; }
void PlayerController::enterCockpitView() {}
void PlayerController::enterChaseView() {}
void PlayerController::enterOrbitalView() {}
void PlayerController::enterTurretView() {}
void PlayerController::enterCommandView() {}
void PlayerController::takeTurret(Turret* next) {}
void PlayerController::takeTurretGroup(const std::vector<Turret*>& turrets, bool orbitCursor) {}
void PlayerController::leaveTurretView() {}
void PlayerController::leaveCommandView() {}
void PlayerController::releaseTurrets() {}
void PlayerController::leaveTurretViews() {}
void PlayerController::restoreTurretModes() {}
void PlayerController::setTurretsAutomatic() {}
Turret* PlayerController::nextTurretAfter(const std::vector<Turret*>& list, Turret* turret) { return nullptr; }
std::vector<Turret*> PlayerController::nextTurretGroup(const std::vector<Turret*>& list) { return {}; }
void PlayerController::toggleCrewControl() {}
PhysicalObject* PlayerController::pickObject(bool atCentre) { return nullptr; }
PhysicalObject* PlayerController::rayPickObject(float x, float y) { return nullptr; }
PhysicalObject* PlayerController::boxPickObject(float x, float y, float size) { return nullptr; }
void PlayerController::updateHoverPick() {}
void PlayerController::issueTargetUnderPointer() {}
void PlayerController::issueTargetAtCentre() {}
void PlayerController::targetNearestAttacker() {}
void PlayerController::targetNearestHostile() {}
void PlayerController::targetNearestMissile() {}
void PlayerController::targetNextObject() {}
void PlayerController::targetPreviousObject() {}
void PlayerController::targetNextGravityHop() {}
void PlayerController::targetTargetsTarget() {}
void PlayerController::launchFighters() {}
void PlayerController::launchAllFighters() {}
void PlayerController::cancelCurrentOrder() {}
bool PlayerController::closeHudPanel() { return false; }
bool PlayerController::isCommandPending() const { return false; }
bool PlayerController::switchToNextShip() { return false; }
bool PlayerController::switchToPreviousShip() { return false; }
void PlayerController::switchToShip(Ship* next) {}
void PlayerController::changeShip(Ship* next, bool animate) {}
void PlayerController::leaveShip(bool animate) {}
void PlayerController::takeShip(Ship* next, bool animate) {}
bool PlayerController::checkDefeat(PhysicalObject* object) { return false; }
void PlayerController::showDefeatScreen(PhysicalObject* object) {}
void PlayerController::startDeathView() {}
void PlayerController::restorePlayerShipControl() {}
void PlayerController::enterShipMode() {}
void PlayerController::saveModes() {}
void PlayerController::suspendFlightView() {}
void PlayerController::leaveForShipSwitch() {}
void PlayerController::restoreModes() {}
void PlayerController::setCommandShip(CommandShip* commandShip) {}
void PlayerController::addRadarContact(PhysicalObject* object) {}
void PlayerController::addMissileContact(PhysicalObject* missile) {}
void PlayerController::addObjectiveTarget(PhysicalObject* object) {}
int PlayerController::addPositionMarker(const Ogre::Vector3& position) { return 0; }
void PlayerController::removePositionMarker(int id) {}
void PlayerController::toggleHud() {}
void PlayerController::hideHud() {}
void PlayerController::showHud() {}
void PlayerController::attachSoundListener() {}
void PlayerController::initJoystick() {}
void PlayerController::message(const std::string& text) const {}
bool PlayerController::crewFlying() const { return false; }
bool PlayerController::updateShipLoss() { return false; }
void PlayerController::handleShiftKeys(const OIS::Keyboard& keyboard) {}
void PlayerController::handleSingleKeys(const OIS::Keyboard& keyboard) {}
void PlayerController::handleCameraKeys(const OIS::Keyboard& keyboard) {}
void PlayerController::handleFlightKeys(const OIS::Keyboard& keyboard, bool pressed) {}
void PlayerController::updatePointerSteering() {}
void PlayerController::updateJoystickSteering() {}
void PlayerController::steerTurretByJoystick() {}
void PlayerController::throttleUp() {}
void PlayerController::throttleDown() {}
void PlayerController::setFullThrottle() {}
void PlayerController::stopEngines() {}
void PlayerController::setGravityDriveSpeed() {}
void PlayerController::toggleGravityDrive() {}
void PlayerController::toggleSmartThrust() {}
std::vector<PhysicalObject*> PlayerController::objectsOf(const std::vector<Ogre::MovableObject*>& hits) const { return {}; }
void PlayerController::announceTarget(const std::string& name) const {}

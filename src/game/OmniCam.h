// The one camera controller of the game: a chain of four scene nodes (main, yaw, pitch, roll) carrying an
// OGRE camera its owner made first. The rig hangs from a node it follows or from an anchor of its own; each
// frame the owner feeds it the mouse and calls update, and the current mode decides what moves. It also
// carries the sound listener and an optional headlight, and answers screen-ray picks and visibility.
#pragma once
#include <string>

#include <OgreMatrix4.h>
#include <OgreQuaternion.h>
#include <OgreVector3.h>

namespace Ogre
{
class Camera;
class Entity;
class Light;
class SceneManager;
class SceneNode;
}
class SoundManager;

// What the rig's update does; the numbers are the keywords' positions in cameraModeKeywords order.
enum CameraMode
{
    CAMERA_IDLE = 0,
    CAMERA_FREELOOK = 1,
    CAMERA_ORBIT = 2,
    CAMERA_SHIP = 3,
    CAMERA_TURRET = 4,
    CAMERA_COMMAND = 5,
    CAMERA_MAP_MOVE = 6,
    CAMERA_SHIP_CHANGE = 7,
    CAMERA_FOCUS_OBJECT = 8,
    CAMERA_FOCUS_POSITION = 9,
    CAMERA_SHIP_DEATH = 10
};

// "idle", "freelook", "orbit" ... "ship_death"; a word outside the list reads as idle.
int cameraModeFromString(const std::string& text);

class OmniCam
{
public:
    // The scene must already hold a camera called `name`.
    OmniCam(Ogre::SceneManager* sceneManager, const std::string& name);
    // Owners keep rigs of every kind behind this class's pointer, so the right destructor must run.
    virtual ~OmniCam();
    OmniCam(const OmniCam&) = delete;
    OmniCam& operator=(const OmniCam&) = delete;

    // ---- Set-up ------------------------------------------------------------------------------------
    // Shows this camera in the framework's viewport and moves the sound listener onto the rig.
    void activate();
    void attachListener();
    // A white point light on the main node ("Player Camera Light"); once.
    void createLight();
    // Aspect and field of view from the camera's own viewport; nothing without one.
    void updateProjection();
    // The horizontal field-of-view option turned into the vertical angle for the framework's viewport.
    float applyFovOption(float fov);
    void setAspect(float value);
    void setFovY(float degrees);
    float getFovY() const { return fovY; }
    float getFovX() const { return fovX; }
    float getAspect() const { return aspect; }

    // ---- Input, before update ------------------------------------------------------------------------
    virtual void mouseInput(int relX, int relY, int wheel, float x, float y);
    void setMouseInput(int relX, int relY, int wheel, float x, float y);
    // Called every frame while the key is down; the axis decays from the first frame without a call.
    void beginMoveForward();
    void beginMoveBackward();
    void beginPitchUp();
    void beginPitchDown();
    void beginYawLeft();
    void beginYawRight();
    void setPitchLimits(float upDegrees, float downDegrees);
    // Yaw, pitch (degrees per second) and zoom rates held through the next update, as held keys are:
    // they do not decay (scripted camera moves).
    void holdRates(const Ogre::Vector3& value);

    // ---- Modes ---------------------------------------------------------------------------------------
    virtual void update(float seconds);
    virtual void refresh();
    virtual void orbit(Ogre::SceneNode* node, bool fly);
    virtual void updateOrbit();
    virtual void focusOnObject(Ogre::SceneNode* node);
    virtual void focusOnPosition(const Ogre::Vector3& point);
    virtual void updateFocus();
    // True once the rig is within reach of the flight's goal.
    virtual bool moveTowardFocus();
    virtual void finishFocus();
    virtual void resetView();

    void setIdle();
    void setFreelook();
    void resetOrbitView();
    void setTargetAngles(float yawDegrees, float pitchDegrees, float extraDistance, bool restart);
    void inheritOrientation();
    void stopMotion();

    // ---- Nodes and pose ------------------------------------------------------------------------------
    // False when the rig already hangs from that node.
    bool attachTo(Ogre::SceneNode* node);
    Ogre::SceneNode* getParentNode() const;
    std::string getParentName() const;
    bool hasParent() const;
    void detachKeepingPose();
    void setPosition(const Ogre::Vector3& position);
    void resetPose();
    void centreMainNode();
    Ogre::Vector3 getPosition() const;
    Ogre::Quaternion getOrientation() const;
    Ogre::SceneNode* getRollNode() const { return rollNode; }
    void faceDirection(const Ogre::Vector3& point);
    void faceNode(Ogre::SceneNode* node, bool world);
    void faceParent();
    void lookAtNode(Ogre::SceneNode* node);
    void setMinDistanceFromEntity(Ogre::Entity* entity);
    void syncAnglesFromView();

    // ---- Queries -------------------------------------------------------------------------------------
    // Where the ray through the normalised screen point meets the plane y = height; zero when it misses.
    Ogre::Vector3 pickPlanePoint(float x, float y, float height) const;
    Ogre::Vector3 pickGroundPoint(float x, float y) const { return pickPlanePoint(x, y, 0.0f); }
    Ogre::Matrix4 getViewProjection() const;
    bool isVisible(Ogre::SceneNode* node) const;

    // ---- What owners read and adjust -----------------------------------------------------------------
    int getMode() const { return mode; }
    int getDefaultMode() const { return defaultMode; }
    int getReturnMode() const { return returnMode; }
    bool isAttached() const { return attached; }
    bool isTransitioning() const { return transitioning; }
    Ogre::Camera* getCamera() const { return camera; }
    Ogre::Light* getLight() const { return light; }
    Ogre::SceneNode* getMainNode() const { return mainNode; }
    Ogre::SceneNode* getYawNode() const { return yawNode; }
    Ogre::SceneNode* getPitchNode() const { return pitchNode; }
    Ogre::SceneNode* getAnchorNode() const { return anchorNode; }
    Ogre::SceneNode* getFocusNode() const { return focusNode; }
    const Ogre::Vector3& getRates() const { return rates; }
    float getForwardSpeed() const { return forwardSpeed; }
    float getDistance() const { return distance; }
    void setDistance(float value) { distance = value; }
    float getMinDistance() const { return minDistance; }
    float getMaxDistance() const { return maxDistance; }
    void setMinDistance(float value) { minDistance = value; }
    void setMaxDistance(float value) { maxDistance = value; }
    float getZoomSpeed() const { return zoomSpeed; }
    float getOrbitSpeed() const { return orbitSpeed; }
    float getTurnSpeed() const { return turnSpeed; }
    float getPitchUpLimit() const { return pitchUpLimit; }
    float getPitchDownLimit() const { return pitchDownLimit; }
    // The orbit angles in radians.
    float getYaw() const { return yaw; }
    float getPitch() const { return pitch; }
    void setOrbitAngles(float yawRadians, float pitchRadians)
    {
        yaw = yawRadians;
        pitch = pitchRadians;
    }
    float getFrameSeconds() const { return dt; }

protected:
    void clearInput();
    void updateFreelook();
    void applyMouseLook();
    void clampLookPitch();
    // Each axis not held this frame slows by k per second towards 0.
    void decayRates(float k);
    void applyMouseToRates();
    void applyWheel();
    void applyZoom();
    void stepTransition();
    void resetNodeOrientations();
    void placeOnOrbit(const Ogre::Quaternion& rotation);
    // Brings the world transforms of the rig's parent and the four nodes up to date now, so that a look-at
    // or a read right after a move sees the move (the scene would do it only when it next renders).
    void syncNodes();

    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::Light* light = nullptr;
    SoundManager* soundManager = nullptr;
    int defaultMode = CAMERA_ORBIT;
    int returnMode = CAMERA_ORBIT;
    int mode = CAMERA_ORBIT;
    Ogre::SceneNode* mainNode = nullptr;
    Ogre::SceneNode* yawNode = nullptr;
    Ogre::SceneNode* pitchNode = nullptr;
    Ogre::SceneNode* rollNode = nullptr;
    Ogre::SceneNode* anchorNode = nullptr;
    Ogre::SceneNode* focusNode = nullptr;
    Ogre::Vector3 focusPoint = Ogre::Vector3::ZERO;
    float mouseTurnFactor = 25.0f;
    float zoomSpeed = 200.0f;
    float moveSpeed = 200.0f;
    float orbitSpeed = 50.0f;
    float turnSpeed = 100.0f;
    float pitchUpLimit = 90.0f;
    float pitchDownLimit = -90.0f;
    Ogre::Vector3 rates = Ogre::Vector3::ZERO;
    float forwardSpeed = 0.0f;
    bool yawHeld = false;
    bool pitchHeld = false;
    bool zoomHeld = false;
    bool forwardHeld = false;
    bool attached = false;
    float distance = 0.0f;
    float minDistance = 100.0f;
    float maxDistance = 2000.0f;
    float dt = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    bool transitioning = false;
    float targetPitch = 0.0f;
    float targetYaw = 0.0f;
    float targetDistance = 0.0f;
    int mouseRelX = 0;
    int mouseRelY = 0;
    int mouseWheel = 0;
    float mouseX = 0.5f;
    float mouseY = 0.5f;
    float aspect = 1.0f;
    float fovY = 60.0f;
    float fovX = 60.0f;
};

// The options as the main menu uses them: read and applied when the menu is entered, shown when the
// Options panel opens, applied and stored by its Apply button, reset by its Default button. The panel
// moves values between its widgets and the plain records here; everything else happens here.
#pragma once
#include <string>
#include <vector>

#include <OgreConfigOptionMap.h>

#include "common/OptionsFiles.h"

namespace Ogre { class Camera; class RenderSystem; class Root; }
class OgreFramework;
class SoundManager;

// The render system's own options, stored by OGRE in its configuration file.
struct RenderOptions
{
    std::string videoMode;
    std::string fsaa;
    bool fullScreen = false;
    bool vsync = false;
};

// The values the panel's two lists offer.
struct RenderChoices
{
    std::vector<std::string> videoModes; // without the 16-bit modes
    std::vector<std::string> fsaa;
};

// What Apply could not keep, so the panel can tell the player.
struct OptionsApplyResult
{
    bool renderOptionsSet = true;
    bool renderConfigSaved = true;
    bool graphicsWritten = true;
    bool soundWritten = true;

    bool ok() const { return renderOptionsSet && renderConfigSaved && graphicsWritten && soundWritten; }
    // One line for the player: empty when everything was kept.
    std::string message() const;
};

class MenuOptions
{
public:
    explicit MenuOptions(const std::string& folder);

    const OptionsFiles& files() const { return mFiles; }

    // On the menu's enter: the framework's bare-bones option and field of view, then the camera's
    // vertical field of view from them (no camera: only the framework).
    void readGraphicsOptions(OgreFramework& framework, Ogre::Camera* camera) const;
    // On the menu's enter: read and applied to the sound manager (none: only read).
    SoundOptions readSoundOptions(SoundManager* sounds) const;

    // Opening the panel.
    static RenderChoices videoOptionChoices(const Ogre::ConfigOptionMap& options);
    static RenderOptions showRenderOptions(const Ogre::ConfigOptionMap& options);
    static bool showBareBones(const OgreFramework& framework);
    // The values last applied to the sound manager.
    static SoundOptions showSoundOptions(const SoundManager& sounds);

    // Apply: the render options, then the graphics file (with OGRE's configuration), then the sounds.
    OptionsApplyResult onApplyOptions(const RenderOptions& render, bool bareBones, const SoundOptions& sound,
                                      OgreFramework& framework, SoundManager* sounds) const;
    // An empty text leaves that option as it is. False when the render system refused a value.
    static bool applyRenderOptions(const RenderOptions& render, Ogre::RenderSystem& renderSystem);
    // OGRE's configuration saved (nothing to save without a root), the bare-bones option set, and
    // "graphics.xml" written with it and the framework's field of view.
    OptionsApplyResult writeGraphicsOptions(bool bareBones, OgreFramework& framework) const;
    bool writeSoundOptions(const SoundOptions& sound, SoundManager* sounds) const;

    // Default: the bare-bones option goes off at once; the answer is what the sound widgets show. Nothing
    // is written until Apply.
    static SoundOptions onDefaultOptions(OgreFramework& framework);

    // In this order: master, effects, effects volume, music, music volume, voice, voice volume.
    static void applySoundOptions(const SoundOptions& options, SoundManager& sounds);

private:
    OptionsFiles mFiles;
};

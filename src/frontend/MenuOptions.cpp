/*
 * Carries option values between the option files, the running game and the plain records the
 * Options panel shows. Reading goes from the files into the framework, the camera and the sound
 * manager; showing takes the values from OGRE's option map, the framework and the sound manager,
 * so the panel displays what is in force. Applying runs the other way: render options go to the
 * render system first, then OGRE's configuration and the graphics file are saved, then the sounds
 * are set and stored. Each step reports its own failure and the later ones still run.
 */
#include "frontend/MenuOptions.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>

#include "app/OgreFramework.h"
#include "common/Log.h"
#include "platform/Sound.h"

namespace
{
const char* const VideoMode = "Video Mode";
const char* const Fsaa = "FSAA";
const char* const FullScreen = "Full Screen";
const char* const VSync = "VSync";

// The answer points into the map passed in and is valid only as long as that map is; null means
// the render system has no such option.
const Ogre::ConfigOption* findOption(const Ogre::ConfigOptionMap& options, const char* name)
{
    auto found = options.find(name);
    return found == options.end() ? nullptr : &found->second;
}

std::string currentValue(const Ogre::ConfigOptionMap& options, const char* name)
{
    const Ogre::ConfigOption* option = findOption(options, name);
    return option ? option->currentValue : std::string();
}

bool setOption(Ogre::RenderSystem& renderSystem, const char* name, const std::string& value)
{
    // Nothing to set is not a refusal: an empty value or an option this render system lacks counts
    // as success, so the player gets no warning for it.
    if (value.empty() || !findOption(renderSystem.getConfigOptions(), name))
        return true;
    try
    {
        renderSystem.setConfigOption(name, value);
        return true;
    }
    catch (const Ogre::Exception& error)
    {
        logMessage(std::string("The render option \"") + name + "\" cannot be \"" + value + "\": " +
                   error.getDescription());
        return false;
    }
}
} // namespace

std::string OptionsApplyResult::message() const
{
    if (ok())
        return std::string();
    // Only one line is shown, and a refused display setting goes before a failed save when both
    // happened.
    if (!renderOptionsSet)
        return "Some display settings were not accepted.";
    return "The options could not be saved: they last until the game ends.";
}

MenuOptions::MenuOptions(const std::string& folder) : mFiles(folder) {}

void MenuOptions::readGraphicsOptions(OgreFramework& framework, Ogre::Camera* camera) const
{
    const GraphicsOptions options = mFiles.readGraphicsOptions();
    framework.bareBones = options.bareBones;
    // The field of view must be set before the camera asks for the vertical angle, which is taken
    // from the framework.
    framework.setFov(options.fov);
    if (camera)
        camera->setFOVy(Ogre::Degree(framework.getFovY()));
}

SoundOptions MenuOptions::readSoundOptions(SoundManager* sounds) const
{
    const SoundOptions options = mFiles.readSoundOptions();
    if (sounds)
        applySoundOptions(options, *sounds);
    return options;
}

// A mode is dropped when its text contains "16-bit": "800 x 600 @ 16-bit colour" goes, "800 x 600
// @ 32-bit colour" stays, as does a mode that names no depth. A missing option gives an empty
// list.
RenderChoices MenuOptions::videoOptionChoices(const Ogre::ConfigOptionMap& options)
{
    RenderChoices choices;
    if (const Ogre::ConfigOption* modes = findOption(options, VideoMode))
        for (const std::string& mode : modes->possibleValues)
            if (mode.find("16-bit") == std::string::npos)
                choices.videoModes.push_back(mode);
    if (const Ogre::ConfigOption* fsaa = findOption(options, Fsaa))
        choices.fsaa.assign(fsaa->possibleValues.begin(), fsaa->possibleValues.end());
    return choices;
}

// An option the render system lacks shows as empty text or as off. The empty text is later skipped
// by setOption(), so showing and applying again does not disturb it.
RenderOptions MenuOptions::showRenderOptions(const Ogre::ConfigOptionMap& options)
{
    RenderOptions render;
    render.videoMode = currentValue(options, VideoMode);
    render.fsaa = currentValue(options, Fsaa);
    render.fullScreen = currentValue(options, FullScreen) == "Yes";
    render.vsync = currentValue(options, VSync) == "Yes";
    return render;
}

bool MenuOptions::showBareBones(const OgreFramework& framework)
{
    return framework.bareBones;
}

SoundOptions MenuOptions::showSoundOptions(const SoundManager& sounds)
{
    SoundOptions options;
    options.masterOn = sounds.isEnabled();
    options.effectsOn = sounds.isChannelEnabled(SOUND_EFFECTS);
    options.effectsVolume = sounds.getChannelVolume(SOUND_EFFECTS);
    options.musicOn = sounds.isChannelEnabled(SOUND_MUSIC);
    options.musicVolume = sounds.getChannelVolume(SOUND_MUSIC);
    options.voiceOn = sounds.isChannelEnabled(SOUND_VOICE);
    options.voiceVolume = sounds.getChannelVolume(SOUND_VOICE);
    return options;
}

OptionsApplyResult MenuOptions::onApplyOptions(const RenderOptions& render, bool bareBones, const SoundOptions& sound,
                                               OgreFramework& framework, SoundManager* sounds) const
{
    // Stays true without a root or render system, as then nothing was refused.
    bool renderOptionsSet = true;
    if (framework.root && framework.root->getRenderSystem())
        renderOptionsSet = applyRenderOptions(render, *framework.root->getRenderSystem());
    // Comes after the render options because saveConfig() stores the values the render system
    // holds at that moment. It returns a fresh result, so the render flag is filled in afterwards.
    OptionsApplyResult result = writeGraphicsOptions(bareBones, framework);
    result.renderOptionsSet = renderOptionsSet;
    result.soundWritten = writeSoundOptions(sound, sounds);
    if (!result.ok())
        logMessage("Options: " + result.message());
    return result;
}

bool MenuOptions::applyRenderOptions(const RenderOptions& render, Ogre::RenderSystem& renderSystem)
{
    // Every option is tried, so one refused value does not hold back the others.
    bool set = setOption(renderSystem, VideoMode, render.videoMode);
    // The call stands left of && on purpose: with "set" first, an earlier refusal would
    // short-circuit and this option would never be tried.
    set = setOption(renderSystem, Fsaa, render.fsaa) && set;
    set = setOption(renderSystem, FullScreen, render.fullScreen ? "Yes" : "No") && set;
    set = setOption(renderSystem, VSync, render.vsync ? "Yes" : "No") && set;
    return set;
}

OptionsApplyResult MenuOptions::writeGraphicsOptions(bool bareBones, OgreFramework& framework) const
{
    OptionsApplyResult result;
    if (framework.root)
    {
        try
        {
            framework.root->saveConfig();
        }
        catch (const Ogre::Exception& error)
        {
            logMessage("The display settings could not be saved: " + error.getDescription());
            result.renderConfigSaved = false;
        }
    }
    // Reached even when saving OGRE's configuration failed, so the graphics file is still written.
    framework.bareBones = bareBones;
    GraphicsOptions options;
    options.bareBones = framework.bareBones;
    options.fov = framework.getFov();
    result.graphicsWritten = mFiles.writeGraphicsOptions(options);
    return result;
}

bool MenuOptions::writeSoundOptions(const SoundOptions& sound, SoundManager* sounds) const
{
    // The sounds change before the file is written, so a failed write still leaves the new
    // settings in force for this run.
    if (sounds)
        applySoundOptions(sound, *sounds);
    return mFiles.writeSoundOptions(sound);
}

SoundOptions MenuOptions::onDefaultOptions(OgreFramework& framework)
{
    // Takes effect in the framework at once, while the sound defaults are only returned and do not
    // reach the sound manager here.
    framework.bareBones = false;
    return SoundOptions();
}

void MenuOptions::applySoundOptions(const SoundOptions& options, SoundManager& sounds)
{
    sounds.setEnabled(options.masterOn);
    sounds.setChannelEnabled(SOUND_EFFECTS, options.effectsOn);
    sounds.setChannelVolume(SOUND_EFFECTS, options.effectsVolume);
    sounds.setChannelEnabled(SOUND_MUSIC, options.musicOn);
    sounds.setChannelVolume(SOUND_MUSIC, options.musicVolume);
    sounds.setChannelEnabled(SOUND_VOICE, options.voiceOn);
    sounds.setChannelVolume(SOUND_VOICE, options.voiceVolume);
}

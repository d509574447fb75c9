/*
 * Turns the sound and graphics options into XML settings files and back. A read makes sure the
 * file exists, opens it and lays the elements it finds over a struct of defaults, so one bad
 * number costs only that option. The read and write methods name the same elements, and a renamed
 * one must change in both or the saved value is no longer found.
 */
#include "common/OptionsFiles.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "common/Files.h"
#include "common/Log.h"
#include "common/SettingsFile.h"
#include "common/XmlValues.h"

namespace
{
const char* const SoundFile = "sound.xml";
const char* const GraphicsFile = "graphics.xml";

// A missing element leaves value alone, so the caller's starting value decides what a gap means: a
// default, or the switch read before.
void readSwitch(bool& value, XmlNode* top, const char* name)
{
    if (top->first_node(name))
        value = readBoolChild(top, name);
}

// A volume is a slider position: 0 to 1.
void readVolume(float& value, XmlNode* top, const char* name, const std::string& file)
{
    if (!top->first_node(name))
        return;
    const float read = readRealChild(top, name);
    // Both ends are allowed. An effects volume of 1.5 is refused and stays at 0.5, which the
    // warning can name because value has not been touched.
    if (std::isfinite(read) && read >= 0.0f && read <= 1.0f)
        value = read;
    else
        logDataWarning(file, std::string("\"") + name + "\" " + formatReal(read) + " is not between 0 and 1; using " +
                                 formatReal(value));
}

} // namespace

// The limits themselves are excluded: at 180 degrees the tangent of the half angle has no finite
// value, and at 0 the view has no width.
bool isUsableFov(float degrees)
{
    return std::isfinite(degrees) && degrees > 0.0f && degrees < 180.0f;
}

float clampFov(float degrees)
{
    // NaN would pass through the min and max below unchanged, as its comparisons are all false.
    // Infinity also gives the default, not the nearest bound.
    if (!std::isfinite(degrees))
        return GraphicsOptions().fov;
    return std::min(std::max(degrees, MinFov), MaxFov);
}

OptionsFiles::OptionsFiles(std::string folder) : mFolder(std::move(folder)) {}

SoundOptions OptionsFiles::readSoundOptions() const
{
    createSettingsFileWhenMissing(mFolder, SoundFile);
    SettingsDocument document(mFolder, SoundFile);
    XmlNode* top = document.top();
    SoundOptions options;
    // One switch carried down the file: a channel without its own element follows the switch read
    // before it, so a file that only turns the sound off keeps every channel off too.
    bool on = true;
    // The order of these reads matters. With masterSoundOn false, soundMusicOn true and no other
    // switch, effects stay off, music comes on and voice follows music.
    readSwitch(on, top, "masterSoundOn");
    options.masterOn = on;
    readSwitch(on, top, "soundFXOn");
    options.effectsOn = on;
    readVolume(options.effectsVolume, top, "soundFXVolume", document.path());
    readSwitch(on, top, "soundMusicOn");
    options.musicOn = on;
    readVolume(options.musicVolume, top, "soundMusicVolume", document.path());
    readSwitch(on, top, "soundVoiceOn");
    options.voiceOn = on;
    readVolume(options.voiceVolume, top, "soundVoiceVolume", document.path());
    return options;
}

GraphicsOptions OptionsFiles::readGraphicsOptions() const
{
    createSettingsFileWhenMissing(mFolder, GraphicsFile);
    SettingsDocument document(mFolder, GraphicsFile);
    XmlNode* top = document.top();
    GraphicsOptions options;
    readSwitch(options.bareBones, top, "bareBones");
    if (top->first_node("fov"))
    {
        // The test is wider than the range of the buttons: 175 is kept although clampFov would
        // make it 170, while 200 falls back to 120.
        const float fov = readRealChild(top, "fov");
        if (isUsableFov(fov))
            options.fov = fov;
        else
            logDataWarning(document.path(), "\"fov\" " + formatReal(fov) + " gives no picture; using " +
                                                formatReal(options.fov));
    }
    return options;
}

bool OptionsFiles::writeSoundOptions(const SoundOptions& options) const
{
    // Writes every switch out, so a later read of this file has no gap to fill from the switch
    // before.
    return writeSettingsFile(mFolder, SoundFile, [&](std::ostream& out) {
        writeBoolElement(out, "masterSoundOn", options.masterOn, 0);
        writeBoolElement(out, "soundFXOn", options.effectsOn, 0);
        writeRealElement(out, "soundFXVolume", options.effectsVolume, 0);
        writeBoolElement(out, "soundMusicOn", options.musicOn, 0);
        writeRealElement(out, "soundMusicVolume", options.musicVolume, 0);
        writeBoolElement(out, "soundVoiceOn", options.voiceOn, 0);
        writeRealElement(out, "soundVoiceVolume", options.voiceVolume, 0);
    });
}

bool OptionsFiles::writeGraphicsOptions(const GraphicsOptions& options) const
{
    return writeSettingsFile(mFolder, GraphicsFile, [&](std::ostream& out) {
        writeBoolElement(out, "bareBones", options.bareBones, 0);
        writeDegreeElement(out, "fov", Ogre::Degree(options.fov), 0);
    });
}

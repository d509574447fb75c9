// The player's options kept in the game folder's "Config": "sound.xml" (the master switch and the three
// channels) and "graphics.xml" (the bare-bones look and the field of view). A volume or option a file
// lacks keeps its own default, a channel switch it lacks follows the switch before it; a value out of its
// range falls back to that default with a warning.
#pragma once
#include <string>

struct SoundOptions
{
    bool masterOn = true;
    bool effectsOn = true;
    float effectsVolume = 0.5f;
    bool musicOn = true;
    float musicVolume = 0.35f;
    bool voiceOn = true;
    float voiceVolume = 0.5f;
};

struct GraphicsOptions
{
    bool bareBones = false;
    float fov = 120.0f; // degrees, across the screen
};

// The field of view the in-game buttons step within, in degrees across the screen: wide enough for any
// taste, narrow enough that the projection still shows the scene without tearing it apart.
constexpr float MinFov = 30.0f;
constexpr float MaxFov = 170.0f;
// A field of view that gives a picture at all: a number above 0 and below 180 degrees. The options file's
// value is taken as written when it is one.
bool isUsableFov(float degrees);
// The nearest field of view the buttons allow; a value that is no number gives the default.
float clampFov(float degrees);

class OptionsFiles
{
public:
    // The folder both files are read from and written to.
    explicit OptionsFiles(std::string folder);

    const std::string& folder() const { return mFolder; }

    // A missing file is created empty (so the player finds where the options live) and reads as defaults.
    SoundOptions readSoundOptions() const;
    GraphicsOptions readGraphicsOptions() const;

    // False when the file could not be written; the options then last only for this run.
    bool writeSoundOptions(const SoundOptions& options) const;
    bool writeGraphicsOptions(const GraphicsOptions& options) const;

private:
    std::string mFolder;
};

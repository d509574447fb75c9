// Paints the portraits of the characters who speak in mission dialogs, in code, into one atlas
// <Generated>/Textures/kvPortraits.png; Media/Gui/kvPortraits.imageset names each square of it.
// Each portrait is a head and shoulders over a lit backdrop, told apart by skin, hair, uniform colour,
// an optional visor or scar and the backdrop's tint. Deterministic and headless (OGRE's image codec only).
#include <OgreImage.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int PORTRAIT = 128; // pixels a side
constexpr int COLUMNS = 4;
constexpr int ROWS = 2;

struct Rgb
{
    float r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, float t)
{
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(const Rgb& c, float k) { return Rgb{c.r * k, c.g * k, c.b * k}; }

float smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Inside an ellipse: 1 well inside, 0 outside, a soft rim of about one pixel between.
float ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    const float d = std::sqrt(dx * dx + dy * dy);
    return 1.0f - smooth(1.0f - 1.5f / (PORTRAIT * std::min(rx, ry)), 1.0f, d);
}

float hashNoise(int x, int y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return float(h & 0xFFFF) / 65535.0f;
}

struct Character
{
    const char* name; // the image's name in the imageset
    Rgb backdrop;
    Rgb skin;
    Rgb hair;
    Rgb uniform;
    Rgb trim;
    float hairLength; // 0 cropped .. 1 to the shoulders
    bool visor;
    bool beard;
    bool scar;
    uint32_t seed;
};

// Coordinates: x and y in [-1, 1], y up, the portrait's centre at 0.
Rgb paint(const Character& who, float x, float y, int px, int py)
{
    // Backdrop: the tint lit from the upper left, with a faint scan-line grain of a comms screen.
    const float light = 0.55f + 0.35f * (0.5f - 0.25f * (x - y));
    Rgb colour = scale(who.backdrop, light);
    if (py % 3 == 0)
        colour = scale(colour, 0.9f);

    // Shoulders and uniform, with a collar trim.
    const float shoulders = ellipse(x, y, 0.0f, -1.15f, 0.95f, 0.55f);
    if (shoulders > 0.0f)
    {
        Rgb cloth = scale(who.uniform, 0.75f + 0.25f * (0.5f - 0.5f * x));
        const float collar = ellipse(x, y, 0.0f, -0.62f, 0.34f, 0.16f);
        cloth = mix(cloth, who.trim, collar * 0.9f);
        colour = mix(colour, cloth, shoulders);
    }

    // Neck.
    const float neck = (std::fabs(x) < 0.16f && y < -0.3f && y > -0.7f) ? 1.0f : 0.0f;
    colour = mix(colour, scale(who.skin, 0.75f), neck);

    // Hair behind the head (long hair falls to the shoulders).
    const float back = ellipse(x, y, 0.0f, 0.12f - 0.25f * who.hairLength, 0.5f + 0.06f * who.hairLength,
                               0.55f + 0.3f * who.hairLength);
    colour = mix(colour, scale(who.hair, 0.8f), back * (who.hairLength > 0.2f ? 1.0f : 0.0f));

    // Head: shaded from the light side.
    const float head = ellipse(x, y, 0.0f, 0.12f, 0.4f, 0.5f);
    if (head > 0.0f)
    {
        const float shade = 0.7f + 0.3f * std::clamp(0.6f - 0.9f * x + 0.4f * y, 0.0f, 1.0f);
        Rgb face = scale(who.skin, shade);
        // Eyes and brows.
        for (float side : {-1.0f, 1.0f})
        {
            const float eye = ellipse(x, y, side * 0.15f, 0.2f, 0.075f, 0.04f);
            face = mix(face, Rgb{0.95f, 0.95f, 0.92f}, eye);
            const float iris = ellipse(x, y, side * 0.15f, 0.2f, 0.035f, 0.035f);
            face = mix(face, Rgb{0.1f, 0.12f, 0.15f}, iris);
            const float brow = ellipse(x, y, side * 0.15f, 0.29f, 0.09f, 0.022f);
            face = mix(face, scale(who.hair, 0.7f), brow);
        }
        // Nose shadow and mouth.
        face = mix(face, scale(who.skin, 0.62f), ellipse(x, y, 0.03f, 0.06f, 0.03f, 0.09f) * 0.6f);
        face = mix(face, Rgb{0.45f, 0.2f, 0.2f}, ellipse(x, y, 0.0f, -0.12f, 0.12f, 0.025f));
        if (who.beard)
        {
            const float beard = ellipse(x, y, 0.0f, -0.2f, 0.36f, 0.2f) * (y < -0.05f ? 1.0f : 0.0f);
            const float grain = 0.85f + 0.15f * hashNoise(px, py, who.seed);
            face = mix(face, scale(who.hair, grain), beard * 0.95f);
        }
        if (who.scar)
        {
            const float along = (x - 0.2f) * 0.6f + (y - 0.1f);
            if (std::fabs(along) < 0.02f && x > 0.12f && x < 0.32f)
                face = mix(face, Rgb{0.75f, 0.45f, 0.45f}, 0.8f);
        }
        if (who.visor)
        {
            const float band = smooth(0.11f, 0.13f, y) * (1.0f - smooth(0.29f, 0.31f, y));
            const float glint = 0.3f * std::clamp(1.0f - std::fabs(x + 0.15f) * 4.0f, 0.0f, 1.0f);
            face = mix(face, Rgb{0.15f + glint, 0.7f + glint, 0.85f + glint}, band * 0.85f);
        }
        colour = mix(colour, face, head);
    }

    // Hair on top: a cap over the crown with a little texture.
    const float cap = ellipse(x, y, 0.0f, 0.42f, 0.43f, 0.26f) * smooth(0.36f, 0.42f, y + 0.08f * std::fabs(x));
    const float grain = 0.8f + 0.2f * hashNoise(px / 2, py, who.seed + 7u);
    colour = mix(colour, scale(who.hair, grain), cap);

    // A thin frame.
    if (px == 0 || py == 0 || px == PORTRAIT - 1 || py == PORTRAIT - 1)
        colour = scale(who.trim, 0.9f);
    return colour;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: gen_portraits <Generated folder>\n";
        return 2;
    }
    try
    {
        const std::string dir = std::string(argv[1]) + "/Textures";
        std::filesystem::create_directories(dir);
        auto* log = new Ogre::LogManager();
        log->createLog("gen_portraits.log", true, false, true);
        auto* root = new Ogre::Root("", "", "");
        root->loadPlugin(KV_OGRE_PLUGIN_DIR "/Codec_STBI");

        // The order is the atlas order, row by row; the imageset lists the same squares.
        const Character cast[] = {
            {"Commander", {0.10f, 0.18f, 0.32f}, {0.86f, 0.67f, 0.53f}, {0.25f, 0.2f, 0.16f},
             {0.18f, 0.24f, 0.38f}, {0.85f, 0.7f, 0.3f}, 0.0f, false, false, true, 11u},
            {"Engineer", {0.26f, 0.2f, 0.1f}, {0.55f, 0.38f, 0.27f}, {0.08f, 0.07f, 0.06f},
             {0.5f, 0.35f, 0.12f}, {0.9f, 0.9f, 0.85f}, 0.7f, false, false, false, 23u},
            {"Trader", {0.12f, 0.24f, 0.16f}, {0.93f, 0.78f, 0.66f}, {0.75f, 0.72f, 0.68f},
             {0.2f, 0.4f, 0.25f}, {0.6f, 0.85f, 0.6f}, 0.1f, false, true, false, 37u},
            {"Raider", {0.3f, 0.08f, 0.08f}, {0.72f, 0.55f, 0.45f}, {0.55f, 0.12f, 0.08f},
             {0.2f, 0.18f, 0.18f}, {0.85f, 0.25f, 0.2f}, 0.35f, true, false, true, 41u},
            {"Instructor", {0.14f, 0.14f, 0.2f}, {0.42f, 0.3f, 0.22f}, {0.12f, 0.11f, 0.1f},
             {0.32f, 0.34f, 0.36f}, {0.35f, 0.75f, 0.95f}, 0.0f, true, false, false, 53u},
            {"Pilot", {0.2f, 0.12f, 0.26f}, {0.97f, 0.84f, 0.74f}, {0.85f, 0.62f, 0.25f},
             {0.38f, 0.16f, 0.16f}, {0.95f, 0.8f, 0.4f}, 0.9f, false, false, false, 67u},
        };
        const int width = PORTRAIT * COLUMNS;
        const int height = PORTRAIT * ROWS;
        std::vector<uint8_t> bytes(size_t(width) * height * 4, 0);
        int index = 0;
        for (const Character& who : cast)
        {
            const int left = (index % COLUMNS) * PORTRAIT;
            const int top = (index / COLUMNS) * PORTRAIT;
            for (int py = 0; py < PORTRAIT; ++py)
                for (int px = 0; px < PORTRAIT; ++px)
                {
                    const float x = (px + 0.5f) / PORTRAIT * 2.0f - 1.0f;
                    const float y = 1.0f - (py + 0.5f) / PORTRAIT * 2.0f;
                    const Rgb c = paint(who, x, y, px, py);
                    uint8_t* pixel = &bytes[(size_t(top + py) * width + left + px) * 4];
                    auto q = [](float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
                    pixel[0] = q(c.r);
                    pixel[1] = q(c.g);
                    pixel[2] = q(c.b);
                    pixel[3] = 255;
                }
            ++index;
        }
        Ogre::Image image;
        image.loadDynamicImage(bytes.data(), uint32_t(width), uint32_t(height), 1, Ogre::PF_BYTE_RGBA);
        image.save(dir + "/kvPortraits.png");

        delete root;
        delete log;
        std::cout << "gen_portraits: wrote " << index << " portraits to " << dir << "/kvPortraits.png\n";
    }
    catch (const std::exception& e)
    {
        std::cerr << "gen_portraits: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

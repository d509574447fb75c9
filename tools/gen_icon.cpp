// Paints the game's desktop icon in code: a dark disc of space with a planet's lit rim, and a delta-winged
// fighter climbing across it on an orange engine flame. Written as <folder>/kelvarion-<size>.png for each
// size the desktop's icon theme asks for. Deterministic and headless (OGRE's image codec only).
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

struct Rgba
{
    float r, g, b, a;
};

// Paints `top` over `bottom` (straight alpha).
Rgba over(const Rgba& top, const Rgba& bottom)
{
    const float a = top.a + bottom.a * (1.0f - top.a);
    if (a <= 0.0f)
        return Rgba{0, 0, 0, 0};
    auto channel = [&](float t, float b) { return (t * top.a + b * bottom.a * (1.0f - top.a)) / a; };
    return Rgba{channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), a};
}

float smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Which side of the line a->b the point lies on (positive: left).
float side(float ax, float ay, float bx, float by, float px, float py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool inTriangle(const float (&t)[6], float x, float y)
{
    const float a = side(t[0], t[1], t[2], t[3], x, y);
    const float b = side(t[2], t[3], t[4], t[5], x, y);
    const float c = side(t[4], t[5], t[0], t[1], x, y);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// The ship in its own frame: nose toward +y, centred on the origin, about 1.4 long.
Rgba ship(float x, float y)
{
    const float hull[6] = {0.0f, 0.72f, -0.16f, -0.5f, 0.16f, -0.5f};
    const float leftWing[6] = {-0.06f, 0.18f, -0.62f, -0.56f, -0.1f, -0.42f};
    const float rightWing[6] = {0.06f, 0.18f, 0.62f, -0.56f, 0.1f, -0.42f};
    const float canopy[6] = {0.0f, 0.42f, -0.055f, 0.12f, 0.055f, 0.12f};
    if (inTriangle(canopy, x, y))
        return Rgba{0.35f, 0.8f, 1.0f, 1.0f};
    if (inTriangle(hull, x, y))
    {
        // Lit from the upper left: the left half of the hull is the brighter one.
        const float light = x < 0.0f ? 0.92f : 0.7f;
        return Rgba{0.78f * light, 0.82f * light, 0.88f * light, 1.0f};
    }
    if (inTriangle(leftWing, x, y) || inTriangle(rightWing, x, y))
    {
        const float stripe = std::fabs(std::fabs(x) - 0.38f) < 0.035f ? 1.0f : 0.0f;
        const Rgba metal{0.55f, 0.6f, 0.68f, 1.0f};
        const Rgba livery{0.9f, 0.45f, 0.12f, 1.0f};
        return stripe > 0 ? livery : metal;
    }
    // The engine's flame behind the hull, hottest at the nozzle.
    const float flameLength = 0.55f;
    const float along = (-0.5f - y) / flameLength;
    if (along > 0.0f && along < 1.0f)
    {
        const float width = 0.13f * (1.0f - along);
        const float across = std::fabs(x) / std::max(width, 1e-4f);
        if (across < 1.0f)
        {
            const float heat = (1.0f - along) * (1.0f - across * across);
            return Rgba{1.0f, 0.55f + 0.45f * heat, 0.15f + 0.7f * heat * heat, std::clamp(heat * 1.6f, 0.0f, 1.0f)};
        }
    }
    return Rgba{0, 0, 0, 0};
}

// The whole picture at (x, y) in [-1, 1], y up.
Rgba paint(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    Rgba colour{0, 0, 0, 0};
    if (r > 0.97f)
        return colour;

    // Deep space, a little lighter toward the top.
    colour = Rgba{0.02f, 0.04f + 0.03f * (y + 1.0f), 0.1f + 0.06f * (y + 1.0f), 1.0f};
    // A few fixed stars.
    const float stars[][3] = {{-0.55f, 0.5f, 0.022f}, {0.45f, 0.62f, 0.016f}, {0.7f, 0.1f, 0.02f},
                              {-0.2f, 0.8f, 0.014f}, {-0.75f, -0.05f, 0.015f}, {0.25f, 0.3f, 0.012f}};
    for (const auto& star : stars)
    {
        const float d = std::hypot(x - star[0], y - star[1]);
        colour = over(Rgba{0.9f, 0.95f, 1.0f, 1.0f - smooth(star[2] * 0.4f, star[2], d)}, colour);
    }
    // A planet low on the right, its rim lit blue by a sun behind it.
    const float px = x - 0.55f, py = y + 0.95f;
    const float planet = std::sqrt(px * px + py * py);
    if (planet < 0.95f)
    {
        const float rim = smooth(0.75f, 0.95f, planet);
        colour = Rgba{0.03f + 0.25f * rim, 0.06f + 0.45f * rim, 0.12f + 0.8f * rim, 1.0f};
    }
    else
    {
        const float glow = 1.0f - smooth(0.95f, 1.15f, planet);
        colour = over(Rgba{0.3f, 0.6f, 1.0f, 0.5f * glow}, colour);
    }

    // The ship climbs toward the upper right.
    const float angle = -0.62f;
    const float sx = x + 0.02f, sy = y + 0.02f;
    const float localX = sx * std::cos(angle) + sy * std::sin(angle);
    const float localY = -sx * std::sin(angle) + sy * std::cos(angle);
    colour = over(ship(localX / 0.82f, localY / 0.82f), colour);

    // A thin bright edge keeps the disc apart from dark and light desktops alike.
    const float edge = smooth(0.9f, 0.93f, r) * (1.0f - smooth(0.955f, 0.97f, r));
    colour = over(Rgba{0.55f, 0.75f, 1.0f, 0.85f * edge}, colour);
    colour.a *= 1.0f - smooth(0.955f, 0.97f, r);
    return colour;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: gen_icon <output folder>\n";
        return 2;
    }
    try
    {
        const std::string dir = argv[1];
        std::filesystem::create_directories(dir);
        auto* log = new Ogre::LogManager();
        log->createLog(dir + "/gen_icon.log", true, false, true);
        auto* root = new Ogre::Root("", "", "");
        root->loadPlugin(KV_OGRE_PLUGIN_DIR "/Codec_STBI");

        constexpr int SAMPLES = 4; // a side, per pixel: smooth edges at every size
        for (const int size : {48, 128, 256})
        {
            std::vector<uint8_t> bytes(size_t(size) * size * 4, 0);
            for (int py = 0; py < size; ++py)
                for (int px = 0; px < size; ++px)
                {
                    float r = 0, g = 0, b = 0, a = 0;
                    for (int sy = 0; sy < SAMPLES; ++sy)
                        for (int sx = 0; sx < SAMPLES; ++sx)
                        {
                            const float x = (px + (sx + 0.5f) / SAMPLES) / size * 2.0f - 1.0f;
                            const float y = 1.0f - (py + (sy + 0.5f) / SAMPLES) / size * 2.0f;
                            const Rgba c = paint(x, y);
                            r += c.r * c.a;
                            g += c.g * c.a;
                            b += c.b * c.a;
                            a += c.a;
                        }
                    uint8_t* pixel = &bytes[(size_t(py) * size + px) * 4];
                    auto q = [](float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
                    const float coverage = a / (SAMPLES * SAMPLES);
                    pixel[0] = q(a > 0 ? r / a : 0);
                    pixel[1] = q(a > 0 ? g / a : 0);
                    pixel[2] = q(a > 0 ? b / a : 0);
                    pixel[3] = q(coverage);
                }
            Ogre::Image image;
            image.loadDynamicImage(bytes.data(), uint32_t(size), uint32_t(size), 1, Ogre::PF_BYTE_RGBA);
            image.save(dir + "/kelvarion-" + std::to_string(size) + ".png");
        }
        delete root;
        delete log;
        std::cout << "gen_icon: wrote the icons to " << dir << "\n";
    }
    catch (const std::exception& e)
    {
        std::cerr << "gen_icon: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

// Paints the game's textures in code and writes them as PNG into <Generated>/Textures: particle sprites,
// HUD and tactical marker shapes, the HUD's hull wireframe pictures, the two star-field sky boxes, and the
// plain black fade texture.
// Deterministic (hash noise, no random state), headless (OGRE's image codec only).
#include <OgreImage.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Rgba
{
    float r, g, b, a;
};

class Canvas
{
public:
    explicit Canvas(int width, int height = 0)
        : mWidth(width), mHeight(height > 0 ? height : width), mPixels(size_t(mWidth) * mHeight, Rgba{0, 0, 0, 0})
    {
    }

    Rgba& at(int x, int y) { return mPixels[size_t(y) * mWidth + x]; }

    // Calls paint with coordinates in [-1, 1] (y up) for every pixel centre.
    void fill(const std::function<Rgba(float, float)>& paint)
    {
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
            {
                const float u = (x + 0.5f) / mWidth * 2.0f - 1.0f;
                const float v = 1.0f - (y + 0.5f) / mHeight * 2.0f;
                at(x, y) = paint(u, v);
            }
    }

    void save(const std::string& path) const
    {
        std::vector<uint8_t> bytes;
        bytes.reserve(mPixels.size() * 4);
        auto q = [](float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
        for (const Rgba& p : mPixels)
        {
            bytes.push_back(q(p.r));
            bytes.push_back(q(p.g));
            bytes.push_back(q(p.b));
            bytes.push_back(q(p.a));
        }
        Ogre::Image image;
        image.loadDynamicImage(bytes.data(), uint32_t(mWidth), uint32_t(mHeight), 1, Ogre::PF_BYTE_RGBA);
        image.save(path);
    }

private:
    int mWidth;
    int mHeight;
    std::vector<Rgba> mPixels;
};

uint32_t hash3(int x, int y, int z, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE35u;
    h = (h << 11) | (h >> 21);
    h ^= uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

float unit(uint32_t h) { return float(h & 0xFFFFFF) / float(0xFFFFFF); }

float valueNoise(float x, float y, float z, uint32_t seed)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y)), z0 = int(std::floor(z));
    auto s = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float fx = s(x - x0), fy = s(y - y0), fz = s(z - z0);
    auto c = [&](int dx, int dy, int dz) { return unit(hash3(x0 + dx, y0 + dy, z0 + dz, seed)); };
    auto l = [](float a, float b, float t) { return a + (b - a) * t; };
    return l(l(l(c(0, 0, 0), c(1, 0, 0), fx), l(c(0, 1, 0), c(1, 1, 0), fx), fy),
             l(l(c(0, 0, 1), c(1, 0, 1), fx), l(c(0, 1, 1), c(1, 1, 1), fx), fy), fz);
}

float fractal(float x, float y, float z, uint32_t seed, int octaves)
{
    float sum = 0.0f, amp = 1.0f, total = 0.0f, f = 1.0f;
    for (int o = 0; o < octaves; ++o)
    {
        sum += amp * valueNoise(x * f, y * f, z * f, seed + uint32_t(o) * 31u);
        total += amp;
        amp *= 0.5f;
        f *= 2.0f;
    }
    return sum / total;
}

float smoothstep(float a, float b, float x)
{
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Rgba white(float alpha) { return Rgba{1, 1, 1, alpha}; }

// Sprites drawn with additive blending ignore alpha, so their brightness lives in the colour too.
Rgba glow(float intensity) { return Rgba{intensity, intensity, intensity, intensity}; }

// Line distance helper for marker shapes.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

float stroke(float distance, float width) { return 1.0f - smoothstep(width * 0.6f, width, distance); }

// ---------------------------------------------------------------------------------------------
// Particle sprites (grey levels, tinted by the particle colour)

void flare(Canvas& c)
{
    c.fill([](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float core = std::exp(-r * r * 18.0f);
        const float halo = std::pow(std::max(0.0f, 1.0f - r), 2.2f) * 0.6f;
        return glow(std::min(1.0f, core + halo));
    });
}

void smoke(Canvas& c)
{
    c.fill([](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float n = fractal(u * 3.0f + 7.0f, v * 3.0f + 3.0f, 0.5f, 5u, 4);
        const float a = std::max(0.0f, 1.0f - r) * (0.35f + 0.9f * n);
        return Rgba{0.85f + 0.15f * n, 0.85f + 0.15f * n, 0.85f + 0.15f * n, std::min(1.0f, a)};
    });
}

void spark(Canvas& c)
{
    c.fill([](float u, float v) {
        const float a = std::exp(-u * u * 60.0f) * std::max(0.0f, 1.0f - std::fabs(v));
        return glow(std::min(1.0f, a * 1.4f));
    });
}

void ring(Canvas& c)
{
    c.fill([](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float a = std::exp(-std::pow((r - 0.75f) * 9.0f, 2.0f)) + 0.25f * std::exp(-r * r * 6.0f);
        return glow(std::min(1.0f, a));
    });
}

void beam(Canvas& c)
{
    // Across u: a bright core fading to the edges; along v: even.
    c.fill([](float u, float) {
        const float a = std::exp(-u * u * 8.0f);
        const float core = std::exp(-u * u * 80.0f);
        const float i = std::min(1.0f, a) * (0.6f + 0.4f * core);
        return Rgba{i, i, i, std::min(1.0f, a)};
    });
}

// A shield's rim as a sphere map: the distance from the centre is the sine of the angle between the surface
// and the line of sight, so a surface seen face on takes the black centre (nothing, under additive blending)
// and only the silhouette, seen edge on, glows; the higher the power, the thinner the glowing band. Blue,
// with the given share of red and green.
void sphereRim(Canvas& c, float power, float strength, float red, float green)
{
    c.fill([=](float u, float v) {
        const float r = std::min(1.0f, std::sqrt(u * u + v * v));
        const float a = std::pow(r, power) * strength;
        return Rgba{red * a, green * a, a, 1.0f};
    });
}

void shieldRim(Canvas& c) { sphereRim(c, 6.0f, 0.55f, 0.35f, 0.65f); }

// ---------------------------------------------------------------------------------------------
// HUD and tactical marker shapes (white on transparent, tinted by their material)

void markerRing(Canvas& c)
{
    c.fill([](float u, float v) { return white(stroke(std::fabs(std::sqrt(u * u + v * v) - 0.82f), 0.1f)); });
}

void markerBrackets(Canvas& c)
{
    // Four corner brackets of a target box.
    c.fill([](float u, float v) {
        const float x = std::fabs(u), y = std::fabs(v);
        float d = 10.0f;
        d = std::min(d, segmentDistance(x, y, 0.9f, 0.9f, 0.45f, 0.9f));
        d = std::min(d, segmentDistance(x, y, 0.9f, 0.9f, 0.9f, 0.45f));
        return white(stroke(d, 0.08f));
    });
}

void markerTriangle(Canvas& c)
{
    c.fill([](float u, float v) {
        // Pointing up.
        const float inside = std::min({v + 0.7f, 0.8f - v - 1.7f * std::fabs(u) * 0.9f});
        return white(smoothstep(-0.04f, 0.04f, inside));
    });
}

void markerArrow(Canvas& c)
{
    // A chevron pointing up, for off-screen objective arrows.
    c.fill([](float u, float v) {
        const float d = std::min(segmentDistance(u, v, 0.0f, 0.8f, -0.7f, 0.0f), segmentDistance(u, v, 0.0f, 0.8f, 0.7f, 0.0f));
        const float d2 = std::min(segmentDistance(u, v, 0.0f, 0.3f, -0.7f, -0.5f), segmentDistance(u, v, 0.0f, 0.3f, 0.7f, -0.5f));
        return white(std::max(stroke(d, 0.14f), stroke(d2, 0.14f)));
    });
}

void markerDot(Canvas& c)
{
    c.fill([](float u, float v) { return white(1.0f - smoothstep(0.55f, 0.7f, std::sqrt(u * u + v * v))); });
}

void crossHair(Canvas& c)
{
    c.fill([](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        float a = stroke(std::fabs(r - 0.55f), 0.05f);
        const float x = std::fabs(u), y = std::fabs(v);
        a = std::max(a, stroke(segmentDistance(x, y, 0.3f, 0.0f, 0.95f, 0.0f), 0.05f));
        a = std::max(a, stroke(segmentDistance(x, y, 0.0f, 0.3f, 0.0f, 0.95f), 0.05f));
        return white(a);
    });
}

void inwardBracket(Canvas& c)
{
    // Left and right brackets opening toward the centre: the momentum brackets.
    c.fill([](float u, float v) {
        const float x = std::fabs(u);
        float d = segmentDistance(x, v, 0.85f, -0.6f, 0.85f, 0.6f);
        d = std::min(d, segmentDistance(x, v, 0.85f, 0.6f, 0.6f, 0.75f));
        d = std::min(d, segmentDistance(x, v, 0.85f, -0.6f, 0.6f, -0.75f));
        return white(stroke(d, 0.07f));
    });
}

void grid(Canvas& c)
{
    c.fill([](float u, float v) {
        const float gx = std::fabs(std::fmod(u * 4.0f + 8.0f, 1.0f) - 0.5f);
        const float gy = std::fabs(std::fmod(v * 4.0f + 8.0f, 1.0f) - 0.5f);
        const float a = std::max(stroke(0.5f - gx, 0.04f), stroke(0.5f - gy, 0.04f));
        return white(a * 0.8f);
    });
}

// ---------------------------------------------------------------------------------------------
// HUD target markers (white on transparent, tinted by their material and billboard colour)

void objectiveArrow(Canvas& c)
{
    // A double chevron pointing down: it hangs over an objective on screen and, turned by its billboard,
    // points off the screen's edge toward an objective out of view.
    c.fill([](float u, float v) {
        const float outer =
            std::min(segmentDistance(u, v, 0.0f, -0.8f, -0.7f, 0.0f), segmentDistance(u, v, 0.0f, -0.8f, 0.7f, 0.0f));
        const float inner =
            std::min(segmentDistance(u, v, 0.0f, -0.25f, -0.7f, 0.55f), segmentDistance(u, v, 0.0f, -0.25f, 0.7f, 0.55f));
        return white(std::max(stroke(outer, 0.15f), 0.75f * stroke(inner, 0.12f)));
    });
}

// ---------------------------------------------------------------------------------------------
// Surfaces

// Equirectangular maps (u: longitude, v: latitude) sampled in 3D so that the seam and poles match.
void sphereMap(Canvas& c, const std::function<Rgba(float, float, float)>& paint)
{
    const float pi = 3.14159265f;
    c.fill([&](float u, float v) {
        const float lon = u * pi, lat = v * pi * 0.5f;
        return paint(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
    });
}

Rgba mix(const Rgba& a, const Rgba& b, float t)
{
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

void planet(Canvas& c)
{
    // Oceans, continents, ice caps and a little cloud.
    sphereMap(c, [](float x, float y, float z) {
        const float land = fractal(x * 2.5f + 4.0f, y * 2.5f + 1.0f, z * 2.5f + 8.0f, 3u, 6);
        const float cloud = fractal(x * 4.0f + 1.0f, y * 8.0f + 2.0f, z * 4.0f + 3.0f, 13u, 4);
        Rgba p = land < 0.5f ? mix(Rgba{0.02f, 0.08f, 0.3f, 1}, Rgba{0.05f, 0.25f, 0.5f, 1}, land / 0.5f)
                             : mix(Rgba{0.2f, 0.45f, 0.15f, 1}, Rgba{0.5f, 0.42f, 0.28f, 1}, (land - 0.5f) * 2.5f);
        p = mix(p, Rgba{0.95f, 0.97f, 1.0f, 1}, smoothstep(0.9f, 0.95f, std::fabs(y)));
        return mix(p, Rgba{1, 1, 1, 1}, smoothstep(0.55f, 0.75f, cloud) * 0.7f);
    });
}

void sunSurface(Canvas& c)
{
    sphereMap(c, [](float x, float y, float z) {
        const float n = fractal(x * 6.0f + 2.0f, y * 6.0f + 5.0f, z * 6.0f + 1.0f, 21u, 5);
        return mix(Rgba{1.0f, 0.55f, 0.1f, 1}, Rgba{1.0f, 0.97f, 0.75f, 1}, smoothstep(0.3f, 0.7f, n));
    });
}

void rock(Canvas& c)
{
    c.fill([](float u, float v) {
        // Tiles: sample a torus-free pattern by wrapping noise coordinates on a circle.
        const float pi = 3.14159265f;
        const float a = u * pi, b = v * pi;
        const float n = fractal(std::cos(a) * 2.0f + 5.0f, std::sin(a) * 2.0f + std::cos(b) * 2.0f, std::sin(b) * 2.0f + 3.0f, 9u, 5);
        const float g = 0.55f + 0.6f * (n - 0.5f);
        return Rgba{g, g * 0.96f, g * 0.9f, 1};
    });
}

void panels(Canvas& c)
{
    // Hull plating: light plates with seams and a few darker plates; tiles across edges.
    c.fill([](float u, float v) {
        const float x = (u + 1.0f) * 2.0f, y = (v + 1.0f) * 2.0f; // 4 x 4 plates
        const int px = int(x) % 4, py = int(y) % 4;
        const float fx = x - std::floor(x), fy = y - std::floor(y);
        const float seam = std::min({fx, 1.0f - fx, fy, 1.0f - fy});
        const float shade = 0.86f + 0.14f * unit(hash3(px, py, 0, 77u));
        const float g = shade * (0.55f + 0.45f * smoothstep(0.0f, 0.04f, seam));
        return Rgba{g, g, g, 1};
    });
}

// ---------------------------------------------------------------------------------------------
// Flight HUD pictures: the "kvHud" imageset's atlas (kvHud.imageset names the cells). Row one holds the
// target boxes, row two the off-screen arrows (pointing down; the game turns them), row three the small
// range indicators (pointing down as well), each in the colour of what it shows.

const Rgba kHudNeutral{1.0f, 0.85f, 0.3f, 1.0f};
const Rgba kHudFriendly{0.35f, 1.0f, 0.45f, 1.0f};
const Rgba kHudEnemy{1.0f, 0.32f, 0.25f, 1.0f};
const Rgba kHudGreen{0.3f, 1.0f, 0.35f, 1.0f};
const Rgba kHudYellow{1.0f, 0.9f, 0.2f, 1.0f};
const Rgba kHudRed{1.0f, 0.25f, 0.2f, 1.0f};

// Paints one square cell of the atlas with coordinates in [-1, 1] (y up) local to the cell.
void hudCell(Canvas& c, int left, int top, int size, const Rgba& colour, const std::function<float(float, float)>& cover)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float u = (x + 0.5f) / size * 2.0f - 1.0f;
            const float v = 1.0f - (y + 0.5f) / size * 2.0f;
            const float a = std::clamp(cover(u, v), 0.0f, 1.0f);
            c.at(left + x, top + y) = Rgba{colour.r, colour.g, colour.b, a * colour.a};
        }
}

// Four corner brackets with a faint glow around them.
float hudTargetBox(float u, float v)
{
    const float au = std::abs(u), av = std::abs(v);
    const float edge = 0.88f, arm = 0.42f;
    float d = 10.0f;
    if (av >= edge - arm)
        d = std::min(d, std::abs(au - edge) + std::max(0.0f, edge - arm - av));
    if (au >= edge - arm)
        d = std::min(d, std::abs(av - edge) + std::max(0.0f, edge - arm - au));
    if (au > edge + 0.06f || av > edge + 0.06f)
        d = std::max(d, std::max(au, av) - edge);
    return std::max(stroke(d, 0.07f), 0.35f * stroke(d, 0.18f));
}

// A chevron pointing down, filled, with a bright rim.
float hudArrow(float u, float v)
{
    const float tipY = -0.85f, topY = 0.55f, halfWidth = 0.8f;
    const float t = (v - tipY) / (topY - tipY);
    const bool inside = t >= 0.0f && t <= 1.0f && std::abs(u) <= halfWidth * t;
    const float rim = std::min({segmentDistance(u, v, 0.0f, tipY, -halfWidth, topY),
                                segmentDistance(u, v, 0.0f, tipY, halfWidth, topY),
                                segmentDistance(u, v, -halfWidth, topY, halfWidth, topY)});
    return std::max(inside ? 0.55f : 0.0f, stroke(rim, 0.1f));
}

// A small solid triangle pointing down.
float hudIndicator(float u, float v)
{
    const float tipY = -0.7f, topY = 0.6f, halfWidth = 0.75f;
    const float t = (v - tipY) / (topY - tipY);
    const float rim = std::min({segmentDistance(u, v, 0.0f, tipY, -halfWidth, topY),
                                segmentDistance(u, v, 0.0f, tipY, halfWidth, topY),
                                segmentDistance(u, v, -halfWidth, topY, halfWidth, topY)});
    const bool inside = t >= 0.0f && t <= 1.0f && std::abs(u) <= halfWidth * t;
    return inside ? 1.0f : stroke(rim, 0.12f);
}

void hudAtlas(Canvas& c)
{
    const Rgba kinds[] = {kHudNeutral, kHudFriendly, kHudEnemy};
    for (int i = 0; i < 3; ++i)
    {
        hudCell(c, i * 64, 0, 64, kinds[i], hudTargetBox);
        hudCell(c, i * 64, 64, 64, kinds[i], hudArrow);
    }
    const Rgba indicators[] = {kHudGreen, kHudYellow, kHudRed};
    for (int i = 0; i < 3; ++i)
        hudCell(c, i * 32, 128, 32, indicators[i], hudIndicator);
}

// ---------------------------------------------------------------------------------------------
// Radar blips (white on transparent: the radar tints each blip with its contact's relation colour)

void radarShipBlip(Canvas& c)
{
    // A solid arrowhead pointing up with a brighter rim, readable at 30 pixels.
    c.fill([](float u, float v) {
        // Below both outer edges (tip (0, 0.85) to (+-0.7, -0.7)) and above the notched base (0, -0.35).
        const float x = std::fabs(u);
        const float inside = std::min((0.85f - 2.214f * x - v) * 0.41f, (v + 0.35f + 0.5f * x) * 0.89f);
        const float body = smoothstep(-0.03f, 0.03f, inside);
        const float rim = body * (1.0f - smoothstep(0.07f, 0.11f, inside));
        return white(std::max(body * 0.7f, rim));
    });
}

void radarMissileBlip(Canvas& c)
{
    // A small diamond: unlike the round markers elsewhere, it reads as "fast and small".
    c.fill([](float u, float v) {
        const float d = std::fabs(u) + std::fabs(v);
        return white(1.0f - smoothstep(0.6f, 0.72f, d));
    });
}

void radarTargetBlip(Canvas& c)
{
    // Four corner ticks of a square around the blip.
    c.fill([](float u, float v) {
        const float x = std::fabs(u), y = std::fabs(v);
        const float d = std::min(segmentDistance(x, y, 0.88f, 0.88f, 0.45f, 0.88f),
                                 segmentDistance(x, y, 0.88f, 0.88f, 0.88f, 0.45f));
        return white(stroke(d, 0.09f));
    });
}

// ---------------------------------------------------------------------------------------------
// HUD wireframe pictures of the hulls (white lines on transparent: the HUD tints the own ship green and the
// target in its faction's colour). Top-down plans in hull units, across = hull X, along = hull Z, drawn with
// the nose to the left; the HUD mirrors the target's picture so the two face each other across the panel.
// The shapes follow the hulls of gen_meshes roughly, enough to tell one class from another at a glance.

struct PlanPoint
{
    float x, z;
};

class HullPlan
{
public:
    using Line = std::vector<PlanPoint>;

    void line(Line points, bool closed = false)
    {
        if (closed && !points.empty())
            points.push_back(points.front());
        mLines.push_back(std::move(points));
    }
    // The same closed outline on both sides of the keel (points given for the right side).
    void mirroredOutline(const Line& right)
    {
        line(right, true);
        line(flipped(right), true);
    }
    // A symmetric body from (z, half width) stations, nose or tail first; centred across at cx.
    void body(const std::vector<std::pair<float, float>>& stations, float cx = 0.0f)
    {
        Line outline;
        for (const auto& s : stations)
            outline.push_back({cx + s.second, s.first});
        for (auto s = stations.rbegin(); s != stations.rend(); ++s)
            outline.push_back({cx - s->second, s->first});
        line(outline, true);
    }
    // A box seen from above: half width across, half depth along; the front (-Z) end narrowed by taper.
    void box(float cx, float cz, float halfWidth, float halfDepth, float taper = 1.0f)
    {
        line({{cx - halfWidth, cz + halfDepth}, {cx + halfWidth, cz + halfDepth},
              {cx + halfWidth * taper, cz - halfDepth}, {cx - halfWidth * taper, cz - halfDepth}},
             true);
    }
    void mirroredBox(float cx, float cz, float halfWidth, float halfDepth, float taper = 1.0f)
    {
        box(cx, cz, halfWidth, halfDepth, taper);
        box(-cx, cz, halfWidth, halfDepth, taper);
    }
    // A box turned about the vertical axis by angle (radians), as the stations place their bays and racks.
    void turnedBox(float angle, float cx, float cz, float halfWidth, float halfDepth)
    {
        const float c = std::cos(angle), s = std::sin(angle);
        Line outline;
        for (const PlanPoint& p : Line{{-halfWidth, -halfDepth}, {halfWidth, -halfDepth}, {halfWidth, halfDepth},
                                       {-halfWidth, halfDepth}})
        {
            const float x = cx + p.x, z = cz + p.z;
            outline.push_back({x * c + z * s, -x * s + z * c});
        }
        line(outline, true);
    }
    // An engine nozzle: a short block whose aft face sits at z.
    void engine(float cx, float z, float radius, float length) { box(cx, z - length / 2, radius, length / 2); }
    void circle(float cx, float cz, float radius, int segments = 40)
    {
        Line ring;
        for (int i = 0; i < segments; ++i)
        {
            const float a = 2.0f * float(M_PI) * float(i) / float(segments);
            ring.push_back({cx + radius * std::cos(a), cz + radius * std::sin(a)});
        }
        line(ring, true);
    }

    const std::vector<Line>& lines() const { return mLines; }

private:
    static Line flipped(const Line& points)
    {
        Line out;
        for (const PlanPoint& p : points)
            out.push_back({-p.x, p.z});
        return out;
    }

    std::vector<Line> mLines;
};

// Fits the plan into the picture (kept in proportion, centred, a margin left for the stroke) and strokes every
// segment: each one touches only the pixels of its own bounding box, and overlapping lines keep the brighter.
void drawPlan(Canvas& c, int width, int height, const HullPlan& plan)
{
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const auto& l : plan.lines())
        for (const PlanPoint& p : l)
        {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
    const float margin = 6.0f, lineWidth = 1.9f;
    const float scale = std::min((width - 2 * margin) / std::max(maxZ - minZ, 1e-3f),
                                 (height - 2 * margin) / std::max(maxX - minX, 1e-3f));
    const float offsetU = (width - (maxZ - minZ) * scale) / 2, offsetV = (height - (maxX - minX) * scale) / 2;
    // Along the hull runs left to right, nose (-Z) at the left; the hull's right side (+X) at the top.
    auto toPixel = [&](const PlanPoint& p) {
        return std::pair<float, float>(offsetU + (p.z - minZ) * scale, offsetV + (maxX - p.x) * scale);
    };
    for (const auto& l : plan.lines())
        for (size_t i = 0; i + 1 < l.size(); ++i)
        {
            const auto [ax, ay] = toPixel(l[i]);
            const auto [bx, by] = toPixel(l[i + 1]);
            const int x0 = std::max(0, int(std::floor(std::min(ax, bx) - lineWidth - 1)));
            const int x1 = std::min(width - 1, int(std::ceil(std::max(ax, bx) + lineWidth + 1)));
            const int y0 = std::max(0, int(std::floor(std::min(ay, by) - lineWidth - 1)));
            const int y1 = std::min(height - 1, int(std::ceil(std::max(ay, by) + lineWidth + 1)));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    const float d = (ax == bx && ay == by)
                                        ? std::hypot(x + 0.5f - ax, y + 0.5f - ay)
                                        : segmentDistance(x + 0.5f, y + 0.5f, ax, ay, bx, by);
                    Rgba& px = c.at(x, y);
                    px = white(std::max(px.a, stroke(d, lineWidth)));
                }
        }
}

void planOreDrone(HullPlan& p)
{
    p.box(0, 0.8f, 2.2f, 2.6f, 0.85f);
    p.line({{1.3f, -1.6f}, {2.1f, -4.6f}, {-2.1f, -4.6f}, {-1.3f, -1.6f}}); // the ore scoop
    p.mirroredBox(2.6f, 1.0f, 0.4f, 2.0f);
    p.mirroredBox(1.3f, 3.1f, 0.6f, 0.3f);
}

void planFighter(HullPlan& p)
{
    p.body({{5.2f, 0.7f}, {3.0f, 0.95f}, {-1.5f, 0.85f}, {-4.5f, 0.45f}, {-7.0f, 0.0f}});
    p.mirroredOutline({{0.9f, 3.8f}, {5.2f, 4.8f}, {5.4f, 3.6f}, {0.9f, -1.6f}});
    p.mirroredBox(5.3f, 2.6f, 0.12f, 1.8f);
    p.body({{0.6f, 0.3f}, {-0.9f, 0.4f}, {-2.8f, 0.0f}}); // canopy
    p.engine(0, 5.6f, 0.55f, 0.4f);
}

void planCorvette(HullPlan& p)
{
    p.body({{12.0f, 1.9f}, {6.0f, 2.25f}, {-6.0f, 1.9f}, {-12.0f, 1.0f}, {-17.0f, 0.2f}});
    p.box(0, 2.0f, 1.2f, 3.5f, 0.7f);
    p.mirroredBox(3.6f, 5.0f, 1.8f, 1.6f);
    p.mirroredOutline({{4.3f, 11.0f}, {6.9f, 11.0f}, {6.5f, -2.0f}, {4.7f, -2.0f}}); // nacelles
    p.mirroredBox(5.6f, 11.5f, 1.2f, 0.5f);
    p.mirroredOutline({{1.5f, -6.0f}, {4.5f, -3.5f}, {4.5f, -2.5f}, {1.5f, -2.5f}});
    p.engine(0, 12.8f, 1.5f, 0.8f);
}

void planFrigate(HullPlan& p)
{
    p.body({{22.0f, 4.3f}, {6.0f, 5.2f}, {-16.0f, 4.3f}, {-27.0f, 2.6f}});
    p.box(0, -31.0f, 9.0f, 4.0f, 0.7f); // hammerhead prow
    p.box(0, 10.0f, 2.8f, 7.0f, 0.8f);
    p.box(0, 12.0f, 4.0f, 3.0f, 0.6f);
    p.circle(0, -8.0f, 2.0f, 16);
    p.mirroredOutline({{4.5f, 10.0f}, {8.0f, 12.0f}, {8.0f, 20.0f}, {4.5f, 20.0f}});
    p.mirroredBox(9.0f, 18.0f, 2.4f, 7.0f);
    p.mirroredBox(9.0f, 24.5f, 1.6f, 0.5f);
}

void planCaptureShip(HullPlan& p)
{
    p.body({{18.0f, 3.0f}, {8.0f, 3.5f}, {-4.0f, 2.8f}, {-8.0f, 1.5f}});
    p.box(0, 6.0f, 2.0f, 4.0f, 0.7f);
    p.line({{1.1f, -7.0f}, {0.8f, -20.0f}, {-0.8f, -20.0f}, {-1.1f, -7.0f}}); // the grapple prong
    p.box(0, -21.0f, 2.2f, 1.0f);
    for (float s : {1.0f, -1.0f})
        p.line({{s * 2.0f, -22.0f}, {s * 2.5f, -25.0f}, {s * 1.0f, -27.6f}}); // claws
    p.line({{0, -22.0f}, {0, -27.3f}});
    p.mirroredBox(4.8f, 12.0f, 1.3f, 5.0f);
    p.mirroredBox(4.8f, 17.7f, 1.2f, 0.5f);
    p.mirroredOutline({{3.5f, 2.0f}, {7.5f, 6.0f}, {7.5f, 9.0f}, {3.5f, 9.0f}});
}

void planTransport(HullPlan& p)
{
    p.body({{-22.0f, 3.5f}, {-30.0f, 3.0f}, {-40.0f, 1.5f}}); // the cab
    p.box(0, -4.0f, 1.2f, 18.0f);
    for (int row = 0; row < 4; ++row)
        p.mirroredBox(3.0f, -16.0f + row * 8.5f, 2.1f, 3.5f);
    for (int row = 0; row < 5; ++row)
        p.box(0, -19.5f + row * 8.5f, 5.6f, 0.35f);
    p.box(0, 22.0f, 4.5f, 4.0f);
    p.mirroredBox(2.2f, 26.4f, 1.8f, 0.4f);
}

void planDestroyer(HullPlan& p)
{
    p.body({{45.0f, 8.0f}, {20.0f, 8.8f}, {-15.0f, 5.6f}, {-45.0f, 2.0f}, {-65.0f, 0.3f}});
    p.box(0, 14.0f, 5.0f, 20.0f, 0.5f);
    p.box(0, 26.0f, 3.5f, 5.0f, 0.7f);
    for (int i = 0; i < 3; ++i)
        p.circle(0, -8.0f + i * 8.0f, 2.0f, 16);
    p.mirroredBox(12.5f, 34.0f, 3.0f, 12.0f);
    p.mirroredBox(12.5f, 45.5f, 2.8f, 0.7f);
    p.mirroredOutline({{8.0f, 18.0f}, {18.0f, 24.0f}, {18.0f, 28.0f}, {8.0f, 28.0f}});
    p.engine(0, 45.5f, 3.5f, 1.5f);
}

void planCruiser(HullPlan& p)
{
    p.body({{75.0f, 11.0f}, {40.0f, 14.8f}, {0.0f, 15.7f}, {-45.0f, 10.2f}, {-95.0f, 2.8f}, {-105.0f, 0.5f}});
    p.box(0, 30.0f, 5.0f, 12.0f, 0.6f);
    p.box(0, 34.0f, 8.0f, 4.5f, 0.6f);
    for (int i = 0; i < 4; ++i)
        p.circle(0, -50.0f + i * 16.0f, 3.0f, 16);
    p.mirroredOutline({{10.0f, 10.0f}, {26.0f, 26.0f}, {26.0f, 50.0f}, {10.0f, 50.0f}}); // outriggers
    for (float s : {1.0f, -1.0f})
    {
        p.body({{62.0f, 6.0f}, {-10.0f, 6.5f}, {-35.0f, 2.0f}}, s * 32.0f); // engine pods
        p.engine(s * 32.0f, 66.0f, 5.0f, 4.0f);
    }
    p.mirroredBox(6.0f, 76.75f, 4.5f, 1.75f);
}

void planCarrier(HullPlan& p)
{
    p.line({{-36.0f, 120.0f}, {36.0f, 120.0f}, {40.0f, -60.0f}, {22.0f, -140.0f}, {-22.0f, -140.0f}, {-40.0f, -60.0f}},
           true); // the flight deck
    p.box(-8.0f, -10.0f, 6.0f, 120.0f);                                        // the runway
    p.box(28.0f, 30.0f, 6.0f, 22.0f, 0.7f);                                    // the island
    p.box(28.0f, 34.0f, 4.5f, 10.0f, 0.6f);
    p.box(0, -139.0f, 16.0f, 1.0f); // the hangar mouth
    for (int i = 0; i < 3; ++i)
        p.mirroredBox(6.0f + i * 12.0f, 122.5f, 5.0f, 2.5f);
}

void planDreadnaught(HullPlan& p)
{
    p.body({{170.0f, 28.0f}, {100.0f, 32.0f}, {-60.0f, 30.0f}, {-170.0f, 18.0f}, {-230.0f, 6.0f}});
    p.box(0, 20.0f, 30.0f, 120.0f, 0.5f);
    p.box(0, 60.0f, 20.0f, 70.0f, 0.6f);
    p.box(0, 100.0f, 12.0f, 20.0f, 0.6f);
    for (int i = 0; i < 5; ++i)
        p.circle(0, -110.0f + i * 24.0f, 8.0f, 20);
    p.mirroredBox(50.0f, 40.0f, 10.0f, 100.0f, 0.8f);
    for (int i = 0; i < 7; ++i)
        p.mirroredBox(61.0f, -40.0f + i * 24.0f, 3.0f, 7.0f);
    p.mirroredBox(50.0f, 139.5f, 6.5f, 2.0f);
    for (int i = 0; i < 3; ++i)
        p.engine(-24.0f + i * 24.0f, 173.0f, 12.0f, 6.0f);
}

void planTransferPlatform(HullPlan& p)
{
    const float sixth = float(M_PI) / 3.0f;
    HullPlan::Line hex;
    for (int i = 0; i < 6; ++i)
        hex.push_back({60.0f * std::cos(sixth * i), 60.0f * std::sin(sixth * i)});
    p.line(hex, true);
    p.circle(0, 0, 16.0f);
    p.circle(0, 0, 7.0f, 20);
    for (int i = 0; i < 6; ++i)
    {
        // Cargo racks, as the mesh turns them toward the hub.
        const float a = sixth * i + sixth / 2;
        const float cx = 38.0f * std::cos(a), cz = 38.0f * std::sin(a);
        const float c = std::cos(a), s = std::sin(a);
        for (float along : {-6.0f, 6.0f})
            p.line({{cx - 8.0f * s + along * c, cz + 8.0f * c + along * s},
                    {cx + 8.0f * s + along * c, cz - 8.0f * c + along * s}});
    }
    for (int i = 0; i < 3; ++i)
    {
        const float a = 2.0f * sixth * i, c = std::cos(a), s = std::sin(a);
        p.line({{60.0f * c, 60.0f * s}, {85.0f * c, 85.0f * s}});
        p.box(85.0f * c, 85.0f * s, 3.0f, 3.0f);
    }
}

void planDefenseStation(HullPlan& p)
{
    p.circle(0, 0, 40.0f);
    p.circle(0, 0, 52.0f);
    p.circle(0, 0, 8.0f, 16);
    for (int i = 0; i < 8; ++i)
    {
        const float a = float(M_PI) / 4.0f * i, c = std::cos(a), s = std::sin(a);
        p.turnedBox(-a, 52.0f, 0, 5.0f, 5.0f);
        p.line({{57.0f * c, 57.0f * s}, {66.0f * c, 66.0f * s}}); // gun barrels
    }
}

void planShipyardStation(HullPlan& p)
{
    p.box(0, 120.0f, 40.0f, 30.0f);
    p.box(0, 120.0f, 16.0f, 18.0f, 0.7f);
    p.mirroredBox(36.0f, -20.0f, 4.0f, 110.0f);
    p.mirroredBox(20.0f, -20.0f, 4.0f, 110.0f);
    p.box(-8.0f, -20.0f, 3.0f, 110.0f);
    for (int i = 0; i < 6; ++i)
        p.box(0, -120.0f + i * 40.0f, 40.0f, 3.5f);
    p.line({{40.0f, 130.0f}, {62.0f, 130.0f}});
    p.box(65.0f, 130.0f, 3.0f, 3.0f);
}

void planHangarStation(HullPlan& p)
{
    p.circle(0, 0, 110.0f, 48);
    p.circle(0, 0, 60.0f, 32);
    p.circle(0, 0, 40.0f, 32);
    p.circle(0, 0, 6.0f, 12);
    for (int i = 0; i < 6; ++i)
    {
        const float a = float(M_PI) / 3.0f * i;
        p.turnedBox(a, 0, -113.0f, 22.0f, 2.0f); // bay doors
        p.turnedBox(a, 0, -122.0f, 24.0f, 10.0f); // landing aprons
    }
}

void planColonyPlatform(HullPlan& p)
{
    p.circle(0, 0, 104.0f, 48);
    p.circle(0, 0, 76.0f, 48);
    p.circle(0, 0, 22.0f, 24);
    p.circle(0, 0, 14.0f, 20);
    for (int i = 0; i < 4; ++i)
    {
        const float a = float(M_PI) / 2.0f * i, c = std::cos(a), s = std::sin(a);
        for (float side : {-4.0f, 4.0f})
            p.line({{22.0f * c - side * s, 22.0f * s + side * c}, {76.0f * c - side * s, 76.0f * s + side * c}});
    }
}

void planAsteroidBase(HullPlan& p)
{
    // The rock's rim wobbles by a fixed hash so the outline reads as stone, not as a drawn ellipse.
    HullPlan::Line rock;
    const int points = 28;
    for (int i = 0; i < points; ++i)
    {
        const float a = 2.0f * float(M_PI) * float(i) / float(points);
        const float wobble = 0.82f + 0.22f * unit(hash3(i, 0, 0, 7u));
        rock.push_back({140.0f * wobble * std::cos(a), 120.0f * wobble * std::sin(a)});
    }
    p.line(rock, true);
    p.circle(0, 0, 14.0f, 16);
    p.box(0, 0, 9.0f, 9.0f);
    p.box(65.0f, 45.0f, 25.0f, 25.0f); // landing pad
    p.circle(-50.0f, 20.0f, 26.0f, 24);
    p.circle(30.0f, -60.0f, 18.0f, 20);
    p.line({{0, -100.0f}, {0, -147.0f}});
    p.box(0, -150.0f, 3.0f, 3.0f);
    p.line({{118.0f, 0}, {162.0f, 0}});
    p.box(165.0f, 0, 3.0f, 3.0f);
}

// ---------------------------------------------------------------------------------------------
// Sky boxes: every pixel is painted from its direction in 3D, so the six faces meet without seams.

struct Face
{
    const char* suffix;
    // Direction for face coordinates (u right, v up): centre + u * right + v * up.
    float centre[3], right[3], up[3];
};

// OGRE's cubic texture faces, as separate files: front is -Z, back +Z, left -X, right +X.
const Face kFaces[6] = {
    {"fr", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {"bk", {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {"lf", {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {"rt", {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {"up", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {"dn", {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

struct SkyStyle
{
    uint32_t seed;
    Rgba base;
    Rgba nebulaA;
    Rgba nebulaB;
    float nebulaStrength;
    float starDensity; // share of grid cells that hold a star
};

float stars(float x, float y, float z, uint32_t seed, float density, float cells)
{
    const float gx = x * cells, gy = y * cells, gz = z * cells;
    const int cx = int(std::floor(gx)), cy = int(std::floor(gy)), cz = int(std::floor(gz));
    float light = 0.0f;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz)
            {
                const uint32_t h = hash3(cx + dx, cy + dy, cz + dz, seed);
                if (unit(h) > density)
                    continue;
                const float sx = cx + dx + unit(hash3(h, 1, 0, seed));
                const float sy = cy + dy + unit(hash3(h, 2, 0, seed));
                const float sz = cz + dz + unit(hash3(h, 3, 0, seed));
                const float d2 = (gx - sx) * (gx - sx) + (gy - sy) * (gy - sy) + (gz - sz) * (gz - sz);
                const float bright = 0.3f + 0.7f * std::pow(unit(hash3(h, 4, 0, seed)), 3.0f);
                light += bright * std::exp(-d2 * 80.0f);
            }
    return light;
}

void skyFace(Canvas& c, const Face& f, const SkyStyle& s)
{
    c.fill([&](float u, float v) {
        float d[3];
        for (int i = 0; i < 3; ++i)
            d[i] = f.centre[i] + u * f.right[i] + v * f.up[i];
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const float x = d[0] / len, y = d[1] / len, z = d[2] / len;
        const float n1 = fractal(x * 2.0f + 11.0f, y * 2.0f + 5.0f, z * 2.0f + 3.0f, s.seed, 5);
        const float n2 = fractal(x * 3.0f + 2.0f, y * 3.0f + 9.0f, z * 3.0f + 1.0f, s.seed + 7u, 4);
        const float cloudA = smoothstep(0.45f, 0.8f, n1) * s.nebulaStrength;
        const float cloudB = smoothstep(0.5f, 0.85f, n2) * s.nebulaStrength * 0.8f;
        const float star = stars(x, y, z, s.seed + 99u, s.starDensity, 40.0f) +
                           0.5f * stars(x, y, z, s.seed + 98u, s.starDensity, 90.0f);
        Rgba p = s.base;
        p.r += s.nebulaA.r * cloudA + s.nebulaB.r * cloudB + star;
        p.g += s.nebulaA.g * cloudA + s.nebulaB.g * cloudB + star;
        p.b += s.nebulaA.b * cloudA + s.nebulaB.b * cloudB + star;
        p.a = 1.0f;
        return p;
    });
}

void writeSky(const std::string& dir, const std::string& name, int size, const SkyStyle& style)
{
    for (const Face& f : kFaces)
    {
        Canvas c(size);
        skyFace(c, f, style);
        c.save(dir + "/" + name + "_" + f.suffix + ".png");
    }
}


// ---------------------------------------------------------------------------------------------
// Weapon and blast sprites that have to read from combat range (hundreds of metres off): hot white cores
// that the particle or material colour tints toward their hue at the edges.

// A beam or trail seen along a billboard chain: the chain runs along u and spans v across its width, so the
// profile lies across v (rows) and stays even along u.
void streak(Canvas& c)
{
    c.fill([](float, float v) {
        const float glowPart = std::exp(-v * v * 5.0f) * 0.55f;
        const float core = std::exp(-v * v * 25.0f);
        const float i = std::min(1.0f, glowPart + core);
        return Rgba{i, i, i, i};
    });
}

// A tracer's tail billboard, its head at the top (where the shot is) fading out toward the bottom.
void tracer(Canvas& c)
{
    c.fill([](float u, float v) {
        const float along = std::pow(smoothstep(-1.0f, 0.9f, v), 1.5f);
        const float core = std::exp(-u * u * 14.0f);
        const float halo = std::exp(-u * u * 4.0f) * 0.45f;
        const float i = std::min(1.0f, (core + halo) * along);
        return Rgba{i, i, i, i};
    });
}

// An impact flash: a hot core with a soft halo and four thin rays, so even a few pixels of it catch the eye.
void starFlare(Canvas& c)
{
    c.fill([](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float core = std::exp(-r * r * 30.0f);
        const float halo = std::pow(std::max(0.0f, 1.0f - r), 3.0f) * 0.5f;
        const float fade = std::max(0.0f, 1.0f - r);
        const float rays = (std::exp(-u * u * 900.0f) + std::exp(-v * v * 900.0f)) * fade * fade * 0.8f;
        return glow(std::min(1.0f, core + halo + rays));
    });
}

// A billow of burning gas: a bright, lumpy puff whose edge breaks up.
void fireball(Canvas& c)
{
    c.fill([](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float n = fractal(u * 2.5f + 11.0f, v * 2.5f + 5.0f, 1.5f, 23u, 4);
        const float edge = 1.0f - smoothstep(0.45f + 0.35f * n, 1.0f, r);
        const float i = std::min(1.0f, edge * (0.45f + 0.75f * n) + std::exp(-r * r * 12.0f) * 0.4f);
        return glow(i);
    });
}

// A hard shield's rim: black face on, so a shield between the camera and a hull adds nothing there, and a
// thinner, fainter band at the silhouette than the soft shields'.
void shieldFresnel(Canvas& c) { sphereRim(c, 10.0f, 0.35f, 0.3f, 0.6f); }

// ---------------------------------------------------------------------------------------------
// Hull surfaces: plating that the livery colours, and the lit windows of stations.

// Hull plating, grey so that the hull material's colour (a faction's livery) shows through: plates on a
// coarse grid, some split in four, each a slightly different tone, seams with a lit and a shaded lip so the
// plates seem raised under any light, rivets at the corners, and here and there a vent grille. Tiles.
void hullPlating(Canvas& c)
{
    c.fill([](float u, float v) {
        const float x = (u + 1.0f) * 4.0f, y = (v + 1.0f) * 4.0f; // 8 x 8 cells
        const int cx = int(x) & 7, cy = int(y) & 7;
        float fx = x - std::floor(x), fy = y - std::floor(y);
        // Every other cell pair is one wide plate, some cells are four small ones.
        const uint32_t h = hash3(cx / 2, cy, 0, 91u);
        int px = cx, py = cy;
        float sx = 1.0f, sy = 1.0f;
        if ((h & 3u) == 0u)
        {
            fx = (float(cx & 1) + fx) * 0.5f;
            px = cx / 2 + 100;
        }
        else if ((hash3(cx, cy, 1, 91u) & 3u) == 0u)
        {
            px = cx * 2 + (fx > 0.5f ? 1 : 0);
            py = cy * 2 + (fy > 0.5f ? 1 : 0) + 200;
            fx = std::fmod(fx * 2.0f, 1.0f);
            fy = std::fmod(fy * 2.0f, 1.0f);
            sx = sy = 0.5f;
        }
        const float tone = 0.84f + 0.12f * unit(hash3(px, py, 2, 91u));
        float g = tone;
        // Raised plates: light on the upper left lip, shade on the lower right, a dark seam between.
        const float lip = 0.06f / sx;
        g += 0.06f * (1.0f - smoothstep(0.0f, lip, fx)) + 0.06f * (1.0f - smoothstep(0.0f, lip, 1.0f - fy));
        g -= 0.1f * (1.0f - smoothstep(0.0f, lip, 1.0f - fx)) + 0.1f * (1.0f - smoothstep(0.0f, lip, fy));
        const float seam = std::min({fx, 1.0f - fx, fy, 1.0f - fy}) * sx;
        g *= 0.55f + 0.45f * smoothstep(0.004f, 0.016f, seam);
        // Rivets near the corners.
        for (float rx : {0.1f, 0.9f})
            for (float ry : {0.1f, 0.9f})
            {
                const float d = std::hypot((fx - rx) * sx, (fy - ry) * sy);
                g *= 1.0f - 0.35f * (1.0f - smoothstep(0.012f, 0.02f, d));
            }
        // A vent grille in one plate of ten.
        if (sx == 1.0f && (hash3(px, py, 3, 91u) % 10u) == 0u && fx > 0.25f && fx < 0.75f && fy > 0.3f && fy < 0.7f)
            g *= std::sin(fy * 3.14159265f * 24.0f) > 0.0f ? 0.7f : 0.95f;
        return Rgba{g, g, g * 1.02f, 1};
    });
}

// Station windows, added on top of the lit plating: black, with rows of small lit panes, most of them
// warm, some cool, many rows dark, like a station's decks at night. Tiles.
void stationLights(Canvas& c)
{
    c.fill([](float u, float v) {
        const float x = (u + 1.0f) * 16.0f, y = (v + 1.0f) * 8.0f; // 32 panes across, 16 rows
        const int cx = int(x) & 31, cy = int(y) & 15;
        const float fx = x - std::floor(x), fy = y - std::floor(y);
        if ((hash3(0, cy, 4, 57u) % 4u) != 0u)
            return Rgba{0, 0, 0, 1};
        const uint32_t h = hash3(cx, cy, 5, 57u);
        if ((h % 10u) >= 6u || fx < 0.2f || fx > 0.8f || fy < 0.35f || fy > 0.65f)
            return Rgba{0, 0, 0, 1};
        const float k = 0.6f + 0.4f * unit(hash3(cx, cy, 6, 57u));
        return (h % 7u) == 0u ? Rgba{0.55f * k, 0.78f * k, 1.0f * k, 1} : Rgba{1.0f * k, 0.84f * k, 0.55f * k, 1};
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: gen_textures <Generated folder>\n";
        return 2;
    }
    try
    {
        const std::string dir = std::string(argv[1]) + "/Textures";
        std::filesystem::create_directories(dir);
        auto* log = new Ogre::LogManager();
        log->createLog("gen_textures.log", true, false, true);
        auto* root = new Ogre::Root("", "", "");
        root->loadPlugin(KV_OGRE_PLUGIN_DIR "/Codec_STBI");

        struct Job
        {
            const char* file;
            int size;
            void (*paint)(Canvas&);
        };
        const Job jobs[] = {
            {"kvObjectiveArrow.png", 64, objectiveArrow},
            {"kvFlare.png", 64, flare},         {"kvSmoke.png", 64, smoke},
            {"kvSpark.png", 32, spark},         {"kvRing.png", 64, ring},
            {"kvBeam.png", 32, beam},           {"kvMarkerRing.png", 64, markerRing},
            {"kvShieldRim.png", 128, shieldRim},
            {"kvMarkerBrackets.png", 64, markerBrackets}, {"kvMarkerTriangle.png", 64, markerTriangle},
            {"kvMarkerArrow.png", 64, markerArrow}, {"kvMarkerDot.png", 32, markerDot},
            {"kvCrossHair.png", 64, crossHair}, {"kvInwardBracket.png", 64, inwardBracket},
            {"kvGrid.png", 64, grid},           {"kvRock.png", 128, rock},
            {"kvPanels.png", 128, panels},
            {"kvHud.png", 256, hudAtlas},
            {"kvRadarShipBlip.png", 64, radarShipBlip},
            {"kvRadarMissileBlip.png", 32, radarMissileBlip},
            {"kvRadarTargetBlip.png", 64, radarTargetBlip},
            {"kvStreak.png", 64, streak},
            {"kvTracer.png", 64, tracer},
            {"kvStarFlare.png", 128, starFlare},
            {"kvFireball.png", 128, fireball},
            {"kvShieldFresnel.png", 128, shieldFresnel},
            {"kvHullPlating.png", 256, hullPlating},
            {"kvStationLights.png", 256, stationLights},
        };
        for (const Job& job : jobs)
        {
            Canvas c(job.size);
            job.paint(c);
            c.save(dir + "/" + job.file);
        }
        // HUD wireframe pictures, one per hull; ship and station definitions name them by material.
        struct WireJob
        {
            const char* file;
            void (*plan)(HullPlan&);
        };
        const WireJob wireJobs[] = {
            {"kvWireOreDrone.png", planOreDrone},
            {"kvWireFighter.png", planFighter},
            {"kvWireCorvette.png", planCorvette},
            {"kvWireFrigate.png", planFrigate},
            {"kvWireCaptureShip.png", planCaptureShip},
            {"kvWireTransport.png", planTransport},
            {"kvWireDestroyer.png", planDestroyer},
            {"kvWireCruiser.png", planCruiser},
            {"kvWireCarrier.png", planCarrier},
            {"kvWireDreadnaught.png", planDreadnaught},
            {"kvWireTransferPlatform.png", planTransferPlatform},
            {"kvWireDefenseStation.png", planDefenseStation},
            {"kvWireShipyardStation.png", planShipyardStation},
            {"kvWireHangarStation.png", planHangarStation},
            {"kvWireColonyPlatform.png", planColonyPlatform},
            {"kvWireAsteroidBase.png", planAsteroidBase},
        };
        for (const WireJob& job : wireJobs)
        {
            HullPlan plan;
            job.plan(plan);
            Canvas picture(256, 128);
            drawPlan(picture, 256, 128, plan);
            picture.save(dir + "/" + job.file);
        }
        Canvas planetMap(512, 256);
        planet(planetMap);
        planetMap.save(dir + "/kvPlanet.png");
        Canvas sunMap(256, 128);
        sunSurface(sunMap);
        sunMap.save(dir + "/kvSunSurface.png");
        Canvas black(8);
        black.fill([](float, float) { return Rgba{0, 0, 0, 1}; });
        black.save(dir + "/black.png");

        writeSky(dir, "kvBlueSpace", 512,
                 SkyStyle{17u, {0.0f, 0.01f, 0.04f, 1}, {0.05f, 0.12f, 0.35f, 1}, {0.25f, 0.05f, 0.3f, 1}, 1.0f, 0.35f});
        writeSky(dir, "kvTacticalSpace", 256,
                 SkyStyle{29u, {0.0f, 0.02f, 0.03f, 1}, {0.0f, 0.08f, 0.1f, 1}, {0.02f, 0.04f, 0.1f, 1}, 0.6f, 0.2f});

        delete root;
        delete log;
        std::cout << "gen_textures: wrote textures to " << dir << "\n";
    }
    catch (const std::exception& e)
    {
        std::cerr << "gen_textures: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

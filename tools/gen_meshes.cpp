// Builds every mesh the game ships, in code, and writes them with OGRE's serializers into
// <Generated>/Meshes. Runs headless (no render system) and is fully deterministic, so the build can
// rerun it whenever it changes.
//
// Conventions: -Z is forward, +Y up. Ships and stations are sized by class in world units; the
// sun, planet, atmosphere and the tactical marker meshes are unit-sized because the game scales them.
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreRoot.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>
#include <OgreSubMesh.h>
#include <OgreBone.h>

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using Ogre::Quaternion;
using Ogre::Degree;
using Ogre::Vector2;
using Ogre::Vector3;

namespace {

const float kPi = 3.14159265358979f;

// ---------------------------------------------------------------------------------------------
// Geometry collection

struct Vertex
{
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    unsigned short bone;
};

struct Batch
{
    std::string material;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// Collects triangles per material. Most shapes are flat-shaded (every triangle its own vertices), which
// keeps low-poly hulls crisp; spheres and tubes are smooth. Positions pass through a current placement
// (translation + rotation), so a fitting can be built around its own origin and then set on the hull.
class MeshBuilder
{
public:
    void use(const std::string& material)
    {
        for (size_t i = 0; i < mBatches.size(); ++i)
            if (mBatches[i].material == material)
            {
                mCurrent = i;
                return;
            }
        mBatches.push_back(Batch{material, {}, {}});
        mCurrent = mBatches.size() - 1;
    }

    void place(const Vector3& offset, const Quaternion& rotation = Quaternion::IDENTITY)
    {
        mOffset = offset;
        mRotation = rotation;
    }
    void resetPlacement() { place(Vector3::ZERO); }
    void setBone(unsigned short bone) { mBone = bone; }
    // Texture repeats per world unit on flat faces: bigger hulls take bigger plates, so their plating
    // still reads from afar.
    // Tubes, spheres and rings then take world-sized texture coordinates too, instead of one stretched tile.
    void setUvScale(float scale)
    {
        mUvScale = scale;
        mWorldUv = true;
    }

    uint32_t vertex(const Vector3& p, const Vector3& n, const Vector2& uv)
    {
        Batch& batch = mBatches[mCurrent];
        batch.vertices.push_back(Vertex{mRotation * p + mOffset, (mRotation * n).normalisedCopy(), uv, mBone});
        return uint32_t(batch.vertices.size() - 1);
    }

    void index(uint32_t a, uint32_t b, uint32_t c)
    {
        auto& idx = mBatches[mCurrent].indices;
        idx.push_back(a);
        idx.push_back(b);
        idx.push_back(c);
    }

    // A flat triangle, counter-clockwise seen from its front; texture coordinates are projected on the
    // plane the normal faces most.
    void tri(const Vector3& a, const Vector3& b, const Vector3& c)
    {
        Vector3 n = (b - a).crossProduct(c - a);
        if (n.squaredLength() < 1e-12f)
            return;
        n.normalise();
        auto uv = [&](const Vector3& p) { return project(p, n); };
        index(vertex(a, n, uv(a)), vertex(b, n, uv(b)), vertex(c, n, uv(c)));
    }

    void quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
    {
        tri(a, b, c);
        tri(a, c, d);
    }

    // A convex polygon, counter-clockwise seen from its front.
    void fan(const std::vector<Vector3>& points)
    {
        for (size_t i = 1; i + 1 < points.size(); ++i)
            tri(points[0], points[i], points[i + 1]);
    }

    void box(const Vector3& centre, const Vector3& half)
    {
        const Vector3 c = centre;
        const float x = half.x, y = half.y, z = half.z;
        auto P = [&](float sx, float sy, float sz) { return c + Vector3(sx * x, sy * y, sz * z); };
        quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1));     // +Z
        quad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1)); // -Z
        quad(P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1));     // +X
        quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1)); // -X
        quad(P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1));     // +Y
        quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1)); // -Y
    }

    // A wedge-like block: a box whose front (-Z) face is scaled by taper in x and y.
    void taperedBox(const Vector3& centre, const Vector3& half, float taperX, float taperY)
    {
        std::vector<Section> s = {{centre.z + half.z, half.x, half.y, centre.x, centre.y},
                                  {centre.z - half.z, half.x * taperX, half.y * taperY, centre.x, centre.y}};
        loft(s, 4, kPi / 4.0f, true);
    }

    struct Section
    {
        float z;
        float halfWidth;
        float halfHeight;
        float x = 0.0f;
        float y = 0.0f;
    };

    // A hull lofted through cross-sections ordered from aft (+Z) to fore (-Z). Each section is a
    // regular polygon of `sides` corners stretched to its half width and height; a zero-sized section
    // closes the hull to a point. Ends are capped when open.
    void loft(const std::vector<Section>& sections, int sides, float phase = 0.0f, bool caps = true)
    {
        auto ring = [&](const Section& s) {
            std::vector<Vector3> r;
            for (int i = 0; i < sides; ++i)
            {
                const float a = phase + 2.0f * kPi * float(i) / float(sides);
                // sqrt(2) makes a 4-sided section with phase pi/4 exactly fill its half extents.
                const float k = sides == 4 ? std::sqrt(2.0f) : 1.0f;
                r.push_back(Vector3(s.x + k * s.halfWidth * std::cos(a), s.y + k * s.halfHeight * std::sin(a), s.z));
            }
            return r;
        };
        for (size_t k = 0; k + 1 < sections.size(); ++k)
        {
            const auto r0 = ring(sections[k]);
            const auto r1 = ring(sections[k + 1]);
            for (int i = 0; i < sides; ++i)
            {
                const int j = (i + 1) % sides;
                // Aft ring at larger z; winding keeps normals pointing outward.
                quad(r0[i], r1[i], r1[j], r0[j]);
            }
        }
        if (!caps)
            return;
        // Rings run counter-clockwise seen from +Z: the aft cap faces +Z as it is, the fore cap reversed.
        fan(ring(sections.front()));
        auto fore = ring(sections.back());
        std::reverse(fore.begin(), fore.end());
        fan(fore);
    }

    // A tube (or cone) from a to b with radii ra and rb; smooth sides, flat caps.
    void cylinder(const Vector3& a, const Vector3& b, float ra, float rb, int segments, bool caps = true)
    {
        Vector3 axis = b - a;
        const float length = axis.length();
        if (length < 1e-6f)
            return;
        axis /= length;
        const Vector3 u = axis.perpendicular();
        const Vector3 v = axis.crossProduct(u);
        const float slope = (ra - rb) / length;
        const float around = mWorldUv ? kPi * (ra + rb) * mUvScale : 1.0f;
        const float along = mWorldUv ? length * mUvScale : 1.0f;
        std::vector<uint32_t> ia, ib;
        for (int i = 0; i <= segments; ++i)
        {
            const float t = float(i) / float(segments);
            const float ang = 2.0f * kPi * t;
            const Vector3 radial = u * std::cos(ang) + v * std::sin(ang);
            const Vector3 n = (radial + axis * slope).normalisedCopy();
            ia.push_back(vertex(a + radial * ra, n, Vector2(t * around, 0.0f)));
            ib.push_back(vertex(b + radial * rb, n, Vector2(t * around, along)));
        }
        for (int i = 0; i < segments; ++i)
        {
            index(ia[i], ia[i + 1], ib[i + 1]);
            index(ia[i], ib[i + 1], ib[i]);
        }
        if (!caps)
            return;
        std::vector<Vector3> capA, capB;
        for (int i = 0; i < segments; ++i)
        {
            const float ang = 2.0f * kPi * float(i) / float(segments);
            const Vector3 radial = u * std::cos(ang) + v * std::sin(ang);
            capA.push_back(a + radial * ra);
            capB.push_back(b + radial * rb);
        }
        std::reverse(capA.begin(), capA.end());
        if (ra > 1e-6f)
            fan(capA);
        if (rb > 1e-6f)
            fan(capB);
    }

    // A UV sphere (smooth), optionally squashed by `scale`; with roundNormals its normals stay those of the
    // unsquashed sphere.
    void sphere(const Vector3& centre, const Vector3& scale, int segments, int rings, bool roundNormals = false)
    {
        const uint32_t first = uint32_t(mBatches[mCurrent].vertices.size());
        for (int r = 0; r <= rings; ++r)
        {
            const float phi = kPi * float(r) / float(rings);
            for (int s = 0; s <= segments; ++s)
            {
                const float theta = 2.0f * kPi * float(s) / float(segments);
                const Vector3 d(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
                Vector3 n = roundNormals ? d : Vector3(d.x / scale.x, d.y / scale.y, d.z / scale.z).normalisedCopy();
                const Vector2 uv(float(s) / segments, float(r) / rings);
                const float size = std::max({scale.x, scale.y, scale.z}) * mUvScale;
                vertex(centre + d * scale, n, mWorldUv ? Vector2(uv.x * 2.0f * kPi * size, uv.y * kPi * size) : uv);
            }
        }
        const uint32_t row = uint32_t(segments + 1);
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s)
            {
                const uint32_t a = first + r * row + s, b = a + 1, c = a + row, d = c + 1;
                index(a, b, c);
                index(b, d, c);
            }
    }

    // A torus around the Z axis (a ring seen from the front), then turned by `turn`.
    void torus(const Vector3& centre, float radius, float tube, int segments, int sides,
               const Quaternion& turn = Quaternion::IDENTITY)
    {
        const uint32_t first = uint32_t(mBatches[mCurrent].vertices.size());
        for (int i = 0; i <= segments; ++i)
        {
            const float a = 2.0f * kPi * float(i) / float(segments);
            const Vector3 dir(std::cos(a), std::sin(a), 0.0f);
            for (int j = 0; j <= sides; ++j)
            {
                const float b = 2.0f * kPi * float(j) / float(sides);
                const Vector3 n = dir * std::cos(b) + Vector3::UNIT_Z * std::sin(b);
                const Vector3 p = dir * radius + n * tube;
                const Vector2 uv = mWorldUv ? Vector2(float(i) / segments * 2.0f * kPi * radius * mUvScale,
                                                      float(j) / sides * 2.0f * kPi * tube * mUvScale)
                                            : Vector2(float(i) / segments * 4.0f, float(j) / sides);
                vertex(centre + turn * p, turn * n, uv);
            }
        }
        const uint32_t row = uint32_t(sides + 1);
        for (int i = 0; i < segments; ++i)
            for (int j = 0; j < sides; ++j)
            {
                const uint32_t a = first + i * row + j, b = a + 1, c = a + row, d = c + 1;
                index(a, c, b);
                index(b, c, d);
            }
    }

    // A flat slab from a convex outline in the XZ plane (x, z pairs, either winding), at height y,
    // with the given thickness: wings, fins (after rotation), decks.
    void slab(std::vector<Vector2> outline, float y, float thickness)
    {
        float area = 0.0f;
        for (size_t i = 0; i < outline.size(); ++i)
        {
            const Vector2& a = outline[i];
            const Vector2& c = outline[(i + 1) % outline.size()];
            area += a.x * c.y - c.x * a.y;
        }
        if (area < 0.0f)
            std::reverse(outline.begin(), outline.end());
        const float h = thickness * 0.5f;
        std::vector<Vector3> top, bottom;
        for (const auto& p : outline)
        {
            top.push_back(Vector3(p.x, y + h, p.y));
            bottom.push_back(Vector3(p.x, y - h, p.y));
        }
        // Counter-clockwise in (x, z) faces -Y, so the top face takes the reverse order.
        std::vector<Vector3> topFace(top.rbegin(), top.rend());
        fan(topFace);
        fan(bottom);
        const size_t n = outline.size();
        for (size_t i = 0; i < n; ++i)
        {
            const size_t j = (i + 1) % n;
            quad(bottom[i], top[i], top[j], bottom[j]);
        }
    }

    // An irregular rock: an icosphere displaced by deterministic value noise, flat-shaded.
    void rock(const Vector3& centre, const Vector3& size, uint32_t seed, int detail, float roughness);

    std::vector<Batch>& batches() { return mBatches; }

private:
    Vector2 project(const Vector3& p, const Vector3& n) const
    {
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        const float s = mUvScale;
        if (ax >= ay && ax >= az)
            return Vector2(p.z * s, -p.y * s);
        if (ay >= az)
            return Vector2(p.x * s, p.z * s);
        return Vector2(p.x * s, -p.y * s);
    }

    std::vector<Batch> mBatches;
    size_t mCurrent = 0;
    Vector3 mOffset = Vector3::ZERO;
    Quaternion mRotation = Quaternion::IDENTITY;
    unsigned short mBone = 0;
    float mUvScale = 0.1f;
    bool mWorldUv = false;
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

float valueNoise(const Vector3& p, uint32_t seed)
{
    const int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y)), z0 = int(std::floor(p.z));
    const float fx = p.x - x0, fy = p.y - y0, fz = p.z - z0;
    auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float sx = smooth(fx), sy = smooth(fy), sz = smooth(fz);
    auto corner = [&](int dx, int dy, int dz) {
        return float(hash3(x0 + dx, y0 + dy, z0 + dz, seed) & 0xFFFF) / 65535.0f;
    };
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    const float x00 = lerp(corner(0, 0, 0), corner(1, 0, 0), sx);
    const float x10 = lerp(corner(0, 1, 0), corner(1, 1, 0), sx);
    const float x01 = lerp(corner(0, 0, 1), corner(1, 0, 1), sx);
    const float x11 = lerp(corner(0, 1, 1), corner(1, 1, 1), sx);
    return lerp(lerp(x00, x10, sy), lerp(x01, x11, sy), sz);
}

void MeshBuilder::rock(const Vector3& centre, const Vector3& size, uint32_t seed, int detail, float roughness)
{
    // Icosahedron, subdivided.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v)
        p.normalise();
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9},
                                         {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (int d = 0; d < detail; ++d)
    {
        std::vector<std::array<int, 3>> next;
        std::map<std::pair<int, int>, int> mids;
        auto mid = [&](int a, int b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = mids.find(key);
            if (it != mids.end())
                return it->second;
            v.push_back((v[a] + v[b]).normalisedCopy());
            mids[key] = int(v.size() - 1);
            return int(v.size() - 1);
        };
        for (const auto& tri3 : f)
        {
            const int a = mid(tri3[0], tri3[1]), b = mid(tri3[1], tri3[2]), c = mid(tri3[2], tri3[0]);
            next.push_back({tri3[0], a, c});
            next.push_back({tri3[1], b, a});
            next.push_back({tri3[2], c, b});
            next.push_back({a, b, c});
        }
        f.swap(next);
    }
    std::vector<Vector3> displaced;
    for (const auto& p : v)
    {
        float n = 0.0f, amp = 1.0f, freq = 1.3f, total = 0.0f;
        for (int o = 0; o < 3; ++o)
        {
            n += amp * valueNoise(p * freq + Vector3(float(seed % 17)), seed + o * 101u);
            total += amp;
            amp *= 0.5f;
            freq *= 2.1f;
        }
        n /= total;
        const float r = 1.0f + roughness * (n - 0.5f) * 2.0f;
        displaced.push_back(centre + Vector3(p.x * size.x, p.y * size.y, p.z * size.z) * r);
    }
    // The icosahedron's faces wind clockwise seen from outside; swap to keep normals outward.
    for (const auto& tri3 : f)
        tri(displaced[tri3[0]], displaced[tri3[2]], displaced[tri3[1]]);
}

// ---------------------------------------------------------------------------------------------
// Writing

struct Bone
{
    std::string name;
    int parent; // -1 for the root
    Vector3 position; // relative to the parent
};

class MeshWriter
{
public:
    explicit MeshWriter(std::string dir) : mDir(std::move(dir)) {}

    void write(const std::string& name, MeshBuilder& builder, const std::vector<Bone>& bones = {})
    {
        auto& meshes = Ogre::MeshManager::getSingleton();
        Ogre::MeshPtr mesh = meshes.createManual(name, "General");
        Ogre::AxisAlignedBox bounds;
        float radius = 0.0f;
        for (Batch& batch : builder.batches())
        {
            if (batch.indices.empty())
                continue;
            addSubMesh(*mesh, batch, !bones.empty());
            for (const Vertex& v : batch.vertices)
            {
                bounds.merge(v.position);
                radius = std::max(radius, v.position.length());
            }
        }
        mesh->_setBounds(bounds, false);
        mesh->_setBoundingSphereRadius(radius);
        Ogre::SkeletonPtr skeleton;
        if (!bones.empty())
        {
            skeleton = writeSkeleton(name.substr(0, name.rfind('.')) + ".skeleton", bones);
            mesh->setSkeletonName(skeleton->getName());
            if (mesh->getSkeletonName() != skeleton->getName())
                throw std::runtime_error("could not link skeleton to " + name);
        }
        Ogre::MeshSerializer().exportMesh(mesh.get(), mDir + "/" + name);
        ++mCount;
        meshes.remove(mesh);
        if (skeleton)
            Ogre::SkeletonManager::getSingleton().remove(skeleton);
    }

    int count() const { return mCount; }

private:
    static void addSubMesh(Ogre::Mesh& mesh, const Batch& batch, bool skinned)
    {
        Ogre::SubMesh* sub = mesh.createSubMesh();
        sub->useSharedVertices = false;
        // A submesh keeps only materials that exist; the real ones come from the game's scripts, so a
        // stand-in of the same name carries the name into the file.
        auto& materials = Ogre::MaterialManager::getSingleton();
        if (!materials.resourceExists(batch.material, "General"))
            materials.create(batch.material, "General");
        sub->setMaterialName(batch.material, "General");
        sub->vertexData = new Ogre::VertexData();
        sub->vertexData->vertexCount = batch.vertices.size();
        Ogre::VertexDeclaration* decl = sub->vertexData->vertexDeclaration;
        size_t offset = 0;
        offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
        offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
        offset += decl->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0).getSize();
        std::vector<float> data;
        data.reserve(batch.vertices.size() * 8);
        for (const Vertex& v : batch.vertices)
        {
            data.insert(data.end(), {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y,
                                     v.normal.z, v.uv.x, v.uv.y});
        }
        auto& buffers = Ogre::HardwareBufferManager::getSingleton();
        auto vbuf = buffers.createVertexBuffer(offset, batch.vertices.size(),
                                               Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
        vbuf->writeData(0, vbuf->getSizeInBytes(), data.data(), true);
        sub->vertexData->vertexBufferBinding->setBinding(0, vbuf);

        const bool wide = batch.vertices.size() > 65535;
        auto ibuf = buffers.createIndexBuffer(wide ? Ogre::HardwareIndexBuffer::IT_32BIT
                                                   : Ogre::HardwareIndexBuffer::IT_16BIT,
                                              batch.indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
        if (wide)
            ibuf->writeData(0, ibuf->getSizeInBytes(), batch.indices.data(), true);
        else
        {
            std::vector<uint16_t> small(batch.indices.begin(), batch.indices.end());
            ibuf->writeData(0, ibuf->getSizeInBytes(), small.data(), true);
        }
        sub->indexData->indexBuffer = ibuf;
        sub->indexData->indexCount = batch.indices.size();
        sub->indexData->indexStart = 0;

        // A skinned mesh has every vertex on exactly one bone, so no part of it floats free when a bone moves.
        for (size_t i = 0; i < batch.vertices.size() && skinned; ++i)
            sub->addBoneAssignment(Ogre::VertexBoneAssignment{unsigned(i), batch.vertices[i].bone, 1.0f});
    }

    // Bones are listed parents first; each position is relative to its parent.
    Ogre::SkeletonPtr writeSkeleton(const std::string& name, const std::vector<Bone>& bones)
    {
        Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(name, "General", true);
        std::vector<Ogre::Bone*> made;
        for (size_t i = 0; i < bones.size(); ++i)
        {
            Ogre::Bone* bone = skeleton->createBone(bones[i].name, (unsigned short)i);
            if (bones[i].parent >= 0)
                made[size_t(bones[i].parent)]->addChild(bone);
            bone->setPosition(bones[i].position);
            made.push_back(bone);
        }
        skeleton->setBindingPose();
        Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), mDir + "/" + name);
        return skeleton;
    }

    std::string mDir;
    int mCount = 0;
};

// ---------------------------------------------------------------------------------------------
// Shared material names

const char* const HULL = "Kv/HullNeutral";
const char* const DETAIL = "Kv/Turret";
const char* const GLOW = "Kv/Projectile";
const char* const GLASS = "Kv/Shield";
const char* const STATION = "Kv/Station";
const char* const DOCK = "Kv/Dock";
// A faction's colour: the game paints these parts in the owner's accent (its livery).
const char* const ACCENT = "Kv/HullAccent";
const char* const WINDOW = "Kv/Window";
const char* const BELL = "Kv/EngineBell";
const char* const ENGINE_GLOW = "Kv/EngineGlow";

using Section = MeshBuilder::Section;

Quaternion yaw(float degrees) { return Quaternion(Degree(degrees), Vector3::UNIT_Y); }
Quaternion pitch(float degrees) { return Quaternion(Degree(degrees), Vector3::UNIT_X); }
Quaternion roll(float degrees) { return Quaternion(Degree(degrees), Vector3::UNIT_Z); }

// Mirrors a fitting across X: the callback gets +1 and -1.
void mirrored(const std::function<void(float)>& build)
{
    build(1.0f);
    build(-1.0f);
}

// An outline for the right side (x > 0), mirrored to the left for s = -1.
std::vector<Vector2> side(const std::vector<Vector2>& right, float s)
{
    std::vector<Vector2> out;
    for (const auto& p : right)
        out.push_back(Vector2(p.x * s, p.y));
    return out;
}

// Engine: a housing ring ahead of a flared bell that opens aft (+Z), a cooling collar around the throat
// and a hot core deep in the bell, so the glow shows from behind and the bell's rim from the side. The
// bell's mouth lies at `at`.
void engine(MeshBuilder& b, const Vector3& at, float radius, float length)
{
    const Vector3 throat = at - Vector3(0, 0, length * 0.45f);
    b.use(DETAIL);
    b.cylinder(at - Vector3(0, 0, length), throat, radius * 0.8f, radius * 0.72f, 12, true);
    b.torus(throat, radius * 0.76f, radius * 0.07f, 12, 4);
    // The bell: outer skin and inner skin, so it reads as a shell from any side.
    b.use(BELL);
    b.cylinder(throat, at, radius * 0.7f, radius, 12, false);
    b.cylinder(at, throat, radius * 0.94f, radius * 0.64f, 12, false);
    b.use(ENGINE_GLOW);
    b.cylinder(throat + Vector3(0, 0, 0.02f * length), throat + Vector3(0, 0, radius * 0.08f), radius * 0.66f,
               radius * 0.5f, 12, true);
}

// A lofted hull, remembered so that fittings can be set on its skin.
struct Hull
{
    std::vector<Section> sections; // aft (+Z) to fore (-Z), as for MeshBuilder::loft
    int sides;
    float phase;

    void build(MeshBuilder& b) const { b.loft(sections, sides, phase, true); }

    // The cross-section at z, between the nearest two sections; the end sections beyond the hull's ends.
    Section at(float z) const
    {
        if (z >= sections.front().z)
            return sections.front();
        for (size_t k = 0; k + 1 < sections.size(); ++k)
        {
            const Section& a = sections[k];
            const Section& c = sections[k + 1];
            if (z <= a.z && z >= c.z)
            {
                const float t = (a.z - z) / std::max(1e-6f, a.z - c.z);
                auto mix = [t](float p, float q) { return p + (q - p) * t; };
                return Section{z, mix(a.halfWidth, c.halfWidth), mix(a.halfHeight, c.halfHeight), mix(a.x, c.x),
                               mix(a.y, c.y)};
            }
        }
        return sections.back();
    }

    // The point of the skin at z in the direction of `angle` (radians, 0 = +X, pi/2 = +Y) and the
    // skin's outward normal there (across the hull, ignoring its taper).
    Vector3 surface(float z, float angle, Vector3* normal = nullptr) const
    {
        const Section s = at(z);
        const float k = sides == 4 ? std::sqrt(2.0f) : 1.0f;
        const float step = 2.0f * kPi / float(sides);
        float rel = std::fmod(angle - phase, 2.0f * kPi);
        if (rel < 0.0f)
            rel += 2.0f * kPi;
        const int i = int(rel / step) % sides;
        const float a0 = phase + step * float(i), a1 = a0 + step;
        // Corners of the unit polygon, the ray's meeting with their edge, then stretched to the section.
        const Vector2 c0(std::cos(a0), std::sin(a0)), c1(std::cos(a1), std::sin(a1)), d(std::cos(angle), std::sin(angle));
        const Vector2 e = c1 - c0;
        const float denom = d.x * e.y - d.y * e.x;
        const float r = std::fabs(denom) < 1e-6f ? 1.0f : (c0.x * e.y - c0.y * e.x) / denom;
        const float w = k * s.halfWidth, h = k * s.halfHeight;
        if (normal)
        {
            const Vector2 edge((c1.x - c0.x) * w, (c1.y - c0.y) * h);
            Vector3 n(edge.y, -edge.x, 0.0f);
            if (n.x * d.x * w + n.y * d.y * h < 0.0f)
                n = -n;
            *normal = n.isZeroLength() ? Vector3(d.x, d.y, 0.0f) : n.normalisedCopy();
        }
        return Vector3(s.x + d.x * r * w, s.y + d.y * r * h, z);
    }
};

// A rotation that turns +Y to the given normal and keeps +Z along the hull.
Quaternion onSkin(const Vector3& normal)
{
    Vector3 x = normal.crossProduct(Vector3::UNIT_Z);
    if (x.isZeroLength())
        x = Vector3::UNIT_X;
    x.normalise();
    const Vector3 z = x.crossProduct(normal).normalisedCopy();
    return Quaternion(x, normal, z);
}

float hashUnit(int i, int j, uint32_t seed) { return float(hash3(i, j, 17, seed) & 0xFFFF) / 65535.0f; }

// Greebles: vents, conduits and plates half sunk into the skin, scattered between z0 and z1 (z0 > z1) at
// angles from a0 to a1 (radians), mirrored across X. `size` is the longest greeble's length.
void greebles(MeshBuilder& b, const Hull& hull, uint32_t seed, int count, float z0, float z1, float a0, float a1,
              float size)
{
    for (int i = 0; i < count; ++i)
    {
        const float z = z0 + (z1 - z0) * hashUnit(i, 0, seed);
        const float a = a0 + (a1 - a0) * hashUnit(i, 1, seed);
        const int kind = int(hashUnit(i, 2, seed) * 3.0f);
        const float len = size * (0.35f + 0.65f * hashUnit(i, 3, seed));
        const float wid = size * (0.15f + 0.3f * hashUnit(i, 4, seed));
        const float tall = size * (0.05f + 0.1f * hashUnit(i, 5, seed));
        mirrored([&](float s) {
            const float angle = s > 0.0f ? a : kPi - a;
            Vector3 n;
            const Vector3 p = hull.surface(z, angle, &n);
            b.place(p, onSkin(n));
            if (kind == 0)
            {
                // A conduit along the hull.
                b.use(DETAIL);
                b.cylinder(Vector3(0, tall * 0.3f, len * 0.5f), Vector3(0, tall * 0.3f, -len * 0.5f), tall * 0.9f,
                           tall * 0.9f, 6, true);
            }
            else if (kind == 1)
            {
                // A raised plate with a vent on it.
                b.use(HULL);
                b.box(Vector3(0, 0, 0), Vector3(wid, tall, len * 0.5f));
                b.use(DETAIL);
                b.box(Vector3(0, tall, 0), Vector3(wid * 0.5f, tall * 0.4f, len * 0.25f));
            }
            else
            {
                // A sensor block.
                b.use(DETAIL);
                b.box(Vector3(0, tall * 0.5f, 0), Vector3(wid * 0.6f, tall * 1.5f, wid * 0.8f));
            }
        });
    }
    b.resetPlacement();
}

// A row of lit windows along the skin at `angle`, mirrored across X, from z0 to z1 (z0 > z1).
void windows(MeshBuilder& b, const Hull& hull, float z0, float z1, float angle, float spacing, float size)
{
    b.use(WINDOW);
    const int count = std::max(1, int((z0 - z1) / spacing));
    for (int i = 0; i <= count; ++i)
    {
        const float z = z0 - (z0 - z1) * float(i) / float(count);
        mirrored([&](float s) {
            Vector3 n;
            const Vector3 p = hull.surface(z, s > 0.0f ? angle : kPi - angle, &n);
            b.place(p, onSkin(n));
            b.box(Vector3::ZERO, Vector3(size * 0.12f, size * 0.08f, size * 0.22f));
        });
    }
    b.resetPlacement();
}

// A band of the faction's accent colour around the hull from z0 to z1 (z0 > z1), standing a little proud.
void band(MeshBuilder& b, const Hull& hull, float z0, float z1, float proud = 0.03f)
{
    b.use(ACCENT);
    Section s0 = hull.at(z0), s1 = hull.at(z1);
    for (Section* s : {&s0, &s1})
    {
        s->halfWidth *= 1.0f + proud;
        s->halfHeight *= 1.0f + proud;
    }
    b.loft({s0, s1}, hull.sides, hull.phase, false);
}

// ---------------------------------------------------------------------------------------------
// Ships (nose toward -Z)

void oreDrone(MeshBuilder& b)
{
    b.setUvScale(0.08f);
    // Squat body with a wide ore scoop in front.
    b.use(HULL);
    b.taperedBox(Vector3(0, 0, 0.8f), Vector3(2.2f, 1.5f, 2.6f), 0.85f, 0.8f);
    b.box(Vector3(0, 1.7f, 1.2f), Vector3(1.2f, 0.35f, 1.2f));
    b.use(DETAIL);
    // Scoop: an open funnel, visible from both sides thanks to a second, inward-facing skin.
    b.cylinder(Vector3(0, -0.2f, -1.6f), Vector3(0, -0.2f, -4.6f), 1.3f, 2.1f, 10, false);
    b.cylinder(Vector3(0, -0.2f, -4.6f), Vector3(0, -0.2f, -1.6f), 2.0f, 1.2f, 10, false);
    b.box(Vector3(0, -1.8f, -2.8f), Vector3(0.3f, 0.3f, 1.4f));
    mirrored([&](float s) {
        b.use(DETAIL);
        b.box(Vector3(s * 2.6f, -0.9f, 1.0f), Vector3(0.4f, 0.6f, 2.0f));
        engine(b, Vector3(s * 1.3f, 0.2f, 3.4f), 0.6f, 0.6f);
    });
    b.use(GLASS);
    b.taperedBox(Vector3(0, 0.9f, -1.6f), Vector3(0.8f, 0.4f, 0.3f), 0.8f, 0.6f);
    // Hazard stripes on the scoop's lip and the cargo hump in the owner's colour.
    b.use(ACCENT);
    b.cylinder(Vector3(0, -0.2f, -4.45f), Vector3(0, -0.2f, -4.75f), 2.08f, 2.18f, 10, false);
    b.box(Vector3(0, 2.07f, 1.2f), Vector3(1.25f, 0.04f, 0.3f));
    b.use(DETAIL);
    b.box(Vector3(0.6f, 2.1f, 2.0f), Vector3(0.25f, 0.15f, 0.25f));
    b.cylinder(Vector3(-0.6f, 2.05f, 1.6f), Vector3(-0.6f, 2.9f, 1.6f), 0.08f, 0.04f, 5, true);
}

void fighter(MeshBuilder& b)
{
    b.setUvScale(0.08f);
    // Small dart with swept wings and a tail fin, 12 units long.
    b.use(HULL);
    const Hull hull{{{5.2f, 0.7f, 0.6f}, {3.0f, 0.95f, 0.8f}, {-1.5f, 0.85f, 0.7f}, {-4.5f, 0.45f, 0.35f}, {-7.0f, 0.0f, 0.0f}},
                    6, kPi / 6.0f};
    hull.build(b);
    mirrored([&](float s) {
        b.use(HULL);
        b.slab(side({{0.6f, 3.8f}, {5.2f, 4.8f}, {5.4f, 3.6f}, {0.6f, -1.8f}}, s), -0.1f, 0.18f);
        b.use(DETAIL);
        b.box(Vector3(s * 5.3f, -0.1f, 2.6f), Vector3(0.12f, 0.12f, 1.8f));
        b.use(GLOW);
        b.box(Vector3(s * 5.3f, -0.1f, 0.75f), Vector3(0.06f, 0.06f, 0.05f));
    });
    b.use(HULL);
    b.place(Vector3(0, 0.55f, 0), roll(90));
    b.slab({{0.0f, 4.8f}, {2.2f, 5.4f}, {2.2f, 4.4f}, {0.0f, 1.8f}}, 0.0f, 0.14f);
    b.resetPlacement();
    b.use(GLASS);
    b.loft({{0.6f, 0.35f, 0.3f, 0, 0.55f}, {-0.9f, 0.45f, 0.4f, 0, 0.6f}, {-2.8f, 0.0f, 0.0f, 0, 0.5f}}, 6, kPi / 6.0f);
    engine(b, Vector3(0, 0, 5.3f), 0.55f, 0.4f);
    // Livery: a nose band, the wing tips and the fin's top in the owner's colour.
    band(b, hull, -3.4f, -4.3f, 0.06f);
    mirrored([&](float s) {
        b.use(ACCENT);
        b.slab(side({{3.9f, 4.55f}, {5.2f, 4.8f}, {5.4f, 3.6f}, {3.9f, 1.1f}}, s), -0.1f, 0.22f);
    });
    b.place(Vector3(0, 0.55f, 0), roll(90));
    b.slab({{1.5f, 5.2f}, {2.2f, 5.4f}, {2.2f, 4.4f}, {1.5f, 3.9f}}, 0.0f, 0.18f);
    b.resetPlacement();
    greebles(b, hull, 101u, 5, 4.6f, -0.5f, kPi * 0.05f, kPi * 0.4f, 0.9f);
}

void corvette(MeshBuilder& b)
{
    b.setUvScale(0.06f);
    // Slim hull with two engine nacelles on pylons, 30 units long.
    b.use(HULL);
    const Hull hull{{{12.0f, 2.2f, 1.8f}, {6.0f, 2.6f, 2.0f}, {-6.0f, 2.2f, 1.6f}, {-12.0f, 1.2f, 0.9f}, {-17.0f, 0.2f, 0.2f}},
                    6, kPi / 6.0f};
    hull.build(b);
    b.taperedBox(Vector3(0, 2.3f, 2.0f), Vector3(1.2f, 0.7f, 3.5f), 0.7f, 0.6f);
    b.use(GLASS);
    b.box(Vector3(0, 2.5f, -1.4f), Vector3(0.9f, 0.35f, 0.2f));
    mirrored([&](float s) {
        b.use(DETAIL);
        b.box(Vector3(s * 3.6f, 0.0f, 5.0f), Vector3(1.8f, 0.25f, 1.6f));
        b.use(HULL);
        b.cylinder(Vector3(s * 5.6f, 0, 11.0f), Vector3(s * 5.6f, 0, -2.0f), 1.3f, 0.9f, 10, true);
        engine(b, Vector3(s * 5.6f, 0, 12.0f), 1.2f, 1.0f);
        b.use(HULL);
        b.slab(side({{1.5f, -6.0f}, {4.5f, -3.5f}, {4.5f, -2.5f}, {1.5f, -2.5f}}, s), -0.4f, 0.25f);
    });
    engine(b, Vector3(0, 0, 12.8f), 1.5f, 0.8f);
    band(b, hull, -9.0f, -10.5f);
    band(b, hull, 9.0f, 8.2f);
    mirrored([&](float s) {
        // Nacelle noses in the owner's colour.
        b.use(ACCENT);
        b.cylinder(Vector3(s * 5.6f, 0, -0.6f), Vector3(s * 5.6f, 0, -2.05f), 0.98f, 0.93f, 10, true);
    });
    windows(b, hull, 4.0f, -6.0f, kPi * 0.2f, 1.4f, 0.5f);
    greebles(b, hull, 202u, 10, 10.0f, -8.0f, -kPi * 0.35f, kPi * 0.15f, 1.6f);
}

void frigate(MeshBuilder& b)
{
    b.setUvScale(0.04f);
    // A chunky hull behind a broad hammerhead prow, a raised bridge and twin engine blocks; 60 units long.
    b.use(HULL);
    const Hull hull{{{22.0f, 5.0f, 4.0f}, {6.0f, 6.0f, 4.5f}, {-16.0f, 5.0f, 3.6f}, {-27.0f, 3.0f, 2.4f}}, 6, kPi / 6.0f};
    hull.build(b);
    b.taperedBox(Vector3(0, 0.0f, -31.0f), Vector3(9.0f, 2.0f, 4.0f), 0.7f, 0.6f);
    b.taperedBox(Vector3(0, 5.0f, 10.0f), Vector3(2.8f, 1.6f, 7.0f), 0.8f, 0.7f);
    b.taperedBox(Vector3(0, 7.8f, 12.0f), Vector3(4.0f, 1.2f, 3.0f), 0.6f, 0.8f);
    b.use(GLASS);
    b.box(Vector3(0, 7.9f, 8.8f), Vector3(2.6f, 0.45f, 0.2f));
    mirrored([&](float s) {
        b.use(GLOW);
        b.box(Vector3(s * 8.9f, 0.0f, -34.9f), Vector3(0.4f, 0.4f, 0.2f));
    });
    b.use(DETAIL);
    b.box(Vector3(0, -4.4f, 2.0f), Vector3(1.6f, 1.2f, 16.0f));
    b.cylinder(Vector3(0, 9.0f, 12.0f), Vector3(0, 13.0f, 12.0f), 0.25f, 0.1f, 6, true);
    b.cylinder(Vector3(0, 4.0f, -8.0f), Vector3(0, 6.0f, -8.0f), 2.0f, 1.6f, 10, true);
    mirrored([&](float s) {
        b.use(DETAIL);
        b.slab(side({{4.5f, 10.0f}, {8.0f, 12.0f}, {8.0f, 20.0f}, {4.5f, 20.0f}}, s), 0.0f, 0.8f);
        b.use(HULL);
        b.box(Vector3(s * 9.0f, 0.0f, 18.0f), Vector3(2.4f, 2.8f, 7.0f));
        engine(b, Vector3(s * 9.0f, 1.1f, 25.0f), 1.6f, 1.0f);
        engine(b, Vector3(s * 9.0f, -1.4f, 25.0f), 1.3f, 1.0f);
        // The engine blocks' flanks carry the owner's colour.
        b.use(ACCENT);
        b.box(Vector3(s * 11.45f, 0.0f, 18.0f), Vector3(0.08f, 0.8f, 6.0f));
    });
    band(b, hull, -20.0f, -22.5f);
    windows(b, hull, 14.0f, -14.0f, kPi * 0.12f, 2.0f, 0.8f);
    windows(b, hull, 12.0f, -10.0f, -kPi * 0.1f, 2.0f, 0.8f);
    greebles(b, hull, 303u, 16, 20.0f, -24.0f, -kPi * 0.4f, kPi * 0.3f, 2.6f);
}

void captureShip(MeshBuilder& b)
{
    b.setUvScale(0.04f);
    // A stubby hull behind a long grapple prong with three claws, 45 units long.
    b.use(HULL);
    const Hull hull{{{18.0f, 4.0f, 3.5f}, {8.0f, 4.8f, 4.0f}, {-4.0f, 3.8f, 3.4f}, {-8.0f, 2.0f, 2.0f}}, 8, kPi / 8.0f};
    hull.build(b);
    b.taperedBox(Vector3(0, 4.2f, 6.0f), Vector3(2.0f, 1.0f, 4.0f), 0.7f, 0.7f);
    b.use(GLASS);
    b.box(Vector3(0, 4.4f, 1.9f), Vector3(1.4f, 0.4f, 0.2f));
    b.use(DETAIL);
    // The prong: a boom with a claw ring at its tip.
    b.cylinder(Vector3(0, 0, -7.0f), Vector3(0, 0, -22.0f), 1.1f, 0.8f, 8, true);
    b.cylinder(Vector3(0, 0, -20.0f), Vector3(0, 0, -22.0f), 2.2f, 2.2f, 8, true);
    for (int i = 0; i < 3; ++i)
    {
        const Quaternion q = roll(90.0f + 120.0f * float(i));
        b.place(Vector3::ZERO, q);
        b.taperedBox(Vector3(2.4f, 0, -24.5f), Vector3(0.5f, 0.6f, 2.8f), 0.4f, 0.5f);
        b.place(Vector3::ZERO, q);
        b.box(Vector3(1.6f, 0, -27.0f), Vector3(0.8f, 0.4f, 0.4f));
    }
    b.resetPlacement();
    mirrored([&](float s) {
        b.use(HULL);
        b.box(Vector3(s * 4.8f, -1.0f, 12.0f), Vector3(1.3f, 1.6f, 5.0f));
        engine(b, Vector3(s * 4.8f, -1.0f, 17.2f), 1.2f, 1.0f);
        b.use(DETAIL);
        b.slab(side({{3.5f, 2.0f}, {7.5f, 6.0f}, {7.5f, 9.0f}, {3.5f, 9.0f}}, s), 0.0f, 0.4f);
        b.use(ACCENT);
        b.slab(side({{6.3f, 4.8f}, {7.6f, 6.0f}, {7.6f, 9.1f}, {6.3f, 9.1f}}, s), 0.0f, 0.5f);
    });
    // Hazard rings on the grapple: the owner's colour where the claws close.
    b.use(ACCENT);
    b.cylinder(Vector3(0, 0, -17.0f), Vector3(0, 0, -18.5f), 0.95f, 0.93f, 8, false);
    band(b, hull, 0.0f, -2.0f);
    windows(b, hull, 12.0f, -2.0f, kPi * 0.15f, 1.8f, 0.7f);
    greebles(b, hull, 404u, 12, 16.0f, -6.0f, -kPi * 0.4f, kPi * 0.3f, 2.2f);
}

void transport(MeshBuilder& b)
{
    b.setUvScale(0.04f);
    // Cab up front, a long spine carrying rows of cargo pods, engines aft; 68 units long.
    b.use(HULL);
    const Hull cab{{{-22.0f, 4.0f, 3.5f}, {-30.0f, 3.5f, 3.0f}, {-40.0f, 1.8f, 1.5f}}, 6, kPi / 6.0f};
    cab.build(b);
    b.box(Vector3(0, 0, -4.0f), Vector3(4.0f, 3.5f, 18.0f) * Vector3(0.3f, 0.3f, 1.0f));
    b.use(GLASS);
    b.box(Vector3(0, 2.2f, -31.5f), Vector3(1.8f, 0.6f, 0.4f));
    b.use("Kv/CargoPod");
    for (int row = 0; row < 4; ++row)
    {
        const float z = -16.0f + row * 8.5f;
        mirrored([&](float s) {
            b.cylinder(Vector3(s * 3.0f, 2.2f, z + 3.5f), Vector3(s * 3.0f, 2.2f, z - 3.5f), 2.1f, 2.1f, 10, true);
            b.cylinder(Vector3(s * 3.0f, -2.2f, z + 3.5f), Vector3(s * 3.0f, -2.2f, z - 3.5f), 2.1f, 2.1f, 10, true);
        });
    }
    b.use(DETAIL);
    for (int row = 0; row < 5; ++row)
        b.box(Vector3(0, 0, -19.5f + row * 8.5f), Vector3(5.6f, 4.8f, 0.35f));
    b.use(HULL);
    b.taperedBox(Vector3(0, 0, 22.0f), Vector3(4.5f, 3.5f, 4.0f), 1.1f, 1.1f);
    mirrored([&](float s) { engine(b, Vector3(s * 2.2f, 0, 26.8f), 1.8f, 0.8f); });
    band(b, cab, -24.0f, -26.0f, 0.04f);
    windows(b, cab, -23.0f, -29.0f, kPi * 0.1f, 1.5f, 0.7f);
    // Every second pod ring and the engine block's flanks in the owner's colour.
    b.use(ACCENT);
    for (int row = 0; row < 4; row += 2)
    {
        const float z = -16.0f + row * 8.5f;
        mirrored([&](float s) {
            b.torus(Vector3(s * 3.0f, 2.2f, z), 2.12f, 0.25f, 12, 4);
            b.torus(Vector3(s * 3.0f, -2.2f, z), 2.12f, 0.25f, 12, 4);
        });
    }
    mirrored([&](float s) { b.box(Vector3(s * 4.72f, 0, 22.0f), Vector3(0.08f, 1.4f, 3.0f)); });
    b.use(DETAIL);
    mirrored([&](float s) {
        b.box(Vector3(s * 1.5f, 1.3f, 24.0f), Vector3(0.5f, 0.35f, 1.0f));
        b.cylinder(Vector3(s * 0.6f, -1.1f, 10.0f), Vector3(s * 0.6f, -1.1f, -20.0f), 0.25f, 0.25f, 6, true);
    });
}

void destroyer(MeshBuilder& b)
{
    b.setUvScale(0.03f);
    // A wedge: broad stern, knife prow, dorsal deck with gun mounts; 110 units long.
    b.use(HULL);
    const Hull hull{{{45.0f, 10.0f, 5.0f}, {20.0f, 11.0f, 5.5f}, {-15.0f, 7.0f, 4.2f}, {-45.0f, 2.5f, 2.5f}, {-65.0f, 0.4f, 0.6f}},
                    4, kPi / 4.0f};
    hull.build(b);
    b.taperedBox(Vector3(0, 6.0f, 14.0f), Vector3(5.0f, 2.0f, 20.0f), 0.5f, 0.8f);
    b.taperedBox(Vector3(0, 9.5f, 26.0f), Vector3(3.5f, 2.0f, 5.0f), 0.7f, 0.8f);
    b.use(GLASS);
    b.box(Vector3(0, 10.0f, 20.8f), Vector3(2.4f, 0.6f, 0.3f));
    b.use(DETAIL);
    for (int i = 0; i < 3; ++i)
        b.cylinder(Vector3(0, 7.5f + (i == 2 ? 1.0f : 0.0f), -8.0f + i * 8.0f), Vector3(0, 9.0f, -8.0f + i * 8.0f), 2.0f, 1.6f, 10, true);
    b.box(Vector3(0, -6.0f, 10.0f), Vector3(3.0f, 1.5f, 24.0f));
    mirrored([&](float s) {
        b.use(HULL);
        b.box(Vector3(s * 12.5f, 0, 34.0f), Vector3(3.0f, 3.5f, 12.0f));
        engine(b, Vector3(s * 12.5f, 0, 46.2f), 2.8f, 1.4f);
        b.use(DETAIL);
        b.slab(side({{12.0f, 20.0f}, {18.0f, 24.0f}, {18.0f, 28.0f}, {12.0f, 28.0f}}, s), 0.0f, 0.8f);
        // A chevron along each flank of the prow, in the owner's colour.
        b.use(ACCENT);
        b.slab(side({{14.5f, 23.0f}, {18.1f, 25.2f}, {18.1f, 28.1f}, {14.5f, 28.1f}}, s), 0.0f, 1.0f);
    });
    engine(b, Vector3(0, 0, 45.5f), 3.5f, 1.5f);
    band(b, hull, -30.0f, -34.0f);
    band(b, hull, -38.0f, -39.5f);
    windows(b, hull, 30.0f, -20.0f, kPi * 0.06f, 2.5f, 0.9f);
    greebles(b, hull, 505u, 22, 40.0f, -40.0f, kPi * 0.08f, kPi * 0.42f, 3.2f);
    greebles(b, hull, 506u, 14, 40.0f, -30.0f, -kPi * 0.42f, -kPi * 0.08f, 3.2f);
}

void cruiser(MeshBuilder& b)
{
    b.setUvScale(0.025f);
    // A heavy hull with a midship bulge, engine pods on outriggers and a tall bridge; 180 units long.
    b.use(HULL);
    const Hull hull{{{75.0f, 12.0f, 9.0f}, {40.0f, 16.0f, 11.0f}, {0.0f, 17.0f, 12.0f}, {-45.0f, 11.0f, 8.0f}, {-95.0f, 3.0f, 3.5f},
                     {-105.0f, 0.5f, 1.0f}},
                    8, kPi / 8.0f};
    hull.build(b);
    b.taperedBox(Vector3(0, 13.0f, 30.0f), Vector3(5.0f, 4.0f, 12.0f), 0.6f, 0.8f);
    b.taperedBox(Vector3(0, 19.0f, 34.0f), Vector3(8.0f, 2.5f, 4.5f), 0.6f, 0.8f);
    b.use(GLASS);
    b.box(Vector3(0, 19.4f, 29.3f), Vector3(5.0f, 0.8f, 0.3f));
    b.use(DETAIL);
    b.cylinder(Vector3(0, 21.0f, 36.0f), Vector3(0, 30.0f, 36.0f), 0.5f, 0.2f, 6, true);
    for (int i = 0; i < 4; ++i)
        b.cylinder(Vector3(0, 10.0f, -50.0f + i * 16.0f), Vector3(0, 12.5f, -50.0f + i * 16.0f), 3.0f, 2.5f, 12, true);
    mirrored([&](float s) {
        // Outrigger: a swept pylon carrying a long engine pod.
        b.use(DETAIL);
        b.slab(side({{10.0f, 10.0f}, {30.0f, 30.0f}, {30.0f, 50.0f}, {10.0f, 50.0f}}, s), -2.0f, 2.0f);
        b.use(HULL);
        const Hull pod{{{62.0f, 6.0f, 6.0f, s * 32.0f, -2.0f}, {-10.0f, 6.5f, 6.5f, s * 32.0f, -2.0f},
                        {-35.0f, 2.0f, 2.0f, s * 32.0f, -2.0f}},
                       8, kPi / 8.0f};
        pod.build(b);
        band(b, pod, -20.0f, -25.0f);
        band(b, pod, 50.0f, 46.0f);
        engine(b, Vector3(s * 32.0f, -2.0f, 66.0f), 5.0f, 4.0f);
        b.use(GLOW);
        b.box(Vector3(s * 32.0f, -2.0f, -35.5f), Vector3(0.8f, 0.8f, 0.5f));
        b.use(DETAIL);
        b.box(Vector3(s * 12.0f, -2.0f, 10.0f), Vector3(4.0f, 1.2f, 28.0f));
        engine(b, Vector3(s * 6.0f, 3.0f, 78.5f), 4.5f, 3.5f);
        engine(b, Vector3(s * 6.0f, -5.0f, 78.5f), 3.5f, 3.5f);
    });
    band(b, hull, -70.0f, -76.0f);
    band(b, hull, -80.0f, -82.0f);
    windows(b, hull, 55.0f, -40.0f, kPi * 0.04f, 3.0f, 1.1f);
    windows(b, hull, 50.0f, -30.0f, kPi * 0.22f, 3.0f, 1.1f);
    greebles(b, hull, 606u, 30, 70.0f, -80.0f, kPi * 0.26f, kPi * 0.38f, 4.5f);
    greebles(b, hull, 607u, 20, 70.0f, -60.0f, -kPi * 0.45f, -kPi * 0.1f, 4.5f);
}

void carrier(MeshBuilder& b)
{
    b.setUvScale(0.02f);
    // A broad, flat flight deck over a deep hull, an island to starboard, a hangar mouth at the bow.
    b.use(HULL);
    const Hull hull{{{115.0f, 22.0f, 12.0f, 0, -6.0f}, {60.0f, 26.0f, 14.0f, 0, -7.0f}, {-80.0f, 24.0f, 12.0f, 0, -6.0f},
                     {-130.0f, 10.0f, 7.0f, 0, -6.0f}},
                    4, kPi / 4.0f};
    hull.build(b);
    b.use(HULL);
    // Flight deck: a slab wider than the hull, with a dark runway strip.
    b.slab({{-36.0f, 120.0f}, {36.0f, 120.0f}, {40.0f, -60.0f}, {22.0f, -140.0f}, {-22.0f, -140.0f}, {-40.0f, -60.0f}}, 8.0f, 3.0f);
    b.use(DOCK);
    b.box(Vector3(-8.0f, 9.6f, -10.0f), Vector3(6.0f, 0.1f, 120.0f));
    // The hangar mouth under the deck's bow.
    b.box(Vector3(0, 1.0f, -140.1f), Vector3(16.0f, 4.5f, 0.6f));
    b.use(GLOW);
    for (int i = 0; i < 12; ++i)
        b.box(Vector3(-8.0f, 9.8f, -120.0f + i * 20.0f), Vector3(1.0f, 0.2f, 1.0f));
    b.use(HULL);
    // Island.
    b.taperedBox(Vector3(28.0f, 18.0f, 30.0f), Vector3(6.0f, 8.5f, 22.0f), 0.7f, 0.9f);
    b.taperedBox(Vector3(28.0f, 29.0f, 34.0f), Vector3(4.5f, 2.5f, 10.0f), 0.6f, 0.8f);
    b.use(GLASS);
    b.box(Vector3(28.0f, 29.4f, 24.2f), Vector3(3.0f, 0.8f, 0.4f));
    b.use(DETAIL);
    b.cylinder(Vector3(28.0f, 31.5f, 36.0f), Vector3(28.0f, 44.0f, 36.0f), 0.8f, 0.3f, 6, true);
    for (int i = 0; i < 3; ++i)
        mirrored([&](float s) { engine(b, Vector3(s * (6.0f + i * 12.0f), -6.0f, 117.0f), 5.0f, 3.0f); });
    // The deck's edge stripes and the island's flank in the owner's colour, deck lights along the runway.
    b.use(ACCENT);
    mirrored([&](float s) {
        b.slab(side({{36.0f, 120.2f}, {40.2f, -60.0f}, {37.0f, -60.0f}, {33.0f, 120.2f}}, s), 8.0f, 3.2f);
    });
    band(b, hull, -100.0f, -108.0f);
    windows(b, hull, 100.0f, -100.0f, -kPi * 0.02f, 4.0f, 1.4f);
    windows(b, hull, 90.0f, -90.0f, -kPi * 0.12f, 4.0f, 1.4f);
    greebles(b, hull, 707u, 30, 110.0f, -120.0f, -kPi * 0.45f, -kPi * 0.2f, 6.0f);
    b.use(DETAIL);
    for (int i = 0; i < 5; ++i)
    {
        // Parked deck gear and hatches.
        b.box(Vector3(18.0f, 10.0f, -100.0f + i * 45.0f), Vector3(5.0f, 0.6f, 8.0f));
        b.box(Vector3(-28.0f, 10.4f, -80.0f + i * 40.0f), Vector3(2.5f, 1.0f, 2.5f));
    }
}

void dreadnaught(MeshBuilder& b)
{
    b.setUvScale(0.015f);
    // Long and massive: a slab-sided hull under stepped armour decks and a command tower, broadside
    // batteries along both flanks and a wall of engines; 400 units long.
    b.use(HULL);
    const Hull hull{{{170.0f, 40.0f, 30.0f}, {100.0f, 46.0f, 34.0f}, {-60.0f, 42.0f, 30.0f}, {-170.0f, 26.0f, 20.0f},
                     {-230.0f, 8.0f, 8.0f}},
                    4, kPi / 4.0f};
    hull.build(b);
    b.taperedBox(Vector3(0, 38.0f, 20.0f), Vector3(30.0f, 8.0f, 120.0f), 0.5f, 0.8f);
    b.taperedBox(Vector3(0, 52.0f, 60.0f), Vector3(20.0f, 7.0f, 70.0f), 0.6f, 0.8f);
    b.taperedBox(Vector3(0, 68.0f, 100.0f), Vector3(12.0f, 10.0f, 20.0f), 0.6f, 0.8f);
    b.use(GLASS);
    b.box(Vector3(0, 71.0f, 79.4f), Vector3(8.0f, 2.0f, 0.5f));
    b.use(DETAIL);
    b.cylinder(Vector3(0, 78.0f, 105.0f), Vector3(0, 100.0f, 105.0f), 1.5f, 0.5f, 6, true);
    b.box(Vector3(0, -36.0f, 10.0f), Vector3(14.0f, 6.0f, 130.0f));
    for (int i = 0; i < 5; ++i)
    {
        const float z = -110.0f + i * 24.0f;
        b.cylinder(Vector3(0, 44.0f, z), Vector3(0, 50.0f, z), 8.0f, 7.0f, 12, true);
        b.box(Vector3(0, 51.0f, z - 8.0f), Vector3(4.0f, 1.5f, 9.0f));
    }
    mirrored([&](float s) {
        b.use(HULL);
        b.taperedBox(Vector3(s * 50.0f, 0.0f, 40.0f), Vector3(10.0f, 18.0f, 100.0f), 0.8f, 0.7f);
        b.use(DETAIL);
        for (int i = 0; i < 7; ++i)
        {
            const float z = -40.0f + i * 24.0f;
            b.box(Vector3(s * 61.0f, 6.0f, z), Vector3(3.0f, 5.0f, 7.0f));
            b.cylinder(Vector3(s * 64.0f, 8.0f, z), Vector3(s * 64.0f, 8.0f, z - 16.0f), 1.0f, 0.8f, 6, true);
        }
        b.use(GLOW);
        for (int i = 0; i < 10; ++i)
            b.box(Vector3(s * 60.2f, -8.0f, -50.0f + i * 20.0f), Vector3(0.3f, 1.0f, 4.0f));
        for (int r = 0; r < 2; ++r)
            engine(b, Vector3(s * 50.0f, -8.0f + r * 16.0f, 141.5f), 6.5f, 4.0f);
    });
    for (int i = 0; i < 3; ++i)
        engine(b, Vector3(-24.0f + i * 24.0f, 2.0f, 173.0f), 12.0f, 6.0f);
    engine(b, Vector3(0, 30.0f, 141.0f), 7.0f, 4.0f);
    // Two broad bands at the bow and a stripe along each battery deck in the owner's colour.
    band(b, hull, -150.0f, -165.0f, 0.02f);
    band(b, hull, -175.0f, -181.0f, 0.02f);
    mirrored([&](float s) {
        b.use(ACCENT);
        b.box(Vector3(s * 59.6f, -14.0f, 95.0f), Vector3(1.0f, 2.0f, 35.0f));
    });
    windows(b, hull, 150.0f, -140.0f, kPi * 0.02f, 5.0f, 2.0f);
    windows(b, hull, 150.0f, -140.0f, -kPi * 0.08f, 5.0f, 2.0f);
    windows(b, hull, 140.0f, -120.0f, -kPi * 0.16f, 5.0f, 2.0f);
    greebles(b, hull, 808u, 40, 160.0f, -210.0f, -kPi * 0.45f, -kPi * 0.2f, 10.0f);
    greebles(b, hull, 809u, 20, -110.0f, -210.0f, kPi * 0.1f, kPi * 0.4f, 8.0f);
}

// ---------------------------------------------------------------------------------------------
// Stations

// A control tower's lit floors: rings of `perFloor` windows facing out, the first at height y0 and each
// next one `step` higher, at the distance from the axis `radiusAt` gives for the ring's height (just proud
// of the tapering tower's skin). The builder is left placed at the last window.
template <class Radius>
void towerFloors(MeshBuilder& b, int floors, float y0, float step, int perFloor, const Vector3& window, Radius radiusAt)
{
    for (int floor = 0; floor < floors; ++floor)
    {
        const float y = y0 + floor * step;
        const float r = radiusAt(y);
        for (int i = 0; i < perFloor; ++i)
        {
            const float a = 2.0f * kPi / perFloor * (i + 0.5f);
            b.place(Vector3(r * std::cos(a), y, r * std::sin(a)), yaw(90.0f - Ogre::Math::RadiansToDegrees(a)));
            b.box(Vector3::ZERO, window);
        }
    }
}

void dockingArm(MeshBuilder& b, const Vector3& from, const Vector3& to)
{
    b.use(DETAIL);
    b.cylinder(from, to, 1.5f, 1.5f, 8, false);
    b.use(DOCK);
    b.box(to, Vector3(3.0f, 3.0f, 3.0f));
}

void transferPlatform(MeshBuilder& b)
{
    b.setUvScale(0.02f);
    // A flat hexagonal deck with cargo racks on top and docking arms at three corners.
    b.use(STATION);
    std::vector<Vector2> hex;
    for (int i = 5; i >= 0; --i)
        hex.push_back(Vector2(60.0f * std::cos(kPi / 3.0f * i), 60.0f * std::sin(kPi / 3.0f * i)));
    std::reverse(hex.begin(), hex.end());
    b.slab(hex, 0.0f, 8.0f);
    b.cylinder(Vector3(0, -4.0f, 0), Vector3(0, -30.0f, 0), 16.0f, 6.0f, 12, true);
    // The deck's rim in the owner's colour.
    b.use(ACCENT);
    std::vector<Vector2> rim;
    for (const Vector2& p : hex)
        rim.push_back(p * 1.015f);
    b.slab(rim, 0.0f, 2.5f);
    b.torus(Vector3(0, 16.0f, 0), 8.6f, 0.8f, 16, 4, pitch(90));
    // The control tower's lit floors.
    b.use(WINDOW);
    towerFloors(b, 3, 7.0f, 3.5f, 12, Vector3(1.2f, 0.5f, 0.3f),
                [](float y) { return 10.0f - (y - 4.0f) / 18.0f * 3.0f + 0.1f; });
    b.resetPlacement();
    b.use(STATION);
    b.cylinder(Vector3(0, 4.0f, 0), Vector3(0, 22.0f, 0), 10.0f, 7.0f, 12, true);
    b.use(GLOW);
    b.cylinder(Vector3(0, 22.0f, 0), Vector3(0, 23.0f, 0), 7.0f, 5.0f, 12, true);
    b.use("Kv/CargoPod");
    for (int i = 0; i < 6; ++i)
    {
        const float a = kPi / 3.0f * i + kPi / 6.0f;
        const Vector3 c(38.0f * std::cos(a), 9.0f, 38.0f * std::sin(a));
        b.place(c, yaw(-Ogre::Math::RadiansToDegrees(a)));
        b.box(Vector3(0, 0, -6.0f), Vector3(8.0f, 5.0f, 4.0f));
        b.box(Vector3(0, 0, 6.0f), Vector3(8.0f, 5.0f, 4.0f));
    }
    b.resetPlacement();
    for (int i = 0; i < 3; ++i)
    {
        const float a = kPi * 2.0f / 3.0f * i;
        const Vector3 dir(std::cos(a), 0, std::sin(a));
        dockingArm(b, dir * 60.0f, dir * 85.0f);
    }
}

void defenseStation(MeshBuilder& b)
{
    b.setUvScale(0.02f);
    // An armoured sphere ringed by a weapons belt, with gun spikes above and below.
    b.use(STATION);
    b.sphere(Vector3::ZERO, Vector3(40.0f, 34.0f, 40.0f), 16, 10);
    b.use(DETAIL);
    b.torus(Vector3::ZERO, 46.0f, 6.0f, 24, 8, pitch(90));
    for (int i = 0; i < 8; ++i)
    {
        const float a = kPi / 4.0f * i;
        const Vector3 dir(std::cos(a), 0, std::sin(a));
        b.use(ACCENT);
        b.box(dir * 52.0f, Vector3(5.0f, 5.0f, 5.0f));
        b.use(DETAIL);
        b.cylinder(dir * 52.0f + Vector3(0, 4.0f, 0), dir * 52.0f + Vector3(0, 4.0f, 0) + dir * 14.0f, 1.2f, 0.8f, 6, true);
    }
    b.use(STATION);
    b.cylinder(Vector3(0, 30.0f, 0), Vector3(0, 60.0f, 0), 8.0f, 1.0f, 8, true);
    b.cylinder(Vector3(0, -30.0f, 0), Vector3(0, -60.0f, 0), 8.0f, 1.0f, 8, true);
    b.use(GLOW);
    b.sphere(Vector3(0, 61.0f, 0), Vector3(2.0f), 8, 5);
    b.use(WINDOW);
    for (int i = 0; i < 16; ++i)
    {
        // A ring of observation ports above the weapons belt.
        const float a = kPi / 8.0f * (i + 0.5f);
        b.place(Vector3(38.6f * std::cos(a), 10.0f, 38.6f * std::sin(a)), yaw(-Ogre::Math::RadiansToDegrees(a) + 90.0f));
        b.box(Vector3::ZERO, Vector3(2.0f, 1.2f, 0.8f));
    }
    b.resetPlacement();
}

void shipyardStation(MeshBuilder& b)
{
    b.setUvScale(0.02f);
    // An open construction cradle: a long U of girders with gantries, a command block at its root.
    b.use(STATION);
    b.box(Vector3(0, 0, 120.0f), Vector3(40.0f, 30.0f, 30.0f));
    b.taperedBox(Vector3(0, 38.0f, 120.0f), Vector3(16.0f, 8.0f, 18.0f), 0.7f, 0.8f);
    b.use(GLASS);
    b.box(Vector3(0, 39.0f, 104.0f), Vector3(10.0f, 2.0f, 0.5f));
    b.use(DETAIL);
    mirrored([&](float s) {
        b.box(Vector3(s * 36.0f, 0, -20.0f), Vector3(4.0f, 4.0f, 110.0f));
        b.box(Vector3(s * 20.0f, -28.0f, -20.0f), Vector3(4.0f, 4.0f, 110.0f));
    });
    b.box(Vector3(-8.0f, 30.0f, -20.0f), Vector3(3.0f, 3.0f, 110.0f));
    for (int i = 0; i < 6; ++i)
    {
        const float z = -120.0f + i * 40.0f;
        b.use(STATION);
        // A gantry arch across the cradle.
        b.box(Vector3(0, 32.0f, z), Vector3(40.0f, 3.5f, 3.5f));
        mirrored([&](float s) { b.box(Vector3(s * 38.0f, 0, z), Vector3(3.5f, 32.0f, 3.5f)); });
        b.box(Vector3(0, -30.0f, z), Vector3(24.0f, 3.0f, 3.0f));
        b.use(GLOW);
        b.box(Vector3(0, 28.0f, z), Vector3(2.0f, 0.5f, 2.0f));
    }
    dockingArm(b, Vector3(40.0f, 0, 130.0f), Vector3(65.0f, 0, 130.0f));
    // The command block's flanks and the gantries' tops in the owner's colour; lit offices along the block.
    b.use(ACCENT);
    mirrored([&](float s) { b.box(Vector3(s * 40.1f, 14.0f, 120.0f), Vector3(0.3f, 4.0f, 30.2f)); });
    for (int i = 0; i < 6; ++i)
        b.box(Vector3(0, 35.6f, -120.0f + i * 40.0f), Vector3(40.0f, 0.3f, 3.6f));
    b.use(WINDOW);
    mirrored([&](float s) {
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 8; ++i)
                b.box(Vector3(s * 40.1f, -4.0f - row * 8.0f, 96.0f + i * 7.0f), Vector3(0.3f, 1.0f, 2.0f));
    });
}

void hangarStation(MeshBuilder& b)
{
    b.setUvScale(0.0175f);
    // A fat drum with hangar bays around its rim and launch lights; 250 units across.
    b.use(STATION);
    b.cylinder(Vector3(0, -40.0f, 0), Vector3(0, 40.0f, 0), 110.0f, 110.0f, 24, true);
    b.cylinder(Vector3(0, 40.0f, 0), Vector3(0, 70.0f, 0), 60.0f, 40.0f, 16, true);
    b.cylinder(Vector3(0, -40.0f, 0), Vector3(0, -80.0f, 0), 50.0f, 15.0f, 16, true);
    b.use(DETAIL);
    b.cylinder(Vector3(0, 70.0f, 0), Vector3(0, 110.0f, 0), 6.0f, 2.0f, 8, true);
    for (int i = 0; i < 6; ++i)
    {
        const float deg = 60.0f * i;
        b.place(Vector3::ZERO, yaw(deg));
        b.use(DOCK);
        b.box(Vector3(0, 0, -111.0f), Vector3(22.0f, 16.0f, 2.0f));
        b.use(GLOW);
        b.box(Vector3(0, 19.0f, -111.0f), Vector3(20.0f, 1.2f, 1.5f));
        b.use(DETAIL);
        b.box(Vector3(0, 0, -122.0f), Vector3(24.0f, 1.5f, 10.0f));
        b.use(WINDOW);
        for (int i = 0; i < 4; ++i)
            b.box(Vector3(0, -25.0f - i * 3.5f, -110.5f), Vector3(12.0f, 0.8f, 0.8f));
    }
    b.resetPlacement();
    // The drum's rims in the owner's colour.
    b.use(ACCENT);
    b.cylinder(Vector3(0, 30.0f, 0), Vector3(0, 38.0f, 0), 111.0f, 111.0f, 24, false);
    b.cylinder(Vector3(0, -38.0f, 0), Vector3(0, -30.0f, 0), 111.0f, 111.0f, 24, false);
}

void colonyPlatform(MeshBuilder& b)
{
    b.setUvScale(0.02f);
    // A habitat wheel: hub, spokes and a broad ring with green-lit windows.
    b.use(STATION);
    b.torus(Vector3::ZERO, 90.0f, 14.0f, 36, 10, pitch(90));
    b.cylinder(Vector3(0, -30.0f, 0), Vector3(0, 30.0f, 0), 22.0f, 22.0f, 16, true);
    b.sphere(Vector3(0, 30.0f, 0), Vector3(22.0f, 12.0f, 22.0f), 16, 8);
    b.use(DETAIL);
    for (int i = 0; i < 4; ++i)
    {
        const float a = kPi / 2.0f * i;
        const Vector3 dir(std::cos(a), 0, std::sin(a));
        b.cylinder(dir * 20.0f, dir * 78.0f, 4.0f, 4.0f, 8, false);
    }
    b.cylinder(Vector3(0, -30.0f, 0), Vector3(0, -70.0f, 0), 6.0f, 3.0f, 8, true);
    b.use(GLOW);
    for (int i = 0; i < 24; ++i)
    {
        const float a = 2.0f * kPi / 24.0f * i;
        b.box(Vector3(104.0f * std::cos(a), 0, 104.0f * std::sin(a)), Vector3(3.0f, 2.0f, 3.0f));
    }
    b.use(GLASS);
    b.sphere(Vector3(0, 40.0f, 0), Vector3(14.0f, 8.0f, 14.0f), 12, 6);
    b.use(ACCENT);
    for (float y : {-5.0f, 5.0f})
        b.torus(Vector3(0, y, 0), 103.1f, 1.5f, 36, 4, pitch(90));
    b.use(WINDOW);
    for (int i = 0; i < 48; ++i)
    {
        // Two rows of habitat windows on the wheel's top.
        const float a = 2.0f * kPi / 48.0f * i;
        for (float r : {84.0f, 96.0f})
            b.box(Vector3(r * std::cos(a), 12.6f, r * std::sin(a)), Vector3(1.6f, 0.6f, 1.6f));
    }
}

void asteroidBase(MeshBuilder& b)
{
    b.setUvScale(0.02f);
    // A big rock with built structures: domes, a tower, a landing pad and docking arms. The structures
    // come first: they are the hull the owner's livery paints, the rock stays rock.
    b.use(STATION);
    b.use("Kv/Asteroid");
    b.rock(Vector3::ZERO, Vector3(140.0f, 95.0f, 120.0f), 7u, 3, 0.18f);
    b.use(STATION);
    b.cylinder(Vector3(0, 70.0f, 0), Vector3(0, 140.0f, 0), 14.0f, 8.0f, 10, true);
    b.taperedBox(Vector3(0, 148.0f, 0), Vector3(18.0f, 8.0f, 18.0f), 0.7f, 0.7f);
    b.slab({{40.0f, 20.0f}, {90.0f, 20.0f}, {90.0f, 70.0f}, {40.0f, 70.0f}}, 78.0f, 4.0f);
    b.use(GLASS);
    b.sphere(Vector3(-50.0f, 78.0f, 20.0f), Vector3(26.0f, 18.0f, 26.0f), 14, 7);
    b.sphere(Vector3(30.0f, 76.0f, -60.0f), Vector3(18.0f, 12.0f, 18.0f), 12, 6);
    b.use(GLOW);
    b.box(Vector3(0, 157.0f, 0), Vector3(4.0f, 1.5f, 4.0f));
    for (int i = 0; i < 4; ++i)
        b.box(Vector3(43.0f + (i % 2) * 44.0f, 81.0f, 23.0f + (i / 2) * 44.0f), Vector3(2.0f, 0.8f, 2.0f));
    dockingArm(b, Vector3(0, 0, -110.0f), Vector3(0, 0, -150.0f));
    dockingArm(b, Vector3(125.0f, -10.0f, 0), Vector3(165.0f, -10.0f, 0));
    // The tower's crown and the pad's edge in the owner's colour, lit floors up the tower.
    b.use(ACCENT);
    b.cylinder(Vector3(0, 118.0f, 0), Vector3(0, 126.0f, 0), 10.4f, 9.6f, 10, false);
    b.slab({{39.0f, 19.0f}, {91.0f, 19.0f}, {91.0f, 23.0f}, {39.0f, 23.0f}}, 78.0f, 4.4f);
    b.use(WINDOW);
    towerFloors(b, 6, 80.0f, 6.0f, 10, Vector3(1.6f, 0.8f, 0.4f),
                [](float y) { return 14.0f - (y - 70.0f) / 70.0f * 6.0f + 0.2f; });
    b.resetPlacement();
}

// ---------------------------------------------------------------------------------------------
// Celestial bodies, gate, rocks, small things

void unitSphere(MeshBuilder& b, const char* material, float radius)
{
    b.use(material);
    b.sphere(Vector3::ZERO, Vector3(radius), 48, 24);
}

// A hard shield: a convex lens across the local Z axis, placed unscaled ahead of (or behind) a hull, so
// it covers the bow of anything up to a cruiser. Convex, since its collision shape is its hull. Its
// material glows where the line of sight grazes the surface; with the lens's own normals every point of a
// lens seen edge on is grazed, and it showed as a lit disc. A sphere's normals keep the glow on the
// outline from any side.
void shieldLens(MeshBuilder& b, const char* material)
{
    b.use(material);
    b.sphere(Vector3::ZERO, Vector3(40.0f, 40.0f, 6.0f), 32, 16, true);
}

void gate(MeshBuilder& b, float radius)
{
    // A jump ring facing -Z, with pylons and emitter blocks around it.
    const float k = radius / 200.0f;
    b.use("Kv/Gate");
    b.torus(Vector3::ZERO, radius, 18.0f * k, 48, 10);
    b.use(DETAIL);
    b.torus(Vector3(0, 0, 14.0f * k), radius * 0.96f, 8.0f * k, 48, 8);
    for (int i = 0; i < 8; ++i)
    {
        const Quaternion q = roll(45.0f * i);
        b.place(Vector3::ZERO, q);
        b.use(STATION);
        b.taperedBox(Vector3(0, radius + 22.0f * k, 0), Vector3(14.0f * k, 16.0f * k, 26.0f * k), 0.7f, 0.7f);
        b.use(GLOW);
        b.box(Vector3(0, radius - 16.0f * k, 0), Vector3(6.0f * k, 3.0f * k, 6.0f * k));
    }
    b.resetPlacement();
}

void asteroid(MeshBuilder& b, float size, uint32_t seed, bool ore)
{
    b.use("Kv/Asteroid");
    b.rock(Vector3::ZERO, Vector3(size, size * 0.8f, size * 0.9f), seed, 2, 0.32f);
    if (!ore)
        return;
    // Ore crystals poking out of the rock.
    b.use("Kv/AsteroidOre");
    for (int i = 0; i < 7; ++i)
    {
        const uint32_t h = hash3(i, 3, 5, seed);
        const float a = float(h & 0xFF) / 255.0f * 2.0f * kPi;
        const float e = (float((h >> 8) & 0xFF) / 255.0f - 0.5f) * 2.0f;
        const Vector3 dir = Vector3(std::cos(a) * std::sqrt(1 - e * e), e, std::sin(a) * std::sqrt(1 - e * e));
        const Vector3 base = Vector3(dir.x * size * 0.6f, dir.y * size * 0.5f, dir.z * size * 0.55f);
        b.cylinder(base, base + dir * size * 0.6f, size * 0.16f, 0.0f, 5, true);
    }
}

void debris(MeshBuilder& b, uint32_t seed)
{
    // Torn hull plates and a twisted spar.
    b.use("Kv/Debris");
    b.rock(Vector3::ZERO, Vector3(4.0f, 1.0f, 2.5f), seed, 1, 0.5f);
    b.place(Vector3(1.0f, 0.5f, 0.0f), Quaternion(Degree(30.0f + seed), Vector3(1, 1, 0).normalisedCopy()));
    b.taperedBox(Vector3::ZERO, Vector3(0.5f, 0.5f, 4.5f), 0.2f, 0.3f);
    b.place(Vector3(-1.5f, -0.3f, 1.0f), Quaternion(Degree(70.0f), Vector3(0, 1, 1).normalisedCopy()));
    b.slab({{-2.0f, -1.0f}, {2.5f, -1.5f}, {1.0f, 2.0f}}, 0.0f, 0.2f);
    b.resetPlacement();
}

void cargoPod(MeshBuilder& b)
{
    b.use("Kv/CargoPod");
    b.cylinder(Vector3(0, 0, 1.6f), Vector3(0, 0, -1.6f), 1.0f, 1.0f, 12, false);
    b.sphere(Vector3(0, 0, -1.6f), Vector3(1.0f, 1.0f, 0.6f), 12, 6);
    b.sphere(Vector3(0, 0, 1.6f), Vector3(1.0f, 1.0f, 0.6f), 12, 6);
    b.use(DETAIL);
    for (int i = 0; i < 3; ++i)
        b.torus(Vector3(0, 0, -1.4f + i * 1.4f), 1.02f, 0.1f, 16, 4);
    b.use(GLOW);
    b.box(Vector3(0, 1.05f, 0), Vector3(0.15f, 0.1f, 0.15f));
}

// Turrets: the base is fixed (bone "Root"), the housing with the barrels pitches (bone "Turret"), and
// each barrel recoils along Z (bones "Barrel1" ...), placed at the muzzle so flashes show at the tip.
struct TurretShape
{
    float baseRadius;
    float housingHalf;   // half extent of the pitching housing
    float pivotHeight;
    int barrels;
    float barrelRadius;
    float barrelLength;
    float barrelSpacing;
};

std::vector<Bone> turret(MeshBuilder& b, const TurretShape& t, const char* muzzleMaterial)
{
    std::vector<Bone> bones = {{"Root", -1, Vector3::ZERO}, {"Turret", 0, Vector3(0, t.pivotHeight, 0)}};
    b.setBone(0);
    b.use("Kv/Turret");
    b.cylinder(Vector3::ZERO, Vector3(0, t.pivotHeight * 0.6f, 0), t.baseRadius, t.baseRadius * 0.8f, 12, true);
    b.setBone(1);
    b.taperedBox(Vector3(0, t.pivotHeight, 0.1f * t.housingHalf), Vector3(t.housingHalf, t.housingHalf * 0.6f, t.housingHalf), 0.75f,
                 0.8f);
    for (int i = 0; i < t.barrels; ++i)
    {
        const float x = (float(i) - float(t.barrels - 1) * 0.5f) * t.barrelSpacing;
        const Vector3 muzzle(x, t.pivotHeight, -t.housingHalf * 0.8f - t.barrelLength);
        bones.push_back({"Barrel" + std::to_string(i + 1), 1, muzzle - Vector3(0, t.pivotHeight, 0)});
        b.setBone(static_cast<unsigned short>(bones.size() - 1));
        b.use("Kv/Turret");
        b.cylinder(muzzle + Vector3(0, 0, t.barrelLength), muzzle, t.barrelRadius, t.barrelRadius * 0.85f, 8, true);
        b.use(muzzleMaterial);
        b.cylinder(muzzle + Vector3(0, 0, 0.02f * t.barrelLength), muzzle - Vector3(0, 0, 0.001f), t.barrelRadius * 0.6f,
                   t.barrelRadius * 0.6f, 8, true);
    }
    b.setBone(0);
    return bones;
}

std::vector<Bone> missileTurret(MeshBuilder& b)
{
    // A box launcher with four tubes; each tube is a "barrel" so launches come from its mouth.
    std::vector<Bone> bones = {{"Root", -1, Vector3::ZERO}, {"Turret", 0, Vector3(0, 2.4f, 0)}};
    b.setBone(0);
    b.use("Kv/Turret");
    b.cylinder(Vector3::ZERO, Vector3(0, 1.5f, 0), 2.6f, 2.0f, 12, true);
    b.setBone(1);
    b.box(Vector3(0, 2.4f, 0), Vector3(2.2f, 1.6f, 2.6f));
    for (int i = 0; i < 4; ++i)
    {
        const Vector3 mouth((i % 2 ? 0.9f : -0.9f), 2.4f + (i / 2 ? 0.7f : -0.7f), -2.65f);
        bones.push_back({"Barrel" + std::to_string(i + 1), 1, mouth - Vector3(0, 2.4f, 0)});
        b.setBone(static_cast<unsigned short>(bones.size() - 1));
        b.use("Kv/Missile");
        b.box(mouth + Vector3(0, 0, 0.05f), Vector3(0.5f, 0.45f, 0.05f));
    }
    b.setBone(0);
    return bones;
}

void bolt(MeshBuilder& b)
{
    b.use("Kv/Projectile");
    b.loft({{1.0f, 0.0f, 0.0f}, {0.2f, 0.18f, 0.18f}, {-1.0f, 0.0f, 0.0f}}, 6);
}

void shell(MeshBuilder& b)
{
    b.use("Kv/Projectile");
    b.cylinder(Vector3(0, 0, 0.6f), Vector3(0, 0, -0.3f), 0.22f, 0.22f, 8, true);
    b.cylinder(Vector3(0, 0, -0.3f), Vector3(0, 0, -0.8f), 0.22f, 0.0f, 8, false);
}

void missile(MeshBuilder& b, float length, float radius, int fins)
{
    b.use("Kv/Missile");
    const float h = length * 0.5f;
    b.cylinder(Vector3(0, 0, h), Vector3(0, 0, -h * 0.6f), radius, radius, 10, true);
    b.cylinder(Vector3(0, 0, -h * 0.6f), Vector3(0, 0, -h), radius, 0.0f, 10, false);
    b.use(DETAIL);
    for (int i = 0; i < fins; ++i)
    {
        b.place(Vector3::ZERO, roll(360.0f / fins * i));
        b.slab({{radius, h}, {radius * 2.8f, h}, {radius * 2.8f, h * 0.8f}, {radius, h * 0.4f}}, 0.0f, radius * 0.15f);
    }
    b.resetPlacement();
    b.use(GLOW);
    b.cylinder(Vector3(0, 0, h + 0.01f), Vector3(0, 0, h + radius * 0.2f), radius * 0.7f, radius * 0.5f, 10, true);
}

void energyMissile(MeshBuilder& b)
{
    // A glowing core inside a faceted shell.
    b.use(GLOW);
    b.loft({{1.6f, 0.0f, 0.0f}, {0.0f, 0.7f, 0.7f}, {-1.6f, 0.0f, 0.0f}}, 4, kPi / 4.0f);
    b.use("Kv/Shield");
    b.sphere(Vector3::ZERO, Vector3(0.9f, 0.9f, 1.4f), 12, 6);
}

void dock(MeshBuilder& b)
{
    // A docking clamp: a collar plate with four jaws.
    b.use(DOCK);
    b.cylinder(Vector3(0, 0, 0.4f), Vector3(0, 0, -0.4f), 2.0f, 2.0f, 12, true);
    b.use(DETAIL);
    for (int i = 0; i < 4; ++i)
    {
        b.place(Vector3::ZERO, roll(90.0f * i + 45.0f));
        b.taperedBox(Vector3(0, 1.8f, -1.4f), Vector3(0.4f, 0.3f, 1.2f), 0.6f, 0.6f);
    }
    b.resetPlacement();
    b.use(GLOW);
    b.torus(Vector3(0, 0, -0.45f), 1.3f, 0.08f, 16, 4);
}

// ---------------------------------------------------------------------------------------------
// Tactical markers and tool meshes (unit-sized, laid flat in the XZ plane)

// A flat ring of unit radius, drawn from both sides.
void flatRing(MeshBuilder& b, float inner, float outer, int segments, float fromDeg = 0.0f, float toDeg = 360.0f)
{
    for (int i = 0; i < segments; ++i)
    {
        const float a0 = Ogre::Math::DegreesToRadians(fromDeg + (toDeg - fromDeg) * i / segments);
        const float a1 = Ogre::Math::DegreesToRadians(fromDeg + (toDeg - fromDeg) * (i + 1) / segments);
        const Vector3 i0(inner * std::cos(a0), 0, inner * std::sin(a0)), o0(outer * std::cos(a0), 0, outer * std::sin(a0));
        const Vector3 i1(inner * std::cos(a1), 0, inner * std::sin(a1)), o1(outer * std::cos(a1), 0, outer * std::sin(a1));
        b.quad(i0, i1, o1, o0);
        b.quad(i0, o0, o1, i1);
    }
}

void flatArrow(MeshBuilder& b, float length, float width)
{
    // Points along -Z.
    const Vector3 tip(0, 0, -length), l(-width, 0, -length + width * 1.5f), r(width, 0, -length + width * 1.5f);
    b.tri(tip, l, r);
    b.tri(tip, r, l);
    const Vector3 a(-width * 0.35f, 0, -length + width * 1.5f), c(width * 0.35f, 0, -length + width * 1.5f);
    const Vector3 d(width * 0.35f, 0, 0), e(-width * 0.35f, 0, 0);
    b.quad(a, e, d, c);
    b.quad(a, c, d, e);
}

void unitCircle(MeshBuilder& b, const char* material) { b.use(material); flatRing(b, 0.96f, 1.0f, 48); }

void unitGoToCircle(MeshBuilder& b)
{
    b.use("Tactical/CommandExecuting");
    flatRing(b, 0.85f, 1.0f, 32);
    flatRing(b, 0.0f, 0.15f, 12);
}

void unitArrowCircle(MeshBuilder& b)
{
    b.use("Tactical/CommandExecuting");
    flatRing(b, 0.93f, 1.0f, 48);
    flatArrow(b, 0.9f, 0.25f);
}

void unitCircleHold(MeshBuilder& b)
{
    b.use("Tactical/CommandExecuting");
    flatRing(b, 0.93f, 1.0f, 48);
    // Four ticks pointing in: "stay here".
    for (int i = 0; i < 4; ++i)
    {
        b.place(Vector3::ZERO, yaw(90.0f * i));
        b.quad(Vector3(-0.04f, 0, -0.93f), Vector3(-0.04f, 0, -0.7f), Vector3(0.04f, 0, -0.7f), Vector3(0.04f, 0, -0.93f));
        b.quad(Vector3(-0.04f, 0, -0.93f), Vector3(0.04f, 0, -0.93f), Vector3(0.04f, 0, -0.7f), Vector3(-0.04f, 0, -0.7f));
    }
    b.resetPlacement();
}

void unitCircleDot(MeshBuilder& b)
{
    b.use("Tactical/CommandExecuting");
    flatRing(b, 0.97f, 1.0f, 64);
    flatRing(b, 0.0f, 0.03f, 12);
}

void unitMarkerCircle(MeshBuilder& b)
{
    b.use("Objective/mUnselected");
    flatRing(b, 0.8f, 1.0f, 32);
    // A vertical ring too, so the marker reads from any side.
    b.place(Vector3::ZERO, roll(90));
    flatRing(b, 0.8f, 1.0f, 32);
    b.resetPlacement();
}

void unitNavCircle(MeshBuilder& b)
{
    b.use("Objective/mUnselected");
    flatRing(b, 0.85f, 1.0f, 32);
    for (int i = 0; i < 4; ++i)
    {
        b.place(Vector3::ZERO, yaw(90.0f * i + 45.0f));
        flatArrow(b, 1.35f, 0.12f);
    }
    b.resetPlacement();
}

void unitCube(MeshBuilder& b)
{
    b.use("BASEWHITE");
    b.box(Vector3::ZERO, Vector3(0.5f));
}

void camFrameOfReference(MeshBuilder& b)
{
    // Three short axis arms in red, green and blue.
    const char* materials[3] = {"Tactical/Red", "Tactical/Green", "Tactical/Cyan"};
    const Vector3 axes[3] = {Vector3::UNIT_X, Vector3::UNIT_Y, Vector3::UNIT_Z};
    for (int i = 0; i < 3; ++i)
    {
        b.use(materials[i]);
        b.cylinder(Vector3::ZERO, axes[i], 0.04f, 0.04f, 6, true);
        b.cylinder(axes[i], axes[i] * 1.2f, 0.1f, 0.0f, 6, true);
    }
}

void radarSphere(MeshBuilder& b)
{
    // Latitude and longitude bands only, so the radar shows a see-through globe. The radar scales it by 350
    // and looks at it from about 618 units with a 60 degree view: a globe of radius 1 would spill over the
    // picture's edges, one of 0.8 leaves a margin.
    const float radius = 0.8f;
    b.use("Radar/Sphere");
    for (int i = -2; i <= 2; ++i)
    {
        const float y = 0.3f * radius * i;
        const float r = std::sqrt(radius * radius - y * y);
        b.place(Vector3(0, y, 0));
        flatRing(b, r - 0.012f, r, 48);
    }
    for (int i = 0; i < 4; ++i)
    {
        b.place(Vector3::ZERO, yaw(45.0f * i) * roll(90));
        flatRing(b, radius - 0.012f, radius, 48);
    }
    b.resetPlacement();
}

void lightObject(MeshBuilder& b)
{
    b.use("InstantAction/LightYellow");
    b.sphere(Vector3::ZERO, Vector3(1.0f), 12, 8);
    for (int i = 0; i < 6; ++i)
    {
        static const Vector3 dirs[6] = {Vector3::UNIT_X, Vector3::NEGATIVE_UNIT_X, Vector3::UNIT_Y,
                                        Vector3::NEGATIVE_UNIT_Y, Vector3::UNIT_Z, Vector3::NEGATIVE_UNIT_Z};
        b.cylinder(dirs[i] * 0.9f, dirs[i] * 2.0f, 0.25f, 0.0f, 6, false);
    }
}

void ringStation(MeshBuilder& b)
{
    // The sun keep: a great ring around a spindle.
    b.use(STATION);
    b.torus(Vector3::ZERO, 300.0f, 30.0f, 48, 10);
    b.use(DETAIL);
    for (int i = 0; i < 6; ++i)
    {
        b.place(Vector3::ZERO, roll(60.0f * i));
        b.cylinder(Vector3(0, 40.0f, 0), Vector3(0, 280.0f, 0), 6.0f, 6.0f, 8, false);
    }
    b.resetPlacement();
    b.use(STATION);
    b.cylinder(Vector3(0, 0, 80.0f), Vector3(0, 0, -80.0f), 40.0f, 40.0f, 16, true);
    b.use(GLOW);
    b.torus(Vector3(0, 0, 28.0f), 300.0f, 4.0f, 48, 6);
}

// ---------------------------------------------------------------------------------------------
// Flight HUD: the 2D grid's strip

// One strip 2 long in X and 0.1 high in Y, four vertices and two triangles: the grid scales it to its square
// and shares it between the HUD's grid and the radar's. Both faces show through the material.
void gridStrip(MeshBuilder& b)
{
    b.use("Hud/HudTarget");
    const Vector3 n = Vector3::UNIT_Z;
    const uint32_t v0 = b.vertex(Vector3(1.0f, 0.1f, 0.0f), n, Vector2(0.0f, 0.0f));
    const uint32_t v1 = b.vertex(Vector3(1.0f, 0.0f, 0.0f), n, Vector2(1.0f, 0.0f));
    const uint32_t v2 = b.vertex(Vector3(-1.0f, 0.1f, 0.0f), n, Vector2(0.0f, 1.0f));
    const uint32_t v3 = b.vertex(Vector3(-1.0f, 0.0f, 0.0f), n, Vector2(1.0f, 1.0f));
    b.index(v0, v3, v1);
    b.index(v0, v2, v3);
}

struct MeshJob
{
    const char* name;
    std::function<void(MeshBuilder&)> build;
};

std::vector<MeshJob> plainMeshes()
{
    return {
        {"kvOreDrone.mesh", oreDrone},
        {"kvFighter.mesh", fighter},
        {"kvCorvette.mesh", corvette},
        {"kvFrigate.mesh", frigate},
        {"kvCapture.mesh", captureShip},
        {"kvTransport.mesh", transport},
        {"kvDestroyer.mesh", destroyer},
        {"kvCruiser.mesh", cruiser},
        {"kvCarrier.mesh", carrier},
        {"kvDreadnaught.mesh", dreadnaught},
        {"kvTransferPlatform.mesh", transferPlatform},
        {"kvDefenseStation.mesh", defenseStation},
        {"kvShipyardStation.mesh", shipyardStation},
        {"kvHangarStation.mesh", hangarStation},
        {"kvColonyPlatform.mesh", colonyPlatform},
        {"kvAsteroidBase.mesh", asteroidBase},
        // Unit diameter: a sun's flare billboard, 1.15 x its scale across by default, then rims the body.
        {"kvSun.mesh", [](MeshBuilder& b) { unitSphere(b, "Kv/Sun", 0.5f); }},
        {"kvPlanet.mesh", [](MeshBuilder& b) { unitSphere(b, "Kv/Planet", 1.0f); }},
        // Unit radius like the planet: the planet data sets the shell's scale a little above its own.
        {"kvAtmosphere.mesh", [](MeshBuilder& b) { unitSphere(b, "Kv/Atmosphere", 1.0f); }},
        {"kvGate.mesh", [](MeshBuilder& b) { gate(b, 200.0f); }},
        // The sun keep stands at the origin, where a system's sun usually is: its ring must clear the star.
        {"sunGate.mesh", [](MeshBuilder& b) { gate(b, 1500.0f); }},
        {"kvAsteroidA.mesh", [](MeshBuilder& b) { asteroid(b, 30.0f, 11u, false); }},
        {"kvAsteroidB.mesh", [](MeshBuilder& b) { asteroid(b, 55.0f, 23u, false); }},
        {"kvAsteroidSmall.mesh", [](MeshBuilder& b) { asteroid(b, 6.0f, 37u, false); }},
        {"kvAsteroidOre.mesh", [](MeshBuilder& b) { asteroid(b, 25.0f, 41u, true); }},
        {"kvDebrisA.mesh", [](MeshBuilder& b) { debris(b, 3u); }},
        {"kvDebrisB.mesh", [](MeshBuilder& b) { debris(b, 9u); }},
        {"kvCargoPod.mesh", cargoPod},
        {"kvBolt.mesh", bolt},
        {"kvShell.mesh", shell},
        {"kvMissile.mesh", [](MeshBuilder& b) { missile(b, 4.0f, 0.3f, 4); }},
        {"kvTorpedo.mesh", [](MeshBuilder& b) { missile(b, 8.0f, 0.7f, 4); }},
        {"kvEnergyMissile.mesh", energyMissile},
        {"kvShield.mesh", [](MeshBuilder& b) { shieldLens(b, "Kv/HardShield"); }},
        {"shield.mesh", [](MeshBuilder& b) { shieldLens(b, "Misc/Shield"); }},
        {"kvDock.mesh", dock},
        {"unitCube.mesh", unitCube},
        {"unitCircle.mesh", [](MeshBuilder& b) { unitCircle(b, "Tactical/CommandExecuting"); }},
        {"unitGoToCircle.mesh", unitGoToCircle},
        {"unitArrowCircle.mesh", unitArrowCircle},
        {"unitCircleHold.mesh", unitCircleHold},
        {"unitCircleDot.mesh", unitCircleDot},
        {"unitMarkerCircle.mesh", unitMarkerCircle},
        {"unitNavCircle.mesh", unitNavCircle},
        {"camFrameOfReference.mesh", camFrameOfReference},
        {"radarSphere.mesh", radarSphere},
        {"lightObject.mesh", lightObject},
        {"ring-station.mesh", ringStation},
        {"2dGrid.mesh", gridStrip},
    };
}

struct TurretJob
{
    const char* name;
    std::function<std::vector<Bone>(MeshBuilder&)> build;
};

std::vector<TurretJob> turretMeshes()
{
    return {
        {"kvTurretLight.mesh", [](MeshBuilder& b) { return turret(b, {1.6f, 1.2f, 1.6f, 2, 0.18f, 2.6f, 0.7f}, GLOW); }},
        {"kvTurretHeavy.mesh", [](MeshBuilder& b) { return turret(b, {3.4f, 2.6f, 3.2f, 3, 0.4f, 6.0f, 1.3f}, GLOW); }},
        {"kvTurretBeam.mesh", [](MeshBuilder& b) { return turret(b, {2.4f, 1.8f, 2.4f, 1, 0.6f, 4.5f, 0.0f}, "Kv/Shield"); }},
        {"kvTurretMissile.mesh", missileTurret},
        {"kvTurretPointDefense.mesh", [](MeshBuilder& b) { return turret(b, {1.0f, 0.7f, 1.0f, 4, 0.07f, 1.6f, 0.22f}, GLOW); }},
    };
}

// OGRE with no render system: enough for building and serialising meshes.
class HeadlessOgre
{
public:
    HeadlessOgre()
    {
        mLog = new Ogre::LogManager();
        mLog->createLog("gen_meshes.log", true, false, true);
        mRoot = new Ogre::Root("", "", "");
        mBuffers = new Ogre::DefaultHardwareBufferManager();
        Ogre::MaterialManager::getSingleton().initialise();
    }
    ~HeadlessOgre()
    {
        delete mRoot;
        delete mBuffers;
        delete mLog;
    }

private:
    Ogre::LogManager* mLog;
    Ogre::Root* mRoot;
    Ogre::DefaultHardwareBufferManager* mBuffers;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: gen_meshes <Generated folder>\n";
        return 2;
    }
    try
    {
        const std::string dir = std::string(argv[1]) + "/Meshes";
        std::filesystem::create_directories(dir);
        HeadlessOgre ogre;
        MeshWriter writer(dir);
        for (const MeshJob& job : plainMeshes())
        {
            MeshBuilder builder;
            job.build(builder);
            writer.write(job.name, builder);
        }
        for (const TurretJob& job : turretMeshes())
        {
            MeshBuilder builder;
            const auto bones = job.build(builder);
            writer.write(job.name, builder, bones);
        }
        std::cout << "gen_meshes: wrote " << writer.count() << " meshes to " << dir << "\n";
    }
    catch (const std::exception& e)
    {
        std::cerr << "gen_meshes: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

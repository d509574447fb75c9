// The generated meshes, the material scripts and the particle templates, checked headless: every name
// the game and its data use exists, every mesh loads with geometry the renderer can light and texture,
// and the turret skeletons carry the bones the turret code looks up.
#include <OgreBone.h>
#include <OgreCodec.h>
#include <OgreImage.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreHardwareBuffer.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeleton.h>
#include <OgreSubMesh.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/MeshToPhysics.h"
#include "support/HeadlessEngine.h"

namespace {

// Collects what OGRE's script compilers complain about while the game media is parsed.
class ScriptErrorCatcher : public Ogre::LogListener
{
public:
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool, const Ogre::String&,
                       bool&) override
    {
        // The search text leaves out the first letter so that both "Error" and "error" match. A
        // message of critical level is kept whatever its words.
        if (level >= Ogre::LML_CRITICAL || message.find("rror") != std::string::npos)
            errors.push_back(message);
    }
    // Messages in the order they were logged. The list only grows, and a repeated message is
    // stored again.
    std::vector<std::string> errors;
};

// Loads the game media once for this program and remembers the script errors seen while doing so.
const std::vector<std::string>& gameMediaErrors()
{
    // Static, so the reference handed out below stays valid between tests and every caller reads
    // the same list.
    static ScriptErrorCatcher catcher;
    static bool loaded = false;
    if (!loaded)
    {
        // Set before the work starts, so the media is added at most once. If loading throws, later
        // calls return whatever was gathered up to then.
        loaded = true;
        // Called for its effect: the log manager must exist before the next line asks for its
        // singleton.
        kvtest::HeadlessEngine::get();
        // The listener is attached only around the media load, so messages from the engine's own
        // start are not counted as script errors.
        Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&catcher);
        kvtest::HeadlessEngine::get().addGameMedia();
        // Detached again so that errors logged later, by the tests themselves, do not enter the
        // list that the script test reads.
        Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&catcher);
    }
    return catcher.errors;
}

std::string meshDir() { return kvtest::gameDir() + "/Generated/Meshes"; }

// Looks in the top folder only and takes just the .mesh extension, so skeletons and other files
// beside the meshes are skipped. A folder that does not exist makes the iterator throw, which
// fails the calling test.
std::vector<std::string> generatedMeshFiles()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(meshDir()))
        if (entry.path().extension() == ".mesh")
            names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting makes failures come out in the same order on
    // every run.
    std::sort(names.begin(), names.end());
    return names;
}

// The turret test walks only this list, so a new turret mesh has its bones checked only once it is
// added here.
const char* const kTurrets[] = {"kvTurretLight.mesh", "kvTurretHeavy.mesh", "kvTurretBeam.mesh", "kvTurretMissile.mesh",
                                "kvTurretPointDefense.mesh"};

class GeneratedContent : public ::testing::Test
{
protected:
    // Runs before each test. The first call in the process loads the media and later ones return
    // at once, so any single test can also be run alone. The returned list is ignored here.
    void SetUp() override { gameMediaErrors(); }
};

} // namespace

TEST_F(GeneratedContent, MaterialAndParticleScriptsCompileWithoutErrors)
{
    // One failure per message, so a single run shows all the script errors instead of stopping at
    // the first.
    for (const std::string& error : gameMediaErrors())
        ADD_FAILURE() << error;
}

// Works in one direction: each listed name must have a file, while a file that is not listed
// passes here and is still examined by the loading test below.
TEST_F(GeneratedContent, EveryMeshTheGameNamesIsGenerated)
{
    const std::vector<std::string> expected = {
        // ships, stations, world objects
        "kvOreDrone.mesh", "kvFighter.mesh", "kvCorvette.mesh", "kvFrigate.mesh", "kvCapture.mesh", "kvTransport.mesh",
        "kvDestroyer.mesh", "kvCruiser.mesh", "kvCarrier.mesh", "kvDreadnaught.mesh", "kvTransferPlatform.mesh",
        "kvDefenseStation.mesh", "kvShipyardStation.mesh", "kvHangarStation.mesh", "kvColonyPlatform.mesh",
        "kvAsteroidBase.mesh", "kvSun.mesh", "kvPlanet.mesh", "kvAtmosphere.mesh", "kvGate.mesh", "kvAsteroidA.mesh",
        "kvAsteroidB.mesh", "kvAsteroidSmall.mesh", "kvAsteroidOre.mesh", "kvDebrisA.mesh", "kvDebrisB.mesh",
        "kvCargoPod.mesh", "kvTurretLight.mesh", "kvTurretHeavy.mesh", "kvTurretBeam.mesh", "kvTurretMissile.mesh",
        "kvTurretPointDefense.mesh", "kvBolt.mesh", "kvShell.mesh", "kvMissile.mesh", "kvTorpedo.mesh",
        "kvEnergyMissile.mesh", "kvShield.mesh", "kvDock.mesh",
        // meshes the code itself loads by name
        "unitCube.mesh", "shield.mesh", "sunGate.mesh", "ring-station.mesh", "lightObject.mesh", "radarSphere.mesh",
        "camFrameOfReference.mesh", "unitCircle.mesh", "unitGoToCircle.mesh", "unitArrowCircle.mesh",
        "unitCircleHold.mesh", "unitCircleDot.mesh", "unitMarkerCircle.mesh", "unitNavCircle.mesh"};
    const std::vector<std::string> files = generatedMeshFiles();
    const std::set<std::string> present(files.begin(), files.end());
    for (const std::string& name : expected)
        EXPECT_TRUE(present.count(name)) << name << " is missing from " << meshDir();
}

// Takes its names from the folder, not from a list, so new meshes are covered without a change
// here. An empty folder would pass, but then the test of expected names fails.
TEST_F(GeneratedContent, EveryMeshLoadsWithBoundsNormalsTextureCoordinatesAndKnownMaterials)
{
    auto& materials = Ogre::MaterialManager::getSingleton();
    for (const std::string& name : generatedMeshFiles())
    {
        SCOPED_TRACE(name);
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(name, "General");
        // The ASSERT checks guard what the following lines use and leave the whole test, so meshes
        // later in the order go unexamined after one fails. The EXPECT checks record the failure
        // and carry on.
        ASSERT_TRUE(mesh);
        const Ogre::AxisAlignedBox& bounds = mesh->getBounds();
        // False for a null box as well as for an infinite one, so the size taken next is a real
        // measure.
        ASSERT_TRUE(bounds.isFinite());
        EXPECT_GT(bounds.getSize().length(), 0.0f);
        // Without this, a mesh with no parts would skip the loop below and pass unexamined.
        ASSERT_GT(mesh->getNumSubMeshes(), 0u);
        for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
        {
            // A part either draws from the mesh's shared vertices or owns its own set; the pointer
            // of the unused choice may be null.
            const Ogre::VertexData* vertices = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
            ASSERT_NE(vertices, nullptr);
            EXPECT_GT(vertices->vertexCount, 0u);
            EXPECT_GT(sub->indexData->indexCount, 0u);
            // A triangle list needs three indices for each face: 36 make 12 triangles, while 37
            // would leave one over.
            EXPECT_EQ(sub->indexData->indexCount % 3, 0u);
            const Ogre::VertexDeclaration* decl = vertices->vertexDeclaration;
            EXPECT_NE(decl->findElementBySemantic(Ogre::VES_NORMAL), nullptr);
            EXPECT_NE(decl->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES), nullptr);
            // Asks only whether the name is known to the manager. The textures behind the material
            // are checked in a test of their own.
            EXPECT_TRUE(materials.resourceExists(sub->getMaterialName(), "General"))
                << "unknown material \"" << sub->getMaterialName() << "\"";
        }
        // Drops the manager's entry, so a later test that loads the same name reads the file
        // afresh. The local pointer keeps the mesh alive until the end of this pass.
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
}

TEST_F(GeneratedContent, ShipsAreSizedByClass)
{
    // Length along Z, smallest class first; each class is longer than the one before it, and the
    // extremes stay near the intended scale (a fighter about 12 units, a dreadnaught about 400).
    const char* const byClass[] = {"kvOreDrone.mesh", "kvFighter.mesh", "kvCorvette.mesh", "kvCapture.mesh",
                                   "kvFrigate.mesh", "kvTransport.mesh", "kvDestroyer.mesh", "kvCruiser.mesh",
                                   "kvCarrier.mesh", "kvDreadnaught.mesh"};
    // Starting from zero also demands that the first ship has some length.
    float previous = 0.0f;
    for (const char* name : byClass)
    {
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(name, "General");
        const float length = mesh->getBounds().getSize().z;
        // Strictly greater, so two classes of equal length fail. The order of the array is the
        // rule being tested, and a new ship must be put in at its place by length.
        EXPECT_GT(length, previous) << name;
        previous = length;
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
    // The loop has already removed this mesh from the manager, so it is loaded again by name.
    Ogre::MeshPtr fighter = Ogre::MeshManager::getSingleton().load("kvFighter.mesh", "General");
    // Accepts lengths from 10 to 15 units.
    EXPECT_NEAR(fighter->getBounds().getSize().z, 12.5f, 2.5f);
    Ogre::MeshManager::getSingleton().remove(fighter);
    Ogre::MeshPtr dreadnaught = Ogre::MeshManager::getSingleton().load("kvDreadnaught.mesh", "General");
    // Accepts lengths from 360 to 440 units.
    EXPECT_NEAR(dreadnaught->getBounds().getSize().z, 400.0f, 40.0f);
    Ogre::MeshManager::getSingleton().remove(dreadnaught);
}

// The livery paints a hull's first part in the faction's colour and its accent parts in the faction's stripe
// colour: every ship and station leads with its plated hull (an asteroid base with its buildings, not its
// rock), wears stripes, and shows lit windows or engines that no livery touches.
TEST_F(GeneratedContent, ShipsAndStationsLeadWithTheirHullAndCarryStripesAndLights)
{
    // Pairs a mesh with the material its part number 0 must carry: the neutral hull for ships, the
    // station plating for stations and the asteroid base.
    struct Case { const char* mesh; const char* hull; };
    const Case cases[] = {
        {"kvOreDrone.mesh", "Kv/HullNeutral"},  {"kvFighter.mesh", "Kv/HullNeutral"},
        {"kvCorvette.mesh", "Kv/HullNeutral"},  {"kvFrigate.mesh", "Kv/HullNeutral"},
        {"kvCapture.mesh", "Kv/HullNeutral"},   {"kvTransport.mesh", "Kv/HullNeutral"},
        {"kvDestroyer.mesh", "Kv/HullNeutral"}, {"kvCruiser.mesh", "Kv/HullNeutral"},
        {"kvCarrier.mesh", "Kv/HullNeutral"},   {"kvDreadnaught.mesh", "Kv/HullNeutral"},
        {"kvTransferPlatform.mesh", "Kv/Station"}, {"kvDefenseStation.mesh", "Kv/Station"},
        {"kvShipyardStation.mesh", "Kv/Station"},  {"kvHangarStation.mesh", "Kv/Station"},
        {"kvColonyPlatform.mesh", "Kv/Station"},   {"kvAsteroidBase.mesh", "Kv/Station"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mesh);
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(c.mesh, "General");
        // A set, because several parts may share a material and only its presence matters here.
        std::set<std::string> parts;
        for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
            parts.insert(sub->getMaterialName());
        // Depends on the order of the parts in the file: the right material on a later part still
        // fails.
        EXPECT_EQ(mesh->getSubMesh(0)->getMaterialName(), c.hull);
        EXPECT_TRUE(parts.count("Kv/HullAccent")) << "no stripes";
        // Either one is enough, so a hull with lit windows needs no engine glow and the other way
        // round.
        EXPECT_TRUE(parts.count("Kv/Window") || parts.count("Kv/EngineGlow")) << "no lights";
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
}

TEST_F(GeneratedContent, TurretSkeletonsHaveAPitchingTurretBoneWithBarrelsAndEveryVertexAssigned)
{
    for (const char* name : kTurrets)
    {
        SCOPED_TRACE(name);
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(name, "General");
        // Checked before getSkeleton, whose result is used on the lines below without a null test.
        ASSERT_TRUE(mesh->hasSkeleton());
        const Ogre::SkeletonPtr& skeleton = mesh->getSkeleton();
        // Both names are asserted first because asking OGRE for a bone by an unknown name throws.
        // Requiring Barrel1 also means the barrel checks in the loop below run at least once.
        ASSERT_TRUE(skeleton->hasBone("Turret"));
        ASSERT_TRUE(skeleton->hasBone("Barrel1"));
        Ogre::Bone* turret = skeleton->getBone("Turret");
        EXPECT_GT(turret->getPosition().y, 0.0f) << "the turret pivots above its base";
        for (unsigned short i = 0; i < skeleton->getNumBones(); ++i)
        {
            Ogre::Bone* bone = skeleton->getBone(i);
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test: "Barrel1" and "Barrel2" pass, "TurretBarrel" does not.
            if (bone->getName().rfind("Barrel", 0) == 0)
            {
                // Compares pointers, which works because both bones come from the same skeleton. A
                // barrel attached to the root, or to another barrel, fails.
                EXPECT_EQ(bone->getParent(), turret) << bone->getName() << " must pitch with the turret";
                // A bone's position is relative to its parent, here the turret bone, and forward
                // is -Z.
                EXPECT_LT(bone->getPosition().z, 0.0f) << bone->getName() << " sits at the muzzle, ahead";
            }
        }
        for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
        {
            // A vertex blended between bones has one assignment for each of them, so the entries
            // cannot simply be counted. With 4 vertices and 6 assignments the set holds 4 indices
            // if every vertex is covered, and fewer if one was left out.
            std::set<unsigned int> assigned;
            for (const auto& entry : sub->getBoneAssignments())
                assigned.insert(entry.second.vertexIndex);
            // Reads the part's own vertex data, so turret parts must not use the mesh's shared
            // vertices.
            EXPECT_EQ(assigned.size(), sub->vertexData->vertexCount) << "unassigned vertices in " << sub->getMaterialName();
        }
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
}

TEST_F(GeneratedContent, EveryMaterialTheGameNamesExists)
{
    const std::vector<std::string> names = {
        // shared content names
        "Kv/HullPlayer", "Kv/HullEnemy", "Kv/HullNeutral", "Kv/Station", "Kv/Sun", "Kv/Planet", "Kv/Atmosphere", "Kv/Gate",
        "Kv/Asteroid", "Kv/AsteroidOre", "Kv/Debris", "Kv/CargoPod", "Kv/Turret", "Kv/Projectile", "Kv/Missile",
        "Kv/Shield", "Kv/HardShield", "Kv/Dock",
        // names the code and its defaults use
        "BASEWHITE", "Misc/Shield", "Effects/RibbonTrail", "kvp_flare_04", "Weapons/S_Projectile1", "Space/Blue_Space",
        "Tactical/Background", "Tactical/Neutral", "Tactical/NeutralSelected", "Tactical/NeutralBuild",
        "Tactical/NeutralTarget", "Tactical/CommandExecuting", "Tactical/Cyan", "Tactical/Green", "Tactical/Grey",
        "Tactical/Orange", "Tactical/Red", "Tactical/Yellow", "Tactical/Sun", "Tactical/OrbitCircle",
        "Tactical/SolidWireframeRed", "Tactical/WireframeCyan", "Tactical/WireframeGreen", "Tactical/WireframeRed",
        "Tactical/Turret", "Tactical/SelectedTurret", "Tactical/navObjSelected", "Tactical/navObjUnselected",
        "Tactical/PlayerShipMarker", "Tactical/CommandShipMarker", "Tactical/PlayerAndCommandShipMarker",
        "Objective/ArrowMarker", "Objective/mSelected", "Objective/mUnselected", "Planets/OrbitCircle",
        "Orvel/GridLine", "InstantAction/LightYellow", "Model_Position/Solid", "Model_Position/Wireframe",
        "Model_Position/Grid", "Hud/2dGrid", "Hud/HudTarget", "Hud/InwardBracket", "Hud/FriendlyTarget",
        "Hud/EnemyTarget", "Hud/NeutralTarget", "Hud/EnemyAttackTarget", "Radar/MissileBlip", "Radar/ShipBlip",
        "Radar/TargetBlip"};
    auto& materials = Ogre::MaterialManager::getSingleton();
    // Existence only: what the materials contain is left to the texture, wireframe and shield
    // tests.
    for (const std::string& name : names)
        EXPECT_TRUE(materials.resourceExists(name, "General")) << name;
}

TEST_F(GeneratedContent, EveryTextureOurMaterialsUseIsGenerated)
{
    // A missing texture only logs a line and draws blank quads, so check the files themselves.
    const std::string textures = kvtest::gameDir() + "/Generated/Textures/";
    // Takes a file name relative to the texture folder, extension included.
    auto exists = [&](const std::string& file) { return std::filesystem::exists(textures + file); };
    int checked = 0;
    // Each entry pairs a resource handle with its resource, so the material is the second half.
    for (const auto& entry : Ogre::MaterialManager::getSingleton().getResourceIterator())
    {
        auto material = Ogre::static_pointer_cast<Ogre::Material>(entry.second);
        if (material->getOrigin().empty())
            continue; // made in code, not by our scripts
        for (const Ogre::Technique* technique : material->getTechniques())
            for (const Ogre::Pass* pass : technique->getPasses())
                for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                {
                    const std::string& name = unit->getTextureName();
                    // A texture unit may have no picture of its own, and an empty name would test
                    // the folder itself, which exists.
                    if (name.empty())
                        continue;
                    // Counts the units that name a texture, so that the check after the loop can
                    // tell a clean pass from a loop that skipped everything.
                    ++checked;
                    if (unit->getTextureType() == Ogre::TEX_TYPE_CUBE_MAP)
                    {
                        // A cube map is named by one file but stored as six. The extension is cut
                        // and each face's suffix put in its place, so "sky.png" leads to
                        // "sky_fr.png", "sky_bk.png" and so on. A name without a dot is kept
                        // whole.
                        const std::string base = name.substr(0, name.rfind('.'));
                        for (const char* face : {"_fr", "_bk", "_lf", "_rt", "_up", "_dn"})
                            EXPECT_TRUE(exists(base + face + ".png")) << material->getName() << ": " << base + face;
                    }
                    else
                        EXPECT_TRUE(exists(name)) << material->getName() << ": " << name;
                }
    }
    EXPECT_GT(checked, 0);
    // Asked for by name, whether or not any material refers to it.
    EXPECT_TRUE(exists("black.png")) << "the screen fader's texture";
}

TEST_F(GeneratedContent, WireframePicturesAreWhiteOutlinesThatFillTheirPicture)
{
    // The HUD tints these pictures, so any colour but white would show wrong; a hull that the fit left as a
    // speck, or that spilled over the edge, shows as nothing or as a cut-off shape.
    const Ogre::StringVector codecs = Ogre::Codec::getExtensions();
    // Codecs stay registered for the whole process. Whichever picture test runs first loads the
    // plugin if nothing else has, and a later one finds "png" already listed.
    if (std::find(codecs.begin(), codecs.end(), "png") == codecs.end())
        kvtest::HeadlessEngine::get().root()->loadPlugin(KV_OGRE_PLUGIN_DIR "/Codec_STBI");
    const std::string textures = kvtest::gameDir() + "/Generated/Textures/";
    int pictures = 0;
    for (const auto& entry : Ogre::MaterialManager::getSingleton().getResourceIterator())
    {
        auto material = Ogre::static_pointer_cast<Ogre::Material>(entry.second);
        // Prefix test: only materials whose names begin with this path are wireframe pictures.
        if (material->getName().rfind("Hud/Wire/", 0) != 0)
            continue;
        ++pictures;
        // Relies on the picture being the first texture unit of the first pass of the first
        // technique.
        const std::string file = material->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getTextureName();
        SCOPED_TRACE(material->getName() + ": " + file);
        auto stream = std::make_shared<std::ifstream>(textures + file, std::ios::binary);
        ASSERT_TRUE(stream->good());
        Ogre::Image image;
        // The false leaves ownership of the file with the shared pointer above. With true, the
        // data stream would delete it as well, and it would be freed twice.
        image.load(Ogre::DataStreamPtr(new Ogre::FileStreamDataStream(stream.get(), false)), "png");
        const size_t width = image.getWidth(), height = image.getHeight();
        // The box starts inside out, so the first drawn pixel sets all four sides. For a picture
        // 512 wide, left starts at 512 and right at 0; if nothing is drawn they stay so, and the
        // left-before-right check below fails.
        size_t left = width, right = 0, top = height, bottom = 0, notWhite = 0;
        for (size_t y = 0; y < height; ++y)
            for (size_t x = 0; x < width; ++x)
            {
                const Ogre::ColourValue c = image.getColourAt(x, y, 0);
                // Pixels less than half opaque count neither as outline nor as colour, so faint
                // edges of a line cannot widen the box.
                if (c.a < 0.5f)
                    continue;
                // For 8-bit channels this accepts 253 and above: 253/255 is about 0.992, while
                // 252/255 is about 0.988.
                notWhite += (c.r < 0.99f || c.g < 0.99f || c.b < 0.99f) ? 1 : 0;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        EXPECT_EQ(notWhite, 0u);
        // Asserted before the spans are taken, because these are unsigned and a right below left
        // would wrap to a huge number.
        ASSERT_LT(left, right) << "nothing drawn";
        // The longer side of the plan spans the picture, inside a margin of a few pixels on every side.
        EXPECT_TRUE(right - left > width * 0.9 || bottom - top > height * 0.85)
            << "drawn within " << left << ".." << right << " x " << top << ".." << bottom;
        // The four sides are indices of drawn pixels, so together these checks ask for at least
        // one undrawn row or column along every edge.
        EXPECT_GT(left, 0u);
        EXPECT_GT(top, 0u);
        EXPECT_LT(right, width - 1);
        EXPECT_LT(bottom, height - 1);
    }
    // Fails if no material matched the prefix, which would otherwise pass with nothing examined.
    EXPECT_GT(pictures, 0);
}

TEST_F(GeneratedContent, EveryParticleTemplateTheGameNamesExistsAndEmits)
{
    const std::vector<std::string> names = {
        "Kv/ExplosionSmall", "Kv/ExplosionLarge", "Kv/ExplosionHuge", "Kv/EngineExhaust", "Kv/Afterburner",
        "Kv/DamageSmoke", "Kv/DamageFire", "Kv/Sparks", "Kv/ShieldHit", "Kv/MuzzleFlash", "Kv/MissileTrail",
        "Kv/BeamGlow", "Kv/GravityDrive", "Kv/GateOpen", "Kv/WarpIn", "Kv/SunCorona",
        // template names that code and definition defaults use
        "explosionSmall", "fireSystem", "propulsion", "kvp_gate_in", "kvp_gate_out", "kvp_gDrive", "kvp_tac_gate_in",
        "kvp_tac_gate_out", "kvp_tac_fire"};
    auto& particles = Ogre::ParticleSystemManager::getSingleton();
    auto& materials = Ogre::MaterialManager::getSingleton();
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        Ogre::ParticleSystem* system = particles.getTemplate(name);
        // An unknown template name yields null, so the test stops here before the pointer is used.
        ASSERT_NE(system, nullptr);
        EXPECT_GT(system->getNumEmitters(), 0u);
        // The quota is the number of particles that may live at once; at zero the emitters would
        // have nothing to show.
        EXPECT_GT(system->getParticleQuota(), 0u);
        EXPECT_TRUE(materials.resourceExists(system->getMaterialName(), "General")) << system->getMaterialName();
    }
}

namespace {

// The material each shipped shield file names, "Misc/Shield" for a file that names none.
std::set<std::string> shieldMaterials()
{
    // The default is in the set from the start, so it is checked even when every file names a
    // material.
    std::set<std::string> names = {"Misc/Shield"};
    // Matched as plain text, not parsed: the spacing, the attribute name and the double quotes
    // must be exactly these.
    const std::string tag = "<materialName attr1=\"";
    for (const auto& entry : std::filesystem::directory_iterator(kvtest::gameDir() + "/Data/Shields"))
    {
        std::ifstream file(entry.path());
        // The extra parentheses around the first iterator keep the line from being read as a
        // function declaration. The pair of iterators reads the whole file.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Only the first match in a file counts. The name runs from the end of the tag to the next
        // quote: with the 21-character tag at 100 and the closing quote at 132, the length is 132
        // - 100 - 21 = 11, as for "Misc/Shield".
        const size_t at = text.find(tag);
        if (at != std::string::npos)
            names.insert(text.substr(at + tag.size(), text.find('"', at + tag.size()) - at - tag.size()));
    }
    return names;
}

} // namespace

// A hard shield often wraps the cockpit and always lies across the bow: drawn as a filled film it hid a third
// of the screen and stacked into fog. Only its outer faces are drawn, and only where they are seen edge on.
TEST_F(GeneratedContent, ShieldsDrawOnlyTheirOuterFacesAndOnlyTheirRim)
{
    const Ogre::StringVector codecs = Ogre::Codec::getExtensions();
    if (std::find(codecs.begin(), codecs.end(), "png") == codecs.end())
        kvtest::HeadlessEngine::get().root()->loadPlugin(KV_OGRE_PLUGIN_DIR "/Codec_STBI");
    const std::set<std::string> materials = shieldMaterials();
    // One entry is the built-in default, so a second proves that at least one shield file was
    // matched by the tag and names another material.
    EXPECT_GE(materials.size(), 2u);
    for (const std::string& name : materials)
    {
        SCOPED_TRACE(name);
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, "General");
        ASSERT_TRUE(material);
        const Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        // Clockwise triangles are dropped and counter-clockwise ones drawn. This works only
        // together with the winding of the meshes, which the second half of this test checks.
        EXPECT_EQ(pass->getCullingMode(), Ogre::CULL_CLOCKWISE) << "inner faces would cover the cockpit view";
        EXPECT_FALSE(pass->getDepthWriteEnabled());
        // One plus one is additive blending: black texels add nothing to the picture behind, which
        // is why the dark middle of the texture makes a shield invisible face on.
        EXPECT_EQ(pass->getSourceBlendFactor(), Ogre::SBF_ONE);
        EXPECT_EQ(pass->getDestBlendFactor(), Ogre::SBF_ONE);
        ASSERT_EQ(pass->getNumTextureUnitStates(), 1u);
        const Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
        bool sphereMap = false;
        // A unit can hold several effects, so the flag gathers over all of them and one curved
        // environment map is enough.
        for (const auto& effect : unit->getEffects())
            sphereMap |= effect.second.type == Ogre::TextureUnitState::ET_ENVIRONMENT_MAP &&
                         effect.second.subtype == Ogre::TextureUnitState::ENV_CURVED;
        EXPECT_TRUE(sphereMap);
        // The engine mirrors a sphere map's second coordinate below zero; clamped, every face reads the edge.
        EXPECT_EQ(unit->getTextureAddressingMode().v, Ogre::TAM_WRAP);

        auto stream = std::make_shared<std::ifstream>(kvtest::gameDir() + "/Generated/Textures/" +
                                                          unit->getTextureName(), std::ios::binary);
        ASSERT_TRUE(stream->good()) << unit->getTextureName();
        Ogre::Image image;
        image.load(Ogre::DataStreamPtr(new Ogre::FileStreamDataStream(stream.get(), false)), "png");
        const size_t w = image.getWidth(), h = image.getHeight();
        // Sums the three channels and ignores alpha, so the result runs from 0 for black to 3 for
        // white.
        const auto brightness = [&](size_t x, size_t y) {
            const Ogre::ColourValue c = image.getColourAt(x, y, 0);
            return c.r + c.g + c.b;
        };
        EXPECT_LT(brightness(w / 2, h / 2), 0.01f) << "face on, a shield shows nothing";
        // In a sphere map the distance from the centre, as a share of half the width, is the sine
        // of the angle between normal and view. A quarter of the width is half of that radius, and
        // the sine of 30 degrees is 0.5.
        EXPECT_LT(brightness(w / 2 + w / 4, h / 2), 0.03f) << "nor at 30 degrees from face on";
        // The last column but one stands for nearly edge on: in a picture 256 wide, column 254
        // lies 126/128 of the way out, about 80 degrees.
        EXPECT_GT(brightness(w - 2, h / 2), 0.5f) << "edge on, its rim glows";
        EXPECT_LT(brightness(w - 2, h / 2), 1.5f) << "faintly";
    }

    for (const char* meshName : {"kvShield.mesh", "shield.mesh"})
    {
        SCOPED_TRACE(meshName);
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(meshName, "General");
        const MeshShapeBuilder shape(mesh.get());
        const std::vector<btVector3>& v = shape.vertices();
        const std::vector<unsigned>& i = shape.indices();
        ASSERT_GT(i.size(), 0u);
        // The centre is the average of the vertices. It need not be exact, only well inside the
        // shell, since it serves just to tell outward from inward.
        btVector3 centre(0, 0, 0);
        for (const btVector3& p : v)
            centre += p;
        centre /= btScalar(v.size());
        size_t inward = 0;
        for (size_t t = 0; t + 2 < i.size(); t += 3)
        {
            // Counter-clockwise is the drawn side.
            const btVector3 normal = (v[i[t + 1]] - v[i[t]]).cross(v[i[t + 2]] - v[i[t]]);
            // The direction from the centre to the middle of the triangle. The normal above
            // follows the winding: corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), towards a
            // viewer who sees them counter-clockwise.
            const btVector3 middle = (v[i[t]] + v[i[t + 1]] + v[i[t + 2]]) / 3 - centre;
            // The length of this cross product is twice the triangle's area. Near zero its
            // direction is only rounding noise, so its sign would mean nothing.
            if (normal.length() < 1e-4f)
                continue; // the slivers where the rings close at the poles
            // A negative product means that the drawn side faces the centre. The test suits shells
            // that bulge outwards all round, as a lens or a sphere does.
            inward += normal.dot(middle) < 0 ? 1 : 0;
        }
        EXPECT_EQ(inward, 0u);

        // The rim is looked up by the normals: a flat lens's own normals all lie across the line of sight
        // when it is seen edge on, and the whole lens glowed as a disc. The normals are a sphere's, pointing
        // from the centre along the unsquashed direction of each point.
        const Ogre::Vector3 half = mesh->getBounds().getHalfSize();
        size_t astray = 0, checked = 0;
        for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
        {
            const Ogre::VertexData* data = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
            const Ogre::VertexElement* position = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
            const Ogre::VertexElement* normal = data->vertexDeclaration->findElementBySemantic(Ogre::VES_NORMAL);
            // One lock on the position's buffer serves both elements below, so the normals must be
            // interleaved in that same buffer. The null checks come first because the comparison
            // uses both pointers.
            ASSERT_TRUE(position && normal && position->getSource() == normal->getSource());
            const Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(position->getSource());
            // The guard unlocks the buffer when it goes out of scope, at the end of each part.
            Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
            for (size_t k = 0; k < data->vertexCount; ++k)
            {
                // Steps by the full vertex size: with 32 bytes to a vertex, number 3 starts at
                // byte 96. The element calls below add each element's own offset.
                const auto* vertex = static_cast<const unsigned char*>(lock.pData) + k * buffer->getVertexSize();
                float *p = nullptr, *n = nullptr;
                // The call takes a non-const pointer, hence the cast, though the memory is only
                // read. Both elements are read as three floats.
                position->baseVertexPointerToElement(const_cast<unsigned char*>(vertex), &p);
                normal->baseVertexPointerToElement(const_cast<unsigned char*>(vertex), &n);
                // Dividing by the half size on each axis stretches the lens back to a unit sphere.
                // With half sizes (10, 20, 5), a point 5 ahead of the centre becomes (0, 0, 1).
                // The mesh must have some thickness on all three axes.
                const Ogre::Vector3 round =
                    (Ogre::Vector3(p[0], p[1], p[2]) - mesh->getBounds().getCenter()) / half;
                ++checked;
                // For unit vectors the product is the cosine of the angle between them, so 0.99
                // allows about 8 degrees. The stored normal is used at its own length, so one that
                // is too short also counts as astray.
                astray += Ogre::Vector3(n[0], n[1], n[2]).dotProduct(round.normalisedCopy()) < 0.99f ? 1 : 0;
            }
        }
        EXPECT_GT(checked, 0u);
        EXPECT_EQ(astray, 0u) << "of " << checked << " normals";
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
}

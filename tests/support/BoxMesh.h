// A closed box mesh of the given edge, made once under its name: the stand-in body of tests and benchmarks.
#pragma once
#include <string>

#include <OgreManualObject.h>
#include <OgreSceneManager.h>

namespace kvtest {

inline void buildBoxMesh(Ogre::SceneManager* scene, const std::string& name, float edge)
{
    Ogre::ManualObject* box = scene->createManualObject();
    const float h = edge / 2.0f;
    box->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (int i = 0; i < 8; ++i)
        box->position((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        box->quad(f[0], f[1], f[2], f[3]);
    box->end();
    box->convertToMesh(name);
    scene->destroyManualObject(box);
}

} // namespace kvtest

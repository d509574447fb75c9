// What every benchmark of the program needs of OGRE: the engine without a render system, and a plain box
// mesh for bodies whose look does not matter.
#pragma once
#include <string>

namespace Ogre { class Root; class SceneManager; }

// Started once for the program, whichever benchmark asks first.
Ogre::Root* benchRoot();

// Makes the box mesh of that name and edge length unless it exists; returns the name.
const std::string& benchBoxMesh(Ogre::SceneManager* scene, const std::string& name, float edge);

// Adds the game's generated meshes (run from the game folder) once; false when they are not there.
bool benchGeneratedMeshes();

// CPU time of this thread, so that other work on a shared machine lands on neither side.
double threadSeconds();

// Whether a mesh can be shown. OGRE keeps a name registered once anything has asked for it, even when
// its file was never found, so "the manager knows the name" says nothing about whether an entity of it
// can be made: every place that makes an entity from a name out of the data asks here first.
#pragma once
#include <string>

// True when the mesh is loaded, or loads now (from its file, or a mesh made in code from its loader).
// False for an empty name, a name with no file behind it, or a file that fails to load; such a name is
// unregistered again, so it stays false until a real mesh of that name appears.
bool canLoadMesh(const std::string& meshName);

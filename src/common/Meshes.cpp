#include "common/Meshes.h"

#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>

bool canLoadMesh(const std::string& meshName)
{
    Ogre::MeshManager* meshes = Ogre::MeshManager::getSingletonPtr();
    if (meshName.empty() || !meshes)
        return false;
    Ogre::MeshPtr mesh = meshes->getByName(meshName, Ogre::RGN_AUTODETECT);
    if (mesh && mesh->isLoaded())
        return true;
    // A mesh made in code has its loader, and its maker owns it: it loads or it does not.
    if (mesh && mesh->isManuallyLoaded())
    {
        try
        {
            mesh->load();
            return true;
        }
        catch (const Ogre::Exception&)
        {
            return false;
        }
    }
    // Any other name without a loaded mesh is what an earlier failed attempt left: it goes, and the file
    // (if there is one) is tried afresh in the group that holds it.
    if (mesh)
        meshes->remove(mesh);
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceExistsInAnyGroup(meshName))
        return false;
    const std::string group = groups.findGroupContainingResource(meshName);
    try
    {
        meshes->load(meshName, group);
        return true;
    }
    catch (const Ogre::Exception&)
    {
        // A damaged file: no entity can be made of it either, and its name is not kept.
        if (const Ogre::MeshPtr failed = meshes->getByName(meshName, group))
            meshes->remove(failed);
        return false;
    }
}

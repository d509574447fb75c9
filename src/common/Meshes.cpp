#include "common/Meshes.h"

#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>

namespace {

// The name a failed attempt left behind; a mesh made in code stays, its maker owns it.
void forgetUnloaded(Ogre::MeshManager& meshes, const std::string& meshName)
{
    const Ogre::MeshPtr stale = meshes.getByName(meshName, Ogre::RGN_AUTODETECT);
    if (stale && !stale->isLoaded() && !stale->isManuallyLoaded())
        meshes.remove(stale);
}

} // namespace

bool canLoadMesh(const std::string& meshName)
{
    Ogre::MeshManager* meshes = Ogre::MeshManager::getSingletonPtr();
    if (meshName.empty() || !meshes)
        return false;
    const Ogre::MeshPtr mesh = meshes->getByName(meshName, Ogre::RGN_AUTODETECT);
    if (mesh && mesh->isLoaded())
        return true;
    const bool madeInCode = mesh && mesh->isManuallyLoaded();
    if (madeInCode || Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(meshName))
    {
        try
        {
            if (mesh)
                mesh->load();
            else
                meshes->load(meshName, Ogre::RGN_AUTODETECT);
            return true;
        }
        catch (const Ogre::Exception&)
        {
            // A damaged file: no entity can be made of it either.
        }
    }
    forgetUnloaded(*meshes, meshName);
    return false;
}

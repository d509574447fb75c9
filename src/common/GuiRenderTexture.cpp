/*
 * Connects an OGRE render target to a CEGUI image, so that what a camera draws can be shown in a
 * GUI window. Creation builds a chain: the OGRE texture with its viewport, the CEGUI texture
 * wrapping it, and the image covering that. Nothing is kept here between calls; the two names are
 * the only handle, so the destroying call needs the same ones.
 */
#include "common/GuiRenderTexture.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <Ogre.h>

#include "common/GuiFunctions.h"

bool canRenderToGui(const CEGUI::OgreRenderer* renderer)
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    return renderer && root && root->getRenderSystem();
}

Ogre::Viewport* createGuiRenderTexture(CEGUI::OgreRenderer& renderer, const std::string& textureName,
                                       const std::string& imageName, unsigned int size, Ogre::PixelFormat format,
                                       Ogre::Camera* camera)
{
    Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem();
    try
    {
        Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
            textureName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, size, size, 0,
            format, Ogre::TU_RENDERTARGET, nullptr, false,
            static_cast<Ogre::uint>(getFsaaSetting(renderSystem->getConfigOptions())));
        Ogre::Viewport* viewport =
            texture->getBuffer()->getRenderTarget()->addViewport(camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
        viewport->setOverlaysEnabled(false);

        CEGUI::Texture& guiTexture = renderer.createTexture(textureName, texture);
        auto& images = CEGUI::ImageManager::getSingleton();
        if (!images.isDefined(imageName))
            images.create("BasicImage", imageName);
        // The cast relies on the image being a BasicImage; one already defined under this name is
        // reused and must be of that type too.
        auto& image = static_cast<CEGUI::BasicImage&>(images.get(imageName));
        image.setTexture(&guiTexture);
        image.setArea(CEGUI::Rectf(0.0f, 0.0f, static_cast<float>(texture->getWidth()),
                                   static_cast<float>(texture->getHeight())));
        // The image keeps its pixel size whatever the display's resolution.
        image.setAutoScaled(CEGUI::ASM_Disabled);
        return viewport;
    }
    catch (...)
    {
        // Works after a failure at any step, since the teardown looks each piece up by name.
        destroyGuiRenderTexture(&renderer, textureName, imageName);
        throw;
    }
}

void destroyGuiRenderTexture(CEGUI::OgreRenderer* renderer, const std::string& textureName,
                             const std::string& imageName)
{
    // Users go before what they use: the image, then the CEGUI texture, then the OGRE texture
    // beneath.
    if (CEGUI::ImageManager* images = CEGUI::ImageManager::getSingletonPtr(); images && images->isDefined(imageName))
        images->destroy(imageName);
    if (renderer && renderer->isTextureDefined(textureName))
        renderer->destroyTexture(textureName);
    if (Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr())
        textures->remove(textureName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

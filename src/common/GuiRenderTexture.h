// Pictures a camera renders for the GUI (the radar, the ship switch's preview): a render-target texture and a GUI
// image drawn from it.
#pragma once
#include <string>

#include <OgrePixelFormat.h>

namespace CEGUI { class OgreRenderer; }
namespace Ogre { class Camera; class Viewport; }

// Headless runs have neither a render system nor a GUI renderer: nothing can be drawn for the GUI then.
bool canRenderToGui(const CEGUI::OgreRenderer* renderer);

// A square texture of the given side that the camera renders into (the render system's anti-aliasing), and the
// GUI image "imageset/image" over all of it; answers the texture's viewport. Throws what OGRE or CEGUI throws,
// having taken back whatever it had made.
Ogre::Viewport* createGuiRenderTexture(CEGUI::OgreRenderer& renderer, const std::string& textureName,
                                       const std::string& imageName, unsigned int size, Ogre::PixelFormat format,
                                       Ogre::Camera* camera);

// Takes back what createGuiRenderTexture made; what is already gone is skipped.
void destroyGuiRenderTexture(CEGUI::OgreRenderer* renderer, const std::string& textureName,
                             const std::string& imageName);

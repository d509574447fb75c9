/*
 * Turns a sound definition into instances of the sound library and decides what a repeated play
 * does with them. createSound picks the class by sound type; the constructor makes its instances
 * up front, play starts one of them, and stop or fadeOut clears the playing flag and starts the
 * tail, which is made when first needed. The objects hold raw pointers to sounds that the manager
 * destroys on its own terms, so soundsAlive has to be checked before such a pointer is used.
 * Derived destructors destroy their own instances, the base destructor the tail.
 */
#include "sound/SoundObject.h"

#include "common/SceneQueries.h"
#include "data/DefinitionManager.h"
#include "data/SoundDefinition.h"
#include "platform/Sound.h"

#include <OgreSceneNode.h>

#include <cstdlib>

namespace
{
// Fade end that makes the sound library stop the instance.
constexpr SoundFadeEnd StopAtFadeEnd = FADE_END_STOP;
} // namespace

// The definition is kept by pointer and read again for tails and extra instances, so it must
// outlive the object.
SoundObject::SoundObject(const std::string& name, Ogre::SceneManager* sceneManager, Ogre::SceneNode* attachNode,
                         const SoundDefinition* definition, SoundManager* soundManager)
    : mName(name), mSceneManager(sceneManager), mAttachNode(attachNode), mDefinition(definition),
      mSoundManager(soundManager)
{
    // soundsAlive watches this token. Without a manager it stays empty, which counts as expired,
    // so the object exists but is silent.
    if (mSoundManager)
        mSoundsToken = mSoundManager->getSoundsToken();
}

SoundObject::~SoundObject()
{
    // mCurrent is left out: it belongs to the derived classes, whose destructors have already run
    // by now.
    destroyInstance(mTail);
    mTail = nullptr;
}

void SoundObject::play()
{
}

void SoundObject::stop()
{
    // A tail answers a start, so a second stop, or a stop after fadeOut, plays nothing.
    if (!mPlaying)
        return;
    // Cleared before the manager check, so that isPlaying turns false even when the sounds are
    // gone.
    mPlaying = false;
    if (!soundsAlive())
        return;
    if (mCurrent)
        mCurrent->stop();
    startTail();
}

void SoundObject::fadeOut(float seconds)
{
    if (!mPlaying)
        return;
    mPlaying = false;
    if (!soundsAlive())
        return;
    if (mCurrent)
        mCurrent->startFade(false, seconds, StopAtFadeEnd);
    // The tail starts at once and overlaps the fade instead of waiting for its end.
    startTail();
}

Sound* SoundObject::createInstance(const std::string& instanceName, const std::string& fileName, bool loop)
{
    if (!soundsAlive())
        return nullptr;
    Sound* instance = mSoundManager->createSound(instanceName, fileName, false, loop, false, mSceneManager);
    if (!instance)
        return nullptr;
    instance->setSoundType(SOUND_EFFECTS);
    setUnpickable(instance);
    instance->setMaxDistance(mDefinition->maxDistance);
    instance->setReferenceDistance(0.0f);
    instance->setVolume(mDefinition->defaultVolume);
    instance->setAddToQueue(mDefinition->bAddToQueue);
    // Replaces the default volume set above, so it has to come after it.
    if (mDefinition->bDisable3D)
        instance->setVolume(1.0f);
    if (mAttachNode)
        mAttachNode->attachObject(instance);
    return instance;
}

void SoundObject::destroyInstance(Sound* instance)
{
    // Sounds the manager already destroyed (it went, or dropped them all) are not touched again.
    if (!instance || !soundsAlive())
        return;
    // Stopped and taken off its node first, so that the node keeps no pointer to a destroyed
    // sound. Callers clear their own pointer.
    if (instance->isPlaying())
        instance->stop();
    if (instance->isAttached())
        instance->detachFromParent();
    mSoundManager->destroySound(instance);
}

void SoundObject::startTail()
{
    // The tail instance is made once and reused; one still sounding from the last stop is
    // restarted.
    if (mTail)
    {
        if (mTail->isPlaying())
            mTail->stop();
        mTail->play();
        return;
    }
    if (mDefinition->tailSound.empty())
        return;
    // If this fails mTail stays null, and the next stop tries again.
    mTail = createInstance(mName + "tail", mDefinition->tailSound, false);
    if (mTail)
        mTail->play();
}

// ---------------------------------------------------------------------------------------------------------

BasicSoundObject::BasicSoundObject(const std::string& name, Ogre::SceneManager* sceneManager,
                                   Ogre::SceneNode* attachNode, const SoundDefinition* definition,
                                   SoundManager* soundManager)
    : SoundObject(name, sceneManager, attachNode, definition, soundManager)
{
    // front() needs at least one file, which createSound checks before it makes any kind. A failed
    // instance leaves mCurrent null and play does nothing.
    mCurrent = createInstance(mName, mDefinition->soundFiles.front(), false);
}

BasicSoundObject::~BasicSoundObject()
{
    destroyInstance(mCurrent);
    mCurrent = nullptr;
}

void BasicSoundObject::play()
{
    if (!mCurrent || !soundsAlive())
        return;
    // Stops the library sound directly: going through stop() would also set off the tail.
    if (mPlaying)
        mCurrent->stop();
    mCurrent->play();
    mPlaying = true;
}

// ---------------------------------------------------------------------------------------------------------

LoopingSoundObject::LoopingSoundObject(const std::string& name, Ogre::SceneManager* sceneManager,
                                       Ogre::SceneNode* attachNode, const SoundDefinition* definition,
                                       SoundManager* soundManager)
    : SoundObject(name, sceneManager, attachNode, definition, soundManager)
{
    mCurrent = createInstance(mName, mDefinition->soundFiles.front(), true);
}

LoopingSoundObject::~LoopingSoundObject()
{
    destroyInstance(mCurrent);
    mCurrent = nullptr;
}

void LoopingSoundObject::play()
{
    // The flag stays set until stop or fadeOut, so repeated plays neither restart the loop nor add
    // a second one.
    if (mPlaying || !mCurrent || !soundsAlive())
        return;
    mCurrent->play();
    mPlaying = true;
}

// ---------------------------------------------------------------------------------------------------------

MultiSoundObject::MultiSoundObject(const std::string& name, Ogre::SceneManager* sceneManager,
                                   Ogre::SceneNode* attachNode, const SoundDefinition* definition,
                                   SoundManager* soundManager)
    : SoundObject(name, sceneManager, attachNode, definition, soundManager)
{
}

MultiSoundObject::~MultiSoundObject()
{
    // mCurrent points at one of these instances, so it is cleared below and not destroyed a second
    // time.
    for (Sound* instance : mInstances)
        destroyInstance(instance);
    mInstances.clear();
    mCurrent = nullptr;
}

void MultiSoundObject::createPool()
{
    // A file that fails is skipped, so a position in the pool need not match the position in
    // mFiles.
    for (size_t i = 0; i < mFiles.size(); ++i)
        if (Sound* instance = createInstance(mName + std::to_string(i), mFiles[i], false))
            mInstances.push_back(instance);
}

std::string MultiSoundObject::nextInstanceName() const
{
    // The pool size is the next number unless an instance of the pool failed to be made, in which case
    // a later one already holds that name.
    size_t number = mInstances.size();
    // If the second of three files failed, the pool holds numbers 0 and 2. Its size gives 2, which
    // is taken, so the new instance gets 3.
    while (mSoundManager && mSoundManager->hasSound(mName + std::to_string(number)))
        ++number;
    return mName + std::to_string(number);
}

Sound* MultiSoundObject::appendInstance(const std::string& fileName)
{
    // Checked before the name is built, because nextInstanceName asks the manager, which may no
    // longer exist.
    if (!soundsAlive())
        return nullptr;
    Sound* instance = createInstance(nextInstanceName(), fileName, false);
    if (instance)
        mInstances.push_back(instance);
    return instance;
}

Sound* MultiSoundObject::addInstance()
{
    if (mFiles.empty())
        return nullptr;
    return appendInstance(mFiles.front());
}

void MultiSoundObject::play()
{
    if (mInstances.empty() || !soundsAlive())
        return;
    // Wrapped here and not after the increment, so instances appended in between are still
    // reached: a pool of three goes 0, 1, 2, 0.
    if (mNext >= mInstances.size())
        mNext = 0;
    Sound* next = mInstances[mNext];
    ++mNext;
    // The instance due is still sounding, so an extra one plays beside it and the order restarts
    // at the front. With a pool of one, a quick second play makes the pool two. If no instance can
    // be made, this play is dropped and mCurrent stays as it was.
    if (next->isPlaying())
    {
        next = addInstance();
        if (!next)
            return;
        mNext = 0;
    }
    mCurrent = next;
    mCurrent->play();
    mPlaying = true;
}

// mCurrent is not touched, so the tail sounds over it. fadeOut is inherited and fades mCurrent,
// leaving older overlapping instances to play out.
void MultiSoundObject::stop()
{
    if (!mPlaying)
        return;
    mPlaying = false;
    if (soundsAlive())
        startTail();
}

// ---------------------------------------------------------------------------------------------------------

PickOneSoundObject::PickOneSoundObject(const std::string& name, Ogre::SceneManager* sceneManager,
                                       Ogre::SceneNode* attachNode, const SoundDefinition* definition,
                                       SoundManager* soundManager)
    : MultiSoundObject(name, sceneManager, attachNode, definition, soundManager)
{
    const std::vector<std::string>& files = mDefinition->soundFiles;
    // The modulo needs a non-empty list. As mFiles holds just the chosen file, later extra
    // instances repeat that same file.
    mFiles.push_back(files[static_cast<size_t>(std::rand()) % files.size()]);
    createPool();
}

SequenceSoundObject::SequenceSoundObject(const std::string& name, Ogre::SceneManager* sceneManager,
                                         Ogre::SceneNode* attachNode, const SoundDefinition* definition,
                                         SoundManager* soundManager)
    : MultiSoundObject(name, sceneManager, attachNode, definition, soundManager)
{
    // The base constructor leaves mFiles empty, so it must be filled before the pool is made.
    mFiles = mDefinition->soundFiles;
    createPool();
}

// ---------------------------------------------------------------------------------------------------------

RandomSequenceSoundObject::RandomSequenceSoundObject(const std::string& name, Ogre::SceneManager* sceneManager,
                                                     Ogre::SceneNode* attachNode,
                                                     const SoundDefinition* definition,
                                                     SoundManager* soundManager)
    : MultiSoundObject(name, sceneManager, attachNode, definition, soundManager)
{
    mFiles = mDefinition->soundFiles;
    createPool();
}

void RandomSequenceSoundObject::refillQueue()
{
    // Tries again when the constructor could not make a single instance.
    if (mInstances.empty())
        createPool();
    std::vector<size_t> left;
    for (size_t i = 0; i < mInstances.size(); ++i)
        left.push_back(i);
    mQueue.clear();
    while (!left.empty())
    {
        // Drawing without putting back gives each pooled instance one turn. From 0, 1, 2, drawing
        // place 1 takes instance 1 and leaves 0, 2; place 1 then takes instance 2, and 0 comes
        // last. Instances appended during earlier cycles take part too.
        const size_t drawn = static_cast<size_t>(std::rand()) % left.size();
        mQueue.push_back(mInstances[left[drawn]]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(drawn));
    }
}

void RandomSequenceSoundObject::play()
{
    // The queue holds raw pointers as well, so this comes before any look at it.
    if (!soundsAlive())
        return;
    if (mQueue.empty())
        refillQueue();
    if (mQueue.empty())
        return;
    Sound* next = mQueue.front();
    // Taken off before the busy check, so an instance still sounding loses its turn for this
    // cycle.
    mQueue.erase(mQueue.begin());
    if (next->isPlaying())
    {
        next = addInstance();
        if (!next)
            return;
    }
    mCurrent = next;
    mCurrent->play();
    mPlaying = true;
}

Sound* RandomSequenceSoundObject::addInstance()
{
    const std::vector<std::string>& files = mDefinition->soundFiles;
    return appendInstance(files[static_cast<size_t>(std::rand()) % files.size()]);
}

// ---------------------------------------------------------------------------------------------------------

SoundObject* createSound(int soundId, const std::string& name, Ogre::SceneManager* sceneManager,
                         Ogre::SceneNode* attachNode)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    if (!definitions)
        return nullptr;
    return createSound(definitions->getSound(soundId), name, sceneManager, attachNode);
}

SoundObject* createSound(const SoundDefinition* definition, const std::string& name,
                         Ogre::SceneManager* sceneManager, Ogre::SceneNode* attachNode)
{
    // The constructors rely on this check when they take the first file or a random one.
    if (!definition || definition->soundFiles.empty())
        return nullptr;
    // May be null; the object is made all the same and its play does nothing.
    SoundManager* soundManager = SoundManager::getSingletonPtr();
    switch (definition->soundType)
    {
    case 0: return new BasicSoundObject(name, sceneManager, attachNode, definition, soundManager);
    case 1: return new LoopingSoundObject(name, sceneManager, attachNode, definition, soundManager);
    case 2: return new PickOneSoundObject(name, sceneManager, attachNode, definition, soundManager);
    case 3: return new SequenceSoundObject(name, sceneManager, attachNode, definition, soundManager);
    case 4: return new RandomSequenceSoundObject(name, sceneManager, attachNode, definition, soundManager);
    default: return nullptr;
    }
}

/*
 * Plays Ogg Vorbis files through OpenAL. Short sounds are decoded whole into one buffer that
 * sounds of the same file share, while streams keep the encoded bytes and decode a few chunks at a
 * time. The manager owns a fixed pool of sources: a sound borrows one in play() and hands it back
 * when stopped, finished or destroyed, or may wait in a queue when the pool is empty. Fades,
 * stream refills, positions and the queue advance only through SoundManager::update, so it must
 * run regularly. The manager's teardown deletes sounds before it closes the device, because their
 * sources and buffers live in its context.
 */
#include "platform/Sound.h"

#include "common/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <vorbis/vorbisfile.h>

#include <OgreCamera.h>
#include <OgreDataStream.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
// The manager constructed last; its destructor clears this only if no later manager has replaced
// it.
SoundManager* gSoundManager = nullptr;

// Four chunks are queued ahead of playback. For 44100 Hz stereo, 32768 bytes are 8192 frames of 4
// bytes, about 0.19 s, so the queue holds about 0.74 s and a longer gap between updates lets it
// run dry.
constexpr int StreamBufferCount = 4;
constexpr size_t StreamChunkBytes = 32768;

// Ogg Vorbis read from bytes in memory (the file is read whole, from disk or an OGRE archive).
struct MemoryReader
{
    // Not owned: the vector must outlive the decoder that reads through it.
    const std::vector<char>* bytes = nullptr;
    size_t position = 0;
};

// Has fread's contract, as vorbisfile expects: it returns whole items, not bytes. With 10 bytes
// left and 4096 items of size 1 wanted, it copies 10 and returns 10; the next call returns 0,
// which means end of file.
size_t readMemory(void* target, size_t size, size_t count, void* source)
{
    auto* reader = static_cast<MemoryReader*>(source);
    // This unsigned subtraction cannot wrap, because reads stop at the end and seekMemory refuses
    // targets beyond it.
    const size_t left = reader->bytes->size() - reader->position;
    const size_t wanted = size * count;
    const size_t taken = std::min(left, wanted);
    std::memcpy(target, reader->bytes->data() + reader->position, taken);
    reader->position += taken;
    return size ? taken / size : 0;
}

// Has fseek's contract: 0 on success, -1 on a refused target, with the position left as it was.
// Vorbisfile needs a working seek to rewind a file and to find its total length.
int seekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto* reader = static_cast<MemoryReader*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(reader->position);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(reader->bytes->size());
    const ogg_int64_t target = base + offset;
    // The end itself is allowed: vorbisfile seeks there and then asks for the position to learn
    // the size.
    if (target < 0 || target > static_cast<ogg_int64_t>(reader->bytes->size()))
        return -1;
    reader->position = static_cast<size_t>(target);
    return 0;
}

long tellMemory(void* source)
{
    return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

// The close callback is null because the bytes belong to SoundData, so ov_clear frees only the
// decoder's own state.
const ov_callbacks MemoryCallbacks = {readMemory, seekMemory, nullptr, tellMemory};

// Returns 0 for more than two channels, which loadData takes as a reason to refuse the file.
ALenum formatFor(int channels)
{
    if (channels == 1)
        return AL_FORMAT_MONO16;
    if (channels == 2)
        return AL_FORMAT_STEREO16;
    return 0;
}

// Decodes up to `limit` bytes of 16-bit PCM; false on a decoding error.
bool decodePcm(OggVorbis_File& file, std::vector<char>& pcm, size_t limit)
{
    // One ov_read call may return far less than was asked for, so chunks are collected until the
    // limit or the end of the file. A result shorter than the limit with a true return therefore
    // means the end was reached.
    char chunk[4096];
    while (pcm.size() < limit)
    {
        int section = 0;
        const int want = static_cast<int>(std::min(sizeof(chunk), limit - pcm.size()));
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples, matching the
        // formats formatFor returns.
        const long got = ov_read(&file, chunk, want, 0, 2, 1, &section);
        if (got == 0)
            break;
        // A hole is a gap in the data, not the end; decoding continues after it.
        if (got == OV_HOLE)
            continue;
        if (got < 0)
            return false;
        pcm.insert(pcm.end(), chunk, chunk + got);
    }
    return true;
}

std::string slashPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The file's bytes from an OGRE resource group (game media) or else from disk; false when neither has it.
bool readFileBytes(const std::string& fileName, std::vector<char>& bytes)
{
    Ogre::ResourceGroupManager* resources = Ogre::ResourceGroupManager::getSingletonPtr();
    // The OGRE lookup uses the name exactly as given; backslashes are turned round only for the
    // disk path.
    if (resources && resources->resourceExistsInAnyGroup(fileName))
    {
        Ogre::DataStreamPtr stream = resources->openResource(fileName, resources->findGroupContainingResource(fileName));
        bytes.resize(stream->size());
        // The second resize cuts the vector down to what was really read, should that be less than
        // the announced size.
        bytes.resize(stream->read(bytes.data(), bytes.size()));
        return true;
    }
    std::ifstream file(slashPath(fileName), std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

// The decoded or decodable contents of one sound file, shared by every sound that plays it.
struct SoundData
{
    std::string fileName;
    std::vector<char> encoded;  // kept for streams, which decode as they play
    ALuint buffer = 0;          // the whole file, for sounds that are not streamed
    bool hasBuffer = false;
    int channels = 0;
    long rate = 0;
    double duration = 0;

    ~SoundData()
    {
        // OpenAL will not delete a buffer still attached to a source, so each sound must release
        // its source before it drops its share of this data.
        if (hasBuffer)
            alDeleteBuffers(1, &buffer);
    }
};

// A playing stream: the decoder and the buffers that take turns on the source.
struct SoundStream
{
    // The decoder keeps this member's address once opened, so the stream lives on the heap and is
    // not moved or copied.
    MemoryReader reader;
    OggVorbis_File file;
    bool open = false;
    // Set when no more data will be decoded for this play; chunks already queued may still be
    // sounding.
    bool finished = false;
    ALuint buffers[StreamBufferCount] = {};
    bool hasBuffers = false;

    ~SoundStream()
    {
        // ov_clear may only run on a file that was opened, hence the flag.
        if (open)
            ov_clear(&file);
        if (hasBuffers)
            alDeleteBuffers(StreamBufferCount, buffers);
    }
};

// ---------------------------------------------------------------------------------------------------------

const Ogre::String Sound::MOVABLE_TYPE = "KvSound";
const Ogre::String SoundListener::MOVABLE_TYPE = "KvSoundListener";

SoundListener::SoundListener() : Ogre::MovableObject("KvSoundListener")
{
}

Sound::Sound(SoundManager* manager, const std::string& name, const std::string& fileName,
             std::shared_ptr<SoundData> data, bool stream, bool loop)
    : Ogre::MovableObject(name), mManager(manager), mFileName(fileName), mData(std::move(data)), mLoop(loop)
{
    if (stream)
    {
        mStream.reset(new SoundStream);
        // The pointer stays valid because the sound shares ownership of mData, and mData, declared
        // before mStream, is destroyed after it.
        mStream->reader.bytes = &mData->encoded;
    }
}

Sound::~Sound()
{
    // Must come before the members go: it takes the sound out of the waiting queue and detaches
    // the buffers that mStream and mData then delete.
    releaseSource();
    if (mParentNode)
        detachFromParent();
}

float Sound::getDuration() const
{
    return static_cast<float>(mData->duration);
}

bool Sound::isPlaying() const
{
    if (!mHasSource || mPaused)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return true;
    // A stream that ran dry between two frames is still playing while it has data left.
    return mStream && !mStream->finished;
}

void Sound::play()
{
    if (!mManager->hasDevice())
        return;
    // A target of 0 marks a fade-out; a running fade-in is left alone, since startFade itself
    // calls play().
    if (mFadeTime > 0.0f && mFadeTo == 0.0f)
    {
        // Played again while fading out: the fade's stop would silence the new play, so it is called off.
        mFadeTime = 0.0f;
        mFadeGain = 1.0f;
        applyGain();
    }
    // A paused sound still holds its source, so it continues from the same place without asking
    // the pool.
    if (mHasSource && mPaused)
    {
        mPaused = false;
        alSourcePlay(mSource);
        return;
    }
    if (isPlaying() || mQueued)
        return;
    releaseSource();
    // With a fade-in under way the gain stays at the fade's value, so the source starts silent
    // rather than at full volume.
    if (mFadeTime <= 0.0f)
        mFadeGain = 1.0f;
    if (!startSource() && mAddToQueue)
        mQueued = mManager->enqueue(this);
}

// Borrows a source, loads it with the shared buffer or the first stream chunks, and starts it. On
// false the sound holds no source. Both play() and the manager's startQueued() come through here.
bool Sound::startSource()
{
    if (!mManager->acquireSource(mSource))
        return false;
    mHasSource = true;
    mPaused = false;
    alSourcei(mSource, AL_BUFFER, 0);
    if (mStream)
    {
        // The decoder is opened at the first play and kept; later plays only rewind it.
        if (!mStream->open && ov_open_callbacks(&mStream->reader, &mStream->file, nullptr, 0, MemoryCallbacks) == 0)
            mStream->open = true;
        if (!mStream->open)
        {
            releaseSource();
            return false;
        }
        if (!mStream->hasBuffers)
        {
            alGetError();
            alGenBuffers(StreamBufferCount, mStream->buffers);
            mStream->hasBuffers = alGetError() == AL_NO_ERROR;
        }
        ov_pcm_seek(&mStream->file, 0);
        mStream->finished = false;
        // Looping on the source would repeat just the queued chunks, so refillStream loops a
        // stream by rewinding the decoder.
        alSourcei(mSource, AL_LOOPING, AL_FALSE);
        refillStream();
    }
    else
    {
        alSourcei(mSource, AL_BUFFER, static_cast<ALint>(mData->buffer));
        alSourcei(mSource, AL_LOOPING, mLoop ? AL_TRUE : AL_FALSE);
    }
    // A pooled source still carries the settings of the sound that last used it, so all of them
    // are set again before it starts.
    applyDistances();
    applyPosition();
    applyGain();
    alSourcePlay(mSource);
    return true;
}

// Fills whichever buffers are idle and queues them in playing order. Called once to prime a new
// play and then on each update; it needs a source and a stream.
void Sound::refillStream()
{
    if (!mStream->hasBuffers)
    {
        mStream->finished = true;
        return;
    }
    ALint queued = 0;
    ALint processed = 0;
    alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    std::vector<ALuint> free;
    // Nothing is queued at the start of a play, so all four buffers are idle. Later only the ones
    // the source has finished with can be taken back.
    if (queued == 0)
        free.assign(mStream->buffers, mStream->buffers + StreamBufferCount);
    else if (processed > 0)
    {
        free.resize(static_cast<size_t>(processed));
        alSourceUnqueueBuffers(mSource, processed, free.data());
    }
    const ALenum format = formatFor(mData->channels);
    std::vector<char> pcm;
    for (ALuint buffer : free)
    {
        if (mStream->finished)
            break;
        pcm.clear();
        if (!decodePcm(mStream->file, pcm, StreamChunkBytes))
        {
            mStream->finished = true;
            break;
        }
        // A short chunk means the end of the file. If 10000 bytes were left, they are queued as a
        // short buffer and the next one starts from the beginning; if none were left, this buffer
        // is filled from the beginning at once.
        if (pcm.size() < StreamChunkBytes && mLoop)
        {
            ov_pcm_seek(&mStream->file, 0);
            if (pcm.empty() && !decodePcm(mStream->file, pcm, StreamChunkBytes))
                mStream->finished = true;
        }
        // Still empty means the end of a sound that does not loop, or a file with no samples;
        // without this check the latter would loop forever on nothing.
        if (pcm.empty())
        {
            mStream->finished = true;
            break;
        }
        alBufferData(buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size()), static_cast<ALsizei>(mData->rate));
        alSourceQueueBuffers(mSource, 1, &buffer);
    }
}

void Sound::releaseSource()
{
    // Checked before the source, because a waiting sound has none and would otherwise stay in the
    // queue.
    if (mQueued)
    {
        mManager->dequeue(this);
        mQueued = false;
    }
    if (!mHasSource)
        return;
    // OpenAL refuses to change the buffer of a playing source, so it is stopped first. Setting
    // buffer 0 then also empties a stream's whole queue.
    alSourceStop(mSource);
    alSourcei(mSource, AL_BUFFER, 0);
    mManager->returnSource(mSource);
    mHasSource = false;
    mPaused = false;
}

void Sound::stop()
{
    releaseSource();
    // Cancelling the fade here means its end action does not run, and the next play starts at full
    // fade gain.
    mFadeTime = 0.0f;
    mFadeGain = 1.0f;
}

void Sound::pause()
{
    // A waiting sound is simply dropped from the queue: it becomes neither paused nor resumable.
    if (mQueued)
    {
        mManager->dequeue(this);
        mQueued = false;
    }
    if (!isPlaying())
        return;
    // The source is kept while paused, so paused sounds still count against the pool.
    alSourcePause(mSource);
    mPaused = true;
}

void Sound::startFade(bool fadeIn, float seconds, SoundFadeEnd endAction)
{
    // A fade-in starts from silence even if the sound is already audible. A fade-out starts from
    // the present gain: called halfway through a fade-in, it runs from 0.5 to 0 without a jump.
    mFadeFrom = fadeIn ? 0.0f : mFadeGain;
    mFadeTo = fadeIn ? 1.0f : 0.0f;
    mFadeEnd = endAction;
    mFadeElapsed = 0.0f;
    mFadeTime = std::max(seconds, 0.0f);
    mFadeGain = mFadeFrom;
    // The fade fields are set before this call because play() reads them to decide whether to keep
    // the fade's gain.
    if (fadeIn && !isPlaying())
        play();
    applyGain();
    if (mFadeTime <= 0.0f)
    {
        // A fade of no length ends at once.
        mFadeTime = 1.0f;
        mFadeElapsed = 1.0f;
        // With elapsed equal to length, t is 1, so this call sets the final gain and runs the end
        // action through the usual path.
        update(0.0f);
    }
}

void Sound::update(float seconds)
{
    if (mFadeTime > 0.0f)
    {
        mFadeElapsed += seconds;
        const float t = std::min(mFadeElapsed / mFadeTime, 1.0f);
        // Linear from start to target: a fade-out from 1 over 2 s has t = 0.25 after 0.5 s, giving
        // a gain of 0.75.
        mFadeGain = mFadeFrom + (mFadeTo - mFadeFrom) * t;
        applyGain();
        if (t >= 1.0f)
        {
            // Zero length means no fade, so the end action runs once.
            mFadeTime = 0.0f;
            if (mFadeEnd == FADE_END_STOP)
                stop();
            else if (mFadeEnd == FADE_END_PAUSE)
            {
                pause();
                // Restored so that a later resume is heard at full fade gain instead of the 0 a
                // fade-out ended on.
                mFadeGain = 1.0f;
                applyGain();
            }
        }
    }
    // Fades above advance even without a source or while paused; the rest needs a source that is
    // running.
    if (!mHasSource || mPaused)
        return;
    if (mStream)
    {
        // Refilling comes before the state is read, so `finished` is up to date when choosing
        // between going on and giving the source back.
        refillStream();
        ALint state = AL_STOPPED;
        alGetSourcei(mSource, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
        {
            ALint queued = 0;
            alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
            ALint processed = 0;
            alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
            if (queued > processed)
                alSourcePlay(mSource);  // it ran dry for a moment: go on
            else if (mStream->finished)
                releaseSource();
        }
    }
    else
    {
        ALint state = AL_STOPPED;
        alGetSourcei(mSource, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED)
        {
            releaseSource();  // played to its end: the source goes back to the pool
            return;
        }
    }
    applyPosition();
}

// All factors multiply: volume 0.5, master 0.8 and channel 0.5 give 0.2 with no fade. A switch
// that is off makes the product 0, so the sound runs on silently and keeps its place.
float Sound::effectiveGain() const
{
    return mVolume * mFadeGain * mManager->getMasterVolume() * (mManager->isEnabled() ? 1.0f : 0.0f)
           * mManager->getChannelVolume(mChannel) * (mManager->isChannelEnabled(mChannel) ? 1.0f : 0.0f);
}

void Sound::applyGain()
{
    if (mHasSource)
        alSourcef(mSource, AL_GAIN, std::max(effectiveGain(), 0.0f));
}

void Sound::applyPosition()
{
    if (!mHasSource)
        return;
    // A sound on no node (an interface cue) or with 3D off sounds at the listener.
    if (mDisable3D || !mParentNode)
    {
        // Relative coordinates count from the listener, so the zero position is exactly where the
        // listener is.
        alSourcei(mSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(mSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        return;
    }
    const Ogre::Vector3 position = mParentNode->_getDerivedPosition();
    alSourcei(mSource, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(mSource, AL_POSITION, position.x, position.y, position.z);
}

void Sound::applyDistances()
{
    if (!mHasSource)
        return;
    alSourcef(mSource, AL_MAX_DISTANCE, mMaxDistance);
    alSourcef(mSource, AL_REFERENCE_DISTANCE, mReferenceDistance);
    // A rolloff of 0 switches off weakening with distance.
    alSourcef(mSource, AL_ROLLOFF_FACTOR, mDisable3D ? 0.0f : mRolloff);
}

void Sound::setVolume(float volume)
{
    mVolume = std::max(volume, 0.0f);
    applyGain();
}

void Sound::setMaxDistance(float distance)
{
    mMaxDistance = std::max(distance, 0.0f);
    applyDistances();
}

void Sound::setReferenceDistance(float distance)
{
    mReferenceDistance = std::max(distance, 0.0f);
    applyDistances();
}

void Sound::setRolloffFactor(float factor)
{
    mRolloff = std::max(factor, 0.0f);
    applyDistances();
}

void Sound::setLoop(bool loop)
{
    mLoop = loop;
    // Streams need nothing here: refillStream reads mLoop when it next reaches the end of the
    // file.
    if (mHasSource && !mStream)
        alSourcei(mSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void Sound::setSoundType(int channel)
{
    if (channel < 0 || channel >= SOUND_CHANNEL_COUNT)
    {
        logMessage("Sound '" + getName() + "': unknown channel " + std::to_string(channel) + ", effects used");
        channel = SOUND_EFFECTS;
    }
    mChannel = channel;
    applyGain();
}

void Sound::disable3D(bool disable)
{
    mDisable3D = disable;
    applyDistances();
    applyPosition();
}

// ---------------------------------------------------------------------------------------------------------

SoundManager::SoundManager()
{
    gSoundManager = this;
}

SoundManager::~SoundManager()
{
    // Sounds go first, since they return sources to this manager and delete buffers, which needs
    // the context still current.
    destroyAllSounds();
    mSoundsToken.reset();
    attachListener(nullptr);
    delete mListener;
    closeDevice();
    if (gSoundManager == this)
        gSoundManager = nullptr;
}

SoundManager* SoundManager::getSingletonPtr()
{
    return gSoundManager;
}

bool SoundManager::init(const std::string& deviceName, int maxSources, int queueListSize,
                        Ogre::SceneManager* sceneManager)
{
    if (!mListener)
        mListener = new SoundListener;
    // These two settings are taken over even on a repeated call; the device and its sources stay
    // as they were.
    mSceneManager = sceneManager;
    // A limit of 0 makes enqueue() refuse every sound.
    mQueueLimit = static_cast<size_t>(std::max(queueListSize, 0));
    if (mDevice)
    {
        logMessage("Sound: already initialised");
        return true;
    }
    mDevice = deviceName.empty() ? nullptr : alcOpenDevice(deviceName.c_str());
    if (!mDevice)
        mDevice = alcOpenDevice(nullptr);
    if (!mDevice)
    {
        logMessage("Sound: no sound device could be opened; the game runs silent");
        return false;
    }
    mContext = alcCreateContext(mDevice, nullptr);
    if (!mContext || !alcMakeContextCurrent(mContext))
    {
        logMessage("Sound: the sound device gave no context; the game runs silent");
        closeDevice();
        return false;
    }
    alGetError();
    // Sources are made one at a time until the device refuses: asked for 200 on a device that
    // allows 32, the pool ends up with 32.
    for (int i = 0; i < maxSources; ++i)
    {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            break;
        mSources.push_back(source);
    }
    // Reversed because acquireSource takes from the back, so the first source made is the first
    // handed out.
    mFreeSources.assign(mSources.rbegin(), mSources.rend());
    const char* name = alcGetString(mDevice, ALC_DEVICE_SPECIFIER);
    logMessage("Sound: device '" + std::string(name ? name : "?") + "' with " + std::to_string(mSources.size())
               + " sources");
    return true;
}

void SoundManager::closeDevice()
{
    if (mContext)
    {
        // Sources are deleted while their context is current; the context is then released before
        // it is destroyed, and the device is closed last.
        if (!mSources.empty())
            alDeleteSources(static_cast<ALsizei>(mSources.size()), mSources.data());
        mSources.clear();
        mFreeSources.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(mContext);
        mContext = nullptr;
    }
    if (mDevice)
    {
        alcCloseDevice(mDevice);
        mDevice = nullptr;
    }
}

void SoundManager::setDistanceModel(int model)
{
    // Needs an open device: a call made before init() has no effect and is not remembered.
    if (mDevice)
        alDistanceModel(model);
}

// Returns null when the file is missing, cannot be decoded or has an unsupported channel count.
// Whole sounds are shared through a cache of weak pointers, so the data goes with its last sound
// and is loaded anew next time. Each stream gets its own copy of the encoded bytes.
std::shared_ptr<SoundData> SoundManager::loadData(const std::string& fileName, bool stream)
{
    if (!stream)
    {
        auto cached = mDataCache.find(fileName);
        if (cached != mDataCache.end())
            if (std::shared_ptr<SoundData> data = cached->second.lock())
                return data;
    }
    auto data = std::make_shared<SoundData>();
    data->fileName = fileName;
    if (!readFileBytes(fileName, data->encoded))
        return nullptr;

    // This decoder is temporary: it reads the format and length, and decodes the samples of a
    // whole sound. A stream opens its own later.
    MemoryReader reader{&data->encoded, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, MemoryCallbacks) != 0)
        return nullptr;
    const vorbis_info* info = ov_info(&file, -1);
    data->channels = info ? info->channels : 0;
    data->rate = info ? info->rate : 0;
    data->duration = ov_time_total(&file, -1);
    bool ok = formatFor(data->channels) != 0 && data->rate > 0;
    // Without a device the samples are not decoded, but the format and duration above are still
    // filled in.
    if (ok && !stream && mDevice)
    {
        std::vector<char> pcm;
        // The largest size_t serves as no limit, so the whole file is decoded.
        ok = decodePcm(file, pcm, static_cast<size_t>(-1));
        if (ok)
        {
            alGetError();
            alGenBuffers(1, &data->buffer);
            alBufferData(data->buffer, formatFor(data->channels), pcm.data(), static_cast<ALsizei>(pcm.size()),
                         static_cast<ALsizei>(data->rate));
            // Set before the error check, so that the buffer is also deleted when the upload
            // failed and the data is dropped.
            data->hasBuffer = true;
            ok = alGetError() == AL_NO_ERROR;
        }
    }
    // Must precede clearing `encoded`, which the decoder reads through.
    ov_clear(&file);
    if (!ok)
        return nullptr;
    if (!stream)
    {
        data->encoded.clear();
        data->encoded.shrink_to_fit();
        mDataCache[fileName] = data;
    }
    return data;
}

Sound* SoundManager::createSound(const std::string& name, const std::string& fileName, bool stream, bool loop,
                                 bool /*preBuffer: every sound is ready to play once made*/,
                                 Ogre::SceneManager* sceneManager)
{
    // Checked before loading, so a taken name costs no file access.
    if (mSounds.count(name))
    {
        logMessage("Sound '" + name + "' not created: the name is already in use");
        return nullptr;
    }
    std::shared_ptr<SoundData> data = loadData(fileName, stream);
    if (!data)
    {
        logMessage("Sound '" + name + "' not created: '" + fileName + "' is missing or not an Ogg Vorbis file");
        return nullptr;
    }
    auto* sound = new Sound(this, name, fileName, std::move(data), stream, loop);
    // The scene manager passed in wins; otherwise the one set on this manager is used, if there is
    // one.
    Ogre::SceneManager* scene = sceneManager ? sceneManager : mSceneManager;
    if (scene)
        sound->_notifyManager(scene);
    mSounds[name] = sound;
    return sound;
}

void SoundManager::destroySound(Sound* sound)
{
    if (!sound)
        return;
    auto found = mSounds.find(sound->getName());
    // The entry is removed only if it is this very sound, not another one registered under the
    // same name.
    if (found != mSounds.end() && found->second == sound)
        mSounds.erase(found);
    // Otherwise resumeAllSounds would later use a dangling pointer.
    mPausedByManager.erase(std::remove(mPausedByManager.begin(), mPausedByManager.end(), sound),
                           mPausedByManager.end());
    delete sound;
}

void SoundManager::destroyAllSounds()
{
    // Whoever held the old token must no longer touch its sounds.
    mSoundsToken = std::make_shared<char>(0);
    std::map<std::string, Sound*> sounds;
    // The map is emptied first, so a lookup made while the sounds are being destroyed finds none
    // of them.
    sounds.swap(mSounds);
    mPausedByManager.clear();
    for (auto& entry : sounds)
        delete entry.second;
    mQueue.clear();
}

Sound* SoundManager::getSound(const std::string& name) const
{
    auto found = mSounds.find(name);
    return found == mSounds.end() ? nullptr : found->second;
}

void SoundManager::stopAllSounds()
{
    for (auto& entry : mSounds)
        entry.second->stop();
    mPausedByManager.clear();
}

void SoundManager::pauseAllSounds()
{
    // Only sounds playing now are noted, so one the caller had paused before stays paused after
    // resumeAllSounds.
    for (auto& entry : mSounds)
        if (entry.second->isPlaying())
        {
            entry.second->pause();
            mPausedByManager.push_back(entry.second);
        }
}

void SoundManager::resumeAllSounds()
{
    std::vector<Sound*> paused;
    paused.swap(mPausedByManager);
    // A sound stopped or restarted in the meantime is no longer paused and is skipped.
    for (Sound* sound : paused)
        if (sound->isPaused())
            sound->play();
}

void SoundManager::setEnabled(bool enabled)
{
    mEnabled = enabled;
    refreshGains();
}

void SoundManager::setMasterVolume(float volume)
{
    mMasterVolume = std::max(volume, 0.0f);
    refreshGains();
}

void SoundManager::setChannelVolume(int channel, float volume)
{
    if (channel < 0 || channel >= SOUND_CHANNEL_COUNT)
        return;
    mChannelVolume[channel] = std::max(volume, 0.0f);
    refreshGains();
}

// An unknown channel reads as volume 0, matching the setter, which ignores it.
float SoundManager::getChannelVolume(int channel) const
{
    return channel >= 0 && channel < SOUND_CHANNEL_COUNT ? mChannelVolume[channel] : 0.0f;
}

void SoundManager::setChannelEnabled(int channel, bool enabled)
{
    if (channel < 0 || channel >= SOUND_CHANNEL_COUNT)
        return;
    mChannelEnabled[channel] = enabled;
    refreshGains();
}

bool SoundManager::isChannelEnabled(int channel) const
{
    return channel >= 0 && channel < SOUND_CHANNEL_COUNT && mChannelEnabled[channel];
}

// Sources hold a computed gain, not the factors, so every change to a shared volume or switch must
// be pushed to all sounds.
void SoundManager::refreshGains()
{
    for (auto& entry : mSounds)
        entry.second->applyGain();
}

void SoundManager::attachListener(Ogre::SceneNode* node)
{
    if (!mListener)
        mListener = new SoundListener;
    // Already on that node: attaching again would be an error in OGRE, and followCamera may ask
    // for the same node repeatedly.
    if (mListener->getParentSceneNode() == node)
        return;
    if (mListener->getParentSceneNode())
        mListener->getParentSceneNode()->detachObject(mListener);
    if (node)
        node->attachObject(mListener);
    updateListener();
}

void SoundManager::followCamera(const Ogre::Camera* camera)
{
    if (camera && camera->getParentSceneNode())
        attachListener(camera->getParentSceneNode());
}

void SoundManager::updateListener()
{
    // With no node the OpenAL listener keeps its last position and orientation.
    if (!mDevice || !mListener || !mListener->getParentNode())
        return;
    Ogre::Node* node = mListener->getParentNode();
    const Ogre::Vector3 position = node->_getDerivedPosition();
    const Ogre::Quaternion orientation = node->_getDerivedOrientation();
    // OGRE cameras look along negative Z, so that axis turned by the node gives the facing
    // direction.
    const Ogre::Vector3 at = orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 up = orientation * Ogre::Vector3::UNIT_Y;
    // OpenAL takes the orientation as six floats, the facing vector followed by the up vector.
    const ALfloat facing[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListenerfv(AL_ORIENTATION, facing);
}

void SoundManager::update(float seconds)
{
    updateListener();
    for (auto& entry : mSounds)
        entry.second->update(seconds);
    // Comes after the sounds' own updates, so sources freed by sounds that just ended serve
    // waiting ones in the same call.
    startQueued();
}

// Hands over ownership of a source until returnSource; when the pool is empty, `source` is left
// untouched.
bool SoundManager::acquireSource(unsigned int& source)
{
    if (mFreeSources.empty())
        return false;
    source = mFreeSources.back();
    mFreeSources.pop_back();
    return true;
}

void SoundManager::returnSource(unsigned int source)
{
    mFreeSources.push_back(source);
}

bool SoundManager::enqueue(Sound* sound)
{
    if (mQueue.size() >= mQueueLimit)
        return false;
    mQueue.push_back(sound);
    return true;
}

void SoundManager::dequeue(Sound* sound)
{
    mQueue.erase(std::remove(mQueue.begin(), mQueue.end(), sound), mQueue.end());
}

void SoundManager::startQueued()
{
    // Oldest first. Each turn removes one sound whether or not it starts, so the loop ends even
    // when a start fails and returns its source.
    while (!mQueue.empty() && !mFreeSources.empty())
    {
        Sound* sound = mQueue.front();
        mQueue.erase(mQueue.begin());
        // Cleared before starting, since the sound has already left the queue.
        sound->mQueued = false;
        sound->startSource();
    }
}

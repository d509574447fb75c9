// Synthesises the game's sound effects and music and writes them as Ogg Vorbis into <dir>/Sounds.
// Everything is made from oscillators, filtered noise and envelopes with a fixed random seed, so every
// run writes the same sounds.
#include "sound/OggEncoder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Turns small per-sample formulas into sample buffers, then hands those to the Ogg writer. Each
// effect builds its own oscillators, filters and noise, and render calls its lambda once per frame
// in time order; some effects then pass through makeLoop, and writeMono levels every one of them.
// Music takes another path: notes are mixed into a Score's circular buffers, then echo and finally
// finish run before writeStereo interleaves the channels. Oscillators, filters and noise carry
// state from one sample to the next, so each signal needs its own instance, advanced once per
// frame.
constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;

// Deterministic noise: the same numbers on every machine and every run.
class Noise
{
public:
    // Zero is replaced because the xorshift steps in next() map zero to itself, which would give a
    // constant -1 instead of noise.
    explicit Noise(std::uint32_t seed) : mState(seed ? seed : 1u) {}
    double next()
    {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        // The state is between 1 and 2^32 - 1, so dividing by 2^31 and subtracting 1 gives a value
        // strictly between -1 and 1.
        return static_cast<double>(mState) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t mState;
};

// One-pole low-pass filter.
class LowPass
{
public:
    // The coefficient is recomputed on each call, so callers may sweep the cutoff while the filter
    // runs. At 5000 Hz it is about 0.51, so the output moves roughly half the way to the input
    // each sample.
    double process(double input, double cutoff)
    {
        const double a = 1.0 - std::exp(-TwoPi * cutoff / Rate);
        mValue += a * (input - mValue);
        return mValue;
    }

private:
    double mValue = 0.0;
};

using Mono = std::vector<float>;

size_t frames(double seconds)
{
    // The fraction is cut off, not rounded: 0.25 seconds gives exactly 11025 frames.
    return static_cast<size_t>(seconds * Rate);
}

double expDecay(double t, double time)
{
    return std::exp(-t / time);
}

// Attack then exponential decay, the shape of most hits.
double hit(double t, double attack, double decay)
{
    // Rises in a straight line from 0 to 1, then falls from 1, so the two parts meet without a
    // jump. One decay time after the peak the level is about 0.37. With an attack of zero the
    // first branch is not taken at t = 0, so nothing is divided by zero.
    return t < attack ? t / attack : expDecay(t - attack, decay);
}

// Sine with a frequency that moves over time (phase accumulated so sweeps stay smooth).
class Oscillator
{
public:
    // All four waveforms move the same phase, so calling two of them on one oscillator within a
    // frame would double its speed.
    double sine(double frequency) { return std::sin(advance(frequency)); }
    double saw(double frequency) { return advance(frequency) / Pi - 1.0; }
    double square(double frequency) { return advance(frequency) < Pi ? 0.8 : -0.8; }
    double triangle(double frequency)
    {
        const double p = advance(frequency) / TwoPi;
        // Goes from 1 at phase 0 down to -1 at half a turn and back up to 1.
        return 4.0 * std::fabs(p - 0.5) - 1.0;
    }

private:
    double advance(double frequency)
    {
        mPhase += TwoPi * frequency / Rate;
        // One subtraction is enough as long as the frequency stays below Rate, because a step is
        // then shorter than a full turn.
        if (mPhase >= TwoPi)
            mPhase -= TwoPi;
        return mPhase;
    }
    double mPhase = 0.0;
};

// Voices hold their filters and oscillators by reference, so the frames must be computed one after
// another from the first; skipping or reordering calls would change the sound.
Mono render(double seconds, const std::function<double(double)>& voice)
{
    Mono out(frames(seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(voice(static_cast<double>(i) / Rate));
    return out;
}

void normalise(Mono& samples, float peak)
{
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    // A silent buffer is left as it is, which avoids a division by zero.
    if (loudest > 0.0f)
        for (float& s : samples)
            s *= peak / loudest;
}

// Blends the last `seconds` into the start so that a looping sound has no click where it wraps.
void makeLoop(Mono& samples, double seconds)
{
    // Capping the overlap at half the buffer keeps the tail being read apart from the head being
    // written.
    const size_t overlap = std::min(frames(seconds), samples.size() / 2);
    const size_t length = samples.size() - overlap;
    for (size_t i = 0; i < overlap; ++i)
    {
        // The weight starts at 0, so the new first sample is purely samples[length], the one that
        // followed the new last sample before the cut. The wrap therefore continues the waveform,
        // and the head fades in over the overlap.
        const float w = static_cast<float>(i) / static_cast<float>(overlap);
        samples[i] = samples[i] * w + samples[length + i] * (1.0f - w);
    }
    // The tail now lives in the head, so it is dropped and the sound gets shorter by the overlap.
    samples.resize(length);
}

// ---- Effects ------------------------------------------------------------------------------------------

Mono laser()
{
    Oscillator osc;
    LowPass lp;
    return render(0.28, [&](double t) {
        // The pitch falls from 1900 Hz toward 300 Hz and is near 1095 Hz after 0.05 seconds.
        const double f = 300.0 + 1600.0 * std::exp(-t * 14.0);
        return lp.process(osc.square(f), 5000.0) * hit(t, 0.004, 0.08);
    });
}

Mono cannon()
{
    Oscillator body;
    Noise noise(11);
    LowPass lp;
    return render(0.6, [&](double t) {
        // The sine drops from 130 Hz toward 40 Hz and outlasts the noise burst, whose decay is a
        // third as long.
        const double thump = body.sine(40.0 + 90.0 * std::exp(-t * 20.0)) * hit(t, 0.003, 0.15);
        const double crack = lp.process(noise.next(), 2500.0) * hit(t, 0.001, 0.05);
        return thump + 0.7 * crack;
    });
}

Mono beamLoop()
{
    // Whole cycles of every partial in one second, so the loop joins without a seam.
    Oscillator a, b, c;
    return render(1.0, [&](double t) {
        // The level swings between 0.5 and 1 eight times in the second, also a whole number of
        // cycles.
        const double wobble = 0.75 + 0.25 * std::sin(TwoPi * 8.0 * t);
        return (0.5 * a.saw(220.0) + 0.3 * b.sine(443.0) + 0.2 * c.sine(661.0)) * wobble * 0.6;
    });
}

Mono missileLaunch()
{
    Noise noise(23);
    LowPass lp;
    Oscillator tone;
    return render(1.3, [&](double t) {
        // The filter opens from 600 to 3600 Hz over the first 0.6 seconds and then stays there.
        const double cutoff = 600.0 + 3000.0 * std::min(t / 0.6, 1.0);
        const double whoosh = lp.process(noise.next(), cutoff);
        const double rise = 0.2 * tone.sine(200.0 + 500.0 * t);
        return (whoosh + rise) * hit(t, 0.05, 0.45);
    });
}

// Both envelopes scale with the length: for 1.1 seconds the boom decays over 0.22 and the crackle
// over 0.33. The crackle's cutoff falls with time but keeps a floor of 150 Hz, so the end is dull
// rather than silent.
Mono explosion(double seconds, double cutoff, double rumble, std::uint32_t seed)
{
    Noise noise(seed);
    LowPass lp, lp2;
    Oscillator low;
    return render(seconds, [&](double t) {
        const double crackle = lp.process(noise.next(), cutoff * std::exp(-t * 1.5) + 150.0);
        const double boom = low.sine(rumble + 50.0 * std::exp(-t * 8.0)) * hit(t, 0.005, seconds * 0.2);
        return lp2.process(crackle * hit(t, 0.004, seconds * 0.3) + 0.8 * boom, 4000.0);
    });
}

Mono engineLoop()
{
    Noise noise(37);
    LowPass lp;
    Oscillator hum, harmonic;
    // After the 0.25 second blend 2 seconds remain, which hold whole cycles of 55, 110 and 2 Hz.
    // The tail's tones are thus in phase with the head's and do not cancel in the blend; a new
    // length or pitch should keep that.
    Mono loop = render(2.25, [&](double t) {
        const double rumble = lp.process(noise.next(), 400.0) * 1.5;
        return 0.5 * hum.sine(55.0) + 0.25 * harmonic.saw(110.0) * 0.5 + rumble * (0.8 + 0.2 * std::sin(TwoPi * 2.0 * t));
    });
    makeLoop(loop, 0.25);
    return loop;
}

Mono afterburnerLoop()
{
    Noise noise(41);
    LowPass lp, lp2;
    // The blended loop lasts 1.5 seconds, exactly 18 cycles of the 12 Hz flutter. Roar and body
    // take alternate numbers from one generator, so swapping the two lines changes the output.
    Mono loop = render(1.75, [&](double t) {
        const double roar = lp.process(noise.next(), 1800.0) * 2.0;
        const double body = lp2.process(noise.next(), 250.0) * 3.0;
        return (roar + body) * (0.85 + 0.15 * std::sin(TwoPi * 12.0 * t));
    });
    makeLoop(loop, 0.25);
    return loop;
}

Mono shieldHit()
{
    Oscillator a, b, c;
    Noise noise(53);
    return render(0.7, [&](double t) {
        // The middle partial wavers between 1290 and 1350 Hz six times a second while the other
        // two stay fixed.
        const double ring = 0.5 * a.sine(880.0) + 0.3 * b.sine(1320.0 + 30.0 * std::sin(TwoPi * 6.0 * t))
                            + 0.2 * c.sine(2110.0);
        return ring * hit(t, 0.002, 0.18) + 0.2 * noise.next() * hit(t, 0.001, 0.02);
    });
}

Mono hullHit()
{
    Noise noise(59);
    LowPass lp;
    Oscillator clank, clank2;
    return render(0.45, [&](double t) {
        const double metal = 0.5 * clank.sine(190.0) + 0.3 * clank2.sine(437.0);
        return metal * hit(t, 0.002, 0.09) + lp.process(noise.next(), 1500.0) * hit(t, 0.001, 0.04) * 1.5;
    });
}

Mono alarm()
{
    Oscillator osc;
    LowPass lp;
    return render(1.0, [&](double t) {
        const double phase = std::fmod(t, 0.5);
        const double f = phase < 0.25 ? 880.0 : 660.0;
        // Each quarter-second tone fades in and out over 10 ms, which hides the click where the
        // pitch switches. At t = 0.255 the second tone is 0.005 seconds old, so the first factor
        // is 0.5 and the other is 1.
        const double gate = std::min(1.0, std::min(phase < 0.25 ? phase : phase - 0.25, 0.01) / 0.01)
                            * std::min(1.0, (0.25 - std::fmod(phase, 0.25)) / 0.01);
        return lp.process(osc.square(f), 3000.0) * gate * 0.7;
    });
}

Mono gravityDrive()
{
    Oscillator osc, sub;
    return render(2.6, [&](double t) {
        // Rises by equal ratios, not equal steps: 80 Hz at the start, about 253 Hz halfway and 800
        // Hz at the end.
        const double f = 80.0 * std::pow(10.0, t / 2.6);
        // Because the rate is itself multiplied by t, the tremolo's actual speed is 4 + 16t Hz,
        // not 4 + 8t.
        const double tremolo = 0.7 + 0.3 * std::sin(TwoPi * (4.0 + 8.0 * t) * t);
        return (0.6 * osc.saw(f) * 0.5 + 0.4 * sub.sine(f * 0.5)) * tremolo * hit(t, 0.4, 1.2);
    });
}

Mono gate()
{
    Oscillator a, b, c, d;
    return render(3.2, [&](double t) {
        // Both branches equal 1 at 1.2 seconds, so the swell turns into the decay without a step.
        const double swell = t < 1.2 ? t / 1.2 : expDecay(t - 1.2, 0.7);
        const double chord = 0.35 * a.sine(110.0) + 0.25 * b.sine(164.8) + 0.2 * c.sine(220.0 + 2.0 * t)
                             + 0.2 * d.sine(277.2);
        return chord * swell * (0.8 + 0.2 * std::sin(TwoPi * 3.0 * t));
    });
}

Mono uiClick()
{
    Oscillator osc;
    return render(0.04, [&](double t) { return osc.sine(2000.0) * hit(t, 0.001, 0.008); });
}

Mono uiHover()
{
    Oscillator osc;
    return render(0.08, [&](double t) { return osc.sine(1200.0 + 300.0 * t) * hit(t, 0.005, 0.02) * 0.6; });
}

Mono uiError()
{
    Oscillator osc;
    LowPass lp;
    return render(0.32, [&](double t) {
        const double f = t < 0.15 ? 300.0 : 200.0;
        // Time restarts at the second tone so that it gets its own attack.
        const double local = t < 0.15 ? t : t - 0.15;
        return lp.process(osc.square(f), 2000.0) * hit(local, 0.005, 0.07);
    });
}

Mono voiceAck()
{
    // A short two-syllable voice-like blip: a buzz shaped by two vowel formants.
    Oscillator source;
    LowPass f1, f2;
    return render(0.6, [&](double t) {
        const double pitch = t < 0.3 ? 150.0 : 125.0;
        // Drawn once and fed to both filters; a second saw call would advance the phase twice per
        // frame.
        const double buzz = source.saw(pitch);
        // Taking away half of the 150 Hz low-pass weakens the bottom of the buzz, leaving the
        // range below the vowel's cutoff more prominent.
        const double vowel = f1.process(buzz, t < 0.3 ? 700.0 : 500.0) - 0.5 * f2.process(buzz, 150.0);
        const double syllable = t < 0.3 ? hit(t, 0.02, 0.12) : hit(t - 0.3, 0.02, 0.12);
        return vowel * syllable;
    });
}

// ---- Music --------------------------------------------------------------------------------------------

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

double noteFrequency(int midi)
{
    // Note 69 gives 440 Hz and 57, an octave lower, gives 220. Dividing by 12.0 keeps the
    // fractions that integer division would lose.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A piece rendered into a circular buffer: notes that ring past the end wrap to the start, so the
// track loops without a seam.
class Score
{
public:
    explicit Score(double seconds) : mLength(frames(seconds)), mLeft(mLength, 0.0f), mRight(mLength, 0.0f) {}

    // kind: 0 soft pad (sines), 1 pluck (triangle, fast decay), 2 bass (saw, low-passed), 3 bell, 4 thump.
    void note(int kind, int midi, double start, double length, double gain, double pan)
    {
        const double f = noteFrequency(midi);
        // Extra time rendered after the note's length so its fade can be heard. A pad has dropped
        // to about 3% of its held level after 1.2 seconds.
        const double release = kind == 0 ? 1.2 : 0.3;
        const size_t first = frames(start);
        const size_t count = frames(length + release);
        Oscillator o1, o2, o3;
        LowPass lp;
        // Constant-power panning for pan from -1 (left) to 1 (right): the squares of both gains
        // add up to gain squared, and the centre gives each side about 0.71.
        const double l = gain * std::cos((pan + 1.0) * Pi / 4.0);
        const double r = gain * std::sin((pan + 1.0) * Pi / 4.0);
        for (size_t i = 0; i < count; ++i)
        {
            const double t = static_cast<double>(i) / Rate;
            const double s = voice(kind, f, t, length, o1, o2, o3, lp);
            // In the 40 second menu track the last bar's pads ring 1.2 seconds past the end and
            // land in the first 1.2 seconds. The buffer must not be empty, since its length is the
            // divisor.
            const size_t at = (first + i) % mLength;
            mLeft[at] += static_cast<float>(s * l);
            mRight[at] += static_cast<float>(s * r);
        }
    }

    // A circular echo for width and space.
    void echo(double delay, double feedback)
    {
        const size_t d = frames(delay);
        // Works in place, so a frame picks up echoes already written earlier in the pass and the
        // repeats build up. The second pass lets echoes written near the end reach the start
        // across the wrap.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < mLength; ++i)
            {
                const size_t from = (i + mLength - d) % mLength;
                // Each side reads the other, so successive repeats swap between left and right.
                mLeft[i] += static_cast<float>(feedback * mRight[from]);
                mRight[i] += static_cast<float>(feedback * mLeft[from]);
            }
    }

    Stereo finish(float peak)
    {
        float loudest = 0.0f;
        for (size_t i = 0; i < mLength; ++i)
            loudest = std::max({loudest, std::fabs(mLeft[i]), std::fabs(mRight[i])});
        // One gain for both channels, taken from the louder peak, keeps the stereo balance;
        // silence keeps a gain of 1.
        const float scale = loudest > 0.0f ? peak / loudest : 1.0f;
        Stereo out{mLeft, mRight};
        for (size_t i = 0; i < mLength; ++i)
        {
            out.left[i] *= scale;
            out.right[i] *= scale;
        }
        return out;
    }

private:
    static double voice(int kind, double f, double t, double length, Oscillator& o1, Oscillator& o2,
                        Oscillator& o3, LowPass& lp)
    {
        const double held = t < length ? 1.0 : 0.0;
        switch (kind)
        {
        case 0:
        {
            // The slightly detuned partials below drift against each other, which gives the pad
            // its slow movement.
            const double env = std::min(t / 0.6, 1.0) * (held ? 1.0 : expDecay(t - length, 0.35));
            return env * (0.5 * o1.sine(f) + 0.25 * o2.sine(f * 2.003) + 0.15 * o3.sine(f * 0.998));
        }
        case 1: return o1.triangle(f) * hit(t, 0.004, 0.22);
        case 2:
        {
            // After the release the fade is multiplied by the level reached at the note's end, so
            // the bass does not jump back up. A battle bass note of about 0.193 seconds starts its
            // release from about 0.73.
            const double env = std::min(t / 0.01, 1.0) * (held ? expDecay(t, 0.6) : expDecay(t - length, 0.05) * expDecay(length, 0.6));
            return lp.process(o1.saw(f), 600.0) * env;
        }
        // The upper partials are not whole multiples of the pitch, which makes the tone metallic.
        case 3: return (0.6 * o1.sine(f) + 0.3 * o2.sine(f * 2.76) + 0.1 * o3.sine(f * 5.4)) * hit(t, 0.002, 0.5);
        // Ignores f, so the note number passed for a thump has no effect; its pitch falls from 135
        // Hz toward 55.
        default: return o1.sine(55.0 + 80.0 * std::exp(-t * 30.0)) * hit(t, 0.002, 0.12);
        }
    }

    // Must stay declared before the buffers, because members are initialised in this order and
    // both are sized from it.
    size_t mLength;
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

// Chords as MIDI notes (root position triads or sevenths).
using Chord = std::vector<int>;

Stereo menuMusic()
{
    // C - Am - F - G at 96 bpm, a bar per chord, four times round: pads, a rising arpeggio, a soft bass.
    const double beat = 60.0 / 96.0;
    const std::vector<Chord> chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int bars = 16;
    Score score(bars * 4 * beat);
    for (int bar = 0; bar < bars; ++bar)
    {
        const Chord& chord = chords[static_cast<size_t>(bar) % chords.size()];
        const double start = bar * 4 * beat;
        for (int note : chord)
            score.note(0, note, start, 4 * beat, 0.12, 0.0);
        score.note(2, chord[0] - 24, start, 2 * beat, 0.35, 0.0);
        score.note(2, chord[0] - 24, start + 2 * beat, 2 * beat, 0.3, 0.0);
        for (int step = 0; step < 8; ++step)
        {
            // For C major the eight steps are 60, 64, 67, 72, 76, 79, 60, 64, all raised another
            // octave when played.
            const int note = chord[static_cast<size_t>(step) % chord.size()] + (step >= 3 && step < 6 ? 12 : 0);
            score.note(1, note + 12, start + step * beat / 2, beat / 2, 0.18, step % 2 ? 0.4 : -0.4);
        }
    }
    score.echo(beat * 0.75, 0.25);
    return score.finish(0.8f);
}

Stereo battleMusic()
{
    // Am - F - C - G at 140 bpm: driving eighth-note bass, sixteenth arpeggios and a thump on each beat.
    const double beat = 60.0 / 140.0;
    const std::vector<Chord> chords = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    const int bars = 14;
    Score score(bars * 4 * beat);
    for (int bar = 0; bar < bars; ++bar)
    {
        const Chord& chord = chords[static_cast<size_t>(bar) % chords.size()];
        const double start = bar * 4 * beat;
        for (int note : chord)
            score.note(0, note, start, 4 * beat, 0.07, 0.0);
        for (int step = 0; step < 8; ++step)
            score.note(2, chord[0] - 24 + (step == 6 ? 7 : 0), start + step * beat / 2, beat / 2 * 0.9, 0.35, 0.0);
        for (int step = 0; step < 16; ++step)
        {
            // The octave switches every three steps, once per pass through the triad.
            const int note = chord[static_cast<size_t>(step) % chord.size()] + 12 * ((step / 3) % 2);
            score.note(1, note + 12, start + step * beat / 4, beat / 4, 0.14, (step % 4 - 1.5) / 3.0);
        }
        for (int b = 0; b < 4; ++b)
            score.note(4, 0, start + b * beat, beat / 2, 0.5, 0.0);
    }
    score.echo(beat * 0.5, 0.15);
    return score.finish(0.85f);
}

Stereo ambientMusic()
{
    // Slow Dm9 - Bbmaj7 - Fmaj7 - C pads with sparse bells, four bars of four beats at 60 bpm, twice.
    const std::vector<Chord> chords = {{50, 57, 60, 64}, {46, 53, 57, 62}, {41, 53, 57, 64}, {48, 55, 60, 62}};
    // Three bells 1.5 seconds apart fill one chord, and eight chords make a 36 second track.
    const double bar = 4.5;
    const int bars = 8;
    Score score(bars * bar);
    Noise pick(71);
    for (int i = 0; i < bars; ++i)
    {
        const Chord& chord = chords[static_cast<size_t>(i) % chords.size()];
        const double start = i * bar;
        for (size_t n = 0; n < chord.size(); ++n)
            score.note(0, chord[n], start, bar, 0.11, n % 2 ? 0.5 : -0.5);
        for (int bell = 0; bell < 3; ++bell)
        {
            // Maps the noise from -1..1 onto a chord index: 0.2 becomes 2.4 and picks note 2. The
            // next draw sets the bell's pan, so the order of the two calls is part of the tune.
            const size_t which = static_cast<size_t>((pick.next() + 1.0) * 0.5 * static_cast<double>(chord.size())) % chord.size();
            score.note(3, chord[which] + 24, start + bell * 1.5 + 0.25, 1.0, 0.08, pick.next() * 0.8);
        }
    }
    score.echo(0.9, 0.35);
    return score.finish(0.7f);
}

// ---- Writing ------------------------------------------------------------------------------------------

bool writeMono(const std::filesystem::path& dir, const char* name, Mono samples)
{
    normalise(samples, 0.8f);
    const std::string path = (dir / name).string();
    if (!writeOggVorbis(path, samples, 1, Rate, 0.2f))
    {
        std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeStereo(const std::filesystem::path& dir, const char* name, const Stereo& music)
{
    // Stereo goes out as left, right, left, right. Both channels must be equally long, which
    // finish ensures.
    std::vector<float> interleaved(music.left.size() * 2);
    for (size_t i = 0; i < music.left.size(); ++i)
    {
        interleaved[2 * i] = music.left[i];
        interleaved[2 * i + 1] = music.right[i];
    }
    const std::string path = (dir / name).string();
    if (!writeOggVorbis(path, interleaved, 2, Rate, 0.3f))
    {
        std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: gen_sounds <generated-dir>\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sounds";
    std::error_code error;
    // A folder that already exists is not an error here, so repeated runs work.
    std::filesystem::create_directories(dir, error);
    if (error)
    {
        std::fprintf(stderr, "gen_sounds: cannot create %s: %s\n", dir.string().c_str(), error.message().c_str());
        return 1;
    }
    bool ok = true;
    // The & does not short-circuit, so one failed file still lets the others be written, and the
    // exit code reports the failure at the end.
    ok &= writeMono(dir, "kvLaser.ogg", laser());
    ok &= writeMono(dir, "kvCannon.ogg", cannon());
    ok &= writeMono(dir, "kvBeam.ogg", beamLoop());
    ok &= writeMono(dir, "kvMissileLaunch.ogg", missileLaunch());
    ok &= writeMono(dir, "kvExplosionSmall.ogg", explosion(1.1, 3000.0, 60.0, 29));
    ok &= writeMono(dir, "kvExplosionLarge.ogg", explosion(2.6, 1800.0, 38.0, 31));
    ok &= writeMono(dir, "kvEngineLoop.ogg", engineLoop());
    ok &= writeMono(dir, "kvAfterburner.ogg", afterburnerLoop());
    ok &= writeMono(dir, "kvShieldHit.ogg", shieldHit());
    ok &= writeMono(dir, "kvHullHit.ogg", hullHit());
    ok &= writeMono(dir, "kvAlarm.ogg", alarm());
    ok &= writeMono(dir, "kvGravityDrive.ogg", gravityDrive());
    ok &= writeMono(dir, "kvGate.ogg", gate());
    ok &= writeMono(dir, "kvUiClick.ogg", uiClick());
    ok &= writeMono(dir, "kvUiHover.ogg", uiHover());
    ok &= writeMono(dir, "kvUiError.ogg", uiError());
    ok &= writeMono(dir, "kvVoiceAck.ogg", voiceAck());
    ok &= writeStereo(dir, "kvMusicMenu.ogg", menuMusic());
    ok &= writeStereo(dir, "kvMusicBattle.ogg", battleMusic());
    ok &= writeStereo(dir, "kvMusicAmbient.ogg", ambientMusic());
    return ok ? 0 : 1;
}

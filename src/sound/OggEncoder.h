// Writes synthesised sound as Ogg Vorbis: the content generator makes the game's sounds with it and
// tests make small sound files of their own.
#pragma once
#include <string>
#include <vector>

// `samples` are interleaved frames in -1..1 (clipped). False when the file cannot be written.
bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate,
                    float quality = 0.3f);

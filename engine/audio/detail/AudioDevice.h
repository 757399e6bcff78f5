#pragma once
// Between the audio facade and the clips: makes and frees a clip's copy in the open device's format. Only
// this module includes it.
namespace engine {

class AudioClip;

class AudioDevice {
public:
    // The clip's chunk for the open device, made on first use; null when no device is open.
    static void* ChunkFor(const AudioClip& clip);
    // Frees a chunk made by ChunkFor (the clip is going away).
    static void ReleaseChunk(void* chunk);
};

} // namespace engine

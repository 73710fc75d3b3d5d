// A movie's sound on the layer's own output: a looping voice of the mixer,
// beside the program's DirectSound buffers, kept a second ahead of its play
// cursor from the movie file. Its played frames are the sound's clock.
#pragma once

#include <cstdint>
#include <memory>

class CMixerVoice;
class QmMovieFile;

class QmMovieSound {
public:
    QmMovieSound();
    ~QmMovieSound();
    QmMovieSound(const QmMovieSound&) = delete;
    QmMovieSound& operator=(const QmMovieSound&) = delete;

    // Starts the sound of the file from where the file stands; false when the
    // file has no sound or no output can be had (the movie plays silent).
    bool Start(QmMovieFile* file);
    // Tops the voice up from the file (silence after the sound's end).
    void Feed();
    void Stop();
    bool IsPlaying() const { return m_pVoice != nullptr; }
    // Frames the mixer has taken since Start.
    uint64_t PlayedFrames();

private:
    std::unique_ptr<CMixerVoice> m_pVoice;
    QmMovieFile* m_pFile = nullptr;
    uint64_t m_uWritten = 0;
    uint64_t m_uPlayed = 0;
    uint32_t m_uLastPlay = 0;
    bool m_bHolding = false;
};

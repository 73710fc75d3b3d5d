// A movie file opened for playing: an MPEG program stream (or anything else
// the demuxer knows) with one video and at most one audio stream. It decodes
// the picture in presentation order into a caller's pixels in one of the
// display's pixel formats, and the sound into 16-bit stereo at 44100 Hz.
// Times are in 100-ns units from the first frame; the duration is what the
// container reports, or the last packet's end when it reports nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class QmMovieFile {
public:
    static constexpr uint32_t kSoundRate = 44100;

    QmMovieFile();
    ~QmMovieFile();
    QmMovieFile(const QmMovieFile&) = delete;
    QmMovieFile& operator=(const QmMovieFile&) = delete;

    // Opens and probes the file (path as the engine spells it); false when it
    // is missing, not a movie or has no decodable picture.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int64_t Duration() const { return m_llDuration; }
    bool HasSound() const;

    // Decodes on until the newest frame due at `time`; true when the held
    // frame changed. At the end of the picture the last frame stays held.
    bool AdvanceTo(int64_t time);
    // No more frames will come.
    bool VideoEnded() const { return m_bVideoEnded; }
    // The held frame's time (-1: none yet).
    int64_t FrameTime() const { return m_llFrameTime; }
    // Frames decoded since the last seek.
    uint64_t FramesDecoded() const { return m_uFrames; }

    // Converts the held frame into pixels of a display pixel-format code
    // (8888, 888, 565, 555) at (w, h), scaling when the size differs; false
    // without a frame or for another code.
    bool Convert(uint8_t* pixels, int pitch, int w, int h, uint32_t formatCode);

    // Takes up to `frames` stereo frames of sound in order; fewer at the end.
    size_t ReadSound(int16_t* out, size_t frames);
    bool SoundEnded() const;

    // Restarts from `time`: 0 goes back to the start, the duration or beyond
    // ends picture and sound at once.
    bool Seek(int64_t time);

private:
    struct Impl;
    bool ReadPacket();
    bool DecodeVideo();
    void DecodeSound(bool flush);

    std::unique_ptr<Impl> m_p;
    int m_nWidth = 0, m_nHeight = 0;
    int64_t m_llDuration = 0;
    int64_t m_llFrameTime = -1;
    int64_t m_llNextTime = -1;  // the decoded frame waiting its turn
    bool m_bHaveNext = false;
    bool m_bVideoEnded = false;
    bool m_bDemuxEnded = false;
    uint64_t m_uFrames = 0;
    std::deque<int16_t> m_Sound;  // interleaved stereo waiting to be read
};

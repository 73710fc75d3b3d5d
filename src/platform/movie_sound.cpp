/*
 * Plays a movie's sound by copying it from the movie file into a looping mixer voice used as a
 * ring. Start opens the output and fills the ring, and Feed must then be called regularly to keep
 * it ahead of the play cursor. Written and played frames are running totals, and their remainder
 * by the ring length gives the place in the ring. The file is borrowed and must stay alive until
 * Stop.
 */
#include "platform/movie_sound.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dsound_output_internal.h"
#include "platform/mixer.h"
#include "platform/movie_file.h"

namespace {
// The ring holds four seconds and is kept one second ahead.
constexpr uint32_t kRingFrames = QmMovieFile::kSoundRate * 4;
constexpr uint32_t kLeadFrames = QmMovieFile::kSoundRate;
}  // namespace

QmMovieSound::QmMovieSound() = default;
QmMovieSound::~QmMovieSound() { Stop(); }

bool QmMovieSound::Start(QmMovieFile* file) {
    Stop();
    if (!file || !file->HasSound() || !DirectSoundOutputAvailable()) return false;
    DirectSoundOutputAcquire();
    // Noted before the output is opened, so that Stop gives the hold back if opening fails.
    m_bHolding = true;
    // The program's sound device normally has the output open already; a
    // movie played before any device opens it itself.
    if (!DirectSoundOutputIsManual() && !DirectSoundOutputOpen() && !DirectSoundOutputOpenAt(QmMovieFile::kSoundRate)) {
        Stop();
        return false;
    }
    MixerFormat format;
    format.channels = 2;
    format.bits = 16;
    format.rate = QmMovieFile::kSoundRate;
    m_pVoice = std::make_unique<CMixerVoice>(DirectSoundMixer(), format, kRingFrames * 4);
    m_pFile = file;
    m_uWritten = m_uPlayed = 0;
    m_uLastPlay = 0;
    // Filled before playing, so the voice starts on sound.
    Feed();
    m_pVoice->Play(true);
    return true;
}

uint64_t QmMovieSound::PlayedFrames() {
    if (!m_pVoice) return m_uPlayed;
    uint32_t play = 0;
    m_pVoice->GetPosition(&play, nullptr);
    play /= 4;
    // Adding the ring length handles the wrap: from 176000 to 400 in a ring of 176400 is 800
    // frames. A full lap between calls would go uncounted.
    m_uPlayed += (play + kRingFrames - m_uLastPlay) % kRingFrames;
    m_uLastPlay = play;
    return m_uPlayed;
}

void QmMovieSound::Feed() {
    if (!m_pVoice) return;
    uint64_t played = PlayedFrames();
    // Behind the cursor (the loop stalled): what was missed is skipped, in
    // the file too, so the sound stays with the clock.
    if (m_uWritten < played) {
        std::vector<int16_t> scratch(size_t(played - m_uWritten) * 2);
        m_pFile->ReadSound(scratch.data(), scratch.size() / 2);
        m_uWritten = played;
    }
    uint64_t want = played + kLeadFrames;
    auto* ring = reinterpret_cast<int16_t*>(m_pVoice->Data());
    while (m_uWritten < want) {
        uint32_t at = uint32_t(m_uWritten % kRingFrames);
        // Cut at the ring's end; the next pass goes on from its start.
        size_t n = size_t(std::min<uint64_t>(want - m_uWritten, kRingFrames - at));
        size_t got = m_pFile->ReadSound(ring + size_t(at) * 2, n);
        // Clears what an earlier lap left there.
        if (got < n) std::memset(ring + (size_t(at) + got) * 2, 0, (n - got) * 4);
        m_uWritten += n;
    }
}

void QmMovieSound::Stop() {
    if (m_pVoice) m_pVoice->Stop();
    m_pVoice.reset();
    m_pFile = nullptr;
    if (m_bHolding) DirectSoundOutputRelease();
    m_bHolding = false;
}

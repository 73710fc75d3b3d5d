/*
 * Demuxes and decodes a movie with FFmpeg, on demand and on the caller's thread. AdvanceTo pulls
 * pictures and ReadSound pulls samples, and both draw on the same demuxer through ReadPacket.
 * Whichever side reads first therefore also meets the other's packets: video packets wait in a
 * queue, while sound is decoded at once into m_Sound. Two frames are kept, the one on show and the
 * one decoded ahead whose time has not come. Seek rewinds to the start and decodes forward again,
 * so its cost grows with the target time.
 */
#include "platform/movie_file.h"

#include <algorithm>
#include <cstring>

#include "platform/ffmpeg_lib.h"
#include "platform/kernel32.h"

namespace {

// Only an opened movie reaches the decoding calls.
const QmFfmpegApi& Ff() { return *QmFfmpeg(); }

constexpr AVRational kTime100ns{1, 10000000};

// Gives back an opened decoder that the caller must free, or null with nothing left allocated.
AVCodecContext* OpenDecoder(AVStream* st) {
    const AVCodec* codec = Ff().avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* ctx = Ff().avcodec_alloc_context3(codec);
    if (!ctx) return nullptr;
    // One thread: frames come back in order at once, and nothing runs behind
    // the caller's back.
    ctx->thread_count = 1;
    if (Ff().avcodec_parameters_to_context(ctx, st->codecpar) < 0 || Ff().avcodec_open2(ctx, codec, nullptr) < 0) {
        Ff().avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

AVPixelFormat PixelFormatOf(uint32_t code) {
    switch (code) {
    case 8888: return AV_PIX_FMT_BGR0;  // 0x00RRGGBB words
    case 888: return AV_PIX_FMT_BGR24;  // bytes blue, green, red
    case 565: return AV_PIX_FMT_RGB565LE;
    case 555: return AV_PIX_FMT_RGB555LE;
    default: return AV_PIX_FMT_NONE;
    }
}

}  // namespace

struct QmMovieFile::Impl {
    AVFormatContext* fmt = nullptr;
    int video = -1, audio = -1;
    AVCodecContext* vdec = nullptr;
    AVCodecContext* adec = nullptr;
    SwrContext* swr = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* pkt = nullptr;
    // held is the picture on show and next the one decoded after it; AdvanceTo swaps the two
    // pointers, so no pixels are copied.
    AVFrame* held = nullptr;
    AVFrame* next = nullptr;
    AVFrame* sound = nullptr;
    // Grows while ReadSound runs ahead of the picture, and is emptied from the front by
    // DecodeVideo.
    std::deque<AVPacket*> videoPackets;
    int64_t origin = 0;          // the container's start, AV_TIME_BASE units
    int64_t frameStep = 400000;  // one frame's time, 100 ns
    // Set once the decoder has been sent its null packet, so that draining is started only once
    // until Seek flushes the decoder.
    bool videoFlushed = false;
    bool soundStarted = false;
    bool atStart = true;
    uint64_t soundToDrop = 0;  // frames before a seek target

    // Open can drop a half-built Impl at any of its early returns, so members may still be null
    // here; the FFmpeg free functions accept that.
    ~Impl() {
        ClearPackets();
        Ff().av_packet_free(&pkt);
        Ff().av_frame_free(&held);
        Ff().av_frame_free(&next);
        Ff().av_frame_free(&sound);
        Ff().sws_freeContext(sws);
        Ff().swr_free(&swr);
        Ff().avcodec_free_context(&vdec);
        Ff().avcodec_free_context(&adec);
        Ff().avformat_close_input(&fmt);
    }
    void ClearPackets() {
        for (AVPacket* p : videoPackets) Ff().av_packet_free(&p);
        videoPackets.clear();
    }
    // Turns a stream timestamp into 100-ns units from the container's start. With a 1/90000 time
    // base, ts 135000 is 15000000; an origin of 500000 (half a second) takes off 5000000, which
    // leaves 10000000, or one second.
    int64_t StreamTime(int stream, int64_t ts) const {
        AVRational tb = fmt->streams[stream]->time_base;
        return Ff().av_rescale_q(ts, tb, kTime100ns) - Ff().av_rescale_q(origin, AV_TIME_BASE_Q, kTime100ns);
    }
};

QmMovieFile::QmMovieFile() = default;
QmMovieFile::~QmMovieFile() = default;

bool QmMovieFile::IsOpen() const { return m_p != nullptr; }
bool QmMovieFile::HasSound() const { return m_p && m_p->adec; }

void QmMovieFile::Close() {
    m_p.reset();
    m_nWidth = m_nHeight = 0;
    m_llDuration = 0;
    m_llFrameTime = m_llNextTime = -1;
    m_bHaveNext = m_bVideoEnded = m_bDemuxEnded = false;
    m_uFrames = 0;
    m_Sound.clear();
}

bool QmMovieFile::Open(const char* path) {
    Close();
    if (!path || !QmFfmpeg()) return false;
    // Built in a local, so that a failed step frees everything and leaves the object closed.
    auto p = std::make_unique<Impl>();
    const std::string mapped = QmMapPath(path);
    if (Ff().avformat_open_input(&p->fmt, mapped.c_str(), nullptr, nullptr) < 0) return false;
    if (Ff().avformat_find_stream_info(p->fmt, nullptr) < 0) return false;
    p->video = Ff().av_find_best_stream(p->fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (p->video < 0) return false;
    AVStream* vs = p->fmt->streams[p->video];
    if (vs->codecpar->width <= 0 || vs->codecpar->height <= 0) return false;
    p->vdec = OpenDecoder(vs);
    if (!p->vdec) return false;
    p->audio = Ff().av_find_best_stream(p->fmt, AVMEDIA_TYPE_AUDIO, -1, p->video, nullptr, 0);
    if (p->audio >= 0) {
        p->adec = OpenDecoder(p->fmt->streams[p->audio]);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // The resampler turns whatever the decoder yields into 16-bit stereo at kSoundRate. If it
        // cannot be set up, the decoder goes too and the movie opens without sound.
        if (p->adec && (Ff().swr_alloc_set_opts2(&p->swr, &stereo, AV_SAMPLE_FMT_S16, int(kSoundRate), &p->adec->ch_layout,
                                            p->adec->sample_fmt, p->adec->sample_rate, 0, nullptr) < 0 ||
                        Ff().swr_init(p->swr) < 0)) {
            Ff().swr_free(&p->swr);
            Ff().avcodec_free_context(&p->adec);
        }
        if (!p->adec) p->audio = -1;
    }
    p->pkt = Ff().av_packet_alloc();
    p->held = Ff().av_frame_alloc();
    p->next = Ff().av_frame_alloc();
    p->sound = Ff().av_frame_alloc();
    if (!p->pkt || !p->held || !p->next || !p->sound) return false;
    p->origin = p->fmt->start_time != AV_NOPTS_VALUE ? p->fmt->start_time : 0;
    AVRational rate = Ff().av_guess_frame_rate(p->fmt, vs, nullptr);
    // The inverse of the rate is one frame's time: 25/1 becomes 1/25 s, which is 400000. Without a
    // usable rate the default stays.
    if (rate.num > 0 && rate.den > 0) p->frameStep = Ff().av_rescale_q(1, av_inv_q(rate), kTime100ns);
    // The container's duration comes first, then the video stream's own, then the frame count
    // times the frame step.
    if (p->fmt->duration != AV_NOPTS_VALUE && p->fmt->duration > 0)
        m_llDuration = Ff().av_rescale_q(p->fmt->duration, AV_TIME_BASE_Q, kTime100ns);
    else if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
        m_llDuration = Ff().av_rescale_q(vs->duration, vs->time_base, kTime100ns);
    else if (vs->nb_frames > 0)
        m_llDuration = vs->nb_frames * p->frameStep;
    m_nWidth = vs->codecpar->width;
    m_nHeight = vs->codecpar->height;
    // Must come before the first decode, since AdvanceTo works through m_p.
    m_p = std::move(p);
    // A file whose first picture cannot be decoded is no movie.
    if (!AdvanceTo(0)) {
        Close();
        return false;
    }
    return true;
}

// Moves the demuxer on by one packet and hands it to its side. Packets of other streams are
// dropped but still return true; false means the end of the file or a read error.
bool QmMovieFile::ReadPacket() {
    if (m_bDemuxEnded) return false;
    Impl& p = *m_p;
    p.atStart = false;
    if (Ff().av_read_frame(p.fmt, p.pkt) < 0) {
        m_bDemuxEnded = true;
        // The flush brings out the samples the decoder and the resampler still hold; m_bDemuxEnded
        // keeps it from running twice.
        DecodeSound(true);
        return false;
    }
    if (p.pkt->stream_index == p.video) {
        // The queue needs its own reference, because p.pkt is released below and used again for
        // the next read.
        AVPacket* copy = Ff().av_packet_clone(p.pkt);
        if (copy) p.videoPackets.push_back(copy);
    } else if (p.pkt->stream_index == p.audio) {
        if (Ff().avcodec_send_packet(p.adec, p.pkt) >= 0) DecodeSound(false);
    }
    Ff().av_packet_unref(p.pkt);
    return true;
}

// Moves every frame the decoder has ready through the resampler into m_Sound. With flush set it
// also drains both, after which the decoder takes no more packets until Seek resets it.
void QmMovieFile::DecodeSound(bool flush) {
    Impl& p = *m_p;
    if (!p.adec) return;
    if (flush) Ff().avcodec_send_packet(p.adec, nullptr);
    std::vector<int16_t> out;
    while (Ff().avcodec_receive_frame(p.adec, p.sound) == 0) {
        if (!p.soundStarted) {
            p.soundStarted = true;
            // Sound that starts after the picture starts after silence.
            int64_t ts = p.sound->best_effort_timestamp;
            if (ts != AV_NOPTS_VALUE) {
                int64_t lead = p.StreamTime(p.audio, ts);
                // A lead of 5000000 (half a second) gives 22050 frames, so 44100 zero samples.
                // Without them the sound would run early against the picture.
                if (lead > 0) m_Sound.insert(m_Sound.end(), size_t(lead * kSoundRate / 10000000) * 2, int16_t{0});
            }
        }
        // An upper bound that counts samples the resampler has kept back; got is the true number,
        // so only that much of out is queued.
        int room = Ff().swr_get_out_samples(p.swr, p.sound->nb_samples);
        if (room <= 0) continue;
        out.resize(size_t(room) * 2);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.data());
        int got = Ff().swr_convert(p.swr, &dst, room, const_cast<const uint8_t**>(p.sound->extended_data),
                              p.sound->nb_samples);
        if (got > 0) m_Sound.insert(m_Sound.end(), out.begin(), out.begin() + size_t(got) * 2);
        Ff().av_frame_unref(p.sound);
    }
    if (flush) {
        int room = Ff().swr_get_out_samples(p.swr, 0);
        if (room > 0) {
            out.resize(size_t(room) * 2);
            uint8_t* dst = reinterpret_cast<uint8_t*>(out.data());
            // A null input asks the resampler for its remaining tail.
            int got = Ff().swr_convert(p.swr, &dst, room, nullptr, 0);
            if (got > 0) m_Sound.insert(m_Sound.end(), out.begin(), out.begin() + size_t(got) * 2);
        }
    }
    // Trims the sound before a seek target from the front of the queue. What the queue cannot
    // cover yet stays in soundToDrop for later packets.
    while (p.soundToDrop && !m_Sound.empty()) {
        size_t n = std::min<size_t>(p.soundToDrop, m_Sound.size() / 2);
        m_Sound.erase(m_Sound.begin(), m_Sound.begin() + n * 2);
        p.soundToDrop -= n;
        if (n == 0) break;
    }
}

// Leaves one picture in next and its time in m_llNextTime. The decoder is asked first; only when
// it wants input is a queued packet sent, then the drain started at the end of the file, then
// another packet read. next must be free on entry, as receiving overwrites it.
bool QmMovieFile::DecodeVideo() {
    Impl& p = *m_p;
    for (;;) {
        int rc = Ff().avcodec_receive_frame(p.vdec, p.next);
        if (rc == 0) {
            int64_t ts = p.next->best_effort_timestamp;
            // The last flushed frame carries no time: it follows the one before.
            int64_t prev = m_llNextTime >= 0 ? m_llNextTime : m_llFrameTime;
            // A frame without a timestamp after one at 1200000 gets 1600000 when the step is
            // 400000.
            m_llNextTime = ts != AV_NOPTS_VALUE ? p.StreamTime(p.video, ts) : (prev >= 0 ? prev + p.frameStep : 0);
            // Negative times mean that there is no frame, so a picture stamped before the origin
            // is put at 0.
            if (m_llNextTime < 0) m_llNextTime = 0;
            return true;
        }
        if (rc == AVERROR_EOF) {
            m_bVideoEnded = true;
            return false;
        }
        if (rc != AVERROR(EAGAIN)) {
            // A damaged stream ends where it breaks.
            m_bVideoEnded = true;
            return false;
        }
        if (!p.videoPackets.empty()) {
            AVPacket* pkt = p.videoPackets.front();
            p.videoPackets.pop_front();
            Ff().avcodec_send_packet(p.vdec, pkt);  // a bad packet is dropped; decoding goes on
            Ff().av_packet_free(&pkt);
            continue;
        }
        if (m_bDemuxEnded) {
            if (p.videoFlushed) {
                m_bVideoEnded = true;
                return false;
            }
            p.videoFlushed = true;
            Ff().avcodec_send_packet(p.vdec, nullptr);
            continue;
        }
        // The result can be ignored: at the end of the file m_bDemuxEnded is set and the next pass
        // starts the drain.
        ReadPacket();
    }
}

// Takes over pictures until the next one lies after time. With frames 400000 apart and time
// 1000000, those at 0, 400000 and 800000 pass through held, and the one at 1200000 waits in next
// for a later call. Pictures passed over count in m_uFrames too.
bool QmMovieFile::AdvanceTo(int64_t time) {
    if (!m_p) return false;
    bool changed = false;
    while (!m_bVideoEnded || m_bHaveNext) {
        if (!m_bHaveNext) {
            if (!DecodeVideo()) break;
            m_bHaveNext = true;
        }
        // The first picture shows from the start, even when it is stamped later.
        if (m_llNextTime > time && m_llFrameTime >= 0) break;
        std::swap(m_p->held, m_p->next);
        Ff().av_frame_unref(m_p->next);
        m_llFrameTime = m_llNextTime;
        m_llNextTime = -1;
        m_bHaveNext = false;
        ++m_uFrames;
        changed = true;
    }
    return changed;
}

bool QmMovieFile::Convert(uint8_t* pixels, int pitch, int w, int h, uint32_t formatCode) {
    if (!m_p || m_llFrameTime < 0 || !pixels || w <= 0 || h <= 0) return false;
    AVPixelFormat dstFormat = PixelFormatOf(formatCode);
    if (dstFormat == AV_PIX_FMT_NONE) return false;
    AVFrame* f = m_p->held;
    // At equal size only the pixel format changes, so no filtering is wanted.
    int flags = (w == f->width && h == f->height) ? SWS_POINT : SWS_BILINEAR;
    // Keeps the context while sizes, formats and flags stay the same and replaces it otherwise, so
    // the returned pointer must be stored.
    m_p->sws = Ff().sws_getCachedContext(m_p->sws, f->width, f->height, AVPixelFormat(f->format), w, h, dstFormat, flags,
                                    nullptr, nullptr, nullptr);
    if (!m_p->sws) return false;
    uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
    int dstPitch[4] = {pitch, 0, 0, 0};
    return Ff().sws_scale(m_p->sws, f->data, f->linesize, 0, f->height, dst, dstPitch) == h;
}

// out needs room for frames * 2 samples. Reading on for sound queues the video packets met on the
// way.
size_t QmMovieFile::ReadSound(int16_t* out, size_t frames) {
    if (!m_p || !m_p->adec) return 0;
    while (m_Sound.size() < frames * 2 && !m_bDemuxEnded) ReadPacket();
    size_t n = std::min(frames, m_Sound.size() / 2);
    std::copy(m_Sound.begin(), m_Sound.begin() + n * 2, out);
    m_Sound.erase(m_Sound.begin(), m_Sound.begin() + n * 2);
    return n;
}

bool QmMovieFile::SoundEnded() const { return !m_p || !m_p->adec || (m_bDemuxEnded && m_Sound.empty()); }

bool QmMovieFile::Seek(int64_t time) {
    if (!m_p) return false;
    Impl& p = *m_p;
    // Both end flags stop AdvanceTo and ReadSound from touching the demuxer; a later Seek to an
    // earlier time clears them.
    if (time >= m_llDuration) {
        // To the end: the held frame stays, nothing more plays.
        p.ClearPackets();
        m_Sound.clear();
        m_bHaveNext = false;
        m_bVideoEnded = m_bDemuxEnded = true;
        return true;
    }
    if (time < 0) time = 0;
    if (!p.atStart) {
        // Back to the start of the file, then on to the time.
        if (Ff().av_seek_frame(p.fmt, -1, 0, AVSEEK_FLAG_BYTE) < 0) return false;
        // Without the flush the decoders would still hold old frames, and a drained one would
        // refuse new packets.
        Ff().avcodec_flush_buffers(p.vdec);
        if (p.adec) Ff().avcodec_flush_buffers(p.adec);
        // Initialising again discards samples buffered from before the jump.
        if (p.swr) Ff().swr_init(p.swr);
        p.ClearPackets();
        p.videoFlushed = p.soundStarted = false;
        p.atStart = true;
        m_Sound.clear();
        m_bHaveNext = m_bVideoEnded = m_bDemuxEnded = false;
        // With no frame time set, AdvanceTo accepts the first picture whatever its stamp.
        m_llFrameTime = m_llNextTime = -1;
        m_uFrames = 0;
    }
    // Set before AdvanceTo, whose packet reads already decode sound. A target of 20000000 (two
    // seconds) drops 88200 frames, counting any leading silence.
    p.soundToDrop = uint64_t(time) * kSoundRate / 10000000;
    AdvanceTo(time);
    DecodeSound(false);
    return true;
}

/*
 * Converts chunks of wave data to PCM, decoding through FFmpeg except where the source is PCM
 * already and is only regrouped into whole blocks. acmStreamOpen checks the format pair and builds
 * the decoder; acmStreamConvert then runs each prepared header through Feed, SendPacket, Drain and
 * AppendFrame. State lives on between calls: carry holds source bytes short of a block, the parser
 * a partial MP3 frame, and pending the output that found no room. Chunks must therefore come in
 * stream order, and a jump in the source needs ACM_STREAMCONVERTF_START.
 */
#include "platform/acm.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/ffmpeg_lib.h"

namespace {

// Only a stream opened with the libraries loaded reaches the codec calls.
const QmFfmpegApi& Ff() { return *QmFfmpeg(); }

enum class Kind { Pcm, Mp3, MsAdpcm, ImaAdpcm, Alaw, Mulaw };

// Writes kind only when the result is true. Outside MP3, which the parser cuts into frames, later
// code divides by nBlockAlign and subtracts the ADPCM headers from it, so the block checks here
// must stay ahead of it.
bool KindOf(const WAVEFORMATEX* f, Kind* kind) {
    if (!f || f->nChannels < 1 || f->nChannels > 2) return false;
    if (f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 192000) return false;
    switch (f->wFormatTag) {
        case WAVE_FORMAT_PCM:
            // PCM converts to itself, so a WAVE of any kind streams the same way.
            if ((f->wBitsPerSample != 8 && f->wBitsPerSample != 16) ||
                f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8)
                return false;
            *kind = Kind::Pcm;
            return true;
        case WAVE_FORMAT_MPEGLAYER3:
            *kind = Kind::Mp3;
            return true;
        case WAVE_FORMAT_ADPCM:
            // Each block starts with a 7-byte header per channel.
            if (f->nBlockAlign <= 7 * f->nChannels) return false;
            *kind = Kind::MsAdpcm;
            return true;
        case WAVE_FORMAT_IMA_ADPCM:
            // In stereo the headers take 8 bytes and the rest must divide by 8: a block of 1024
            // leaves 1016 and passes, one of 1020 leaves 1012 and fails.
            if (f->wBitsPerSample != 4 || f->nBlockAlign <= 4 * f->nChannels) return false;
            // The data after each channel's header comes in 4-byte words per channel.
            if ((f->nBlockAlign - 4 * f->nChannels) % (4 * f->nChannels) != 0) return false;
            *kind = Kind::ImaAdpcm;
            return true;
        case WAVE_FORMAT_ALAW:
        case WAVE_FORMAT_MULAW:
            if (f->wBitsPerSample != 8 || f->nBlockAlign != f->nChannels) return false;
            *kind = f->wFormatTag == WAVE_FORMAT_ALAW ? Kind::Alaw : Kind::Mulaw;
            return true;
        default:
            return false;
    }
}

// Sample frames in a full block: two 4-bit samples per data byte, plus those in the header, two
// per channel for MS-ADPCM and one for IMA. A mono MS block of 256 bytes gives (256 - 7) * 2 + 2 =
// 500.
DWORD SamplesPerBlock(Kind kind, const WAVEFORMATEX& f) {
    DWORD ch = f.nChannels;
    if (kind == Kind::MsAdpcm) return (f.nBlockAlign - 7 * ch) * 2 / ch + 2;
    if (kind == Kind::ImaAdpcm) return (f.nBlockAlign - 4 * ch) * 2 / ch + 1;
    return 1;
}

// Upper bound of the PCM bytes that bytes of source can become.
DWORD EstimateOut(Kind kind, const WAVEFORMATEX& f, DWORD avgBytes, DWORD bytes) {
    if (bytes == 0) return 0;
    const uint64_t frameBytes = 2ull * f.nChannels;
    uint64_t out = 0;
    switch (kind) {
        case Kind::Mp3: {
            uint64_t spf = f.nSamplesPerSec >= 32000 ? 1152 : 576;
            // Rounded down so that the frame count errs high. At 16000 bytes a second and 44100 Hz
            // this is 417, so 4096 bytes of stereo count as 9 + 2 frames, or 11 * 1152 * 4 = 50688
            // bytes. An unknown rate ends up as 1, a frame for every source byte.
            uint64_t perFrame = avgBytes ? static_cast<uint64_t>(avgBytes) * spf / f.nSamplesPerSec : 0;
            if (perFrame == 0) perFrame = 1;
            // Two frames more: the tail of a frame begun in the chunk before,
            // and rounding.
            out = (bytes / perFrame + 2) * spf * frameBytes;
            break;
        }
        case Kind::MsAdpcm:
        case Kind::ImaAdpcm: {
            // Rounding up also covers the bytes in carry, which are always short of a block: with
            // blocks of 256, 255 kept bytes and 257 new ones complete 2 blocks, just what 257
            // rounds up to.
            uint64_t blocks = (bytes + f.nBlockAlign - 1) / f.nBlockAlign;
            out = blocks * SamplesPerBlock(kind, f) * frameBytes;
            break;
        }
        case Kind::Alaw:
        case Kind::Mulaw:
            out = static_cast<uint64_t>(bytes) / f.nChannels * frameBytes;
            break;
        case Kind::Pcm:
            out = bytes;
            break;
    }
    return static_cast<DWORD>(std::min<uint64_t>(out, 0x7FFFFFFF));
}

}  // namespace

// One open conversion. kind, src and dst have no defaults and must be set before a helper runs.
// codec belongs to libavcodec and is not freed; ctx, parser, pkt and frame are owned here.
struct HACMSTREAM__ {
    Kind kind;
    WAVEFORMATEX src;
    WAVEFORMATEX dst;
    DWORD avgBytes = 0;
    // What follows the source's WAVEFORMATEX, kept because OpenCodec needs it again at each
    // restart.
    std::vector<uint8_t> extra;
    const AVCodec* codec = nullptr;
    AVCodecContext* ctx = nullptr;
    AVCodecParserContext* parser = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    std::vector<uint8_t> input;    // the chunk with the codec's padding
    std::vector<uint8_t> carry;    // a partial block of the last chunk
    std::vector<uint8_t> pending;  // decoded bytes not yet handed out
    // Start of the unread part of pending, always a whole number of destination blocks.
    size_t pendingPos = 0;
};

namespace {

AVCodecID CodecOf(Kind k) {
    switch (k) {
        case Kind::Mp3: return AV_CODEC_ID_MP3;
        case Kind::MsAdpcm: return AV_CODEC_ID_ADPCM_MS;
        case Kind::ImaAdpcm: return AV_CODEC_ID_ADPCM_IMA_WAV;
        case Kind::Alaw: return AV_CODEC_ID_PCM_ALAW;
        case Kind::Mulaw: return AV_CODEC_ID_PCM_MULAW;
        case Kind::Pcm: return AV_CODEC_ID_NONE;
    }
    return AV_CODEC_ID_NONE;
}

// Copes with a decoder that OpenCodec left half built. avcodec_free_context accepts a null
// context, frees the extradata too and sets ctx to null.
void FreeCodec(HACMSTREAM s) {
    if (s->parser) Ff().av_parser_close(s->parser);
    s->parser = nullptr;
    Ff().avcodec_free_context(&s->ctx);
}

// Runs at open and again at each ACM_STREAMCONVERTF_START, since a new context and parser forget
// all earlier data. On failure the parts made so far stay in s for the next FreeCodec.
bool OpenCodec(HACMSTREAM s) {
    FreeCodec(s);
    if (s->kind == Kind::Pcm) return true;
    s->ctx = Ff().avcodec_alloc_context3(s->codec);
    if (!s->ctx) return false;
    s->ctx->sample_rate = static_cast<int>(s->src.nSamplesPerSec);
    Ff().av_channel_layout_default(&s->ctx->ch_layout, s->src.nChannels);
    s->ctx->block_align = s->src.nBlockAlign;
    s->ctx->bits_per_coded_sample = s->src.wBitsPerSample;
    // Only a wish, which the decoder may ignore; AppendFrame therefore goes by each frame's own
    // format.
    s->ctx->request_sample_fmt = AV_SAMPLE_FMT_S16;
    if (!s->extra.empty() && s->kind == Kind::MsAdpcm) {
        // The context frees this with FFmpeg's allocator, so it cannot point into s->extra. The
        // zeroed tail is the padding that decoders may read.
        s->ctx->extradata = static_cast<uint8_t*>(Ff().av_mallocz(s->extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!s->ctx->extradata) return false;
        std::memcpy(s->ctx->extradata, s->extra.data(), s->extra.size());
        s->ctx->extradata_size = static_cast<int>(s->extra.size());
    }
    if (Ff().avcodec_open2(s->ctx, s->codec, nullptr) < 0) return false;
    if (s->kind == Kind::Mp3) {
        s->parser = Ff().av_parser_init(AV_CODEC_ID_MP3);
        if (!s->parser) return false;
    }
    return true;
}

// Cuts toward zero: 0.5 gives 16384. The limits come before the cast because 1.0 scales to 32768,
// one more than an int16_t holds.
inline int16_t ToS16(float v) {
    float x = v * 32768.0f;
    if (x >= 32767.0f) return 32767;
    if (x <= -32768.0f) return -32768;
    return static_cast<int16_t>(x);
}

// Appends one decoded frame as interleaved 16-bit samples with the
// destination's channel count.
void AppendFrame(HACMSTREAM s, const AVFrame* f) {
    const int inCh = f->ch_layout.nb_channels > 0 ? f->ch_layout.nb_channels : 1;
    const int outCh = s->dst.nChannels;
    const int n = f->nb_samples;
    const size_t at = s->pending.size();
    s->pending.resize(at + static_cast<size_t>(n) * outCh * 2);
    int16_t* out = reinterpret_cast<int16_t*>(s->pending.data() + at);
    const auto fmt = static_cast<AVSampleFormat>(f->format);
    const bool planar = Ff().av_sample_fmt_is_planar(fmt);
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < outCh; ++c) {
            // A mono frame fills both channels of a stereo destination; a mono destination takes
            // the first channel of a stereo frame.
            int ic = std::min(c, inCh - 1);
            int16_t v = 0;
            switch (fmt) {
                case AV_SAMPLE_FMT_S16:
                case AV_SAMPLE_FMT_S16P:
                    // Planar data has a plane per channel, packed data interleaves them in plane
                    // 0: in stereo, sample 3 of channel 1 is at 3 * 2 + 1 = 7.
                    v = planar ? reinterpret_cast<const int16_t*>(f->extended_data[ic])[i]
                               : reinterpret_cast<const int16_t*>(f->extended_data[0])[i * inCh + ic];
                    break;
                case AV_SAMPLE_FMT_FLT:
                case AV_SAMPLE_FMT_FLTP:
                    v = ToS16(planar ? reinterpret_cast<const float*>(f->extended_data[ic])[i]
                                     : reinterpret_cast<const float*>(f->extended_data[0])[i * inCh + ic]);
                    break;
                case AV_SAMPLE_FMT_S32:
                case AV_SAMPLE_FMT_S32P:
                    v = static_cast<int16_t>(
                        (planar ? reinterpret_cast<const int32_t*>(f->extended_data[ic])[i]
                                : reinterpret_cast<const int32_t*>(f->extended_data[0])[i * inCh + ic]) >>
                        16);
                    break;
                // An unhandled sample format leaves v at 0, so the frame keeps its length as
                // silence.
                default:
                    break;
            }
            out[i * outCh + c] = v;
        }
    }
}

// One packet can give no frame or several, so this reads until the decoder has none ready. Frames
// left inside could make it refuse the next packet.
void Drain(HACMSTREAM s) {
    while (Ff().avcodec_receive_frame(s->ctx, s->frame) == 0) {
        AppendFrame(s, s->frame);
        Ff().av_frame_unref(s->frame);
    }
}

void SendPacket(HACMSTREAM s, const uint8_t* data, int size) {
    // The packet's own padded copy: decoders may read past the payload.
    if (Ff().av_new_packet(s->pkt, size) < 0) return;
    std::memcpy(s->pkt->data, data, static_cast<size_t>(size));
    // A packet the decoder refuses (a damaged frame) is skipped.
    if (Ff().avcodec_send_packet(s->ctx, s->pkt) == 0) Drain(s);
    Ff().av_packet_unref(s->pkt);
}

// Cuts a chunk into packets and keeps the remainder: inside the parser for MP3, in carry for the
// other kinds.
void Feed(HACMSTREAM s, const uint8_t* data, DWORD size, bool end) {
    if (s->kind == Kind::Mp3) {
        // The parser cuts frames out of the bytes and keeps a partial one; it
        // reads a little past what it is given, so it gets a padded copy.
        s->input.assign(data, data + size);
        s->input.resize(static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        const uint8_t* p = s->input.data();
        int left = static_cast<int>(size);
        // With end set the loop goes on after the bytes run out: parsing zero bytes makes the
        // parser release the frame it still holds, and an empty result then ends the loop. Without
        // end that frame waits for the next chunk.
        while (left > 0 || end) {
            uint8_t* out = nullptr;
            int outSize = 0;
            int used = Ff().av_parser_parse2(s->parser, s->ctx, &out, &outSize, p, left, AV_NOPTS_VALUE,
                                        AV_NOPTS_VALUE, 0);
            if (used < 0) break;
            p += used;
            left -= used;
            if (outSize > 0) SendPacket(s, out, outSize);
            if (left == 0 && (!end || outSize == 0)) break;
        }
        return;
    }
    const DWORD block = s->src.nBlockAlign;
    s->carry.insert(s->carry.end(), data, data + size);
    size_t off = 0;
    if (s->kind == Kind::Pcm) {
        // With 4-byte blocks, 3 kept bytes and 10 new ones make 13: 12 move on and 1 stays.
        off = s->carry.size() / block * block;
        s->pending.insert(s->pending.end(), s->carry.begin(), s->carry.begin() + static_cast<std::ptrdiff_t>(off));
    } else if (s->kind == Kind::Alaw || s->kind == Kind::Mulaw) {
        // Sample codecs take any number of whole sample frames at once.
        off = s->carry.size() / block * block;
        if (off) SendPacket(s, s->carry.data(), static_cast<int>(off));
    } else {
        // Each ADPCM block has its own header that restarts the prediction, so a packet holds
        // exactly one block.
        for (; off + block <= s->carry.size(); off += block)
            SendPacket(s, s->carry.data() + off, static_cast<int>(block));
    }
    s->carry.erase(s->carry.begin(), s->carry.begin() + static_cast<std::ptrdiff_t>(off));
}

WORD DstBits(Kind kind, const WAVEFORMATEX* src) { return kind == Kind::Pcm ? src->wBitsPerSample : 16; }

bool SameShape(Kind kind, const WAVEFORMATEX* src, const WAVEFORMATEX* dst) {
    WORD bits = DstBits(kind, src);
    return dst && dst->wFormatTag == WAVE_FORMAT_PCM && dst->wBitsPerSample == bits &&
           dst->nChannels == src->nChannels && dst->nSamplesPerSec == src->nSamplesPerSec &&
           dst->nBlockAlign == dst->nChannels * bits / 8;
}

// An MP3 format without a byte rate gets one from its frame size: 417 bytes at 44100 Hz give 417 *
// 44100 / 1152 = 15963. cbSize is tested first because the MP3 fields lie beyond the plain
// WAVEFORMATEX. 0 means unknown.
DWORD AvgBytesOf(Kind kind, const WAVEFORMATEX* f) {
    if (f->nAvgBytesPerSec) return f->nAvgBytesPerSec;
    if (kind == Kind::Mp3 && f->cbSize >= MPEGLAYER3_WFX_EXTRA_BYTES) {
        const auto* m = reinterpret_cast<const MPEGLAYER3WAVEFORMAT*>(f);
        uint32_t spf = f->nSamplesPerSec >= 32000 ? 1152 : 576;
        return static_cast<DWORD>(static_cast<uint64_t>(m->nBlockSize) * f->nSamplesPerSec / spf);
    }
    return 0;
}

}  // namespace

// A source has just one PCM format it can become. dst is read only when the format tag flag is
// set, and a dst shorter than a WAVEFORMATEX gets the leading fields.
MMRESULT acmFormatSuggest(HACMDRIVER, const WAVEFORMATEX* src, LPWAVEFORMATEX dst, DWORD dstBytes, DWORD flags) {
    if (!src || !dst || dstBytes < sizeof(PCMWAVEFORMAT_16)) return MMSYSERR_INVALPARAM;
    Kind kind;
    if (!KindOf(src, &kind)) return ACMERR_NOTPOSSIBLE;
    if ((flags & ACM_FORMATSUGGESTF_WFORMATTAG) && dst->wFormatTag != WAVE_FORMAT_PCM) return ACMERR_NOTPOSSIBLE;
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = src->nChannels;
    f.nSamplesPerSec = src->nSamplesPerSec;
    f.wBitsPerSample = DstBits(kind, src);
    f.nBlockAlign = static_cast<WORD>(f.nChannels * f.wBitsPerSample / 8);
    f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
    std::memcpy(dst, &f, std::min<DWORD>(dstBytes, sizeof f));
    return MMSYSERR_NOERROR;
}

// A query is answered before anything is allocated and needs no out. Even PCM requires the
// libraries, because the packet and frame are made and freed through them. When setup fails later,
// acmStreamClose clears up whatever exists.
MMRESULT acmStreamOpen(LPHACMSTREAM out, HACMDRIVER, const WAVEFORMATEX* src, const WAVEFORMATEX* dst, void* filter,
                       uintptr_t, uintptr_t, DWORD flags) {
    if (out) *out = nullptr;
    if (!src || !dst || filter || (flags & ACM_STREAMOPENF_ASYNC)) return MMSYSERR_INVALPARAM;
    Kind kind;
    if (!KindOf(src, &kind) || !SameShape(kind, src, dst)) return ACMERR_NOTPOSSIBLE;
    if (!QmFfmpeg()) return ACMERR_NOTPOSSIBLE;
    // Damaged frames are expected input here; the codec need not report them.
    Ff().av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = kind == Kind::Pcm ? nullptr : Ff().avcodec_find_decoder(CodecOf(kind));
    if (!codec && kind != Kind::Pcm) return ACMERR_NOTPOSSIBLE;
    if (flags & ACM_STREAMOPENF_QUERY) return MMSYSERR_NOERROR;
    if (!out) return MMSYSERR_INVALPARAM;
    auto* s = new (std::nothrow) HACMSTREAM__;
    if (!s) return MMSYSERR_NOMEM;
    s->kind = kind;
    s->src = *src;
    s->dst = *dst;
    s->dst.cbSize = 0;
    s->avgBytes = AvgBytesOf(kind, src);
    if (src->cbSize)
        s->extra.assign(reinterpret_cast<const uint8_t*>(src) + sizeof(WAVEFORMATEX),
                        reinterpret_cast<const uint8_t*>(src) + sizeof(WAVEFORMATEX) + src->cbSize);
    s->codec = codec;
    s->pkt = Ff().av_packet_alloc();
    s->frame = Ff().av_frame_alloc();
    if (!s->pkt || !s->frame || !OpenCodec(s)) {
        acmStreamClose(s, 0);
        return ACMERR_NOTPOSSIBLE;
    }
    *out = s;
    return MMSYSERR_NOERROR;
}

// The source direction answers with a bound, not an exact count. The other one takes its ratio
// from an estimate for 1 MiB: mono A-law gives 2, so 1000 destination bytes answer 500.
MMRESULT acmStreamSize(HACMSTREAM s, DWORD input, DWORD* output, DWORD flags) {
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!output) return MMSYSERR_INVALPARAM;
    if ((flags & ACM_STREAMSIZEF_DESTINATION) == 0) {
        *output = EstimateOut(s->kind, s->src, s->avgBytes, input);
        return MMSYSERR_NOERROR;
    }
    // Source bytes that give at least the destination bytes asked.
    DWORD perByte = std::max<DWORD>(1, EstimateOut(s->kind, s->src, s->avgBytes, 1 << 20) >> 20);
    *output = std::max<DWORD>(1, input / perByte);
    return MMSYSERR_NOERROR;
}

// Both buffers are checked here once; acmStreamConvert relies on the flag instead of testing them
// again.
MMRESULT acmStreamPrepareHeader(HACMSTREAM s, LPACMSTREAMHEADER h, DWORD) {
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!h || h->cbStruct < sizeof(ACMSTREAMHEADER) || !h->pbSrc || !h->pbDst) return MMSYSERR_INVALPARAM;
    h->fdwStatus = ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM s, LPACMSTREAMHEADER h, DWORD) {
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!h) return MMSYSERR_INVALPARAM;
    if (!(h->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
    h->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

// Takes in the whole chunk, then copies out what fits. A call with a source length of 0 fetches
// output still waiting, and cbDstLengthUsed is 0 when nothing is ready.
MMRESULT acmStreamConvert(HACMSTREAM s, LPACMSTREAMHEADER h, DWORD flags) {
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!h) return MMSYSERR_INVALPARAM;
    if (!(h->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
    // Leftovers from the old position would otherwise be joined to the new data.
    if (flags & ACM_STREAMCONVERTF_START) {
        s->carry.clear();
        s->pending.clear();
        s->pendingPos = 0;
        if (!OpenCodec(s)) return MMSYSERR_ERROR;
    }
    const bool end = (flags & ACM_STREAMCONVERTF_END) != 0;
    Feed(s, h->pbSrc, h->cbSrcLength, end);
    if (end && (s->kind == Kind::MsAdpcm || s->kind == Kind::ImaAdpcm) && !s->carry.empty()) {
        // A short last block still holds whole samples.
        SendPacket(s, s->carry.data(), static_cast<int>(s->carry.size()));
        s->carry.clear();
    }
    h->cbSrcLengthUsed = h->cbSrcLength;
    size_t avail = s->pending.size() - s->pendingPos;
    size_t n = std::min<size_t>(avail, h->cbDstLength);
    // Keeps sample frames whole: 1003 bytes of room with 4-byte blocks take 1000.
    n -= n % s->dst.nBlockAlign;
    if (n) std::memcpy(h->pbDst, s->pending.data() + s->pendingPos, n);
    s->pendingPos += n;
    // The used front is dropped at once when nothing follows it, otherwise only past 64 KiB, so
    // that the rest is not moved on every call.
    if (s->pendingPos == s->pending.size()) {
        s->pending.clear();
        s->pendingPos = 0;
    } else if (s->pendingPos > (1u << 16)) {
        s->pending.erase(s->pending.begin(), s->pending.begin() + static_cast<std::ptrdiff_t>(s->pendingPos));
        s->pendingPos = 0;
    }
    h->cbDstLengthUsed = static_cast<DWORD>(n);
    h->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
}

// Also called on a stream whose setup failed, so its parts may be null. Output not yet fetched is
// lost.
MMRESULT acmStreamClose(HACMSTREAM s, DWORD) {
    if (!s) return MMSYSERR_INVALHANDLE;
    FreeCodec(s);
    Ff().av_packet_free(&s->pkt);
    Ff().av_frame_free(&s->frame);
    delete s;
    return MMSYSERR_NOERROR;
}

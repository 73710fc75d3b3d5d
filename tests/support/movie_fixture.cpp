/*
 * Encodes a recipe into an MPEG program stream with FFmpeg: MPEG-1 video and, when asked, MP2
 * stereo sound. WriteMovieFixture sets up encoders, streams and muxer in a Writer, then walks the
 * frame numbers, sending the sound due before each frame and then the frame itself. After each
 * send, Writer::Drain moves finished packets into the muxer. Both encoders are flushed before the
 * trailer is written, and the Writer then frees what it holds.
 */
#include "support/movie_fixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>

// Integer division gives the colours equal runs. With 25 frames and 5 colours, frame 7 gives 7 * 5
// / 25 = 1, the second colour. The min keeps a frame number past the end on the last colour. The
// recipe needs at least one colour and a nonzero frame count.
uint32_t MovieFixtureColour(const MovieFixtureRecipe& recipe, int frame) {
    size_t n = recipe.colours.size();
    return recipe.colours[std::min(n - 1, size_t(frame) * n / size_t(recipe.frames))];
}

namespace {

// Owns the FFmpeg objects, so an early return from WriteMovieFixture frees whatever was made up to
// then. The output file is closed before the format context that points to it is freed.
struct Writer {
    AVFormatContext* oc = nullptr;
    AVCodecContext* ve = nullptr;
    AVCodecContext* ae = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    AVPacket* pkt = av_packet_alloc();
    ~Writer() {
        av_packet_free(&pkt);
        avcodec_free_context(&ve);
        avcodec_free_context(&ae);
        if (oc) {
            if (oc->pb) avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
    }
    bool Drain(AVCodecContext* enc, AVStream* st) {
        for (;;) {
            int rc = avcodec_receive_packet(enc, pkt);
            // EAGAIN means the encoder wants more input and EOF that its flush is complete; both
            // end the drain as a success.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return false;
            // The encoder counts in its own time base (1/25 s for 25 fps), while the muxer may
            // have chosen another for the stream when the header was written.
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(oc, pkt) < 0) return false;
        }
    }
};

// Chroma planes are half size both ways, so width and height should be even. Red 0xFF0000 becomes
// Y 82, U 90, V 240. Rows are stepped by linesize, which can be larger than the visible width.
void FillYuv(AVFrame* f, uint32_t rgb) {
    double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // Studio-range BT.601, as MPEG-1 decoders read it.
    int y = int(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
    int u = int(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
    int v = int(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
    for (int row = 0; row < f->height; ++row) std::fill_n(f->data[0] + row * f->linesize[0], f->width, uint8_t(y));
    for (int row = 0; row < f->height / 2; ++row) {
        std::fill_n(f->data[1] + row * f->linesize[1], f->width / 2, uint8_t(u));
        std::fill_n(f->data[2] + row * f->linesize[2], f->width / 2, uint8_t(v));
    }
}

// Paints the white square 8 pixels in from the top right corner. For 160x128 it is 32 pixels wide
// at x 120, y 8; in the chroma planes that is 16 pixels at x 60, y 4.
void FillSquare(AVFrame* f) {
    int s = f->height / 4, x0 = f->width - s - 8, y0 = 8;
    for (int row = y0; row < y0 + s; ++row) std::fill_n(f->data[0] + row * f->linesize[0] + x0, s, uint8_t(235));
    for (int row = y0 / 2; row < (y0 + s) / 2; ++row) {
        std::fill_n(f->data[1] + row * f->linesize[1] + x0 / 2, s / 2, uint8_t(128));
        std::fill_n(f->data[2] + row * f->linesize[2] + x0 / 2, s / 2, uint8_t(128));
    }
}

}  // namespace

bool WriteMovieFixture(const std::string& path, const MovieFixtureRecipe& recipe) {
    Writer w;
    if (avformat_alloc_output_context2(&w.oc, nullptr, "mpeg", path.c_str()) < 0 || !w.pkt) return false;
    const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    if (!vc || !(w.ve = avcodec_alloc_context3(vc))) return false;
    w.ve->width = recipe.width;
    w.ve->height = recipe.height;
    w.ve->time_base = AVRational{1, recipe.fps};
    w.ve->framerate = AVRational{recipe.fps, 1};
    w.ve->pix_fmt = AV_PIX_FMT_YUV420P;
    w.ve->bit_rate = 2000000;
    w.ve->gop_size = 12;
    // Without B-frames the packets leave the encoder in display order.
    w.ve->max_b_frames = 0;
    w.ve->thread_count = 1;
    w.ve->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(w.ve, vc, nullptr) < 0) return false;
    w.vs = avformat_new_stream(w.oc, nullptr);
    if (!w.vs || avcodec_parameters_from_context(w.vs->codecpar, w.ve) < 0) return false;
    w.vs->time_base = w.ve->time_base;
    if (recipe.sound) {
        const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_MP2);
        if (!ac || !(w.ae = avcodec_alloc_context3(ac))) return false;
        w.ae->sample_fmt = AV_SAMPLE_FMT_S16;
        w.ae->sample_rate = 44100;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&w.ae->ch_layout, &stereo);
        w.ae->bit_rate = 192000;
        w.ae->time_base = AVRational{1, 44100};
        w.ae->flags |= AV_CODEC_FLAG_BITEXACT;
        if (avcodec_open2(w.ae, ac, nullptr) < 0) return false;
        w.as = avformat_new_stream(w.oc, nullptr);
        if (!w.as || avcodec_parameters_from_context(w.as->codecpar, w.ae) < 0) return false;
        w.as->time_base = w.ae->time_base;
    }
    w.oc->flags |= AVFMT_FLAG_BITEXACT;
    if (avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(w.oc, nullptr) < 0) return false;

    AVFrame* vf = av_frame_alloc();
    AVFrame* af = av_frame_alloc();
    bool ok = vf && af;
    if (ok) {
        vf->format = AV_PIX_FMT_YUV420P;
        vf->width = recipe.width;
        vf->height = recipe.height;
        ok = av_frame_get_buffer(vf, 0) >= 0;
    }
    const int64_t totalSamples = int64_t(recipe.frames) * 44100 / recipe.fps;
    int64_t sample = 0;
    const double kPi = 3.14159265358979323846;
    // The extra pass at i == frames sends no picture, just the sound left over from the last
    // frame's duration.
    for (int i = 0; ok && i <= recipe.frames; ++i) {
        // Sound up to the frame's time, then the frame: packets in time order.
        while (ok && w.ae && sample < std::min<int64_t>(totalSamples, int64_t(i) * 44100 / recipe.fps)) {
            av_frame_unref(af);
            af->format = AV_SAMPLE_FMT_S16;
            af->sample_rate = 44100;
            av_channel_layout_copy(&af->ch_layout, &w.ae->ch_layout);
            af->nb_samples = w.ae->frame_size;
            if (av_frame_get_buffer(af, 0) < 0) {
                ok = false;
                break;
            }
            auto* s = reinterpret_cast<int16_t*>(af->data[0]);
            for (int k = 0; k < af->nb_samples; ++k) {
                int64_t n = sample + k;
                // Encoder frames have a fixed length, so the last one may run past the end and is
                // filled with silence. One second is 44100 samples; 39 MP2 frames of 1152 make
                // 44928, the last 828 of them zero.
                double v = n < totalSamples ? recipe.toneLevel * std::sin(2 * kPi * recipe.toneHz * double(n) / 44100) : 0;
                if (recipe.flashEvery > 0 && n < totalSamples) {
                    int64_t first = int64_t(recipe.flashFrame) * 44100 / recipe.fps;
                    int64_t every = int64_t(recipe.flashEvery) * 44100 / recipe.fps;
                    // The beep lasts 2205 samples, 50 ms. With flashFrame 5 and flashEvery 10 at
                    // 25 fps, it starts at sample 8820 and again each 17640 samples. It adds 0.5
                    // to the tone, so toneLevel must stay at 0.5 or less for the sum to fit 16
                    // bits.
                    if (n >= first && (n - first) % every < 44100 / 20)
                        v += 0.5 * std::sin(2 * kPi * 3000.0 * double((n - first) % every) / 44100);
                }
                s[2 * k] = s[2 * k + 1] = int16_t(std::lround(v * 32767));
            }
            af->pts = sample;
            sample += af->nb_samples;
            ok = avcodec_send_frame(w.ae, af) >= 0 && w.Drain(w.ae, w.as);
        }
        if (!ok || i == recipe.frames) break;
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame its own copy before it is repainted.
        ok = av_frame_make_writable(vf) >= 0;
        if (!ok) break;
        FillYuv(vf, MovieFixtureColour(recipe, i));
        if (recipe.flashEvery > 0 && i >= recipe.flashFrame && (i - recipe.flashFrame) % recipe.flashEvery == 0) FillSquare(vf);
        vf->pts = i;
        ok = avcodec_send_frame(w.ve, vf) >= 0 && w.Drain(w.ve, w.vs);
    }
    // A null frame tells an encoder that the input is over, which releases the packets it was
    // holding back.
    ok = ok && avcodec_send_frame(w.ve, nullptr) >= 0 && w.Drain(w.ve, w.vs);
    if (ok && w.ae) ok = avcodec_send_frame(w.ae, nullptr) >= 0 && w.Drain(w.ae, w.as);
    av_frame_free(&vf);
    av_frame_free(&af);
    if (av_write_trailer(w.oc) < 0) ok = false;
    return ok;
}

// FFmpeg's decoding libraries, opened when first needed instead of linked:
// loaded at exec they would take most of the program's start-up, for they
// bring in well over a hundred libraries of their own, and only the movies
// and the compressed sounds need them.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Every function the layer calls, with the library that holds it.
#define QM_FFMPEG_FUNCTIONS(X)                                                                  \
    X(Util, av_channel_layout_default)                                                          \
    X(Util, av_frame_alloc)                                                                     \
    X(Util, av_frame_free)                                                                      \
    X(Util, av_frame_unref)                                                                     \
    X(Util, av_log_set_level)                                                                   \
    X(Util, av_mallocz)                                                                         \
    X(Util, av_rescale_q)                                                                       \
    X(Util, av_sample_fmt_is_planar)                                                            \
    X(Codec, av_new_packet)                                                                     \
    X(Codec, av_packet_alloc)                                                                   \
    X(Codec, av_packet_clone)                                                                   \
    X(Codec, av_packet_free)                                                                    \
    X(Codec, av_packet_unref)                                                                   \
    X(Codec, av_parser_close)                                                                   \
    X(Codec, av_parser_init)                                                                    \
    X(Codec, av_parser_parse2)                                                                  \
    X(Codec, avcodec_alloc_context3)                                                            \
    X(Codec, avcodec_find_decoder)                                                              \
    X(Codec, avcodec_flush_buffers)                                                             \
    X(Codec, avcodec_free_context)                                                              \
    X(Codec, avcodec_open2)                                                                     \
    X(Codec, avcodec_parameters_to_context)                                                     \
    X(Codec, avcodec_receive_frame)                                                             \
    X(Codec, avcodec_send_packet)                                                               \
    X(Format, av_find_best_stream)                                                              \
    X(Format, av_guess_frame_rate)                                                              \
    X(Format, av_read_frame)                                                                    \
    X(Format, av_seek_frame)                                                                    \
    X(Format, avformat_close_input)                                                             \
    X(Format, avformat_find_stream_info)                                                        \
    X(Format, avformat_open_input)                                                              \
    X(Resample, swr_alloc_set_opts2)                                                            \
    X(Resample, swr_convert)                                                                    \
    X(Resample, swr_free)                                                                       \
    X(Resample, swr_get_out_samples)                                                            \
    X(Resample, swr_init)                                                                       \
    X(Scale, sws_freeContext)                                                                   \
    X(Scale, sws_getCachedContext)                                                              \
    X(Scale, sws_scale)

// One pointer for each entry of the function list, under the function's own name, so a call reads
// as it would with linked libraries. Load fills the table once, and afterwards it is only read, so
// threads can share it without a lock. QmFfmpeg hands it out only when every pointer was found, so
// callers test the table for null once and not each member. A function added to the list gains its
// member here and its lookup in the loader together; its entry must name the right library, whose
// handle is searched.
struct QmFfmpegApi {
// The type comes from FFmpeg's own declaration, so a call with wrong arguments fails to compile.
// The operand of decltype is not evaluated, so naming the function creates no reference for the
// linker to resolve. The leading colons pick the global function, since the member bears the same
// name. For example, the entry for av_frame_alloc becomes a pointer of that function's type,
// called av_frame_alloc and starting as null.
#define QM_FFMPEG_MEMBER(lib, name) decltype(&::name) name = nullptr;
    // The library name in an entry is dropped here and matters only to the loader, so this header
    // does not need the enum it belongs to. Every member starts null, which lets the loader stop
    // early without leaving wild pointers. The helper macro is undefined straight after use and
    // does not reach the files that include this header.
    QM_FFMPEG_FUNCTIONS(QM_FFMPEG_MEMBER)
#undef QM_FFMPEG_MEMBER
};

// The functions, the libraries loaded on the first call from any thread (a
// caller meanwhile waits); nullptr when a library or a function is missing.
const QmFfmpegApi* QmFfmpeg();

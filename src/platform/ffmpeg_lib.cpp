/*
 * Opens FFmpeg's shared libraries at run time and fills one table of function pointers. The first
 * QmFfmpeg call loads them under a once flag, and preloading makes that call on a background
 * thread. The result is all or nothing, and a failed load is not tried again.
 */
#include "platform/ffmpeg_lib.h"

#include "platform/media_libraries.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// Indexes both kSonames and the handles, so its order must match the name list.
enum Lib { Util, Resample, Scale, Codec, Format, kLibs };

// The sonames of the versions the layer was compiled against.
const char* const kSonames[kLibs] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

QmFfmpegApi g_api;
bool g_loaded = false;
std::once_flag g_once;

void Load() {
    void* handles[kLibs] = {};
    for (int i = 0; i < kLibs; ++i) {
        handles[i] = dlopen(kSonames[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            std::fprintf(stderr, "cannot load %s: %s\n", kSonames[i], dlerror());
            return;
        }
    }
    // The libraries stay loaded for the program's life.
    bool ok = true;
#define QM_FFMPEG_RESOLVE(lib, name)                                                  \
    g_api.name = reinterpret_cast<decltype(&::name)>(dlsym(handles[lib], #name));    \
    if (!g_api.name) {                                                               \
        std::fprintf(stderr, "%s has no %s\n", kSonames[lib], #name);                \
        ok = false;                                                                  \
    }
    // Goes on after a missing symbol, so one run reports them all.
    QM_FFMPEG_FUNCTIONS(QM_FFMPEG_RESOLVE)
#undef QM_FFMPEG_RESOLVE
    g_loaded = ok;
}

// The preloading thread, joined at exit so it never outlives the program.
struct Preloader {
    std::thread thread;
    ~Preloader() {
        if (thread.joinable()) thread.join();
    }
};
Preloader g_preloader;
std::mutex g_preloaderMutex;

}  // namespace

const QmFfmpegApi* QmFfmpeg() {
    std::call_once(g_once, Load);
    return g_loaded ? &g_api : nullptr;
}

void QmPreloadMediaLibraries() {
    std::lock_guard<std::mutex> lock(g_preloaderMutex);
    // A finished thread stays joinable until joined, so later calls start no second one.
    if (g_preloader.thread.joinable()) return;
    g_preloader.thread = std::thread([] { QmFfmpeg(); });
}

// The decoding libraries opened at run time: every function the layer calls
// is found, one load serves every thread, and what it returns works.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ffmpeg_lib.h"
#include "platform/media_libraries.h"

namespace {

TEST(FfmpegLib, EveryFunctionIsFoundAndOneLoadServesEveryThread) {
    QmPreloadMediaLibraries();
    std::vector<const QmFfmpegApi*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (auto& s : seen) threads.emplace_back([&s] { s = QmFfmpeg(); });
    for (auto& t : threads) t.join();
    const QmFfmpegApi* api = QmFfmpeg();
    ASSERT_NE(api, nullptr);
    for (const QmFfmpegApi* s : seen) EXPECT_EQ(s, api);
#define QM_EXPECT_FOUND(lib, name) EXPECT_NE(api->name, nullptr) << #name;
    QM_FFMPEG_FUNCTIONS(QM_EXPECT_FOUND)
#undef QM_EXPECT_FOUND
}

TEST(FfmpegLib, TheLoadedFunctionsWork) {
    const QmFfmpegApi* api = QmFfmpeg();
    ASSERT_NE(api, nullptr);
    EXPECT_NE(api->avcodec_find_decoder(AV_CODEC_ID_MP3), nullptr);
    EXPECT_NE(api->avcodec_find_decoder(AV_CODEC_ID_MPEG1VIDEO), nullptr);
    AVFrame* frame = api->av_frame_alloc();
    ASSERT_NE(frame, nullptr);
    api->av_frame_free(&frame);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(api->av_rescale_q(3, AVRational{1, 25}, AVRational{1, 10000000}), 1200000);
}

}  // namespace

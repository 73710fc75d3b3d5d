// Catalogue text of any shape is read into tables whose every name ends
// inside its field and whose picture counts stay within the stored pictures.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/ini_file.h"
#include "screens/omake_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CIniFile ini;
    ini.Parse(reinterpret_cast<const char*>(data), size);
    COmakeData catalogue;
    if (catalogue.ReadPictures(ini)) {
        for (int i = 0; i < catalogue.GetPictureCount(); ++i) {
            const CgEntry* e = catalogue.GetPicture(i);
            if (e->imageCount < 0 || e->imageCount > COmakeData::kMaxImages) std::abort();
            for (const CgImage& image : e->images)
                if (memchr(image.name, 0, sizeof image.name) == nullptr) std::abort();
        }
    }
    if (catalogue.ReadMusic(ini))
        for (int i = 0; i < catalogue.GetMusicCount(); ++i)
            if (memchr(catalogue.GetMusic(i)->name, 0, sizeof(MusicRow::name)) == nullptr) std::abort();
    if (catalogue.ReadScenes(ini))
        for (int i = 0; i < catalogue.GetSceneCount(); ++i) {
            const SceneRow* row = catalogue.GetScene(i);
            if (memchr(row->script, 0, sizeof row->script) == nullptr) std::abort();
            if (memchr(row->variable, 0, sizeof row->variable) == nullptr) std::abort();
        }
    return 0;
}

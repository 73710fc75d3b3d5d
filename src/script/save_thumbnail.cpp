// The save file's 128x96 thumbnail of the screen.
#include <cstring>

#include "graphics/dib.h"
#include "graphics/direct_draw_surface.h"
#include "script/save_data.h"

void CSaveData::MakeThumbnail(SaveHeader* header, CDirectDrawSurface* surface)
{
    // Clearing first means that a failed Create or copy below leaves a black thumbnail, not the
    // previous picture.
    std::memset(header->thumbnail, 0, sizeof(header->thumbnail));
    CDIB copy;
    if (copy.Create(surface->GetWidth(), surface->GetHeight(), 1, 24) != 0 || copy.CopyFromSurface(surface) != 0) return;
    CDIB screen;
    if (screen.Create(800, 600, 1, 24) != 0) return;
    // The surface, whatever its size, is stretched into the top-left 640x480, the part that
    // ReduceThumbnail reads.
    screen.StretchBlt(0, 0, 640, 480, &copy, 0, 0, copy.GetWidth(), copy.GetHeight());
    ReduceThumbnail(header, screen.GetBits(), screen.GetPitch());
}

void CSaveData::DrawThumbnail(const SaveHeader* header, CDirectDrawSurface* surface)
{
    CDIB dib;
    if (dib.Create(128, 96, 1, 24) != 0) return;
    // Copied row by row because the header packs 384 bytes per row while the bitmap steps by its
    // own pitch.
    for (int y = 0; y < 96; ++y) std::memcpy(dib.GetBits() + y * dib.GetPitch(), header->thumbnail + y * 128 * 3, 128 * 3);
    surface->CopyFromDIB(&dib);
}

int CSaveData::WriteSaveFile(const char* path, const ScriptState* state, SaveHeader* header, CDirectDrawSurface* surface,
                             int useSurface)
{
    // A null surface is tolerated: the header's present thumbnail is then written.
    if (useSurface == 1 && surface) MakeThumbnail(header, surface);
    return WriteSaveFile(path, state, header);
}

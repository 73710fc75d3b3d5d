// Drawing a message page or a string through the text rasteriser into a
// surface and its alpha plane: colours, looks, shadows, emotion icons, ruby.
#pragma once

#include "scene/text_surface.h"

class CArchive;
class CFontDraw;
class CScript;
class CSceneHost;
struct MessagePage;

// What page drawing reads besides the page: the rasteriser, the settings and
// tables of the script object, the picture archive and whether a scene
// replay runs (read-text colour is off then).
struct TextDrawContext {
    CFontDraw* font = nullptr;
    CScript* script = nullptr;
    CArchive* pictures = nullptr;
    int replay = 0;
    // When set, asked for the replay flag at each page (replays set it after
    // the script has started).
    CSceneHost* host = nullptr;
};

class CTextLayer {
public:
    static void SetContext(const TextDrawContext& context);
    static TextDrawContext& Context();

    int Init(CDirectDrawSurface* target, int w, int h);
    int Draw(const MessagePage* page, int x, int y, int readFlag);
    static int Render(CDirectDrawSurface* surface, const MessagePage* page, int x, int y, int readFlag);
    static int DrawPage(CDirectDrawSurface* surface, const MessagePage* page, int ox, int oy, int readFlag);
    static int DrawString(CDirectDrawSurface* surface, const char* text, int x, int y, int cw, int ch,
                          BYTE r, BYTE g, BYTE b, int readFlag);
    static int DrawString18(CDirectDrawSurface* surface, const char* text, int x, int y, BYTE r, BYTE g,
                            BYTE b, int readFlag) {
        return DrawString(surface, text, x, y, 18, 18, r, g, b, readFlag);
    }
    CTextSurface& Surface() { return m_Surface; }
    CDirectDrawSurface* GetTarget() { return m_pTarget; }

private:
    CDirectDrawSurface* m_pTarget = nullptr;
    CTextSurface m_Surface;
};

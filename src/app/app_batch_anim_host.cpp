/*
 * Connects a batch animation to the running game. Each call looks up the application afresh, and
 * the scene where it needs one, and does nothing or returns null when they are absent. A finished
 * animation can leave its picture as the scene's bottom layer, which updates both work surfaces
 * and then the record of what is shown.
 */
#include "app/app_batch_anim_host.h"

#include "app/game_app.h"
#include "scene/game_main.h"
#include "scene/image_table.h"
#include "scene/layer_order.h"
#include "script/script_state.h"
#include "script/system_settings.h"

CAppBatchAnimHost& AppBatchAnimHost() {
    static CAppBatchAnimHost host;
    return host;
}

CArchive* CAppBatchAnimHost::PictureArchive() {
    CGameApp* pApp = GetGameApp();
    return pApp ? pApp->GetPictureArchive() : nullptr;
}

void CAppBatchAnimHost::MarkSeen(const char* pszFile) {
    CGameApp* pApp = GetGameApp();
    CGameMain* pScene = pApp ? pApp->GetGameMain() : nullptr;
    if (!pScene) return;
    const int nIndex = pScene->Host().FindPicture(pszFile);
    SystemSettings* pSettings = pScene->Settings();
    if (pSettings && nIndex >= 0 &&
        nIndex < static_cast<int>(sizeof pSettings->pictureSeen / sizeof pSettings->pictureSeen[0]))
        pSettings->pictureSeen[nIndex] = 1;
}

void CAppBatchAnimHost::MakeBackground(const char* pszFile) {
    CGameApp* pApp = GetGameApp();
    CGameMain* pScene = pApp ? pApp->GetGameMain() : nullptr;
    ScriptState* pState = pScene ? pScene->State() : nullptr;
    if (!pState) return;
    // The scene shows the last frame once the animation is over, and a save
    // made after it keeps it as the background.
    pScene->LoadLayerResetRate(&pState->layers.layers[0], pszFile, pScene->PictureArchive());
    SortLayerOrder(&pState->layers);
    pScene->ComposeLayers(pScene->GetWorkSurface(0), &pState->layers);
    pScene->ComposeLayers(pScene->GetWorkSurface(1), &pState->shownLayers);
    // Image references move from the old shown layers to the new ones before the copy below
    // overwrites the old slots. A negative slot holds no image. AddRef comes first, so a slot at
    // the same index in both goes 1, 2, 1 and never touches zero.
    for (int i = 0; i < 6; ++i) {
        if (pState->layers.layers[i].slot >= 0) pScene->Images().AddRef(pState->layers.layers[i].slot);
        if (pState->shownLayers.layers[i].slot >= 0) pScene->Images().Release(pState->shownLayers.layers[i].slot);
    }
    pState->shownLayers = pState->layers;
}

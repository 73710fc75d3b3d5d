// The scene's interface sounds: the application's own, on channel 4.
#include "app/app_scene_host.h"
#include "app/game_app.h"

void CAppSceneHost::PlaySe04b() {
    if (CGameApp* app = GetGameApp()) app->PlaySe04b();
}
void CAppSceneHost::PlaySe04c() {
    if (CGameApp* app = GetGameApp()) app->PlaySe04c();
}
void CAppSceneHost::PlaySe12b() {
    if (CGameApp* app = GetGameApp()) app->PlaySe12b();
}
void CAppSceneHost::PlaySe13a() {
    if (CGameApp* app = GetGameApp()) app->PlaySe13a();
}

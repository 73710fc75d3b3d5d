// The movie players of the object table (entries 30 and 31) and the way the
// title and the scene reach them.
#include <cstring>

#include "app/app_scene_host.h"
#include "app/game_app.h"
#include "engine/error_log.h"
#include "graphics/draw.h"
#include "scene/movie_hook.h"
#include "screens/movie.h"
#include "screens/movie_mci.h"

namespace {

int PlayThroughApp(const char* pszPath, PauseLink* pWaiter) {
    CGameApp* pApp = GetGameApp();
    return pApp ? pApp->PlayMovie(pszPath, pWaiter) : 0;
}

}  // namespace

void CGameApp::CreateMoviePlayers() {
    m_pMovie = new CMovie(GetWindow());        // 30
    m_pMciMovie = new CMciMovie(GetWindow());  // 31
    SetMoviePlayHook(&PlayThroughApp);
}

void CGameApp::DestroyMoviePlayers() {
    SetMoviePlayHook(nullptr);
    delete m_pMovie;
    m_pMovie = nullptr;
    delete m_pMciMovie;
    m_pMciMovie = nullptr;
}

void CGameApp::EndMovies() {
    if (m_pMovie) m_pMovie->End();
    if (m_pMciMovie) {
        m_pMciMovie->CloseDevice();
        m_pMciMovie->End();
    }
    GetTaskManager()->RemoveKilled();
}

bool CGameApp::IsMoviePlaying() {
    return (m_pMovie && m_pMovie->IsPlaying()) || (m_pMciMovie && m_pMciMovie->IsPlaying());
}

DWORD CGameApp::GetMovieEndTime() { return m_pMovie && m_pMovie->IsPlaying() ? m_pMovie->GetEndTime() : 0; }

void CGameApp::PrepareMovie(const char* pszPath) {
    CDraw* pDisplay = CDraw::GetDisplay();
    if (!m_pMovie || IsMoviePlaying() || !pDisplay || pDisplay->GetSecondarySurface()->GetPixelFormat() == 0) return;
    m_pMovie->Prepare(pszPath);
}

int CGameApp::PlayMovie(const char* pszPath, PauseLink* pWaiter) {
    if (!m_pMovie || !m_pMciMovie || !pszPath) return 0;
    // One movie at a time: a second request while one plays is refused.
    if (IsMoviePlaying()) {
        g_ErrorLog.Printf("movie: %s asked for while a movie plays\n", pszPath);
        return 0;
    }
    CDraw* pDisplay = CDraw::GetDisplay();
    bool bDirectDraw = pDisplay && pDisplay->GetSecondarySurface()->GetPixelFormat() != 0;
    if (bDirectDraw) {
        if (!m_pMovie->Play(pszPath)) return 0;
        m_pMovie->GetPauseLink()->SetWaiter(pWaiter);
        m_pMovie->SetSkippable(1);
        return 1;
    }
    if (!m_pMciMovie->Play(pszPath)) return 0;
    m_pMciMovie->GetPauseLink()->SetWaiter(pWaiter);
    m_pMciMovie->SetSkippable(1);
    return 1;
}

// The scene asks while it reads its keys (Space and S do nothing during a movie).
int CAppSceneHost::IsMoviePlaying() {
    CGameApp* pApp = GetGameApp();
    return pApp && pApp->IsMoviePlaying() ? 1 : 0;
}

// The extras screens' host in the running game: the application's objects,
// the second cross-fade (the one the extras screens share with the
// confirmation dialog), the scene for replays and the title they hand back to.
#pragma once

#include "app/app_screen_host.h"
#include "screens/extras_host.h"

class CAppExtrasHost : public TAppScreenHost<CExtrasHost> {
public:
    CFadeCross* GetFadeCross() override;
    LayoutRect GetOmakeRow(int i) override;
    LayoutRect GetSaveLoadRow(int i) override;
    const COmakeData* GetCatalogue() override;
    int FindPicture(const char* pszFile) override;
    int HasScript(const char* pszFile) override;
    int GetSeenFlag(int nPosition) override;
    int32_t GetValue(const char* pszToken) override;
    DWORD Now() override;
    void PlaySe13b() override;
    int PlayBgm(const char* pszName, int nLoop, int nRestart) override;
    void StopBgm() override;
    bool IsBgmBufferPlaying() override;
    void StopVoice() override;
    CDirectDrawSurface* GetSystemButtons() override;
    void EndSceneIfListed() override;
    void StartReplay(const char* pszScript) override;
    int StartScroll(CDirectDrawSurface* pPicture, int x, int y, int x2, int y2, int nMs, PauseLink* pWaiter) override;
    void SetTitleState(int nState) override;
    void DrawTitleFrame(CDirectDrawSurface* pSurface) override;
    PauseLink* GetTitleLink() override;
    int OpenConfirm(const char* pszText, int nCloseWithFade) override;
    int IsConfirmListed() override;
    int GetConfirmAnswer() override;
    void PresetConfirmAnswer(int nAnswer) override;
};

// The one host of the running game.
CAppExtrasHost* GetAppExtrasHost();

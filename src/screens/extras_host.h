// What the extras screens (picture gallery, scene replay, music, the extras
// screen with heroine tabs) ask of the application around them: their
// layout rows, the catalogue, which pictures the player has seen, the script
// values that unlock scenes, the music, the scene a replay plays in, the
// title they hand back to, and the confirmation question. The running game
// gives the application's objects (app/extras_host_app.cpp); tests give their own.
#pragma once

#include "platform/win_types.h"
#include "screens/screen_host.h"
#include "script/layout_table.h"

class COmakeData;
class CDirectDrawSurface;
class PauseLink;

class CExtrasHost : public CScreenHost {
public:
    virtual ~CExtrasHost() = default;

    // Rows of "def_omake.csv" and "def_saveload.csv".
    virtual LayoutRect GetOmakeRow(int i) = 0;
    virtual LayoutRect GetSaveLoadRow(int i) = 0;
    virtual const COmakeData* GetCatalogue() = 0;
    // The picture's position in the picture archive, -1 when it has none.
    virtual int FindPicture(const char* pszFile) = 0;
    // Whether a script file is in the script archive.
    virtual int HasScript(const char* pszFile) = 0;
    // The picture-seen flag at an archive position (the caller bounds it).
    virtual int GetSeenFlag(int nPosition) = 0;
    // A value as the script reads a value token: the variable's value, or
    // the word read as a number.
    virtual int32_t GetValue(const char* pszToken) = 0;
    virtual DWORD Now() = 0;
    virtual void PlaySe13b() = 0;

    // The BGM channel (channel 0) and the first voice channel.
    virtual int PlayBgm(const char* pszName, int nLoop, int nRestart) = 0;
    virtual void StopBgm() = 0;
    virtual bool IsBgmBufferPlaying() = 0;
    virtual void StopVoice() = 0;

    // The game scene's system-button picture (loaded when it is not yet).
    virtual CDirectDrawSurface* GetSystemButtons() = 0;
    // Ends the game scene when its task is listed.
    virtual void EndSceneIfListed() = 0;
    // Starts a script in the game scene as a scene replay: the replay flag
    // set and the return-to-title menu text changed.
    virtual void StartReplay(const char* pszScript) = 0;
    // Scrolls the 800x600 view of pPicture from (x, y) to (x2, y2) over nMs on
    // the screen, skippable, waking pWaiter; 0 when no scroll can run (the
    // caller then shows the end view).
    virtual int StartScroll(CDirectDrawSurface* pPicture, int x, int y, int x2, int y2, int nMs,
                            PauseLink* pWaiter) = 0;

    // The title: the state it resumes in when woken, and its frame.
    virtual void SetTitleState(int nState) = 0;
    virtual void DrawTitleFrame(CDirectDrawSurface* pSurface) = 0;
    // The title's link, the waiter of a screen opened with no opener (the
    // extras screen at the end of a replay).
    virtual PauseLink* GetTitleLink() = 0;

    // The confirmation question. Until a dialog answers here, no question can
    // open (OpenConfirm refuses, as a dialog that is already open would), and
    // the answer is whatever was preset.
    virtual int OpenConfirm(const char* pszText, int nCloseWithFade) { return 0; }
    virtual int IsConfirmListed() { return 0; }
    virtual int GetConfirmAnswer() { return m_nPresetAnswer; }
    virtual void PresetConfirmAnswer(int nAnswer) { m_nPresetAnswer = nAnswer; }

private:
    int m_nPresetAnswer = 0;
};

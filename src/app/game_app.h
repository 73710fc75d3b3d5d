// The game's application object: built on the entry point's stack, it
// creates every long-lived object of the game once, in a fixed order, runs
// the start-up, the main loop and the exit, and deletes them all.
#pragma once

#include <string>

#include "app/app_effect_host.h"
#include "engine/archive.h"
#include "engine/twl_app.h"
#include "sound/system_sounds.h"

// The objects of the table, by the modules that bring them.
class CGameMain;
class CHistory;
class CFontDraw;
class CSoundManager;
class CScript;
class CMesWinDraw;
class CEffect;
class CFadeCross;
class CBatchAnim;
class CRainEffect;
class CSnowEffect;
class CLeafEffect;
class CWeatherSet;
class CMovie;
class CMciMovie;
class PauseLink;
class COptionDialog;
class CTimeWait;
class CSaveDialog;
class CScriptViewer;
class CTaskViewerWindow;
class CDateSelect;
class CDateCard;
class CLayoutTable;
class CTitle;
class CConfigPanel;
class CConfirmDialog;
class CCGMode;
class CMemoryMode;
class CSoundMode;
class COmakeMode;
class CSaveLoad;
class COmakeData;
class CDirectDrawSurface;
class CScriptSoundChannels;
struct CDebugConfig;
struct SystemSettings;

class CGameApp : public CTWLApp {
public:
    CGameApp();
    ~CGameApp() override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    UINT Run() override;

    bool CheckSingleInstance();
    bool InitPaths();
    UINT LoadGameData();
    UINT OnExit();
    void RequestQuit();
    UINT QuitNow();
    static UINT CheckGameFile(const char* name);
    static void ForceForeground(HWND hwnd);

    int GetScreenWidth() const { return m_nScreenWidth; }
    int GetScreenHeight() const { return m_nScreenHeight; }
    void SetTransitionRunning(int on) { m_bTransitionRunning = on ? 1 : 0; }
    UINT IsTransitionRunning() const { return m_bTransitionRunning; }
    UINT IsTablesReady() const { return m_bTablesReady; }
    UINT GetMovieSkip() const { return m_bMovieSkip; }
    UINT IsQuitRequested() const { return m_bQuitRequest; }
    const std::string& GetGameDirectory() const { return m_strGameDir; }

    // Menu check marks and enabling, and the switch between window and full
    // screen (the full-screen setting is dword 0 of the system data).
    void UpdateScreenModeMenu();
    void UpdateMenuChecks(const SystemSettings* settings);
    void CheckMenu(UINT id, int flag);
    void SetScreenMode(int full);
    // Whether the display is full screen now.
    UINT IsFullScreen();
    UINT EnableTitleMenu(int flag);
    UINT EnableSaveMenu(int flag);
    UINT EnableLoadMenu(int flag);
    UINT EnableOptionMenu(int flag);
    void SetMenuEnables(int title, int save, int load, int options);
    UINT IsMenuActionAllowed();

    // The BGM channel and the interface-sound channel with their name memory.
    int PlayBgm(const char* name, BOOL loop, BOOL restart);
    int StopBgm();
    BOOL IsBgmPlaying(const char* name);
    int PlaySystemSe(const char* name, BOOL loop, BOOL restart);
    int StopSystemSe();
    int StopVoice();
    void PlaySe04c();
    void PlaySe13a();
    void PlaySe13b();
    void PlaySe04b();
    void PlaySe12b();

    CScript* GetScript() const { return m_pScript; }
    CScriptSoundChannels* GetSoundChannels() const { return m_pSoundChannels; }
    CSystemSounds* GetSystemSounds() { return &m_SystemSounds; }
    CSoundManager* GetChannelSoundManager() const { return m_pChannelSound; }
    CLayoutTable* GetLayoutTable() const { return m_pLayoutTable; }
    SystemSettings* GetSettings();
    // The effects (entries 5 to 25; 8 and 9 the two cross-fades), the timed
    // wait, the title and the two work surfaces.
    CEffect* GetEffect(int entry) const { return entry >= 5 && entry <= 25 ? m_apEffect[entry - 5] : nullptr; }
    CFadeCross* GetFadeCross(int entry) const;
    CTimeWait* GetTimeWait() const { return m_pTimeWait; }
    CWeatherSet* GetWeather() const { return m_pWeather; }
    CDateCard* GetDateCard() const { return m_pDateCard; }
    CTitle* GetTitle() const { return m_pTitle; }
    CSaveLoad* GetSaveLoad() const { return m_pSaveLoad; }
    // The extras screens (entries 50 to 53) and their catalogue.
    CCGMode* GetCGMode() const { return m_pCGMode; }
    CMemoryMode* GetMemoryMode() const { return m_pMemoryMode; }
    CSoundMode* GetSoundMode() const { return m_pSoundMode; }
    COmakeMode* GetOmakeMode() const { return m_pOmakeMode; }
    const COmakeData* GetOmakeData() const { return m_pOmakeData; }
    CConfirmDialog* GetConfirmDialog() const { return m_pConfirmDialog; }
    // Whether the confirmation dialog runs, and its answer (2 yes, 1 no,
    // 0 none).
    bool IsConfirmDialogRunning() const;
    int GetConfirmAnswer() const;
    // Quitting as the player asks for it (E, the menu, the scene's quit
    // button): the question is put when it can be, otherwise as RequestQuit;
    // nothing while another question is open.
    void AskQuit();
    CDirectDrawSurface* GetWorkSurface(int n) const {
        return n == 1 ? m_pWorkSurface1 : (n == 2 ? m_pWorkSurface2 : nullptr);
    }
    // The display's secondary surface, into which every screen draws; null
    // while the shell has no display.
    CDirectDrawSurface* GetScreenSurface();

    CArchive* GetScriptArchive() { return m_pScriptArchive; }
    CArchive* GetPictureArchive() { return m_pPictureArchive; }
    CGameMain* GetGameMain() { return m_pGameMain; }
    CHistory* GetHistory() { return m_pHistory; }
    CFontDraw* GetFontDraw() { return m_pFontDraw; }
    COptionDialog* GetOptionDialog() { return m_pOptionDialog; }
    CConfigPanel* GetConfigPanel() { return m_pConfigPanel; }
    CMesWinDraw* GetMesWinDraw() { return m_pMesWinDraw; }
    // 1 while a scene replay runs.
    UINT IsReplay() const { return m_bReplay; }
    void SetReplay(UINT on) { m_bReplay = on; }
    CArchive* GetSoundArchive() { return m_pSoundArchive; }
    // Plays a movie file with the player the display calls for (entry 30 or
    // 31); 1 when it plays, skippable, and will wake pWaiter.
    int PlayMovie(const char* pszPath, PauseLink* pWaiter);
    // Whether either movie player's task is listed.
    bool IsMoviePlaying();
    // When the movie playing ends by its length; 0 when none plays or its
    // end is not known ahead (the device player).
    DWORD GetMovieEndTime();
    // Opens the file ahead of its PlayMovie (the display's player only); null
    // gives it up.
    void PrepareMovie(const char* pszPath);

private:
    void CreateMoviePlayers();
    void DestroyMoviePlayers();
    void EndMovies();
    void MainLoop();
    // Start-up and exit steps of their own files.
    static void ApplyChannelVolumeOf(int channel, void* app);
    UINT LoadChannelsAndTables();
    void ReadSystemState();
    void ApplyStartupMutes();
    void WriteSystemState();
    // What the menu commands and keys ask of the screens.
    void SceneStopAutoSkip();
    void SceneRequestSave();
    void SceneRequestLoad();
    void RequestConfigScreen();
    void ReturnToTitleByKey();
    void ReturnToTitleByMenu();
    bool SavedGameForLoadKey();
    // The display's full-screen switch.
    void SetDisplayFullScreen(int on);
    void SetFullScreenSetting(int on);
    LRESULT OnMenuCommand(UINT id);
    LRESULT OnKeyUp(WPARAM key);

    UINT m_bMovieSkip = 0;
    CDirectDrawSurface* m_pWorkSurface1 = nullptr;
    CDirectDrawSurface* m_pWorkSurface2 = nullptr;
    UINT m_bReplay = 0;
    CDebugConfig* m_pDebugConfig = nullptr;
    HANDLE m_hMutex = nullptr;
    std::string m_strGameDir;  // with a trailing backslash; any length
    UINT m_bTablesReady = 0;
    HCURSOR m_hArrowCursor = nullptr;
    UINT m_bTransitionRunning = 0;
    CAppEffectHost m_EffectHost{this};
    CEffectHost* m_pPreviousEffectHost = nullptr;

    // The object table, by entry.
    CGameMain* m_pGameMain = nullptr;              // 0
    CHistory* m_pHistory = nullptr;                // the scene's backlog
    CFontDraw* m_pFontDraw = nullptr;              // 1
    CSoundManager* m_pChannelSound = nullptr;      // 2
    CScript* m_pScript = nullptr;                  // 3
    CMesWinDraw* m_pMesWinDraw = nullptr;          // 4
    CEffect* m_apEffect[21] = {};                  // 5-25 (8 and 9 are CFadeCross)
    CBatchAnim* m_pBatchAnim = nullptr;            // 26
    CRainEffect* m_pRain = nullptr;                // 27
    CSnowEffect* m_pSnow = nullptr;                // 28
    CLeafEffect* m_pLeaf = nullptr;                // 29
    CWeatherSet* m_pWeather = nullptr;             // what the scene's weather commands reach
    CMovie* m_pMovie = nullptr;                    // 30
    CMciMovie* m_pMciMovie = nullptr;              // 31
    COptionDialog* m_pOptionDialog = nullptr;      // 32
    CTimeWait* m_pTimeWait = nullptr;              // 33
    CSaveDialog* m_pSaveDialog = nullptr;          // 34
    CScriptViewer* m_pScriptViewer = nullptr;      // 35
    CTaskViewerWindow* m_pTaskViewer = nullptr;    // 36
    CDateSelect* m_pDateSelect = nullptr;          // 37
    CDateCard* m_pDateCard = nullptr;              // 38
    CLayoutTable* m_pLayoutTable = nullptr;        // 39
    int m_nScreenWidth = 0;                        // 40
    int m_nScreenHeight = 0;                       // 41
    CArchive* m_pScriptArchive = nullptr;          // 42 "data03.exm"
    CArchive* m_pPictureArchive = nullptr;         // 43 "data01.exm"
    CArchive* m_pSoundArchive = nullptr;           // 44 "data02.exm"
    CArchive* m_pVoiceArchive = nullptr;           // 45 "Voice.exm", never opened
    CArchive* m_pSeArchive = nullptr;              // 46 "Se.exm", never opened
    CTitle* m_pTitle = nullptr;                    // 47
    CConfigPanel* m_pConfigPanel = nullptr;        // 48
    CConfirmDialog* m_pConfirmDialog = nullptr;    // 49
    CCGMode* m_pCGMode = nullptr;                  // 50
    CMemoryMode* m_pMemoryMode = nullptr;          // 51
    CSoundMode* m_pSoundMode = nullptr;            // 52
    COmakeMode* m_pOmakeMode = nullptr;            // 53

    std::string m_strPicturePath;  // game directory + "data01.exm"
    std::string m_strScriptPath;   // + "data03.exm"
    std::string m_strSoundPath;    // + "data02.exm"
    std::string m_strVoicePath;    // + "Voice.exm"
    std::string m_strSePath;       // + "Se.exm"
    CSaveLoad* m_pSaveLoad = nullptr;
    COmakeData* m_pOmakeData = nullptr;
    UINT m_bQuitRequest = 0;
    // The eleven script sound channels, and the application's BGM and
    // interface sounds over them.
    CScriptSoundChannels* m_pSoundChannels = nullptr;
    CSystemSounds m_SystemSounds;
};

// The game application while it runs.
CGameApp* GetGameApp();

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

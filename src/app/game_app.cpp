#include "app/game_app.h"

#include <cstdio>
#include <cstring>

#include "app/app_batch_anim_host.h"
#include "app/app_scene_host.h"
#include "app/config_panel_host_app.h"
#include "app/extras_host_app.h"
#include "app/option_dialog_host_app.h"
#include "app/title_host_app.h"
#include "effects/batch_anim.h"
#include "effects/blur_normal.h"
#include "effects/blur_rotation.h"
#include "effects/earthquake.h"
#include "effects/fade_alpha.h"
#include "effects/fade_cross.h"
#include "effects/fade_noise.h"
#include "effects/fade_raster.h"
#include "effects/fade_simple.h"
#include "effects/fade_tile.h"
#include "effects/fade_water.h"
#include "effects/fade_whirl.h"
#include "effects/leaf_effect.h"
#include "effects/mask_cross.h"
#include "effects/mask_move.h"
#include "effects/rain_effect.h"
#include "effects/rotate.h"
#include "effects/scroll_normal.h"
#include "effects/snow_effect.h"
#include "effects/weather_set.h"
#include "effects/wipe_circle.h"
#include "effects/wipe_line.h"
#include "effects/zoom_normal.h"
#include "engine/error_log.h"
#include "engine/format_keys.h"
#include "engine/ini_file.h"
#include "engine/time_source.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/draw.h"
#include "graphics/font_draw.h"
#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/imm32.h"
#include "platform/kernel32.h"
#include "platform/media_libraries.h"
#include "resources/resource_ids.h"
#include "scene/date_card.h"
#include "scene/date_select.h"
#include "scene/effect_commands.h"
#include "scene/game_main.h"
#include "scene/history.h"
#include "scene/mes_win_draw.h"
#include "scene/time_wait.h"
#include "screens/cg_mode.h"
#include "screens/config_panel.h"
#include "screens/confirm_dialog.h"
#include "screens/debug_config.h"
#include "screens/debug_windows.h"
#include "screens/memory_mode.h"
#include "screens/omake_data.h"
#include "screens/omake_mode.h"
#include "screens/option_dialog.h"
#include "screens/save_load.h"
#include "screens/sound_mode.h"
#include "screens/title.h"
#include "script/layout_table.h"
#include "script/script.h"
#include "sound/script_sound_channels.h"

namespace {
CGameApp* s_pGameApp = nullptr;
constexpr UINT kScreenWidth = 800;
constexpr UINT kScreenHeight = 600;
constexpr UINT kSystemMemoryCaps = 0x800;
}  // namespace

CGameApp* GetGameApp() { return s_pGameApp; }

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    CGameApp app;
    if (app.CheckSingleInstance()) {
        app.InitPaths();
        CTWLApp::SetInstanceInfo(instance, previous, commandLine, showCommand, IDI_GAME, IDS_WINDOW_TITLE,
                                 IDS_WINDOW_CLASS);
        const char* line = commandLine ? commandLine : "";
        UINT useDib = (std::strstr(line, "/USEDIB") || std::strstr(line, "-USEDIB")) ? 1 : 0;
        app.Init(kScreenWidth, kScreenHeight, kSystemMemoryCaps, useDib);
        // Drawing through GDI may have left the desktop in the picture's mode.
        if (CDraw::GetDirectDrawManager()->GetFormatCode() == 0) ChangeDisplaySettingsA(nullptr, 0);
    }
    return 0;
}

CGameApp::CGameApp() {
    s_pGameApp = this;
    m_pPreviousEffectHost = SetEffectHost(&m_EffectHost);
    // Each long-lived object is created here once, in this order. The entries
    // named below with no line of their own belong to parts not built yet.
    //   0 the game scene, 1 the text rasteriser, 2 the channels' sound
    //   device handle, 3 the script object, 4 the message-window drawer,
    //   5-25 the transitions and screen effects;
    m_pGameMain = new CGameMain;  // 0
    m_pGameMain->SetHost(&AppSceneHost());
    m_pFontDraw = new CFontDraw;          // 1
    m_pChannelSound = new CSoundManager;  // 2
    m_pScript = new CScript;              // 3, with its eleven sound channels
    m_pSoundChannels = new CScriptSoundChannels;
    m_pScript->SetSoundChannels(m_pSoundChannels);
    CSoundChannel::SetHost(GetTaskManager(), GetWindow()->GetReceivers(), m_pChannelSound);
    m_SystemSounds.Bind(m_pSoundChannels, &CGameApp::ApplyChannelVolumeOf, this);
    AppSceneHost().m_pFont = m_pFontDraw;
    AppSceneHost().m_pScript = m_pScript;
    m_pHistory = new CHistory(AppHistoryHost());  // the scene's backlog and the ring of pages
    m_pScript->SetBacklog(m_pHistory->GetRing());
    AppSceneHost().m_pHistory = m_pHistory;
    m_pMesWinDraw = new CMesWinDraw;  // 4
    m_pMesWinDraw->SetScene(m_pGameMain);
    m_pGameMain->SetMesWinDraw(m_pMesWinDraw);
    //   then 27, 28, 29 rain, snow and leaves (26, the batch animation, follows them),
    //   30, 31 the movie players, 32 the options dialog, 34 the save dialog,
    //   35, 36 the debug windows;
    CreateMoviePlayers();  // 30, 31
    m_pOptionDialog = new COptionDialog(GetAppOptionDialogHost());  // 32
    m_pScriptViewer = new CScriptViewer;    // 35
    m_pTaskViewer = new CTaskViewerWindow;  // 36
    m_apEffect[5 - 5] = new CFadeAlpha;    // 5
    m_apEffect[6 - 5] = new CWipeLine;     // 6
    m_apEffect[7 - 5] = new CWipeCircle;   // 7
    m_apEffect[8 - 5] = new CFadeCross;    // 8
    m_apEffect[9 - 5] = new CFadeCross;    // 9
    m_apEffect[10 - 5] = new CFadeSimple;  // 10
    m_apEffect[11 - 5] = new CFadeNoise;   // 11
    auto* pScroll = new CScrollNormal;     // 12
    pScroll->SetGameScreen(&m_pGameMain->GameScreen());
    m_apEffect[12 - 5] = pScroll;
    auto* pScroll2 = new CScrollNormal2;  // 13
    pScroll2->SetGameScreen(&m_pGameMain->GameScreen());
    m_apEffect[13 - 5] = pScroll2;
    m_apEffect[14 - 5] = new CFadeWater;     // 14
    m_apEffect[15 - 5] = new CFadeWhirl;     // 15
    m_apEffect[16 - 5] = new CZoomNormal;    // 16
    m_apEffect[17 - 5] = new CZoomRotation;  // 17
    m_apEffect[18 - 5] = new CFadeRaster;    // 18
    m_apEffect[19 - 5] = new CMaskCross;     // 19
    m_apEffect[20 - 5] = new CMaskMove;      // 20
    m_apEffect[21 - 5] = new CBlurRotation;  // 21
    m_apEffect[22 - 5] = new CBlurNormal;    // 22
    m_apEffect[23 - 5] = new CFadeTile;      // 23
    m_apEffect[24 - 5] = new CRotate;        // 24
    m_apEffect[25 - 5] = new CEarthquake;    // 25
    for (int entry = 5; entry <= 25; ++entry) AppEffectCommands().SetEffect(entry, m_apEffect[entry - 5]);
    m_pBatchAnim = new CBatchAnim;  // 26
    m_pBatchAnim->SetHost(&AppBatchAnimHost());
    AppEffectCommands().SetEffect(26, m_pBatchAnim);
    SetSceneEffectRows(&AppEffectCommands());
    m_pRain = new CRainEffect;  // 27
    m_pSnow = new CSnowEffect;  // 28
    m_pLeaf = new CLeafEffect;  // 29
    m_pWeather = new CWeatherSet(m_pRain, m_pSnow, m_pLeaf);
    AppEffectCommands().SetWeather(m_pWeather);
    m_pScriptArchive = new CArchive;   // 42
    m_pPictureArchive = new CArchive;  // 43
    m_pSnow->SetArchive(m_pPictureArchive);
    m_pLeaf->SetArchive(m_pPictureArchive);
    m_pSoundArchive = new CArchive;    // 44
    m_pVoiceArchive = new CArchive;    // 45
    m_pSeArchive = new CArchive;       // 46
    //   33 the timed wait, 39 the layout tables, the debug record,
    //   37, 38 the date screens, 47 the title, 48 the settings panel,
    //   49 the confirmation dialog, the save/load screen,
    //   50, 51, 52 the gallery, replay and music screens, the extras
    //   catalogue, 53 the extras screen;
    m_pTimeWait = new CTimeWait;                // 33
    m_pDateSelect = new CDateSelect(&AppDateHost());  // 37
    m_pDateCard = new CDateCard(&AppDateHost());  // 38
    m_pLayoutTable = new CLayoutTable;          // 39
    m_pDebugConfig = new CDebugConfig{};
    AppSceneHost().m_pLayout = m_pLayoutTable;
    m_pTitle = new CTitle(GetAppTitleHost());  // 47
    m_pConfigPanel = new CConfigPanel(GetAppConfigPanelHost());  // 48
    m_pConfirmDialog = new CConfirmDialog(AppConfirmHost());  // 49
    m_pSaveLoad = new CSaveLoad(AppSaveLoadHost());
    m_pCGMode = new CCGMode(GetAppExtrasHost());          // 50
    m_pMemoryMode = new CMemoryMode(GetAppExtrasHost());  // 51
    m_pSoundMode = new CSoundMode(GetAppExtrasHost());    // 52
    m_pOmakeData = new COmakeData;
    m_pOmakeMode = new COmakeMode(GetAppExtrasHost());    // 53
    m_bQuitRequest = 0;
    //   and last the two work-surface objects.
    m_pWorkSurface1 = new CDirectDrawSurface;
    m_pWorkSurface2 = new CDirectDrawSurface;
}

CGameApp::~CGameApp() {
    // A movie still playing ends while everything it reaches is there.
    EndMovies();
    // The two work surfaces first; then the objects in their construction
    // order, except that entry 9 goes before entry 8.
    delete m_pWorkSurface1;
    delete m_pWorkSurface2;
    delete m_pGameMain;
    m_pGameMain = nullptr;
    delete m_pFontDraw;
    m_pFontDraw = nullptr;
    delete m_pChannelSound;
    m_pChannelSound = nullptr;
    // The channels' buffers go with the script object; nothing plays after.
    m_pScript->SetSoundChannels(nullptr);
    m_SystemSounds.Bind(nullptr, nullptr, nullptr);
    AppSceneHost().m_pScript = nullptr;
    AppSceneHost().m_pHistory = nullptr;
    if (m_pScript) m_pScript->SetBacklog(nullptr);
    delete m_pHistory;
    m_pHistory = nullptr;
    AppSceneHost().m_pFont = nullptr;
    AppSceneHost().m_pLayout = nullptr;
    delete m_pScript;
    m_pScript = nullptr;
    delete m_pSoundChannels;
    m_pSoundChannels = nullptr;
    CSoundChannel::SetHost(nullptr, nullptr, nullptr);
    delete m_pMesWinDraw;
    m_pMesWinDraw = nullptr;
    SetSceneEffectRows(nullptr);
    DestroyMoviePlayers();
    // In construction order, but 9 (the scene's and the title's cross-fade)
    // before 8.
    for (int entry = 5; entry <= 7; ++entry) delete m_apEffect[entry - 5];
    delete m_apEffect[9 - 5];
    delete m_apEffect[8 - 5];
    for (int entry = 10; entry <= 25; ++entry) {
        if (entry == 8 || entry == 9) continue;
        delete m_apEffect[entry - 5];
    }
    for (CEffect*& effect : m_apEffect) effect = nullptr;
    AppEffectCommands().SetEffect(26, nullptr);
    delete m_pBatchAnim;
    m_pBatchAnim = nullptr;
    AppEffectCommands().SetWeather(nullptr);
    delete m_pWeather;
    m_pWeather = nullptr;
    delete m_pRain;
    m_pRain = nullptr;
    delete m_pSnow;
    m_pSnow = nullptr;
    delete m_pLeaf;
    m_pLeaf = nullptr;
    delete m_pOptionDialog;  // 32
    m_pOptionDialog = nullptr;
    delete m_pScriptViewer;  // 35
    m_pScriptViewer = nullptr;
    delete m_pTaskViewer;  // 36
    m_pTaskViewer = nullptr;
    delete m_pScriptArchive;
    // Lost surfaces must not be reloaded from an archive that is gone.
    if (CDraw::GetDirectDrawManager()->GetArchive() == m_pPictureArchive)
        CDraw::GetDirectDrawManager()->SetArchive(nullptr);
    delete m_pPictureArchive;
    delete m_pSoundArchive;
    delete m_pVoiceArchive;
    delete m_pSeArchive;
    delete m_pTimeWait;
    delete m_pDateSelect;
    m_pDateSelect = nullptr;
    delete m_pDateCard;
    m_pDateCard = nullptr;
    delete m_pLayoutTable;
    m_pLayoutTable = nullptr;
    delete m_pDebugConfig;
    m_pDebugConfig = nullptr;
    delete m_pTitle;
    delete m_pConfigPanel;  // 48
    m_pConfigPanel = nullptr;
    delete m_pConfirmDialog;
    m_pConfirmDialog = nullptr;
    delete m_pSaveLoad;
    m_pSaveLoad = nullptr;
    delete m_pCGMode;
    m_pCGMode = nullptr;
    delete m_pMemoryMode;
    m_pMemoryMode = nullptr;
    delete m_pSoundMode;
    m_pSoundMode = nullptr;
    delete m_pOmakeData;
    m_pOmakeData = nullptr;
    delete m_pOmakeMode;
    m_pOmakeMode = nullptr;
    // A run that stopped early never reached OnExit: the name is given up
    // here, as the end of the process would.
    if (m_hMutex) CloseHandle(m_hMutex);
    SetEffectHost(m_pPreviousEffectHost);
    if (s_pGameApp == this) s_pGameApp = nullptr;
    if (g_pApp == this) g_pApp = nullptr;
}

bool CGameApp::CheckSingleInstance() {
    if (HANDLE launcher = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "lumlum_menu")) {
        CloseHandle(launcher);
        MessageBoxA(nullptr, SJ("起動メニューが起動されています、起動メニューを終了して再度起動して下さい。"),
                    "Quillmoor", MB_ICONHAND);
        return false;
    }
    // Created and tested in one step, so of two copies started together
    // exactly one goes on; the other ends without a word.
    m_hMutex = CreateMutexA(nullptr, FALSE, "lumlum_t_app");
    if (!m_hMutex) {
        // Only a copy holding the lock may stop this one: a lock that cannot
        // be made (the layer has said why on stderr) leaves the game running.
        g_ErrorLog.Printf("single-instance lock not made (error %lu); going on without it\n",
                          static_cast<unsigned long>(GetLastError()));
        return true;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
        return false;
    }
    return true;
}

bool CGameApp::InitPaths() {
    DWORD need = GetCurrentDirectoryA(0, nullptr);
    std::string dir(need, '\0');
    DWORD got = GetCurrentDirectoryA(need, dir.data());
    dir.resize(got < need ? got : 0);
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    m_strGameDir = dir;
    g_ErrorLog.Printf(SJ("実行Path %s\n"), m_strGameDir.c_str());
    m_strPicturePath = m_strGameDir + "data01.exm";
    m_strScriptPath = m_strGameDir + "data03.exm";
    m_strSoundPath = m_strGameDir + "data02.exm";
    m_strVoicePath = m_strGameDir + "Voice.exm";
    m_strSePath = m_strGameDir + "Se.exm";
    return true;
}

UINT CGameApp::CheckGameFile(const char* name) {
    CGameApp* app = GetGameApp();
    std::string path = (app ? app->m_strGameDir : std::string()) + (name ? name : "");
    if (FILE* f = QmFopen(path.c_str(), "rb")) {
        std::fclose(f);
        return 1;
    }
    std::string text = std::string(name ? name : "") + SJ("ファイルがありません");
    MessageBoxA(app ? app->GetWindow()->GetHandle() : nullptr, text.c_str(), path.c_str(), MB_OK);
    return 0;
}

UINT CGameApp::LoadGameData() {
    m_pScriptArchive->GetCache()->SetCapacity(0);
    m_pPictureArchive->GetCache()->SetCapacity(0);
    m_pSoundArchive->GetCache()->SetCapacity(0);
    // The picture archive is also where lost surfaces are reloaded from.
    CDraw::GetDirectDrawManager()->SetArchive(m_pPictureArchive);
    if (!CheckGameFile("data03.exm")) return 0;
    struct {
        CArchive* archive;
        const std::string* path;
        const char* missing;
    } archives[] = {
        {m_pScriptArchive, &m_strScriptPath, "スクリプトのアーカイブがありません"},
        {m_pPictureArchive, &m_strPicturePath, "画像のアーカイブがありません"},
        {m_pSoundArchive, &m_strSoundPath, "ＢＧＭのアーカイブがありません"},
    };
    for (auto& a : archives) {
        a.archive->SetKey(kArchiveDirectoryKey);
        if (!a.archive->Open(a.path->c_str())) {
            MessageBoxA(GetWindow()->GetHandle(), SJ(a.missing), "ERROR", MB_OK);
            return 0;
        }
    }
    m_bTablesReady = 1;
    return LoadChannelsAndTables();
}

UINT CGameApp::Run() {
    GetScreenSize(&m_nScreenWidth, &m_nScreenHeight);
    m_pScript->SetBaseDir(m_strGameDir.c_str());
    CDebugConfig::SetOff(m_pDebugConfig);
    if (LoadGameData() == 0) return 0;
    if (m_pOmakeData->Load(m_pScriptArchive, GetWindow()->GetHandle()) == 0) return 0;
    if (m_pBatchAnim->LoadDefinitions(m_pScriptArchive) <= 0) return 0;
    m_bTransitionRunning = 0;
    m_pScript->GetSaveData().Alloc();

    // The debug switch is off in every run: scripts and tables come from the
    // archives and the menu has no debug menu.
    if (CScriptViewer::IsEnabled()) {
        CDebugConfig::Load(m_pDebugConfig, m_strGameDir.c_str());
        GetWindow()->SetMenu(LoadMenuA(g_hInstance, MAKEINTRESOURCEA(IDR_MENU_DEBUG)));
    } else {
        CDebugConfig::SetOff(m_pDebugConfig);
        GetWindow()->SetMenu(LoadMenuA(g_hInstance, MAKEINTRESOURCEA(IDR_MENU_GAME)));
    }
    m_pScriptViewer->Attach(GetWindow()->GetHandle());
    m_pTaskViewer->SetInstance();
    m_hArrowCursor = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(m_hArrowCursor);

    ReadSystemState();
    GetTaskManager()->AddTask(GetDraw(), 0xFFFFFFFE);
    GetDraw()->GetSecondarySurface()->FillRect(0, 0, m_nScreenWidth, m_nScreenHeight, 255, 255, 255);
    m_pFontDraw->Init();

    HWND hwnd = GetWindow()->GetHandle();
    HIMC ime = ImmGetContext(hwnd);
    ImmSetOpenStatus(ime, FALSE);
    ImmAssociateContext(hwnd, nullptr);
    ImmReleaseContext(hwnd, ime);

    std::string settings = m_strGameDir + "system\\";
    CreateDirectoryA(settings.c_str(), nullptr);
    settings += "setting.ini";
    const char* movieSkipKey = SJ("ムービーの読み飛ばし");
    CIniFile ini;
    if (FILE* f = QmFopen(settings.c_str(), "rb")) {
        std::fclose(f);
        ini.Load(settings.c_str(), nullptr);
        m_bMovieSkip = ini.GetString(movieSkipKey).compare(0, 2, "ON") == 0 ? 1 : 0;
    } else {
        m_bMovieSkip = 0;
        ini.SetString(movieSkipKey, "OFF");
        ini.Save(settings.c_str());
    }

    // The title screen opens, and the two work surfaces are created (800x600,
    // system memory) once its first picture is out: the title needs them only
    // after its logo wait.
    AppEffectCommands().SetGameDirectory(m_strGameDir.c_str());
    if (GetScreenSurface()) m_pTitle->Open();
    m_pWorkSurface1->Create(kScreenWidth, kScreenHeight, kSystemMemoryCaps);
    m_pWorkSurface2->Create(kScreenWidth, kScreenHeight, kSystemMemoryCaps);
    ForceForeground(hwnd);
    ApplyStartupMutes();
    // The title is on the screen: the movie's libraries load beside its first frames.
    QmPreloadMediaLibraries();

    // The first frame is wanted now: the pace counts from it, not from when
    // the display was made, so the start's own time is not followed by a rest.
    GetDraw()->GetFrameLimiter().WakeAt(CTimeSource::GetTime());
    MainLoop();
    OnExit();
    return 0;
}

void CGameApp::MainLoop() {
    while (PumpMessage()) {
        CTaskManager* tasks = GetTaskManager();
        const DWORD waits = GetDraw()->GetFrameLimiter().GetWaits();
        tasks->Lock();
        tasks->Run(0);
        tasks->Run(1);
        tasks->Unlock();
        IdleUntilNextFrame(waits);
        if (m_bQuitRequest && !IsConfirmDialogRunning()) {
            int answer = GetConfirmAnswer();
            if (answer == 2) {
                GetWindow()->Destroy();
                PostQuitMessage(0);
                m_bQuitRequest = 0;
            } else if (answer == 1) {
                m_bQuitRequest = 0;  // the player declined
            }
        }
    }
}

bool CGameApp::IsConfirmDialogRunning() const { return m_pConfirmDialog && m_pConfirmDialog->IsRunning(); }

int CGameApp::GetConfirmAnswer() const { return m_pConfirmDialog ? m_pConfirmDialog->GetAnswer() : 2; }

void CGameApp::RequestQuit() {
    // Answered yes now: the main loop quits at the end of the frame unless a
    // question is open, whose answer then decides.
    m_bQuitRequest = 1;
    if (m_pConfirmDialog && !IsConfirmDialogRunning()) m_pConfirmDialog->SetAnswer(2);
}

void CGameApp::AskQuit() {
    // A question already open keeps its answer for itself: a yes meant for
    // it must not also quit.
    if (IsConfirmDialogRunning()) {
        g_ErrorLog.Write("quit: another question is open; not asked");
        return;
    }
    CDirectDrawSurface* screen = GetScreenSurface();
    if (m_pConfirmDialog && screen &&
        m_pConfirmDialog->OpenCentered(screen, 1, SJ("ゲームを終了します、宜しいですか？"))) {
        // The main loop waits for the box to close and reads its answer.
        m_bQuitRequest = 1;
        return;
    }
    // No box can be put now (a transition runs or its pictures are
    // missing): quit as asked.
    RequestQuit();
}

UINT CGameApp::QuitNow() {
    GetWindow()->Destroy();
    PostQuitMessage(0);
    return 1;
}

UINT CGameApp::OnExit() {
    if (IsFullScreen()) {
        SetDisplayFullScreen(0);
        UpdateScreenModeMenu();
    }
    WriteSystemState();
    m_pScript->ResetCurrentState();
    m_pScript->GetSaveData().Free();
    if (m_hMutex) {
        ReleaseMutex(m_hMutex);
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
    if (m_pGameMain) m_pGameMain->End();
    if (m_pOmakeData) m_pOmakeData->Clear();
    return 0;
}

void CGameApp::ForceForeground(HWND hwnd) {
    HWND foreground = GetForegroundWindow();
    DWORD mine = GetWindowThreadProcessId(hwnd, nullptr);
    DWORD theirs = GetWindowThreadProcessId(foreground, nullptr);
    AttachThreadInput(mine, theirs, TRUE);
    DWORD timeout = 0;
    SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
    SetForegroundWindow(hwnd);
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(timeout)), 0);
    AttachThreadInput(mine, theirs, FALSE);
    if (GetGameApp()) SetWindowPos(GetGameApp()->GetWindow()->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

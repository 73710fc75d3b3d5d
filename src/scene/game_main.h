// The game scene: the one task that plays a script. It owns the pictures of
// the scene, the image slots and the text layer of the current window, and
// the per-frame state of the reading: what the page waits for, how far its
// text is revealed, skip and auto mode, and the requests input leaves for the
// next frame. Phase 0 draws (Draw), phase 1 updates and reads (Update).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "scene/image_table.h"
#include "scene/scene_buttons.h"
#include "scene/scene_command.h"
#include "scene/scene_host.h"
#include "scene/text_layer.h"
#include "scene/text_reveal.h"
#include "scene/wait_timer.h"
#include "script/layout_table.h"

class CMesWinDraw;
class CScript;
struct MessagePage;
struct ScriptState;
struct SceneLayerTable;
struct SystemSettings;

// Scene states.
constexpr int32_t kSceneNormal = 0;
constexpr int32_t kSceneEffect = 1;
constexpr int32_t kSceneWindowFade = 4;

// The system actions that buttons, keys and the menu request.
enum SceneAction : int32_t {
    kActionBacklog = 5,
    kActionAuto = 6,
    kActionTitle = 7,
    kActionSave = 8,
    kActionLoad = 9,
    kActionSkip = 10,
    kActionRedraw = 11,
    kActionQuit = 12,
    kActionConfig = 13,
    kActionMuteAll = 17,
    kActionHideWindows = 18,
    kActionTitleButton = 19,
};

class CGameMain : public CTask, public CMsgReceiver {
public:
    CGameMain();
    ~CGameMain() override;
    CGameMain(const CGameMain&) = delete;
    CGameMain& operator=(const CGameMain&) = delete;

    // Links to the application's objects; the host defaults to doing nothing.
    void SetHost(CSceneHost* host) { m_pHost = host ? host : &NullSceneHost(); }
    CSceneHost& Host() { return *m_pHost; }
    void SetMesWinDraw(CMesWinDraw* drawer) { m_pMesWin = drawer; }
    CMesWinDraw* GetMesWinDraw() { return m_pMesWin; }

    // --- run loop -----------------------------------------------------------
    void Update();
    void Draw();
    void RunScript();
    int ExecuteCommand(ScriptState* state);
    int StartScript(const char* name);
    int RestoreScene(ScriptState* state);

    // --- start, end and input ---------------------------------------------------
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Start();
    void End();
    void Reset();
    void ReleaseSurfaces();
    int32_t GetState() const { return m_nSceneState; }
    void SetState(int32_t state) { m_nSceneState = state; }
    int IsRunning();
    int LoadButtons();
    CDirectDrawSurface* GetButtonSurface(int i) { return i == 0 ? &m_ButtonSurface : nullptr; }
    int32_t HitTestButtons(int x, int y);
    // clip: only the part inside it (null: all).
    int DrawButtons(CDirectDrawSurface* surface, const RECT* clip = nullptr);
    // The buttons' look changed (hover, press, the resting mouse's help):
    // the next draw brings only the buttons' part of the screen up to date.
    void RecomposeButtons() { m_bButtonsChanged = true; }
    // One row DrawButtons draws: where, and from where in the button sheet.
    struct ButtonDraw {
        int x, y, w, h, srcX, srcY;
        bool operator==(const ButtonDraw&) const = default;
    };
    std::vector<ButtonDraw> ButtonDraws();
    // Where DrawButtons draws now (empty: nowhere).
    RECT ButtonsBounds();
    int OnButton(int32_t id);
    int RequestAction(int32_t action);
    int DoAction();
    void RequestSave();
    void RequestLoad();
    void RequestConfig();
    int AskReturnToTitle(int placement);
    void ReturnToTitle();
    void OpenConfigScreen();
    int StopSkipMode();
    int StopAutoSkip();
    int ApplyVolumes();
    // Volume of a channel from the settings: kind volume under the master.
    int32_t GetChannelVolume(int channel);
    int ApplyChannelVolume(int channel);
    void ApplyChannelMutes();
    int ChannelMuted(int channel);
    int DuckBgm();
    int WaitVoicesEnd();
    void ReplayPageVoices();

    // --- layers and composition -----------------------------------------------
    int LoadLayer(LayerInfo* layer, const char* file, CArchive* archive, int resetRate);
    int LoadLayerResetRate(LayerInfo* layer, const char* file, CArchive* archive) {
        return LoadLayer(layer, file, archive, 1);
    }
    int SetColorLayer(LayerInfo* layer, int w, int h, BYTE r, BYTE g, BYTE b, BYTE a);
    int FreeLayer(LayerInfo* layer);
    void ComposeLayers(CDirectDrawSurface* dest, SceneLayerTable* table);
    // Draws the first layer when it covers dest opaquely at full size; its
    // place in the order, or -1 when it does not (nothing is drawn then).
    int CoveringFirstLayer(CDirectDrawSurface* dest, const SceneLayerTable* table);
    CDirectDrawSurface* ShownLayerAt(const SceneLayerTable* table, int k, const LayerInfo** layer);
    void ComposeLayersMasked(CDirectDrawSurface* dest, SceneLayerTable* table);
    int ApplyLayerMask(ScriptState* state, int layer);
    CDirectDrawSurface* GetWorkSurface(int i);
    int DrawPanels(CDirectDrawSurface* dest);
    int LoadPanels(CDirectDrawSurface* dest, ScriptState* state, int draw);
    int UpdatePanels();
    CImageTable& Images() { return m_ImageTable; }

    // --- windows ----------------------------------------------------------------
    int UpdateTextReveal(TextRevealState* reveal, int mode);
    int DrawWindows(CDirectDrawSurface* surface, ScriptState* state, const RECT* clip = nullptr);
    // Where DrawWindows may draw: the shown window layers and the buttons.
    RECT WindowsBounds(ScriptState* state);
    int DrawWindowLayers(CDirectDrawSurface* surface, ScriptState* state);
    int ClearWindows(ScriptState* state);
    void RefreshWindows();
    int DrawNamePlate(ScriptState* state);
    int DrawWaitIcon(CDirectDrawSurface* surface, int x, int y);
    // Where the click-wait mark may be drawn, in any of its rows.
    RECT WaitMarkBounds();
    CTextLayer& TextLayer() { return m_TextLayer; }
    TextRevealState& Reveal() { return m_Reveal; }

    // --- what the dispatcher's other rows and tests reach -------------------------
    CScript* Script();
    ScriptState* State();
    SystemSettings* Settings();
    CArchive* PictureArchive() { return m_pHost->PictureArchive(); }
    PauseLink* GetPauseLink() { return &m_PauseLink; }
    CDirectDrawSurface& ComposedScene() { return m_Composed; }
    CDirectDrawSurface& WorkSurface1() { return m_Work1; }
    CDirectDrawSurface& EventPicture() { return m_EventPicture; }
    CDirectDrawSurface& FadeSource() { return m_FadeSource; }
    CDirectDrawSurface& GameScreen() { return m_GameScreen; }
    CDirectDrawSurface& WeatherMask() { return m_WeatherMask; }
    CDirectDrawSurface& ScrollPicture() { return m_ScrollPicture; }
    WaitTimer& GetWaitTimer() { return m_WaitTimer; }
    WaitTimer& GetAutoTimer() { return m_AutoTimer; }
    // The frame's reading flags.
    int32_t m_nRecompose = 0;
    int32_t m_nRedrawWindows = 0;
    int32_t m_nClickWait = 0;
    int32_t m_nClick = 0;
    int32_t m_nHideRequest = 0;
    int32_t m_nRevealState = -1;
    int32_t m_nHoveredChoice = -1;
    int32_t m_nBacklogRequest = 0;
    int32_t m_nPendingAction = 0;
    int32_t m_nActionPending = 0;
    int32_t m_nSkipMode = 0;
    int32_t m_nReadSkipMode = 0;
    DWORD m_dwPendingDelay = 0;
    int32_t m_nEndRequest = 0;
    int32_t m_nEndFlag = 0;
    int32_t m_nTitleMenuRequest = 0;
    int32_t m_nTitleRequest = 0;
    int32_t m_nConfigRequest = 0;
    int32_t m_nChoiceKeyMove = 0;
    int32_t m_nButtonPressed = 0;
    int32_t m_nButtonDrag = 0;
    int32_t m_nHoveredButton = 0;
    DWORD m_dwLastMouseMove = 0;
    int32_t m_nMouseX = 0;  // last mouse position in the client area
    int32_t m_nMouseY = 0;
    int32_t m_nMouseStill = 0;
    int32_t m_nSpeakerStop = 0;
    int32_t m_nSaveClose = 0;
    int32_t m_nVoiceWait = 0;
    int32_t m_nSavedSkipMode = 0;
    int32_t m_nSavedReadSkipMode = 0;
    int32_t m_nQuestionOpen = 0;
    int32_t m_anSelection[4] = {0, -1, -1, -1};
    // Cursor glide to the first choice.
    int32_t m_nGlide = 0;
    double m_dGlideX = 0, m_dGlideY = 0, m_dGlideStepX = 0, m_dGlideStepY = 0, m_dGlideMs = 0;
    DWORD m_dwGlideStart = 0;
    // Panel slide.
    int32_t m_anPanelSlide[10] = {};

    // The lines one frame reads at most, so that a loop of jumps cannot
    // freeze the window.
    static constexpr int kLineBudget = 10000;

private:
    // Calls fn(layer, picture, w, h) for each window layer DrawWindows draws.
    template <class Fn>
    void ForEachDrawnWindow(ScriptState* state, Fn&& fn);
    // Steps of the update, in their order.
    bool UpdateClick(ScriptState* state);
    void UpdateChoiceHover(ScriptState* state);
    void UpdatePanelHover(ScriptState* state);
    void UpdateWaiting(ScriptState* state);
    void KeepSkipAfterChoice();
    void ScreenUpdateFade(ScriptState* state);
    void StartWindowFade(bool show);
    void BindPage(ScriptState* state, int code);
    void BeginPage(ScriptState* state, int code);
    int CurrentWindow(const ScriptState* state) const;
    LayerInfo* TextPictureLayer(ScriptState* state);
    CDirectDrawSurface* TextPicture(ScriptState* state);
    bool VoicePlaying(bool ignoreLooping);
    ButtonState CurrentButtonState();
    // The rows DrawButtons draws, in its order, each with its vertical offset.
    void VisitButtonRows(const std::function<void(const LayoutRect& row, int dy)>& visit);
    static RECT BoundsOf(const std::vector<ButtonDraw>& draws);
    // The game screen and the screen brought up to date inside r only.
    void RecomposePart(CDirectDrawSurface* screen, ScriptState* state, const RECT& r);
    void RecomposeScreen(CDirectDrawSurface* screen, ScriptState* state);
    LayoutRect HelpRow(int i);
    void SetWindowPositions(ScriptState* state, int window, bool novel);
    void ReloadFramePicture(ScriptState* state, int window, const char* file);
    void SetFrameRate(int fps) { m_pHost->SetFrameRate(fps); }
    void Log(const char* format, ...);
    void RenderPage(CDirectDrawSurface* target, ScriptState* state, int window, int readFlag);
    void BuildChoiceBacklog(ScriptState* state);
    // Page drawing takes the host's rasteriser, script object and pictures;
    // the script object takes the scene's end request and skip mode.
    void BindTextContext();

    // Dispatcher rows.
    bool ExecuteLayerCommand(ScriptState* state, const SceneCommand& c);
    bool ExecuteWindowCommand(ScriptState* state, const SceneCommand& c);
    bool ExecuteFlowCommand(ScriptState* state, const SceneCommand& c);
    LayerInfo* CharacterLayer(ScriptState* state, const SceneCommand& c, const char* command);

    CSceneHost* m_pHost;
    CMesWinDraw* m_pMesWin = nullptr;
    SceneCommand m_Command = {};  // the dispatcher's copy of the current command
    PauseLink m_PauseLink;

    CDirectDrawSurface m_Composed;
    CDirectDrawSurface m_Work1;
    CDirectDrawSurface m_ButtonSurface;
    CDirectDrawSurface m_EventPicture;
    CDirectDrawSurface m_FadeSource;
    CDirectDrawSurface m_WindowFade;
    CDirectDrawSurface m_GameScreen;
    CDirectDrawSurface m_WeatherMask;
    CDirectDrawSurface m_ScrollPicture;
    CDirectDrawSurface m_NameParts;
    CDirectDrawSurface m_PanelHighlight;
    CDirectDrawSurface m_Panels[4];
    // The scene filter's picture, read once per change of filter rather
    // than at every composition; a name that failed to load is kept too.
    CDirectDrawSurface m_FilterPicture;
    std::string m_strFilterName;
    CArchive* m_pFilterArchive = nullptr;
    bool m_bFilterLoaded = false;
    CImageTable m_ImageTable;
    CTextLayer m_TextLayer;
    int32_t m_nSceneState = kSceneEffect;
    WaitTimer m_WaitTimer = {};
    WaitTimer m_AutoTimer = {};
    TextRevealState m_Reveal = {};
    // The buttons' part waiting for the next draw, where they were drawn
    // into the game screen last, and whether the held button was drawn.
    bool m_bButtonsChanged = false;
    std::vector<ButtonDraw> m_ButtonsDrawn;
    bool m_bPressShown = false;
    // The click-wait mark's animation.
    int32_t m_nWaitIconFrame = 0;
    int32_t m_nWaitIconTick = 0;
    bool m_bDucked = false;
};

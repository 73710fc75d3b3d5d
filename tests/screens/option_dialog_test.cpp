// The options dialog driven as a player drives it: clicks and keys on its
// pages change only its copy of the settings; "更新" writes the copy back and
// has the program follow it, "取り消し" and the close box drop it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "option_dialog_fixture.h"
#include "platform/codepage.h"

namespace {

using OptionDialog = OptionDialogFixture;

// These controls belong to the dialog itself and are looked up from its handle; the controls of a
// page go through Item.
constexpr int kApply = 1029, kCancel = 1030, kDefaults = 1031, kTabs = 1032;

TEST_F(OptionDialog, ApplyWritesTheSoundPageAndTheVoiceSliderSetsEveryVoice) {
    host.settings.voiceRepeat = 0;
    // DoModal does not return until the dialog closes, so the whole script is set up beforehand
    // and its steps run from inside that call. Each step ends before the next begins, which gives
    // the dialog time to handle the input.
    DialogScript script;
    script.Then([&](HWND) {
              ASSERT_EQ(dialog.GetCurrentPage(), 3);
              DialogClickTrack(Item(3, 1045), 0.25);  // BGM at 25: volume field 75
              DialogClick(Item(3, 1049));             // the voice slider takes the focus...
          })
        .Then([&](HWND) {
            // Home gives a known start whatever the click did to the slider. Three steps right
            // make 3, and as the volume is stored as 100 less the position, each voice ends at 97.
            Key(VK_HOME);  // ...and goes to 0
            for (int i = 0; i < 3; ++i) Key(VK_RIGHT);
            DialogClick(Item(3, 1053));  // voice repeat on
        })
        .Then([&](HWND d) { DialogClick(GetDlgItem(d, kApply)); });
    const SystemSettings before = host.settings;
    // Closing with the apply button makes DoModal return 1.
    EXPECT_EQ(dialog.DoModal(3), 1);
    EXPECT_FALSE(script.RanOut());
    EXPECT_EQ(host.settings.bgmVolume, 75);
    for (int v : host.settings.voiceVolumes) EXPECT_EQ(v, 97);
    EXPECT_EQ(host.settings.voiceRepeat, 1);
    EXPECT_EQ(host.settings.seVolume, before.seVolume);
    EXPECT_EQ(host.menuRefreshes, 1);
    EXPECT_EQ(host.backlogVolumes, 1);
    EXPECT_EQ(host.sceneRefreshes, 1);
    // No voice was waited for: none is stopped.
    EXPECT_EQ(host.voicesStopped, 0);
}

TEST_F(OptionDialog, CancelAndTheCloseBoxLeaveTheSettingsExactlyAsTheyWere) {
    // The same dialog is opened twice, so the second round also shows that the dropped copy of the
    // first does not get in the way.
    for (int how = 0; how < 2; ++how) {
        DialogScript script;
        script.Then([&](HWND) {
                  DialogClickTrack(Item(2, 1037), 1.0);
                  DialogClick(Item(2, 1062));
                  DialogClick(Item(2, 1042));
              })
            .Then([&](HWND d) {
                // The copy changed, the store did not.
                EXPECT_EQ(dialog.GetCopy().textSpeed, 10);
                // Without this check the test would also pass if the clicks had changed nothing at
                // all.
                EXPECT_NE(std::memcmp(&dialog.GetCopy(), &host.settings, sizeof host.settings), 0);
                if (how == 0) DialogClick(GetDlgItem(d, kCancel));
                else SendMessageA(d, WM_CLOSE, 0, 0);
            });
        const SystemSettings before = host.settings;
        dialog.DoModal(2);
        EXPECT_EQ(std::memcmp(&before, &host.settings, sizeof before), 0) << how;
        // The host is shared by both rounds, so 0 here covers every closing so far.
        EXPECT_EQ(host.menuRefreshes, 0);
    }
}

TEST_F(OptionDialog, ATypedTransparencyIsClampedInTheFieldAndInTheSetting) {
    DialogScript script;
    script.Then([&](HWND) {
              DialogClick(Item(2, 1054));
              // A transparency has at most three digits, so four backspaces clear the field. The
              // digits then make 300, which is above the limit of 255.
              for (int i = 0; i < 4; ++i) Key(VK_BACK);
              Key('3');
              Key('0');
              Key('0');
          })
        .Then([&](HWND d) {
            char text[16] = {};
            GetDlgItemTextA(dialog.GetPage(2), 1054, text, sizeof text);
            // The limit must show in three places at once: the text, the slider beside it and the
            // copy of the settings.
            EXPECT_STREQ(text, "255");
            EXPECT_EQ(SendMessageA(Item(2, 1053), TBM_GETPOS, 0, 0), 255);
            EXPECT_EQ(dialog.GetCopy().windowAlpha, 255);
            // The slider mirrors into the field.
            DialogClickTrack(Item(2, 1053), 0.0);
        })
        .Then([&](HWND d) {
            char text[16] = {};
            GetDlgItemTextA(dialog.GetPage(2), 1054, text, sizeof text);
            EXPECT_STREQ(text, "0");
            DialogClick(Item(2, 1054));
            // The field now holds the single digit 0, so one backspace empties it before 40 is
            // typed.
            Key(VK_BACK);
            Key('4');
            Key('0');
            DialogClick(GetDlgItem(d, kApply));
        });
    dialog.DoModal(2);
    EXPECT_EQ(host.settings.windowAlpha, 40);
}

TEST_F(OptionDialog, MuteAllSetsTheThreeMutesAndUncheckingOneClearsIt) {
    // All four start cleared, so the test does not depend on the default settings.
    host.settings.bgmMute = host.settings.seMute = host.settings.voiceMute = host.settings.muteAll = 0;
    DialogScript script;
    script.Then([&](HWND) { DialogClick(Item(3, 1051)); })
        .Then([&](HWND) {
            EXPECT_EQ(dialog.GetCopy().bgmMute, 1);
            EXPECT_EQ(dialog.GetCopy().seMute, 1);
            EXPECT_EQ(dialog.GetCopy().voiceMute, 1);
            for (int id : {1046, 1048, 1050}) EXPECT_EQ(SendMessageA(Item(3, id), BM_GETCHECK, 0, 0), BST_CHECKED);
            // Unchecks one of the three. The box for all of them must then clear itself without
            // touching the other two.
            DialogClick(Item(3, 1048));
        })
        .Then([&](HWND d) {
            EXPECT_EQ(dialog.GetCopy().muteAll, 0);
            EXPECT_EQ(SendMessageA(Item(3, 1051), BM_GETCHECK, 0, 0), BST_UNCHECKED);
            EXPECT_EQ(dialog.GetCopy().seMute, 0);
            EXPECT_EQ(dialog.GetCopy().bgmMute, 1);
            DialogClick(GetDlgItem(d, kApply));
        });
    dialog.DoModal(3);
    EXPECT_EQ(host.settings.bgmMute, 1);
    EXPECT_EQ(host.settings.seMute, 0);
    EXPECT_EQ(host.settings.muteAll, 0);
}

TEST_F(OptionDialog, TheTabsChangePagesEachWithItsTooltipsAndDefaultsKeepTheNames) {
    std::strcpy(host.settings.speakerNames[3], "name");
    host.settings.pictureSeen[7] = 1;
    // The speaker name and the seen picture are records that the defaults must keep. The text
    // speed is an option they must replace, and 9 was picked as a value that differs from the
    // default.
    host.settings.textSpeed = 9;
    DialogScript script;
    script.Then([&](HWND d) {
              EXPECT_EQ(dialog.GetCurrentPage(), 1);
              RECT tab{};
              QmDialogWindowRect(GetDlgItem(d, kTabs), &tab);
              // A click on the first label gives the tabs the focus; the
              // arrow keys move between them.
              DialogClickAt(host.window, tab.left + 10, tab.top + 10);
              // Two steps lead from page 1 through page 2 to page 3.
              Key(VK_RIGHT);
              Key(VK_RIGHT);
          })
        .Then([&](HWND) {
            EXPECT_EQ(dialog.GetCurrentPage(), 3);
            // A page exists only while it is shown: leaving it destroys its window, and GetPage
            // then gives null.
            EXPECT_EQ(dialog.GetPage(1), nullptr);
            ASSERT_NE(dialog.GetHandle(), nullptr);
            // The tooltips change with the page, so only those of page 3 are counted.
            EXPECT_EQ(SendMessageA(dialog.GetHandle(), TTM_GETTOOLCOUNT, 0, 0), 9);
            // The pointer over the voice slider shows its tooltip.
            const POINT p = DialogCentre(Item(3, 1049));
            // The pointer is moved in this step and the tooltip read in the next, because the
            // dialog has to handle the move in between.
            QmInjectMouseMove(host.window, p.x, p.y);
        })
        .Then([&](HWND d) {
            EXPECT_EQ(QmDialogShownTooltip(), SJ("音声のボリューム設定です。"));
            // Moving the pointer did not take the focus from the tabs, so the arrow key still
            // changes the page.
            Key(VK_LEFT);
        })
        .Then([&](HWND d) {
            EXPECT_EQ(dialog.GetCurrentPage(), 2);
            EXPECT_EQ(SendMessageA(Item(2, 1037), TBM_GETPOS, 0, 0), 9);
            DialogClick(GetDlgItem(d, kDefaults));
        })
        .Then([&](HWND d) {
            // The page shows the defaults at once.
            EXPECT_EQ(SendMessageA(Item(2, 1037), TBM_GETPOS, 0, 0), dialog.GetCopy().textSpeed);
            EXPECT_NE(dialog.GetCopy().textSpeed, 9);
            DialogClick(GetDlgItem(d, kApply));
        });
    dialog.DoModal(1);
    EXPECT_STREQ(host.settings.speakerNames[3], "name");
    EXPECT_EQ(host.settings.pictureSeen[7], 1);
    EXPECT_NE(host.settings.textSpeed, 9);
}

TEST_F(OptionDialog, TheFontListHoldsNoVerticalFacesAndAChosenFaceBecomesTheSetting) {
    std::vector<std::string> faces;
    DialogScript script;
    script.Then([&](HWND) {
              HWND list = Item(1, 1033);
              const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
              for (int i = 0; i < n; ++i) {
                  char name[256] = {};
                  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
                  faces.emplace_back(name);
              }
              ASSERT_GE(n, 1);
              DialogClick(list);
              // Home selects the first face in the list, wherever the click landed.
              Key(VK_HOME);
          })
        .Then([&](HWND d) {
            // The setting holds 31 bytes and a terminator, so a longer face name is compared only
            // up to there.
            EXPECT_EQ(std::string(dialog.GetCopy().fontFace), faces.front().substr(0, 31));
            DialogClick(Item(1, 1036));
            DialogClick(GetDlgItem(d, kApply));
        });
    dialog.DoModal(1);
    // Windows lists the vertical form of a font under its name with "@" in front.
    for (const std::string& f : faces) EXPECT_NE(f[0], '@') << f;
    EXPECT_EQ(host.settings.bold, 1);
    EXPECT_EQ(std::string(host.settings.fontFace), faces.front().substr(0, 31));
}

TEST_F(OptionDialog, ChangingVoiceRepeatWhileTheSceneWaitsForAVoiceStopsTheVoices) {
    // Voices are stopped only if the scene is waiting and voice repeat has changed. The sound page
    // test above changes the repeat without a wait, and there none is stopped.
    host.voiceWait = 1;
    host.settings.voiceRepeat = 1;
    DialogScript script;
    script.Then([&](HWND) { DialogClick(Item(3, 1053)); }).Then([&](HWND d) { DialogClick(GetDlgItem(d, kApply)); });
    dialog.DoModal(3);
    EXPECT_EQ(host.voicesStopped, 1);
    EXPECT_EQ(host.voiceWait, 0);
}

// A field of 32 bytes leaves 31 for the name. With 30 letters in front, a two-byte character would
// need 32, so it is dropped whole and 30 bytes stay; with 29 in front it ends exactly at 31 and is
// kept.
TEST(OptionDialogFaceName, IsCutAtACharacterBoundaryAndAlwaysTerminated) {
    struct Case {
        std::string name;
        size_t kept;
    } cases[] = {
        {std::string(31, 'a'), 31},
        {std::string(40, 'a'), 31},
        {std::string(30, 'a') + "\x83\x41", 30},  // the double-byte character would not fit whole
        {std::string(29, 'a') + "\x83\x41", 31},
        {"", 0},
    };
    for (const Case& c : cases) {
        char field[32];
        // The field is filled with a letter first, so a terminator that was not written would
        // show.
        std::memset(field, 'x', sizeof field);
        COptionDialog::CopyFaceName(field, sizeof field, c.name.c_str());
        EXPECT_EQ(std::strlen(field), c.kept) << c.name;
        EXPECT_EQ(std::string(field), c.name.substr(0, c.kept));
        // The last byte must be zero even after a short or empty name, not only when the name
        // fills the field.
        EXPECT_EQ(field[31], '\0');
    }
}

}  // namespace

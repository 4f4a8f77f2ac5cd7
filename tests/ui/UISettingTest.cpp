// The settings screen's switches, sounds and pages, the entrance code of the debug panel, and the panel.
#include "ScreenFixture.h"

#include "diagnostics/FPS.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Prefs.h"
#include "progress/UserManager.h"
#include "resources/Language.h"
#include "ui/EggManager.h"
#include "ui/UIEgg.h"
#include "ui/UISetting.h"

namespace tw {
namespace {

// The corners of the screen, outside the settings panel.
const glm::vec2 TL{100, 1820}, TR{980, 1820}, BL{100, 100}, BR{980, 100};
// The entrance code: the corners of a "Z", twice.
const std::vector<glm::vec2> kZTwice = {TL, TR, BL, BR, TL, TR, BL, BR};

// Every test starts with the UI built and the game started, and most go on through open(), which
// taps the home button as a player would. The entrance code is entered through taps(), and its
// state is read back from EggManager and the settings screen.
class UISettingTest : public test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        buildUI();
        startGame();
    }
    void open() {
        tap(ui("Home/Safe/BtnSetting"));
        ASSERT_TRUE(UISetting::inst->shown());
    }
    // Starts from 1 so that a lookup that writes nothing cannot pass for the 0 dB expected of an
    // open channel.
    static float channel(const char* mixer, const char* parameter) {
        float db = 1;
        AudioMixer::Find(mixer)->GetFloat(parameter, db);
        return db;
    }
    // Reads the button's own active flag, which the timer test still expects to be set after the
    // settings screen is hidden.
    bool entranceShown() const { return UISetting::inst->btnEgg->gameObject().activeSelf(); }
    void taps(const std::vector<glm::vec2>& points) {
        for (glm::vec2 p : points) tapAt(p);
    }
};

TEST_F(UISettingTest, TheSwitchesShowTheStoredSettings) {
    UserData& record = UserManager::inst->userData();
    // Stored before open(), with sound unlike the other two, so a screen that ignored the record
    // or set all switches alike would fail.
    record.musicSwitch = false;
    record.soundSwitch = true;
    record.vibrationSwitch = false;
    open();
    EXPECT_FALSE(UISetting::inst->togMusic->isOn());
    EXPECT_TRUE(UISetting::inst->togSound->isOn());
    EXPECT_FALSE(UISetting::inst->togVir->isOn());
    EXPECT_EQ(UISetting::inst->txtTitle->text, Language::GetLang(1031));
    EXPECT_EQ(UISetting::inst->txtPrivacy->text, Language::GetLang(1036));
    EXPECT_EQ(UISetting::inst->txtTerms->text, Language::GetLang(1038));
}

TEST_F(UISettingTest, EachSwitchStoresItsValueMovesItsChannelAndClicks) {
    open();
    // Held by reference, so each check below sees what the tap before it has just stored.
    UserData& record = UserManager::inst->userData();

    tap(ui("Setting/Panel/Rows/Music/Switch"));
    EXPECT_FALSE(record.musicSwitch);
    EXPECT_EQ(channel("musicMixer", "musicMasterVol"), kMinDecibels);
    // The click is heard although music is now off, because it belongs to the sound channel. The
    // count adds up: 1 here, 2 after the next tap, as the first click still plays.
    EXPECT_EQ(clicksPlaying(), 1);
    tap(ui("Setting/Panel/Rows/Music/Switch"));
    EXPECT_TRUE(record.musicSwitch);
    EXPECT_EQ(channel("musicMixer", "musicMasterVol"), 0.f);
    EXPECT_EQ(clicksPlaying(), 2);

    // The sound channel closes before the click, so switching sound off is silent.
    tap(ui("Setting/Panel/Rows/Sound/Switch"));
    EXPECT_FALSE(record.soundSwitch);
    EXPECT_EQ(channel("soundMixer", "soundMasterVol"), kMinDecibels);
    EXPECT_EQ(clicksPlaying(), 2);
    tap(ui("Setting/Panel/Rows/Vibration/Switch"));
    EXPECT_FALSE(record.vibrationSwitch);
    EXPECT_EQ(clicksPlaying(), 2) << "no click while sound is off";
    tap(ui("Setting/Panel/Rows/Sound/Switch"));
    EXPECT_TRUE(record.soundSwitch);
    EXPECT_EQ(channel("soundMixer", "soundMasterVol"), 0.f);
    // The channel is open again before the click, so switching sound on is heard and the count
    // goes from 2 to 3.
    EXPECT_EQ(clicksPlaying(), 3);
}

TEST_F(UISettingTest, ThePageButtonsOpenTheAddressesOfTheTextTable) {
    open();
    tap(ui("Setting/Panel/Links/BtnPrivacy"));
    tap(ui("Setting/Panel/Links/BtnTerms"));
    // Comparing the whole list also checks the order and that each button opened exactly one
    // address.
    EXPECT_EQ(openedUrls, (std::vector<std::string>{Language::GetLang(1037), Language::GetLang(1039)}));
}

TEST_F(UISettingTest, TheEntranceCodeOpensTheEntranceOnTheEighthTap) {
    open();
    // Leaves out the last of the eight points, so the entrance must still be hidden after seven
    // correct taps.
    taps({kZTwice.begin(), kZTwice.end() - 1});
    EXPECT_FALSE(entranceShown());
    tapAt(kZTwice.back());
    EXPECT_TRUE(entranceShown());
}

TEST_F(UISettingTest, EightTapsOnOnePointPassEveryStep) {
    open();
    // No tap moves here, so a step may fail only on a move the wrong way, not on a missing move.
    taps(std::vector<glm::vec2>(8, glm::vec2{540, 1800}));
    EXPECT_TRUE(entranceShown());
}

TEST_F(UISettingTest, APauseOfMoreThanASecondStartsTheCodeAgain) {
    open();
    taps({TL, TR, BL, BR});
    // 1200 ms is just over the allowed second.
    run(1200);
    // The fifth tap is the first of a new sequence.
    taps({TL, TR, BL, BR});
    // Without the restart these would be taps five to eight and would complete the code. With it
    // they are one to four, and the next four complete it.
    EXPECT_FALSE(entranceShown());
    taps({TL, TR, BL, BR});
    EXPECT_TRUE(entranceShown());
}

TEST_F(UISettingTest, ATapThatBreaksItsStepIsDroppedWithTheSequence) {
    open();
    // The third tap should not be higher than the second.
    taps({TL, TR, {100, 1900}});
    // The tap at y 1900 lies above the second one at 1820. All three are gone, the breaking tap
    // included.
    EXPECT_TRUE(EggManager::inst->InputRight.empty());
    // Had the breaking tap started a sequence, these seven would complete it.
    taps({kZTwice.begin() + 1, kZTwice.end()});
    EXPECT_FALSE(entranceShown());
}

TEST_F(UISettingTest, TapsWithASecondFingerDownOrWithSettingsHiddenAreNotWatched) {
    open();
    taps({TL, TR, BL});
    // Two fingers at once: neither advances nor breaks the sequence.
    Input::SimulateTouch(0, TouchPhase::Began, {540, 960});
    Input::SimulateTouch(1, TouchPhase::Began, {100, 1900});
    // The step between the touches going down and up lets one frame see both fingers at once.
    step();
    Input::SimulateTouch(0, TouchPhase::Ended, {540, 960});
    Input::SimulateTouch(1, TouchPhase::Ended, {100, 1900});
    step();
    // Still the three taps from before the two-finger touch, so the five that follow make eight.
    EXPECT_EQ(EggManager::inst->InputRight.size(), 3u);
    taps({BR, TL, TR, BL, BR});
    EXPECT_TRUE(entranceShown());

    UISetting::inst->Hide();
    // Emptied by hand so that the last check speaks only of the two taps made while settings are
    // hidden.
    EggManager::inst->InputRight.clear();
    taps({TL, TR});
    EXPECT_TRUE(EggManager::inst->InputRight.empty());
}

TEST_F(UISettingTest, TheEntranceHidesAfterThreeSecondsUnlessRemembered) {
    open();
    taps(kZTwice);
    ASSERT_TRUE(entranceShown());
    // Closing settings does not stop the timer.
    UISetting::inst->Hide();
    // 2900 ms and then 200 ms more put the checks on either side of the three seconds.
    run(2900);
    EXPECT_TRUE(entranceShown());
    run(200);
    EXPECT_FALSE(entranceShown());
    EXPECT_EQ(UISetting::inst->btnEgg->onClick.listenerCount(), 1) << "only the settings screen's own listener stays";
}

TEST_F(UISettingTest, ARememberedEntranceStaysForGood) {
    EggManager::inst->Remember = true;
    open();
    taps(kZTwice);
    tap(ui("Setting/Panel/BtnEgg"));
    EXPECT_TRUE(UIEgg::inst->shown());
    EXPECT_EQ(Prefs::GetInt(AppFolders::productName() + "_egg"), 1);
    EXPECT_TRUE(EggManager::inst->EggShow);
    // Longer than the three seconds after which an entrance that is not remembered hides.
    run(3500);
    EXPECT_TRUE(entranceShown());

    // The next run: shown from the start, and taps are no longer watched.
    auto* fresh = GameObject::Create("next run")->AddComponent<EggManager>();
    fresh->Remember = true;
    // Hidden by hand, so that only InitEggManager, going by the value stored above, can bring it
    // back.
    UISetting::inst->btnEgg->gameObject().SetActive(false);
    fresh->InitEggManager(UISetting::inst->btnEgg.get());
    EXPECT_TRUE(entranceShown());
    EXPECT_TRUE(fresh->EggShow);
}

TEST_F(UISettingTest, TheDebugPanelSwitchesTheFrameRateOverlayAndStoresIt) {
    auto* fps = GameObject::Create("FPS")->AddComponent<FPS>();
    // Set before Show(), so that the panel's first text has a known state to reflect.
    fps->showFps = false;
    UIEgg::inst->Show();
    EXPECT_EQ(UIEgg::inst->txtFps->text, "Frame rate: off");
    tap(ui("Egg/Panel/BtnFps"));
    EXPECT_TRUE(fps->showFps);
    EXPECT_TRUE(UserManager::inst->userData().showfps);
    EXPECT_EQ(UIEgg::inst->txtFps->text, "Frame rate: on");
    // The second tap shows that the button toggles, and that the stored flag follows in both
    // directions.
    tap(ui("Egg/Panel/BtnFps"));
    EXPECT_FALSE(fps->showFps);
    EXPECT_FALSE(UserManager::inst->userData().showfps);
}

} // namespace
} // namespace tw

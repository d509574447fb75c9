// The screen fader over a headless scene: how long fades block, the queue, the GUI sheet and the overlay.
#include <CEGUI/CEGUI.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>

#include "game/GameState.h"
#include "game/ScreenFader.h"
#include "support/HeadlessEngine.h"

namespace {

// Quarter seconds add up exactly in floats, so the counts below are exact.
constexpr float kStep = 0.25f;

class ScreenFaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = kvtest::HeadlessEngine::get().createScene("screenFaderScene");
        kvtest::HeadlessGui::get();
        sheet = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "fadeTestSheet");
        context().setRootWindow(sheet);
        sheet->show();
    }
    void TearDown() override
    {
        fader.reset();
        context().setRootWindow(nullptr);
        CEGUI::WindowManager::getSingleton().destroyWindow(sheet);
        kvtest::HeadlessEngine::get().destroyScene(scene);
    }
    static CEGUI::GUIContext& context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }

    ScreenFader& makeFader(GameState* game = nullptr)
    {
        fader = std::make_unique<ScreenFader>(game, scene);
        return *fader;
    }
    // Seconds of frames the fader blocked before it first let one through (or went idle).
    float runBlocked(ScreenFader& screen)
    {
        float blocked = 0.0f;
        for (int frame = 0; frame < 1000 && screen.update(kStep); ++frame)
            blocked += kStep;
        return blocked;
    }
    void runUntilIdle(ScreenFader& screen)
    {
        for (int frame = 0; frame < 1000 && screen.isBusy(); ++frame)
            screen.update(kStep);
    }

    Ogre::SceneManager* scene = nullptr;
    CEGUI::Window* sheet = nullptr;
    std::unique_ptr<ScreenFader> fader;
};

TEST_F(ScreenFaderTest, EffectNamesGiveTheirTablePositions)
{
    const struct
    {
        const char* name;
        ScreenFadeKind kind;
    } cases[] = {{"fade_in", SCREEN_FADE_IN},       {"fade_in_enter", SCREEN_FADE_IN_ENTER},
                 {"", SCREEN_FADE_OUT},             {"Fade_in", SCREEN_FADE_NONE},
                 {"fade_in ", SCREEN_FADE_NONE},    {"fade_out", SCREEN_FADE_NONE}};
    for (const auto& c : cases)
        EXPECT_EQ(screenEffectFromName(c.name), c.kind) << '"' << c.name << '"';
}

TEST_F(ScreenFaderTest, BlockingFadeInBlocksThroughItsHoldAndItsFade)
{
    ScreenFader& screen = makeFader();
    // The J test key: a 1.0 s hold at full black, then 3.0 s of fading.
    screen.fadeIn(3.0f, true, 1.0f);
    EXPECT_TRUE(screen.isOverlayShown());
    const float blocked = runBlocked(screen);
    EXPECT_GE(blocked, 4.0f);
    EXPECT_LE(blocked, 4.0f + kStep);
    EXPECT_FALSE(screen.isBusy());
    EXPECT_FALSE(screen.isOverlayShown());
    EXPECT_FALSE(screen.update(kStep));
}

TEST_F(ScreenFaderTest, NonBlockingFadeStillBlocksDuringItsHold)
{
    ScreenFader& screen = makeFader();
    screen.fadeIn(1.0f, false, 0.5f);
    EXPECT_FLOAT_EQ(runBlocked(screen), 0.5f);
    // Past the hold the fade runs on without holding the game up.
    EXPECT_TRUE(screen.isBusy());
    EXPECT_GT(screen.getAlpha(), 0.0f);
    runUntilIdle(screen);
    EXPECT_FALSE(screen.isOverlayShown());
}

TEST_F(ScreenFaderTest, AlphaDrawnLagsOneFrameAndTheQuadGoesAtTheEnd)
{
    ScreenFader& screen = makeFader();
    screen.fadeIn(1.0f, false, 0.0f);
    const Ogre::TextureUnitState* unit = Ogre::MaterialManager::getSingleton()
                                             .getByName("FadeInMaterial")
                                             ->getTechnique(0)
                                             ->getPass(0)
                                             ->getTextureUnitState("MyCustomState");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getTextureName(), "black.png");
    float lastDrawn = -1.0f;
    while (screen.isBusy())
    {
        const float computed = screen.getAlpha();
        screen.update(kStep);
        lastDrawn = unit->getAlphaBlendMode().alphaArg1;
        EXPECT_FLOAT_EQ(lastDrawn, computed);
    }
    EXPECT_GE(lastDrawn, 0.0f);
    EXPECT_LT(lastDrawn, kStep);
    EXPECT_FALSE(screen.isOverlayShown());
}

TEST_F(ScreenFaderTest, BusyFaderRefusesUnqueuedFades)
{
    ScreenFader& screen = makeFader();
    screen.fadeIn(1.0f, true, 0.0f);
    screen.fadeOut(1.0f, true, 0.0f);
    screen.requestFade(SCREEN_FADE_OUT, false);
    EXPECT_EQ(screen.getState(), ScreenFader::STATE_FADING_IN);
    EXPECT_EQ(screen.getQueueLength(), 0u);
    EXPECT_FLOAT_EQ(screen.getAlpha(), 1.0f);
}

TEST_F(ScreenFaderTest, QueuedFadeStartsWhenTheFirstEndsAndTheSheetComesBackAfterTheChain)
{
    GameState game;
    game.pauseGame();
    ScreenFader& screen = makeFader(&game);
    screen.requestFade(SCREEN_FADE_IN, true);
    screen.requestFade(SCREEN_FADE_IN, true);
    EXPECT_EQ(screen.getQueueLength(), 1u);
    EXPECT_FALSE(sheet->isVisible());

    // First fade: 1.0 s hold and 1.0 s of fading; the second takes over in the frame the first ends.
    int frames = 0;
    while (screen.getQueueLength() == 1 && frames++ < 100)
        screen.update(kStep);
    EXPECT_EQ(screen.getQueueLength(), 0u);
    EXPECT_EQ(screen.getState(), ScreenFader::STATE_FADING_IN);
    EXPECT_FLOAT_EQ(screen.getHold(), 1.0f);
    EXPECT_TRUE(screen.isOverlayShown());
    // The previous mode comes back only when the queue is empty.
    EXPECT_TRUE(game.isPaused());
    EXPECT_FALSE(sheet->isVisible());

    runUntilIdle(screen);
    EXPECT_FALSE(game.isPaused());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(screen.isOverlayShown());
}

TEST_F(ScreenFaderTest, RequestDuringFadeOutWaitsForALaterFadeIn)
{
    GameState game;
    ScreenFader& screen = makeFader(&game);
    screen.requestFade(SCREEN_FADE_OUT, true);
    EXPECT_TRUE(game.isPaused());
    screen.requestFade(SCREEN_FADE_IN, true);
    runUntilIdle(screen);
    // The screen stays black and paused; the fade-out's end does not serve the queue.
    EXPECT_EQ(screen.getQueueLength(), 1u);
    EXPECT_TRUE(screen.isOverlayShown());
    EXPECT_TRUE(game.isPaused());
    EXPECT_FALSE(sheet->isVisible());

    screen.fadeIn(0.5f, false, 0.0f);
    runUntilIdle(screen);
    EXPECT_FALSE(screen.isBusy());
    EXPECT_EQ(screen.getQueueLength(), 0u);
    EXPECT_FALSE(game.isPaused());
    // The sheet the fade-out hid is shown again at the end of the chain.
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(ScreenFaderTest, FadeInEnterAskedDuringAFadeInEntersShipModeOnce)
{
    GameState game;
    game.enterTacticalMode();
    ASSERT_EQ(game.getMode(), GAME_MODE_TACTICAL);
    ScreenFader& screen = makeFader(&game);
    screen.fadeIn(1.0f, true, 0.0f);
    screen.requestFade(SCREEN_FADE_IN_ENTER, true);
    EXPECT_EQ(screen.getState(), ScreenFader::STATE_FADING_IN_ENTER);
    EXPECT_EQ(screen.getQueueLength(), 0u);
    runUntilIdle(screen);
    EXPECT_EQ(game.getMode(), GAME_MODE_SHIP);
    // No second fade from black follows.
    EXPECT_FALSE(screen.isOverlayShown());
    EXPECT_FALSE(screen.update(kStep));
}

TEST_F(ScreenFaderTest, HideOverlayLeavesTheFadeRunning)
{
    ScreenFader& screen = makeFader();
    screen.hideOverlay(); // nothing built yet
    screen.fadeIn(1.0f, true, 0.0f);
    screen.hideOverlay();
    EXPECT_FALSE(screen.isOverlayShown());
    EXPECT_EQ(screen.getState(), ScreenFader::STATE_FADING_IN);
    runUntilIdle(screen); // ends with the quad already off
    EXPECT_FALSE(screen.isBusy());
}

TEST_F(ScreenFaderTest, DestroyedFaderTakesItsMaterialAndANewOneBuildsAgain)
{
    makeFader().fadeIn(1.0f, true, 0.0f);
    fader.reset();
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("FadeInMaterial"));
    EXPECT_EQ(scene->getRootSceneNode()->numChildren(), 0u);
    ScreenFader& again = makeFader();
    again.fadeOut(1.0f, false, 0.0f);
    EXPECT_TRUE(again.isOverlayShown());
}

} // namespace

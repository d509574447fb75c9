// The cutscene player's camera and how it takes the game in and out of the cutscene mode.
#include <gtest/gtest.h>

#include <OgreSceneManager.h>

#include "game/GameState.h"
#include "missions/CutscenePlayer.h"
#include "support/HeadlessEngine.h"

TEST(CutscenePlayer, OwnsItsCameraAndLeavesTheCutsceneModeItEntered)
{
    Ogre::SceneManager* scene = kvtest::HeadlessEngine::get().createScene("CutsceneScene");
    GameState game;
    {
        CutscenePlayer player(&game, scene);
        ASSERT_TRUE(scene->hasCamera("cutsceneCamera"));
        EXPECT_EQ(player.getCamera(), scene->getCamera("cutsceneCamera"));

        player.playCutscenes({"intro", "arrival"});
        EXPECT_EQ(game.getMode(), GAME_MODE_CUTSCENE);
        player.pause();
        player.update(0.1f);
        EXPECT_EQ(game.getMode(), GAME_MODE_CUTSCENE) << "a paused cutscene stands still";
        player.resume();
        player.update(0.1f);
        EXPECT_EQ(game.getMode(), GAME_MODE_SHIP);
        EXPECT_FALSE(player.isPlaying());

        // Escape: the first press only warns, the second ends it.
        player.playCutscenes({"outro"});
        player.onEscape();
        EXPECT_EQ(game.getMode(), GAME_MODE_CUTSCENE);
        player.onEscape();
        EXPECT_EQ(game.getMode(), GAME_MODE_SHIP);
    }
    EXPECT_FALSE(scene->hasCamera("cutsceneCamera"));
    kvtest::HeadlessEngine::get().destroyScene(scene);
}

#pragma once
// The game's scenes by the names the stack knows them under.

class SceneManager;

// Stores a creator for every game scene name, in the game's registration order.
void RegisterGameScenes(SceneManager& aSceneManager);

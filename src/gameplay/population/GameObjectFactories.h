#pragma once
// Registers every game-object factory of the game under its FactoryID, in one fixed order. The
// application calls it once at start-up, before any level populates.

class GameObject;
class GameObjectFactoryRegistry;
struct FactoryInfo;

struct GameObjectFactoryEntry
{
    const char* myFactoryID;
    void (*myFunction)(GameObject* aObject, FactoryInfo* aInfo);
};

// The table RegisterGameObjectFactories walks, in registration order.
const GameObjectFactoryEntry* GetGameObjectFactoryTable(int& aOutCount);
void RegisterGameObjectFactories(GameObjectFactoryRegistry& aRegistry);

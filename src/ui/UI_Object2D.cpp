/*
 * Holds one shared sprite and forwards drawing, visibility and tint to it. Update submits the
 * sprite each frame while it is visible, and the visibility lock lets an object ignore SetVisible
 * calls until a call unlocks it. The tint and screen-rectangle queries return fixed values when no
 * sprite is set, so an object can be queried before SetSprite.
 */
#include "ui/UI_Object2D.h"

#include "engine/Engine.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Sprite2D.h"
#include "graphics/records/RenderData.h"

UI_Object2D::UI_Object2D() = default;

UI_Object2D::~UI_Object2D() = default;

void UI_Object2D::Update(float)
{
    // IsVisible is false without a sprite, so the sprite dereferences below only run when one is
    // set.
    if (!IsVisible())
        return;
    Engine* engine = Engine::Get();
    RenderData* renderData = engine ? engine->GetRenderData() : nullptr;
    if (!renderData)
        return;
    // Made once here: a copy submitted without a buffer would make its own at every draw.
    if (GraphicsEngine* graphics = GraphicsEngine::Get();
        graphics && (mySprite->GetMaterial() || mySprite->GetMaterialInstance()) &&
        !mySprite->GetVertexBuffer().IsValid())
        graphics->PrepareSprite(*mySprite);
    renderData->GetSprites().Submit(*mySprite);
}

void UI_Object2D::SetSprite(std::shared_ptr<Sprite2D> aSprite, std::uint32_t aKind)
{
    mySprite = std::move(aSprite);
    myKind = aKind;
}

void UI_Object2D::SetVisible(bool aVisible, bool anUnlock)
{
    // Unlocking happens even without a sprite; while still locked, a call changes nothing.
    if (anUnlock)
        myIsVisibilityLocked = false;
    if (mySprite && !myIsVisibilityLocked)
        mySprite->SetVisible(aVisible);
}

void UI_Object2D::SetName(const char* aName)
{
    // A null name becomes empty rather than keeping the default.
    myName = aName ? aName : "";
}

bool UI_Object2D::IsVisible() const
{
    return mySprite && mySprite->IsVisible();
}

CommonUtilities::Vector4<float> UI_Object2D::GetTint() const
{
    return mySprite ? mySprite->GetVertex().myTint : CommonUtilities::Vector4<float>{1.0f, 1.0f, 1.0f, 1.0f};
}

void UI_Object2D::SetTint(const CommonUtilities::Vector4<float>& aTint)
{
    if (mySprite)
        mySprite->SetTint(aTint);
}

CommonUtilities::Vector4<float> UI_Object2D::GetScreenRect() const
{
    const GraphicsEngine* graphics = GraphicsEngine::Get();
    if (!mySprite || !graphics)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const CommonUtilities::Vector2<unsigned> resolution = graphics->GetResolution();
    const float width = static_cast<float>(resolution.x);
    const float height = static_cast<float>(resolution.y);
    const SpriteVertex& vertex = mySprite->GetVertex();
    // Position is taken as -1..1 across the back buffer and size as a fraction of it: at
    // 1920x1080, position (0,0) and size (0.5,0.25) give centre (960,540), halves 480 and 135, so
    // (480,405,1440,675).
    const float centreX = (vertex.myPosition.x + 1.0f) * 0.5f * width;
    const float centreY = (vertex.myPosition.y + 1.0f) * 0.5f * height;
    const float halfWidth = width * vertex.mySize.x * 0.5f;
    const float halfHeight = height * vertex.mySize.y * 0.5f;
    return {centreX - halfWidth, centreY - halfHeight, centreX + halfWidth, centreY + halfHeight};
}

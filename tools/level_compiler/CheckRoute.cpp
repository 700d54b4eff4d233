// Checking the route: jumps, ways and the lights near it.

#include "Compiler.h"

namespace LevelCompiler
{
// The route's jumps ({"Step": "Jump" | "PlungeJump", "From", "To", "Kicks", "Grab"}) within
// what the player's settings allow, with margin: the rise within 0.8 of the apex (a grab adds
// the ledge probe's height), the gap within 0.6 of the walk speed over the air time plus 0.6
// of the airborne speed over each kick's rise and fall. Other steps are the play-through's.
void Compiler::CheckRoute(const Json& aRoute)
{
    // The array check comes first because CheckLightsNearRoute calls GetArray on aRoute; lights
    // and ways are checked even without an assets directory, while the jump checks below need one.
    if (!aRoute.IsArray())
    {
        Fail("", "\"Route\" is not an array");
        return;
    }
    CheckLightsNearRoute(aRoute);
    CheckWays(aRoute);
    if (myOptions.myAssetsDir.empty())
        return;
    const std::filesystem::path settingsPath =
        myOptions.myAssetsDir / "Generated" / "Settings" / "PSET_PlayerSettings.json";
    // When the file cannot be opened nothing is streamed, the empty text fails to parse and every
    // setting lookup fails, so a missing file is reported as lacking the jump settings.
    std::ifstream file(settingsPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    rapidjson::Document settings;
    settings.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(text.str().c_str());
    // Walks aPath through nested objects; a missing key, a non-object on the way or a non-number
    // at the end returns false and leaves outValue unchanged.
    const auto setting = [&](std::initializer_list<const char*> aPath, float& outValue) {
        const Json* value = &settings;
        for (const char* key : aPath)
        {
            if (!value->IsObject() || !value->HasMember(key))
                return false;
            value = &(*value)[key];
        }
        if (!value->IsNumber())
            return false;
        outValue = value->GetFloat();
        return true;
    };
    float maxJump = 0, maxPlunge = 0, ledge = 0, walk = 0, airborne = 0, jumpForce = 0, plungeForce = 0, kickForce = 0;
    if (!setting({"General", "MaxJumpHeight"}, maxJump) || !setting({"General", "MaxPlungeJumpHeight"}, maxPlunge) ||
        !setting({"General", "LedgeGrab", "LedgeHeight"}, ledge) ||
        !setting({"MaxVelocity", "WalkMaxVelocity"}, walk) ||
        !setting({"MaxVelocity", "AirborneMaxVelocity"}, airborne) || !setting({"Force", "JumpForce"}, jumpForce) ||
        !setting({"Force", "PlungeJumpForce"}, plungeForce) || !setting({"Force", "AirKickJumpForce"}, kickForce))
    {
        Fail("", "the route cannot be checked: " + settingsPath.generic_string() + " lacks the jump settings");
        return;
    }
    constexpr float gravity = 1964.0f; // cm/s^2
    for (rapidjson::SizeType index = 0; index < aRoute.Size(); ++index)
    {
        const Json& step = aRoute[index];
        // A step that is not an object with a string "Step" is reported and the loop goes on to
        // the next.
        if (!step.IsObject() || !step.HasMember("Step") || !step["Step"].IsString())
        {
            Fail("route step " + std::to_string(index), "has no \"Step\"");
            continue;
        }
        const std::string kind = step["Step"].GetString();
        if (kind != "Jump" && kind != "PlungeJump")
            continue;
        const std::string name = "route step " + std::to_string(index) + " (" + kind + ")";
        Vector3f from, to;
        if (!step.HasMember("From") || !ReadVector(step["From"], from) || !step.HasMember("To") ||
            !ReadVector(step["To"], to))
        {
            Fail(name, "needs \"From\" and \"To\" as arrays of three numbers");
            continue;
        }
        // A missing or non-integer "Kicks" counts as 0, and a missing or non-boolean "Grab" as
        // false.
        const int kicks = step.HasMember("Kicks") && step["Kicks"].IsInt() ? step["Kicks"].GetInt() : 0;
        const bool grab = step.HasMember("Grab") && step["Grab"].IsBool() && step["Grab"].GetBool();
        const float force = kind == "Jump" ? jumpForce : plungeForce;
        // The apex is the height the launch force reaches, force squared over 2g, capped by the
        // settings' maximum: a force of 1000 gives 1000000 / 3928 ≈ 254.6 cm, so a MaxJumpHeight
        // of 200 caps it at 200.
        const float apex = std::min(force * force / (2.0f * gravity), kind == "Jump" ? maxJump : maxPlunge);
        const float rise = to.y - from.y;
        // With an apex of 200 a jump may rise 160 cm, or 160 plus LedgeHeight when it grabs.
        const float allowedRise = 0.8f * apex + (grab ? ledge : 0.0f);
        if (rise > allowedRise)
        {
            Fail(name, "rises " + std::to_string(static_cast<int>(rise)) + " cm, more than the " +
                           std::to_string(static_cast<int>(allowedRise)) + " cm allowed");
            continue;
        }
        // Rise time is the fall from the apex down to the start height and fall time the fall to
        // the target's; a grab can let the rise pass the apex, and the max then makes the fall
        // time 0.
        const float riseTime = std::sqrt(2.0f * apex / gravity);
        const float fallTime = std::sqrt(2.0f * std::max(0.0f, apex - rise) / gravity);
        const float gap = std::hypot(to.x - from.x, to.z - from.z);
        // With apex 200, rise 0 and a walk speed of 600, both times are about 0.451 s, so the gap
        // may be 0.6 * 600 * 0.903 ≈ 325 cm; each kick adds 0.6 of the airborne speed times 2 *
        // kickForce / gravity.
        const float allowedGap =
            0.6f * walk * (riseTime + fallTime) + kicks * 0.6f * airborne * 2.0f * kickForce / gravity;
        if (gap > allowedGap)
            Fail(name, "spans " + std::to_string(static_cast<int>(gap)) + " cm, more than the " +
                           std::to_string(static_cast<int>(allowedGap)) + " cm " + std::to_string(kicks) +
                           " kicks allow");
    }
}

// Where the vertical line through (x, z) runs inside the block, from outLow up to outHigh. A
// point on a level block's side counts as inside when anInclusive is set, else as outside.
bool Compiler::VerticalSpan(const Block& aBlock, float anX, float aZ, bool anInclusive, float& outLow, float& outHigh)
{
    // A positive margin grows the block by 1e-3 on each side and a negative one shrinks it, which
    // decides whether a point exactly on a face counts as inside.
    const float margin = anInclusive ? 1e-3f : -1e-3f;
    if (!aBlock.IsRotated())
    {
        // A level block's vertical line is either outside it or inside over the block's whole
        // height.
        if (anX < aBlock.myMin.x - margin || anX > aBlock.myMax.x + margin || aZ < aBlock.myMin.z - margin ||
            aZ > aBlock.myMax.z + margin)
            return false;
        outLow = aBlock.myMin.y;
        outHigh = aBlock.myMax.y;
        return true;
    }
    const Matrix matrix = BlockMatrix(aBlock);
    const Vector3f half = (aBlock.myMax - aBlock.myMin) * 0.5f;
    // Relative to the centre, the line's point at height t is offset + (0, t, 0), so its
    // coordinate on each local axis is at + t * rate; keeping all three within their halves bounds
    // t, the world height.
    const Vector3f offset = Vector3f{anX, 0.0f, aZ} - matrix.GetTranslation();
    const Vector3f axes[3] = {matrix.GetRight(), matrix.GetUp(), matrix.GetForward()};
    const float halves[3] = {half.x + margin, half.y + margin, half.z + margin};
    float from = -std::numeric_limits<float>::max(), to = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis)
    {
        const float at = offset.Dot(axes[axis]), rate = axes[axis].y;
        // A horizontal axis gives the same coordinate at every height, so the line lies wholly
        // inside that slab or misses the block.
        if (std::abs(rate) < 1e-6f)
        {
            if (std::abs(at) > halves[axis])
                return false;
            continue;
        }
        // A negative rate swaps the ends, hence the min and max; the span is the overlap of the
        // three slabs' height ranges, and no overlap means a miss.
        const float a = (-halves[axis] - at) / rate, b = (halves[axis] - at) / rate;
        from = std::max(from, std::min(a, b));
        to = std::min(to, std::max(a, b));
    }
    if (from > to)
        return false;
    outLow = from;
    outHigh = to;
    return true;
}

// The highest block top through (x, z) between aLow and aHigh: the floor there, or -1.
int Compiler::FloorAt(float anX, float aZ, float aLow, float aHigh, float& outHeight) const
{
    // Returns an index into myBlocks; the inclusive test lets a point on a side still find its
    // floor, and outHeight stays unchanged when none is found.
    int floor = -1;
    for (std::size_t index = 0; index < myBlocks.size(); ++index)
    {
        float low = 0.0f, high = 0.0f;
        if (VerticalSpan(myBlocks[index], anX, aZ, true, low, high) && high >= aLow && high <= aHigh &&
            (floor < 0 || high > outHeight))
        {
            floor = static_cast<int>(index);
            outHeight = high;
        }
    }
    return floor;
}

// Ways the route walks ("Go" and "Slide" from where the step before ended; the first from the
// player) are at least 250 cm wide and, outside tunnels, 400 cm high, so the camera can orbit.
// A tunnel is what a "Slide" step passes. Checked every 25 cm on block floors (a platform's ride
// is not a way), not within 50 cm of a floor's end; a place where the route cuts through a
// wall's corner is left to the player's capsule, which slides along it.
void Compiler::CheckWays(const Json& aRoute)
{
    // The last entity made by the "Player" factory gives the start; without one, known stays false
    // and the first way is not checked.
    Vector3f from;
    bool known = false;
    for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
    {
        if (myFactories[index] == "Player")
        {
            from = myResult.myLevel.Entities[index].WorldMatrix.GetTranslation();
            known = true;
        }
    }
    for (rapidjson::SizeType index = 0; index < aRoute.Size(); ++index)
    {
        const Json& step = aRoute[index];
        Vector3f to;
        if (!step.IsObject() || !step.HasMember("To") || !ReadVector(step["To"], to))
            continue;
        if (!InsideWorld(to))
        {
            Fail("route step " + std::to_string(index),
                 "\"To\" " + Text(to) + " lies outside the world " + OutsideText);
            // The position is forgotten, so the next step's way is not checked from a point
            // outside the world.
            known = false;
            continue;
        }
        const std::string kind = step.HasMember("Step") && step["Step"].IsString() ? step["Step"].GetString() : "";
        // Other kinds, such as jumps, are not checked as ways but still move the start to their
        // "To".
        if (known && (kind == "Go" || kind == "Slide"))
            CheckWay(index, kind, from, to);
        from = to;
        known = true;
    }
}

void Compiler::CheckWay(rapidjson::SizeType aStep, const std::string& aKind, const Vector3f& aFrom, const Vector3f& aTo)
{
    constexpr float MinWidth = 250.0f, MinHeight = 400.0f;                                            // cm
    constexpr float Sample = 25.0f, Scan = 5.0f, FloorStep = 10.0f, Reach = 60.0f, EndMargin = 50.0f; // cm
    Vector3f direction{aTo.x - aFrom.x, 0.0f, aTo.z - aFrom.z};
    const float length = direction.Length();
    // Ends under 1 cm apart on the horizontal are not checked, which also keeps the division below
    // away from zero.
    if (length < 1.0f)
        return;
    direction = direction * (1.0f / length);
    const Vector3f across{-direction.z, 0.0f, direction.x};
    const bool tunnel = aKind == "Slide";
    const float lowest = std::min(aFrom.y, aTo.y) - Reach, highest = std::max(aFrom.y, aTo.y) + Reach;
    // The narrowest and lowest place per block: {value, where}.
    std::map<int, std::pair<float, Vector3f>> narrow, low;
    // Samples run every 25 cm with the last clamped to the end: a 110 cm way gives ceil(4.4) = 5
    // and points at 0, 25, 50, 75, 100 and 110.
    const int samples = static_cast<int>(std::ceil(length / Sample));
    for (int sample = 0; sample <= samples; ++sample)
    {
        const Vector3f at = aFrom + direction * std::min(static_cast<float>(sample) * Sample, length);
        float floorHeight = 0.0f;
        const int floor = FloorAt(at.x, at.z, lowest, highest, floorHeight);
        if (floor < 0)
            continue;
        float headroom = std::numeric_limits<float>::max();
        int ceiling = -1;
        bool inWall = false;
        // Another block spanning this point above the floor is a ceiling, which sets the headroom,
        // or, when it reaches down to the floor, a wall the route cuts through, which drops the
        // sample; the exclusive test leaves out blocks that merely touch the point.
        for (std::size_t index = 0; index < myBlocks.size() && !inWall; ++index)
        {
            float spanLow = 0.0f, spanHigh = 0.0f;
            if (static_cast<int>(index) == floor ||
                !VerticalSpan(myBlocks[index], at.x, at.z, false, spanLow, spanHigh) || spanHigh <= floorHeight + 1.0f)
                continue;
            if (spanLow <= floorHeight + 1.0f)
                inWall = true;
            else if (spanLow - floorHeight < headroom)
            {
                headroom = spanLow - floorHeight;
                ceiling = myBlocks[index].mySource;
            }
        }
        if (inWall)
            continue;
        const Vector3f place{at.x, floorHeight, at.z};
        // Only the smallest headroom under each ceiling, keyed by its mySource, is kept, and none
        // on a "Slide" step.
        if (!tunnel && ceiling >= 0 && headroom < MinHeight &&
            (low.count(ceiling) == 0 || headroom < low[ceiling].first))
            low[ceiling] = {headroom, place};
        // At a way's end (an edge, a jump's take-off) its width is not measured across.
        float ahead = 0.0f, behind = 0.0f;
        const Vector3f forward = at + direction * EndMargin, back = at - direction * EndMargin;
        // Width is measured only where a floor within 10 cm of this height lies both 50 cm ahead
        // and 50 cm behind.
        if (FloorAt(forward.x, forward.z, floorHeight - FloorStep, floorHeight + FloorStep, ahead) < 0 ||
            FloorAt(back.x, back.z, floorHeight - FloorStep, floorHeight + FloorStep, behind) < 0)
            continue;
        // Across the way: floor at this height and nothing standing on it up to the headroom.
        const float clearance = std::min(headroom, MinHeight);
        // A point across the way is open when some block's top lies within 10 cm of the floor
        // height and no block rises more than 10 cm above it with its bottom below the clearance.
        const auto openAt = [&](float anOffset) {
            const Vector3f point = at + across * anOffset;
            bool floored = false;
            for (const Block& block : myBlocks)
            {
                float spanLow = 0.0f, spanHigh = 0.0f;
                if (VerticalSpan(block, point.x, point.z, true, spanLow, spanHigh) &&
                    std::abs(spanHigh - floorHeight) <= FloorStep)
                    floored = true;
                if (VerticalSpan(block, point.x, point.z, false, spanLow, spanHigh) &&
                    spanHigh > floorHeight + FloorStep && spanLow < floorHeight + clearance)
                    return false;
            }
            return floored;
        };
        // Steps out 5 cm at a time until 250 cm or a closed point; short of that, 12 halvings of
        // the 5 cm between the last open and first closed offsets place the edge to about 0.001
        // cm.
        const auto extent = [&](float aSide) {
            float open = 0.0f;
            while (open < MinWidth && openAt(aSide * (open + Scan)))
                open += Scan;
            if (open >= MinWidth)
                return open;
            float closed = open + Scan;
            for (int i = 0; i < 12; ++i)
            {
                const float middle = (open + closed) * 0.5f;
                (openAt(aSide * middle) ? open : closed) = middle;
            }
            return open;
        };
        // Sides of 100 and 130 give 230, under the 249.5 allowed; the narrowest such width per
        // floor block's mySource is kept with its place, so each block is reported once.
        const float width = extent(-1.0f) + extent(1.0f);
        const int floorSource = myBlocks[floor].mySource;
        if (width < MinWidth - 0.5f && (narrow.count(floorSource) == 0 || width < narrow[floorSource].first))
            narrow[floorSource] = {width, place};
    }
    const auto where = [](const Vector3f& aPlace) {
        return "[" + std::to_string(std::lround(aPlace.x)) + ", " + std::to_string(std::lround(aPlace.y)) + ", " +
               std::to_string(std::lround(aPlace.z)) + "]";
    };
    const std::string step = "route step " + std::to_string(aStep) + " (" + aKind + ")";
    for (const auto& [block, worst] : narrow)
        Fail("block " + std::to_string(block), step + " walks a way " + std::to_string(std::lround(worst.first)) +
                                                   " cm wide on it at " + where(worst.second) + ", less than 250");
    for (const auto& [block, worst] : low)
        Fail("block " + std::to_string(block),
             step + " passes under it with " + std::to_string(std::lround(worst.first)) + " cm of headroom at " +
                 where(worst.second) + ", less than 400 outside a tunnel (a \"Slide\" step)");
}

// At most eight point and spot lights within 100 m of the route's points: the deferred pass
// draws eight lights a batch.
void Compiler::CheckLightsNearRoute(const Json& aRoute)
{
    constexpr float Reach = 10000.0f; // cm
    constexpr std::size_t MaxLights = 8;
    std::vector<Vector3f> points;
    // Both "From" and "To" of every step count as route points; steps lacking them add none.
    for (const Json& step : aRoute.GetArray())
    {
        Vector3f point;
        for (const char* key : {"From", "To"})
            if (step.IsObject() && step.HasMember(key) && ReadVector(step[key], point))
                points.push_back(point);
    }
    std::vector<std::uint32_t> entities;
    for (const auto& light : myResult.myLevel.PointLights)
        entities.push_back(light.Entity);
    for (const auto& light : myResult.myLevel.SpotLights)
        entities.push_back(light.Entity);
    std::size_t near = 0;
    // A light counts once when it lies within 100 m of any route point, however many it is near;
    // eight pass and a ninth is reported.
    for (std::uint32_t entity : entities)
    {
        const Vector3f at = myResult.myLevel.Entities[entity].WorldMatrix.GetTranslation();
        near += std::any_of(points.begin(), points.end(),
                            [&](const Vector3f& aPoint) { return (aPoint - at).Length() <= Reach; })
                    ? 1
                    : 0;
    }
    if (near > MaxLights)
        Fail("", std::to_string(near) + " point and spot lights within 100 m of the route, more than " +
                     std::to_string(MaxLights));
}
} // namespace LevelCompiler

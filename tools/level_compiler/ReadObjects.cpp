// Reading the objects: their placement, factory and tags, and the colliders, graphs and lights
// they carry.

#include "Compiler.h"

#include "gameplay/population/GameObjectFactories.h"

namespace LevelCompiler
{
// Returns true after reporting a fault, and the caller then skips the collider. The test carries
// the eight corners of a box through the collider's placement and the entity's world matrix, so
// any shape that fits inside that box is bounded by it.
bool Compiler::ColliderReachesOut(std::uint32_t anEntity, const Matrix& aLocal, const Vector3f& aHalf,
                                  const std::string& anObject, const std::string& aCollider)
{
    // Its size alone first: a half extent of 1e30 makes corners no float transform keeps exact.
    if (!InsideWorld(aHalf))
    {
        Fail(anObject, aCollider + " is larger than the world " + OutsideText);
        return true;
    }
    // This combines the collider's placement in its object with the world matrix that ReadObjects
    // gave the entity when it added it.
    const Matrix world = aLocal * myResult.myLevel.Entities[anEntity].WorldMatrix;
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of the corner index pick the signs of x, y and z. For example, corner 5
        // (binary 101) is (+hx, -hy, +hz).
        const Vector3f local{(corner & 1 ? 1.0f : -1.0f) * aHalf.x, (corner & 2 ? 1.0f : -1.0f) * aHalf.y,
                             (corner & 4 ? 1.0f : -1.0f) * aHalf.z};
        const Vector3f reached = Transform(world, local);
        if (!InsideWorld(reached))
        {
            Fail(anObject, aCollider + " reaches " + Text(reached) + ", outside the world " + OutsideText);
            return true;
        }
    }
    return false;
}

// {"Box": [hx, hy, hz]} | {"Sphere": r} | {"Capsule": [r, half height]}, each with optional
// "At" and "Rotation" relative to the object.
void Compiler::ReadColliders(const Json& anObject, const char* aMember, std::uint32_t anEntity,
                             const std::string& aName)
{
    // "Colliders" and "Bounds" are read the same way here and end up in the same Boxes, Spheres
    // and Capsules lists.
    const Json& list = anObject[aMember];
    if (!list.IsArray())
    {
        Fail(aName, std::string("\"") + aMember + "\" is not an array");
        return;
    }
    for (const Json& source : list.GetArray())
    {
        if (!source.IsObject())
        {
            Fail(aName, std::string("\"") + aMember + "\" holds something other than an object");
            continue;
        }
        // A collider whose centre already lies outside the world is refused before its size is
        // looked at, and reading moves on to the next collider.
        const Vector3f at = OptionalVector(source, "At", aName);
        if (!InsideWorld(at))
        {
            Fail(aName, "a collider's \"At\" " + Text(at) + " lies outside the world " + OutsideText);
            continue;
        }
        const Matrix local = Place(at, OptionalVector(source, "Rotation", aName));
        if (source.HasMember("Box"))
        {
            Vector3f half;
            // A failed ReadVector and any non-positive half extent are reported as one fault. A
            // box that reaches out was already reported by ColliderReachesOut, so continue only
            // skips it.
            if (!ReadVector(source["Box"], half) || half.x <= 0.0f || half.y <= 0.0f || half.z <= 0.0f)
                Fail(aName, "a \"Box\" is not three positive half extents");
            else if (ColliderReachesOut(anEntity, local, half, aName, "a \"Box\" " + Text(half)))
                continue;
            else
                myResult.myLevel.Boxes.push_back({anEntity, local, half});
        }
        else if (source.HasMember("Sphere"))
        {
            // A value that is not a number becomes 0, so it falls into the same positive-radius
            // fault.
            const float radius = source["Sphere"].IsNumber() ? source["Sphere"].GetFloat() : 0.0f;
            if (radius <= 0.0f)
                Fail(aName, "a \"Sphere\" is not a positive radius");
            else if (ColliderReachesOut(anEntity, local, {radius, radius, radius}, aName,
                                        "a \"Sphere\" of radius " + Text(radius)))
                continue;
            else
                myResult.myLevel.Spheres.push_back({anEntity, local, radius});
        }
        else if (source.HasMember("Capsule"))
        {
            const Json& capsule = source["Capsule"];
            // The half height may be 0, which leaves a sphere of the given radius. The radius
            // itself must be positive.
            if (!capsule.IsArray() || capsule.Size() != 2 || !capsule[0].IsNumber() || !capsule[1].IsNumber() ||
                capsule[0].GetFloat() <= 0.0f || capsule[1].GetFloat() < 0.0f)
                Fail(aName, "a \"Capsule\" is not [radius, half height]");
            else
            {
                const float radius = capsule[0].GetFloat(), halfHeight = capsule[1].GetFloat();
                // Whatever its axis, the capsule lies within this cube.
                const float reach = radius + halfHeight;
                if (!ColliderReachesOut(anEntity, local, {reach, reach, reach}, aName,
                                        "a \"Capsule\" [" + Text(radius) + ", " + Text(halfHeight) + "]"))
                    myResult.myLevel.Capsules.push_back({anEntity, local, radius, halfHeight});
            }
        }
        else if (source.HasMember("FromModel"))
        {
            // The box round a model's geometry, as the model file records it.
            const std::string model = source["FromModel"].IsString() ? source["FromModel"].GetString() : "";
            // myModelPaths maps a model name to its .bm file. The lookup result is used only when
            // an assets folder is given.
            const auto path = myModelPaths.find(model);
            BinaryMeshFileContents contents;
            if (myOptions.myAssetsDir.empty())
                Fail(aName, "\"FromModel\" needs the assets folder");
            else if (path == myModelPaths.end() || !MeshFile::Read(path->second, contents))
                Fail(aName, "\"FromModel\" \"" + model + "\" is no readable .bm file of the assets" +
                                DidYouMean(model, AssetStems(".bm")));
            else
            {
                const auto& box = contents.BoundingBox;
                // The two recorded corners are ordered per axis with min and max. For example, x
                // values 50 and -10 give low -10 and high 50, so the half extent is 30 and the
                // centre 20.
                const Vector3f low{std::min(box[0], box[3]), std::min(box[1], box[4]), std::min(box[2], box[5])};
                const Vector3f high{std::max(box[0], box[3]), std::max(box[1], box[4]), std::max(box[2], box[5])};
                const Vector3f half = (high - low) * 0.5f;
                if (half.x <= 0.0f || half.y <= 0.0f || half.z <= 0.0f)
                    Fail(aName, "\"FromModel\" \"" + model + "\" has a flat bounding box");
                else
                    myResult.myLevel.Boxes.push_back(
                        {anEntity, Matrix::CreateTranslation((low + high) * 0.5f) * local, half});
            }
        }
        else
        {
            Fail(aName, std::string("a collider of \"") + aMember +
                            "\" is neither \"Box\", \"Sphere\", \"Capsule\" nor \"FromModel\"");
        }
    }
}

// The value's type follows its literal: true/false, a whole number, a number with a point, a
// string, two or three numbers, or an array of any of those.
bool Compiler::MakeVar(const std::string& aName, const Json& aValue, BinaryLevelProperty& outProperty)
{
    using LevelFileBuilder::MakeProperty;
    // True only for an array of exactly aSize numbers, so [1, "a"] fails and so does an array of
    // four numbers.
    const auto isVector = [](const Json& aItem, rapidjson::SizeType aSize) {
        return aItem.IsArray() && aItem.Size() == aSize &&
               std::all_of(aItem.Begin(), aItem.End(), [](const Json& aNumber) { return aNumber.IsNumber(); });
    };
    // An std::invalid_argument from MakeProperty is treated as a value of no variable type:
    // MakeVar returns false and the compile goes on.
    try
    {
        // The order matters. IsInt is tested before IsNumber, so 3 stays an int while 3.0 becomes
        // a float, and a whole number beyond int range, which IsInt refuses, is stored as a float.
        if (aValue.IsBool())
            outProperty = MakeProperty(aName, aValue.GetBool());
        else if (aValue.IsInt())
            outProperty = MakeProperty(aName, aValue.GetInt());
        else if (aValue.IsNumber())
            outProperty = MakeProperty(aName, aValue.GetFloat());
        else if (aValue.IsString())
            outProperty = MakeProperty(aName, std::string_view(aValue.GetString(), aValue.GetStringLength()));
        else if (isVector(aValue, 2))
            outProperty = MakeProperty(aName, Vector2f{aValue[0].GetFloat(), aValue[1].GetFloat()});
        else if (isVector(aValue, 3))
            outProperty =
                MakeProperty(aName, Vector3f{aValue[0].GetFloat(), aValue[1].GetFloat(), aValue[2].GetFloat()});
        else
            return false;
    }
    catch (const std::invalid_argument&)
    {
        return false;
    }
    return true;
}

void Compiler::ReadObjects(const Json& aDocument)
{
    // "Objects" is optional: a source without it places no objects.
    if (!aDocument.HasMember("Objects"))
        return;
    const Json& objects = aDocument["Objects"];
    if (!objects.IsArray())
    {
        Fail("", "\"Objects\" is not an array");
        return;
    }
    // These are the names seen so far. A repeated name is reported but the object is still read,
    // so its other faults show in the same run.
    std::set<std::string> names;
    for (rapidjson::SizeType index = 0; index < objects.Size(); ++index)
    {
        const Json& source = objects[index];
        if (!source.IsObject())
        {
            Fail("object " + std::to_string(index), "is not an object");
            continue;
        }
        // An object with no name is skipped entirely and is identified by its index, such as
        // "object 3".
        std::string objectName = OptionalString(source, "Name", "object " + std::to_string(index));
        if (objectName.empty())
        {
            Fail("object " + std::to_string(index), "has no \"Name\"");
            continue;
        }
        const std::string name = "object \"" + objectName + "\"";
        if (!names.insert(objectName).second)
            Fail(name, "the name is used twice");
        // A non-positive scale is reported and kept as it is. An oversized one is reset to 1, so
        // the matrix below is built from bounded factors.
        Vector3f scale = OptionalVector(source, "Scale", name, {1.0f, 1.0f, 1.0f});
        if (scale.x <= 0.0f || scale.y <= 0.0f || scale.z <= 0.0f)
            Fail(name, "\"Scale\" is not three positive factors");
        else if (!InsideWorld(scale))
        {
            // Bounded as a position is: a larger factor puts even a centimetre beyond the world.
            Fail(name, "\"Scale\" " + Text(scale) + " has a factor above 1000000, the world's bound in cm");
            scale = {1.0f, 1.0f, 1.0f};
        }
        const Vector3f at = OptionalVector(source, "At", name);
        if (!InsideWorld(at))
            Fail(name, "\"At\" " + Text(at) + " lies outside the world " + OutsideText);
        // The entity's world matrix combines the checked scale with the placement from At and
        // Rotation. Every collider is later checked against this matrix.
        const Matrix world = Matrix::CreateScale(scale) * Place(at, OptionalVector(source, "Rotation", name));
        const std::string factory = OptionalString(source, "Factory", name);
        // GameFactoryIds is sorted, which binary_search needs. An empty Factory skips this check.
        if (!factory.empty() && !std::binary_search(GameFactoryIds().begin(), GameFactoryIds().end(), factory))
            Fail(name, "\"Factory\" \"" + factory + "\" is not one of the game's factories" +
                           DidYouMean(factory, {GameFactoryIds().begin(), GameFactoryIds().end()}));
        std::vector<std::string> actorTags = OptionalStrings(source, "ActorTags", name);
        // The factory becomes the first actor tag in the form "Factory: <id>", so a factory X
        // gives "Factory: X".
        if (!factory.empty())
            actorTags.insert(actorTags.begin(), "Factory: " + factory);
        for (const std::string& tag : actorTags)
        {
            // Comparing addresses skips only the first entry, so a tag starting with "Factory:"
            // anywhere else is refused. When no Factory is given, a tag of that form written first
            // is accepted.
            if (&tag != &actorTags.front() && tag.rfind("Factory:", 0) == 0)
                Fail(name, "\"" + tag + "\" is not first in the actor tags: give the factory as \"Factory\"");
        }
        // A factory object defaults to body 2 (Kinematic) and any other object to 0 (None). "Body"
        // overrides either default.
        std::uint8_t body = factory.empty() ? 0 : 2;
        const std::string bodyName = OptionalString(source, "Body", name);
        if (!bodyName.empty())
        {
            static const std::map<std::string, std::uint8_t> bodies = {
                {"None", 0}, {"Static", 1}, {"Kinematic", 2}, {"Simulated", 3}};
            // An unknown body name is reported and the default is kept.
            const auto found = bodies.find(bodyName);
            if (found == bodies.end())
                Fail(name, "\"Body\" \"" + bodyName + "\" is not None, Static, Kinematic or Simulated");
            else
                body = found->second;
        }
        const std::uint32_t entity = LevelFileBuilder::AddEntity(
            myResult.myLevel, objectName, world, OptionalStrings(source, "Tags", name), actorTags, body);
        // myFactories gains one entry for each object read here, and the entry is empty for an
        // object without a factory.
        myFactories.push_back(factory);
        CheckObjectTags(factory, source, entity, name);

        if (source.HasMember("Model"))
        {
            // This fault is reported, but the model and its materials are still read and checked.
            if (!factory.empty())
                Fail(name, "a factory object makes its own model: remove \"Model\"");
            const std::string model = OptionalString(source, "Model", name);
            const std::vector<std::string> materials = OptionalStrings(source, "Materials", name);
            if (model.rfind("SM_", 0) != 0)
                Fail(name, "\"Model\" \"" + model + "\" is not an SM_ model");
            if (materials.empty())
                Fail(name, "a \"Model\" needs its \"Materials\"");
            // Each material is checked on its own, so several unknown ones each produce a line.
            for (const std::string& material : materials)
            {
                if (!KnownMaterial(material))
                    Fail(name, "material \"" + material + "\" is neither a level material nor an M_ material" +
                                   DidYouMean(material, MaterialNames()));
            }
            // The mesh sits at the entity with an identity offset.
            myResult.myLevel.StaticMeshes.push_back({entity, Matrix(), model, materials});
        }
        const bool hasColliders = source.HasMember("Colliders");
        const bool hasBounds = source.HasMember("Bounds");
        // Both lists are reported as a fault and then both are still read, so faults inside either
        // one still show.
        if (hasColliders && hasBounds)
            Fail(name, "give either \"Colliders\" or \"Bounds\", not both");
        if (hasColliders)
            ReadColliders(source, "Colliders", entity, name);
        if (hasBounds)
            ReadColliders(source, "Bounds", entity, name);
        // GameFactoryFacts says whether the factory reads its bounds, and a factory that does must
        // get a list.
        if (!factory.empty() && !hasBounds && !hasColliders && GameFactoryFacts(factory).myReadsBounds)
            Fail(name, "a " + factory + " needs \"Bounds\"");
        if (source.HasMember("Graphs"))
            ReadGraphs(source["Graphs"], entity, name);
        if (source.HasMember("Light"))
            ReadLight(source["Light"], entity, name);
    }
}

void Compiler::ReadGraphs(const Json& someGraphs, std::uint32_t anEntity, const std::string& aName)
{
    if (!someGraphs.IsArray())
    {
        Fail(aName, "\"Graphs\" is not an array");
        return;
    }
    for (const Json& source : someGraphs.GetArray())
    {
        // A graph needs a string "Name", and one without it is skipped with nothing recorded.
        if (!source.IsObject() || !source.HasMember("Name") || !source["Name"].IsString())
        {
            Fail(aName, "a graph has no \"Name\"");
            continue;
        }
        // Each graph becomes one property group tied to the entity.
        BinaryLevelPropertyGroup group;
        group.Entity = anEntity;
        group.GraphName = source["Name"].GetString();
        if (source.HasMember("Vars"))
        {
            if (!source["Vars"].IsObject())
            {
                Fail(aName, "graph " + group.GraphName + ": \"Vars\" is not an object");
                // A "Vars" that is not an object drops the whole graph, while a faulty variable
                // drops only itself.
                continue;
            }
            for (const auto& var : source["Vars"].GetObject())
            {
                BinaryLevelProperty property;
                // The level file holds a text with its zero byte in a property's value area.
                if (var.value.IsString() && var.value.GetStringLength() >= BinaryLevelPropertyValueSize)
                    Fail(aName, "graph " + group.GraphName + ": variable \"" + var.name.GetString() +
                                    "\" is a text of " + std::to_string(var.value.GetStringLength()) +
                                    " bytes; a level holds one of at most " +
                                    std::to_string(BinaryLevelPropertyValueSize - 1));
                else if (!MakeVar(var.name.GetString(), var.value, property))
                    Fail(aName, "graph " + group.GraphName + ": variable \"" + var.name.GetString() +
                                    "\" has a value of no variable type");
                else
                    group.Properties.push_back(property);
            }
        }
        // A graph without "Vars" is still recorded, with no properties.
        myResult.myLevel.PropertyGroups.push_back(std::move(group));
    }
}

// {"Kind": "Directional" | "Point" | "Spot", "Color", "Intensity", "Range", "Inner", "Outer",
// "Shadows"}; the light sits at the object, pointing along its forward axis.
void Compiler::ReadLight(const Json& aLight, std::uint32_t anEntity, const std::string& aName)
{
    if (!aLight.IsObject())
    {
        Fail(aName, "\"Light\" is not an object");
        return;
    }
    const std::string kind = OptionalString(aLight, "Kind", aName);
    const Vector3f color = OptionalVector(aLight, "Color", aName, {1.0f, 1.0f, 1.0f});
    // number returns the default both when the member is absent and after reporting a non-number,
    // so reading goes on with a usable value.
    const auto number = [&](const char* aMember, float aDefault) {
        if (!aLight.HasMember(aMember))
            return aDefault;
        if (!aLight[aMember].IsNumber())
        {
            Fail(aName, std::string("light \"") + aMember + "\" is not a number");
            return aDefault;
        }
        return aLight[aMember].GetFloat();
    };
    const float intensity = number("Intensity", 1.0f);
    const float range = number("Range", 1000.0f);
    // A missing or non-boolean "Shadows" leaves the light without shadows.
    std::uint8_t shadows = 0;
    if (aLight.HasMember("Shadows"))
    {
        if (!aLight["Shadows"].IsBool())
            Fail(aName, "light \"Shadows\" is not true or false");
        else
            shadows = aLight["Shadows"].GetBool() ? 1 : 0;
    }
    // Every light asking for shadows is counted here, before its kind is checked.
    myShadowedLights += shadows;
    if (kind == "Directional")
        myResult.myLevel.DirectionalLights.push_back({anEntity, Matrix(), color, intensity, shadows});
    else if (kind == "Point")
        myResult.myLevel.PointLights.push_back({anEntity, Matrix(), color, intensity, 0.0f, range, shadows});
    else if (kind == "Spot")
        myResult.myLevel.SpotLights.push_back({anEntity, Matrix(), color, intensity, 0.0f, range,
                                               number("Inner", 20.0f), number("Outer", 35.0f), shadows});
    else
        Fail(aName, "light \"Kind\" \"" + kind + "\" is not Directional, Point or Spot");
}
} // namespace LevelCompiler

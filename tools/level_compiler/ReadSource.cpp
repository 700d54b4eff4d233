// Reading the source: where its faults stand, its keys and numbers, members and vectors; the
// materials, styles and blocks as read.

#include "Compiler.h"

#include "PlaythroughRoute.h"

namespace LevelCompiler
{
// Builds "object: fault", or just the fault when the object is empty. While myCapturedFaults is
// set, the text goes to that list, with no source position and nothing added to myResult.
// Otherwise PlaceOf searches the parsed source for the spot, and Describe cites it. Without a
// spot, the message is only prefixed by the file path.
void Compiler::Fail(const std::string& anObject, const std::string& aFault)
{
    const std::string reason = anObject.empty() ? aFault : anObject + ": " + aFault;
    if (myCapturedFaults != nullptr)
    {
        myCapturedFaults->push_back(reason);
        return;
    }
    if (const std::optional<std::size_t> place = PlaceOf(anObject, aFault))
        myResult.myErrors.push_back(JsonSourceError::Describe(myPath, mySourceText, *place, reason));
    else
        myResult.myErrors.push_back(myPath.generic_string() + ": " + reason);
}

// Use this overload when the caller holds the offending value itself. Its recorded position wins
// over PlaceOf's text search. While faults are captured, or when the value has no recorded
// position, it defers to the text-only Fail above, so the capture and fallback rules stay in one
// place.
void Compiler::Fail(const Json& aPlace, const std::string& anObject, const std::string& aFault)
{
    if (myCapturedFaults != nullptr)
        Fail(anObject, aFault);
    else if (const std::optional<std::size_t> place = myPositions.Of(aPlace))
        myResult.myErrors.push_back(JsonSourceError::Describe(myPath, mySourceText, *place, anObject + ": " + aFault));
    else
        Fail(anObject, aFault);
}

// Notes ignore myCapturedFaults and always land in myNotes. They are cited at aPlace when its
// position is known, else prefixed with the file path.
void Compiler::Note(const Json& aPlace, const std::string& anObject, const std::string& aText)
{
    const std::optional<std::size_t> place = myPositions.Of(aPlace);
    myResult.myNotes.push_back(place ? JsonSourceError::Describe(myPath, mySourceText, *place, anObject + ": " + aText)
                                     : myPath.generic_string() + ": " + anObject + ": " + aText);
}

namespace
{
// The texts between the pairs of quotes of a fault, in order.
std::vector<std::string> QuotedTexts(const std::string& aFault)
{
    // Quotes are paired left to right, and an unmatched trailing quote is dropped. For example,
    // `style "S": material "M_X" is neither` yields {"S"} from the object and {"M_X"} from the
    // fault.
    std::vector<std::string> texts;
    for (std::size_t open = aFault.find('"'); open != std::string::npos;)
    {
        const std::size_t close = aFault.find('"', open + 1);
        if (close == std::string::npos)
            break;
        texts.push_back(aFault.substr(open + 1, close - open - 1));
        open = aFault.find('"', close + 1);
    }
    return texts;
}

// The first string or member name under aValue that is aText, in the source's order.
const Json* FindText(const Json& aValue, std::string_view aText)
{
    // The search is depth-first in source order. A member's name is compared before its value is
    // searched, so a key spelled like the text is found before a string deeper inside it.
    if (aValue.IsString())
        return std::string_view(aValue.GetString(), aValue.GetStringLength()) == aText ? &aValue : nullptr;
    if (aValue.IsArray())
    {
        for (const Json& element : aValue.GetArray())
        {
            if (const Json* found = FindText(element, aText))
                return found;
        }
    }
    if (aValue.IsObject())
    {
        for (const auto& member : aValue.GetObject())
        {
            // The name's own Json is returned, so its recorded position points at the key rather
            // than at the value.
            if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == aText)
                return &member.name;
            if (const Json* found = FindText(member.value, aText))
                return found;
        }
    }
    return nullptr;
}

// "<prefix>N..." as N; none without.
std::optional<rapidjson::SizeType> IndexAfter(const std::string& aText, std::string_view aPrefix)
{
    // At least one digit must follow the prefix directly. Only the leading run of digits counts,
    // so "block 12" gives 12 and "block x" gives none.
    if (!aText.starts_with(aPrefix) || aText.size() == aPrefix.size() || aText[aPrefix.size()] < '0' ||
        aText[aPrefix.size()] > '9')
        return std::nullopt;
    rapidjson::SizeType index = 0;
    for (std::size_t i = aPrefix.size(); i < aText.size() && aText[i] >= '0' && aText[i] <= '9'; ++i)
        index = index * 10 + static_cast<rapidjson::SizeType>(aText[i] - '0');
    return index;
}
} // namespace

// Finds a source offset for a fault that only has text. First, anObject picks the scopes it may
// concern: objects by "Name", materials and styles by key, blocks and route steps by index, or the
// whole document when anObject is empty. Then each quoted text of the fault is looked for in those
// scopes. The first hit with a recorded position wins. With no hit, the first scope's shown name
// is cited.
std::optional<std::size_t> Compiler::PlaceOf(const std::string& anObject, const std::string& aFault) const
{
    // With no parsed source there is nothing to search, so the caller falls back to a path-only
    // message.
    if (mySource == nullptr)
        return std::nullopt;
    const Json& document = *mySource;
    // Bounds-checks both the array's presence and the index, since a fault may name a block or
    // step the source does not hold.
    const auto element = [&](const char* anArray, rapidjson::SizeType anIndex) -> const Json* {
        const auto array = document.FindMember(anArray);
        return array != document.MemberEnd() && array->value.IsArray() && anIndex < array->value.Size()
                   ? &array->value[anIndex]
                   : nullptr;
    };
    // The places the fault may stand, each with the member name or string shown when the fault
    // quotes nothing held there.
    std::vector<std::pair<const Json*, const Json*>> scopes;
    const auto named = [&](const char* aMember, const std::string& aName) {
        const auto owner = document.FindMember(aMember);
        if (owner == document.MemberEnd() || !owner->value.IsObject())
            return;
        const auto member = owner->value.FindMember(aName.c_str());
        if (member != owner->value.MemberEnd())
            scopes.emplace_back(&member->value, &member->name);
    };
    const std::vector<std::string> scopeName = QuotedTexts(anObject);
    // Exactly one quoted text is required, so the whole quoted part of anObject is the name. Every
    // object sharing that "Name" becomes a scope, in array order.
    if (anObject.starts_with("object \"") && scopeName.size() == 1)
    {
        const auto objects = document.FindMember("Objects");
        if (objects != document.MemberEnd() && objects->value.IsArray())
        {
            for (const Json& object : objects->value.GetArray())
            {
                const Json* name = object.IsObject() ? JsonWrapper::FindString(object, "Name") : nullptr;
                if (name != nullptr && scopeName[0] == name->GetString())
                    scopes.emplace_back(&object, name);
            }
        }
    }
    else if (anObject.starts_with("material \"") && scopeName.size() == 1)
        named("Materials", scopeName[0]);
    else if (anObject.starts_with("style \"") && scopeName.size() == 1)
        named("Styles", scopeName[0]);
    else if (const std::optional<rapidjson::SizeType> block = IndexAfter(anObject, "block "))
    {
        // Blocks and route steps have no name of their own, so their first member's key is the
        // fallback spot. An empty object gives no scope.
        if (const Json* found = element("Blocks", *block); found && found->IsObject() && found->MemberCount() > 0)
            scopes.emplace_back(found, &found->MemberBegin()->name);
    }
    else if (const std::optional<rapidjson::SizeType> step = IndexAfter(anObject, "route step "))
    {
        if (const Json* found = element("Route", *step); found && found->IsObject() && found->MemberCount() > 0)
            scopes.emplace_back(found, &found->MemberBegin()->name);
    }
    else if (anObject.empty() && document.IsObject() && document.MemberCount() > 0)
        scopes.emplace_back(&document, &document.MemberBegin()->name);
    // Without a scope, the fault cannot be tied to a spot, and Fail uses the plain path form.
    if (scopes.empty())
        return std::nullopt;
    // Quoted texts are tried in the fault's order, and for each one every scope is tried in turn.
    // A text matched in an earlier scope but lacking a position lets the search go on.
    for (const std::string& text : QuotedTexts(aFault))
    {
        for (const auto& [scope, shown] : scopes)
        {
            if (const Json* found = FindText(*scope, text))
            {
                if (const std::optional<std::size_t> at = myPositions.Of(*found))
                    return at;
            }
        }
    }
    // No quoted text was found, so the fault is pinned to the first scope's name. For an object,
    // this is its "Name" string.
    return myPositions.Of(*scopes.front().second);
}

// Beside the reading of each part below, and the play-through's reading of the route.
const JsonKeys& Compiler::SourceKeys()
{
    // These are the only keys a material may hold. UnknownKeys::Find reports any other key.
    static constexpr JsonKey ourMaterialKeys[] = {{"Master"},  {"Albedo"}, {"Normal"},       {"Material"},
                                                  {"Effects"}, {"Tint"},   {"EmissionTint"}, {"EmissionStrength"}};
    static constexpr JsonKeys ourMaterial{ourMaterialKeys};
    // The "Materials" keys are free names chosen by the level. Only each member's value is checked
    // against the material keys.
    static constexpr JsonKeys ourMaterials{.myAnyName = true, .myEachMember = &ourMaterial};
    static constexpr JsonKey ourStyleKeys[] = {{"Top"}, {"Side"}};
    static constexpr JsonKeys ourStyle{ourStyleKeys};
    static constexpr JsonKeys ourStyles{.myAnyName = true, .myEachMember = &ourStyle};
    static constexpr JsonKey ourBlockKeys[] = {{"Style"}, {"Min"},    {"Max"}, {"Rotation"},
                                               {"Nav"},   {"Repeat"}, {"Step"}};
    static constexpr JsonKeys ourBlock{ourBlockKeys};
    // myElements applies the block keys to every element of the "Blocks" array.
    static constexpr JsonKeys ourBlocks{.myElements = &ourBlock};
    static constexpr JsonKey ourColliderKeys[] = {{"At"},     {"Rotation"}, {"Box"},
                                                  {"Sphere"}, {"Capsule"},  {"FromModel"}};
    static constexpr JsonKeys ourCollider{ourColliderKeys};
    // "Colliders" and "Bounds" below share this element schema.
    static constexpr JsonKeys ourColliders{.myElements = &ourCollider};
    // A graph's variables are named by the graph.
    static constexpr JsonKeys ourVars{.myAnyName = true};
    // "Vars" is given a table with myAnyName and no keys of its own, while "Name" is listed
    // without a nested table.
    static constexpr JsonKey ourGraphKeys[] = {{"Name"}, {"Vars", &ourVars}};
    static constexpr JsonKeys ourGraph{ourGraphKeys};
    static constexpr JsonKeys ourGraphs{.myElements = &ourGraph};
    static constexpr JsonKey ourLightKeys[] = {{"Kind"},  {"Color"}, {"Intensity"}, {"Range"},
                                               {"Inner"}, {"Outer"}, {"Shadows"}};
    static constexpr JsonKeys ourLight{ourLightKeys};
    static constexpr JsonKey ourObjectKeys[] = {{"Name"},
                                                {"At"},
                                                {"Rotation"},
                                                {"Scale"},
                                                {"Factory"},
                                                {"ActorTags"},
                                                {"Tags"},
                                                {"Body"},
                                                {"Model"},
                                                {"Materials"},
                                                {"Colliders", &ourColliders},
                                                {"Bounds", &ourColliders},
                                                {"Graphs", &ourGraphs},
                                                {"Light", &ourLight}};
    static constexpr JsonKeys ourObject{ourObjectKeys};
    static constexpr JsonKeys ourObjects{.myElements = &ourObject};
    // Route steps take their key table from the play-through, so the compiler and the play-through
    // accept the same route keys.
    static constexpr JsonKeys ourRoute{.myElements = &Playthrough::RouteStepKeys};
    // These are the top-level keys a source may hold. "Catch" is listed without a nested table.
    static constexpr JsonKey ourKeys[] = {{"Materials", &ourMaterials},
                                          {"Styles", &ourStyles},
                                          {"Blocks", &ourBlocks},
                                          {"Objects", &ourObjects},
                                          {"Catch"},
                                          {"Route", &ourRoute}};
    static constexpr JsonKeys ourSource{ourKeys};
    return ourSource;
}

// Turns an UnknownKeys path into the object wording that Fail's other callers use. That keeps
// messages consistent and lets PlaceOf parse them back. For example, a path into Objects[2] whose
// element has "Name" "Door" becomes `object "Door"`, followed by ": " and the PathText of the
// steps after the element.
std::string Compiler::WhereInSource(const rapidjson::Document& aDocument, const std::vector<UnknownKeys::Step>& aWhere)
{
    // A path with under two steps does not reach inside an element, so the generic text is used.
    if (aWhere.size() < 2)
        return UnknownKeys::PathText(aWhere);
    const std::string& part = aWhere[0].myName;
    const UnknownKeys::Step& item = aWhere[1];
    std::string where;
    if (part == "Blocks")
        where = "block " + std::to_string(item.myIndex);
    else if (part == "Route")
        where = "route step " + std::to_string(item.myIndex);
    else if (part == "Materials")
        where = "material \"" + item.myName + "\"";
    else if (part == "Styles")
        where = "style \"" + item.myName + "\"";
    else if (part == "Objects")
    {
        // Objects are named as the other faults name them; the source may be anything here, so
        // each step is looked at before it is taken.
        const auto objects = aDocument.FindMember("Objects");
        const Json* object = nullptr;
        // The index comes from the unknown-key walk, but the array is re-found and checked before
        // indexing.
        if (objects != aDocument.MemberEnd() && objects->value.IsArray() && item.myIndex < objects->value.Size())
            object = &objects->value[static_cast<rapidjson::SizeType>(item.myIndex)];
        // Objects without a string "Name" fall back to their index, for example "object 3", the
        // same as CheckFiniteNumbers names them.
        const bool named =
            object != nullptr && object->IsObject() && object->HasMember("Name") && (*object)["Name"].IsString();
        where = named ? std::string("object \"") + (*object)["Name"].GetString() + "\""
                      : "object " + std::to_string(item.myIndex);
    }
    else
        return UnknownKeys::PathText(aWhere);
    // The first two steps, the section and its element, are already spelled out in where. Only the
    // remainder is appended, and it is omitted when empty.
    const std::string rest = UnknownKeys::PathText({aWhere.begin() + 2, aWhere.end()});
    return rest.empty() ? where : where + ": " + rest;
}

// Reports every unknown key, not just the first. Each is cited at its key's position, or at offset
// 0 when none is recorded. Then every repeated member name is reported. It returns true only when
// neither kind was found, so callers can stop before reading a malformed source.
bool Compiler::CheckKeys(const rapidjson::Document& aDocument, std::string_view someText,
                         const JsonWrapper::Positions& somePositions)
{
    const std::vector<UnknownKeys::Unknown> unknowns = UnknownKeys::Find(aDocument, SourceKeys());
    for (const UnknownKeys::Unknown& unknown : unknowns)
    {
        const std::string where = WhereInSource(aDocument, unknown.myWhere);
        // Lets UnknownKeys::Describe cite other values by line number. It gives none when a value
        // has no recorded position.
        const auto lineOf = [&](const rapidjson::Value& aValue) -> std::optional<std::size_t> {
            const std::optional<std::size_t> at = somePositions.Of(aValue);
            return at ? std::optional(JsonSourceError::LineAt(someText, *at)) : std::nullopt;
        };
        myResult.myErrors.push_back(
            JsonSourceError::Describe(myPath, someText, somePositions.Of(*unknown.myName).value_or(0),
                                      (where.empty() ? "" : where + ": ") + UnknownKeys::Describe(unknown, lineOf)));
    }
    const std::vector<std::string> repeats = JsonSourceError::RepeatedNames(myPath, someText, somePositions);
    myResult.myErrors.insert(myResult.myErrors.end(), repeats.begin(), repeats.end());
    return unknowns.empty() && repeats.empty();
}

bool Compiler::CheckFiniteNumbers(const Json& aValue, const std::string& anObject, const std::string& aPath)
{
    if (aValue.IsNumber())
    {
        // The value is tested after narrowing to float, the width GetFloat gives the readers. The
        // message, however, prints the double as it was written.
        if (std::isfinite(aValue.GetFloat()))
            return true;
        std::ostringstream number;
        number << aValue.GetDouble();
        Fail(anObject, (aPath.empty() ? std::string() : aPath + ": ") + number.str() + " is not a finite number");
        return false;
    }
    bool finite = true;
    if (aValue.IsArray())
    {
        for (rapidjson::SizeType i = 0; i < aValue.Size(); ++i)
            finite = CheckFiniteNumbers(aValue[i], anObject, aPath + "[" + std::to_string(i) + "]") && finite;
    }
    else if (aValue.IsObject())
    {
        for (const auto& member : aValue.GetObject())
        {
            const std::string name = member.name.GetString();
            // Blocks and objects are named as the other faults name them.
            if (aPath.empty() && (name == "Blocks" || name == "Objects") && member.value.IsArray())
            {
                for (rapidjson::SizeType i = 0; i < member.value.Size(); ++i)
                {
                    const Json& item = member.value[i];
                    std::string object = (name == "Blocks" ? "block " : "object ") + std::to_string(i);
                    if (name == "Objects" && item.IsObject() && item.HasMember("Name") && item["Name"].IsString())
                        object = std::string("object \"") + item["Name"].GetString() + "\"";
                    // The paths built here concatenate quoted names without separators. For
                    // example, "Materials" → "M" → "Tint" element 1 reads
                    // `"Materials""M""Tint"[1]`.
                    finite = CheckFiniteNumbers(item, object, "") && finite;
                }
                continue;
            }
            // Other members extend the path and keep the caller's object name.
            finite = CheckFiniteNumbers(member.value, anObject, aPath + "\"" + name + "\"") && finite;
        }
    }
    return finite;
}

bool Compiler::InsideWorld(const Vector3f& aPoint)
{
    // The bound is inclusive on each axis separately, so a point exactly at WorldBound is still
    // inside.
    return std::abs(aPoint.x) <= WorldBound && std::abs(aPoint.y) <= WorldBound && std::abs(aPoint.z) <= WorldBound;
}

std::string Compiler::Text(float aNumber)
{
    std::ostringstream text;
    // This uses the default stream format of six significant digits, so 0.1234567 prints as
    // 0.123457.
    text << aNumber;
    return text.str();
}

std::string Compiler::Text(const Vector3f& aPoint)
{
    std::ostringstream text;
    text << "[" << aPoint.x << ", " << aPoint.y << ", " << aPoint.z << "]";
    return text.str();
}

bool Compiler::ReadVector(const Json& aValue, Vector3f& outVector)
{
    // Exactly three numbers are required. On any failure, outVector is left unchanged, so the
    // caller's prior value survives.
    if (!aValue.IsArray() || aValue.Size() != 3)
        return false;
    float values[3];
    for (rapidjson::SizeType i = 0; i < 3; ++i)
    {
        if (!aValue[i].IsNumber())
            return false;
        values[i] = aValue[i].GetFloat();
    }
    outVector = {values[0], values[1], values[2]};
    return true;
}

// An optional [x, y, z] member; a malformed one is a fault.
Vector3f Compiler::OptionalVector(const Json& anOwner, const char* aMember, const std::string& anObject,
                                  Vector3f aDefault)
{
    // An absent member is not a fault and yields aDefault. Only a present but malformed member is
    // reported.
    if (!anOwner.HasMember(aMember))
        return aDefault;
    Vector3f result;
    if (!ReadVector(anOwner[aMember], result))
    {
        Fail(anObject, std::string("\"") + aMember + "\" is not an array of three numbers");
        return aDefault;
    }
    return result;
}

std::string Compiler::OptionalString(const Json& anOwner, const char* aMember, const std::string& anObject)
{
    // Both absence and a non-string give an empty result. Callers that need a value must test for
    // empty themselves, so a non-string required member draws two faults.
    if (!anOwner.HasMember(aMember))
        return {};
    if (!anOwner[aMember].IsString())
    {
        Fail(anObject, std::string("\"") + aMember + "\" is not a string");
        return {};
    }
    return anOwner[aMember].GetString();
}

std::vector<std::string> Compiler::OptionalStrings(const Json& anOwner, const char* aMember,
                                                   const std::string& anObject)
{
    std::vector<std::string> result;
    if (!anOwner.HasMember(aMember))
        return result;
    const Json& list = anOwner[aMember];
    if (!list.IsArray())
    {
        Fail(anObject, std::string("\"") + aMember + "\" is not an array of strings");
        return result;
    }
    // Each non-string element is reported separately and skipped, and the valid strings are still
    // returned.
    for (const Json& item : list.GetArray())
    {
        if (!item.IsString())
        {
            Fail(anObject, std::string("\"") + aMember + "\" holds something other than a string");
            continue;
        }
        result.emplace_back(item.GetString());
    }
    return result;
}

Matrix Compiler::Rotation(const Vector3f& aPitchYawRoll)
{
    // Source angles are in degrees, with x pitch, y yaw and z roll.
    constexpr float toRadians = 3.14159265358979f / 180.0f;
    // The product is Z·X·Y. Reordering the factors changes the resulting orientation for any two
    // non-zero angles.
    return Matrix::CreateRotationAroundZ(aPitchYawRoll.z * toRadians) *
           Matrix::CreateRotationAroundX(aPitchYawRoll.x * toRadians) *
           Matrix::CreateRotationAroundY(aPitchYawRoll.y * toRadians);
}

Matrix Compiler::Place(const Vector3f& anAt, const Vector3f& aRotation)
{
    Matrix matrix = Rotation(aRotation);
    // Writes the position into row 3, columns 0 to 2, of the rotation matrix.
    matrix(3, 0) = anAt.x;
    matrix(3, 1) = anAt.y;
    matrix(3, 2) = anAt.z;
    return matrix;
}

void Compiler::ReadMaterials(const Json& aDocument)
{
    // A source without "Materials" is allowed and adds none.
    if (!aDocument.HasMember("Materials"))
        return;
    const Json& materials = aDocument["Materials"];
    if (!materials.IsObject())
    {
        Fail("", "\"Materials\" is not an object");
        return;
    }
    for (const auto& member : materials.GetObject())
    {
        const std::string name = std::string("material \"") + member.name.GetString() + "\"";
        const Json& source = member.value;
        if (!source.IsObject())
        {
            Fail(name, "is not an object");
            continue;
        }
        // A faulty material is still stored after its faults are reported. Styles that name it
        // then draw no second, misleading fault.
        BinaryLevelMaterial material;
        material.MasterMaterial = OptionalString(source, "Master", name);
        // Absence and a non-string "Master" both leave it empty, so both are reported here.
        if (material.MasterMaterial.empty())
            Fail(name, "has no \"Master\"");
        material.AlbedoTexture = OptionalString(source, "Albedo", name);
        material.NormalTexture = OptionalString(source, "Normal", name);
        material.MaterialTexture = OptionalString(source, "Material", name);
        material.EffectsTexture = OptionalString(source, "Effects", name);
        if (source.HasMember("Tint"))
        {
            const Json& tint = source["Tint"];
            // All four entries must be numbers. Otherwise the material keeps its default tint.
            if (!tint.IsArray() || tint.Size() != 4 ||
                !std::all_of(tint.Begin(), tint.End(), [](const Json& aValue) { return aValue.IsNumber(); }))
                Fail(name, "\"Tint\" is not an array of four numbers");
            else
                material.Tint = {tint[0].GetFloat(), tint[1].GetFloat(), tint[2].GetFloat(), tint[3].GetFloat()};
        }
        if (source.HasMember("EmissionTint"))
            material.EmissionTint = OptionalVector(source, "EmissionTint", name);
        if (source.HasMember("EmissionStrength"))
        {
            if (!source["EmissionStrength"].IsNumber())
                Fail(name, "\"EmissionStrength\" is not a number");
            else
                material.EmissionStrength = source["EmissionStrength"].GetFloat();
        }
        // Entries are stored by their source key, which is what KnownMaterial and styles look up.
        myResult.myLevel.Materials[member.name.GetString()] = material;
    }
}

// Level materials must already be read, since the first test looks them up by key. That is why
// ReadMaterials runs before ReadStyles.
bool Compiler::KnownMaterial(const std::string& aName) const
{
    // Level instances by key, shared materials by their asset (or, unchecked, their prefix).
    if (myResult.myLevel.Materials.count(aName) != 0)
        return true;
    // With no assets directory to check against, any name starting "M_" is accepted on its prefix
    // alone.
    if (myOptions.myAssetsDir.empty())
        return aName.rfind("M_", 0) == 0;
    // Otherwise, a name passes if it is one of RendererMaterials or a known ".json" asset stem.
    return std::find(std::begin(RendererMaterials), std::end(RendererMaterials), aName) !=
               std::end(RendererMaterials) ||
           Known(".json", aName);
}

// Stems by extension of every file under Assets, looked up by name as the registry does.
void Compiler::ScanAssets()
{
    std::error_code error;
    // A directory error ends the scan silently, since increment(error) stops the loop instead of
    // throwing. Entries rejected by myPassOver are left out of every table.
    for (auto it = std::filesystem::recursive_directory_iterator(myOptions.myAssetsDir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (!it->is_regular_file() || (myOptions.myPassOver && myOptions.myPassOver(it->path())))
            continue;
        // Stems are grouped by extension. Two files with the same stem and extension collapse to
        // one entry.
        myAssets[it->path().extension().string()].insert(it->path().stem().string());
        // For models and animations with the same stem, the path seen last in iteration order is
        // the one kept.
        if (it->path().extension() == ".bm")
            myModelPaths[it->path().stem().string()] = it->path();
        if (it->path().extension() == ".ba")
            myAnimationPaths[it->path().stem().string()] = it->path();
    }
    const std::filesystem::path audio = myOptions.myAssetsDir / "Audio";
    std::ifstream linesFile(audio / "Lines.json", std::ios::binary);
    std::ostringstream linesText;
    linesText << linesFile.rdbuf();
    rapidjson::Document lines;
    const std::string text = linesText.str();
    // Comments are allowed. The iterative parse avoids deep recursion on nested input.
    lines.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(text.c_str());
    // A broken file is one error where it breaks, not one per line the level names.
    if (lines.HasParseError())
    {
        // On a parse error, myLinesRead is set false so that one error stands for the file. This
        // assignment is the only one in this file.
        myLinesRead = false;
        myResult.myErrors.push_back(JsonSourceError::Describe(audio / "Lines.json", text, lines.GetErrorOffset(),
                                                              std::string("not valid json: ") +
                                                                  rapidjson::GetParseError_En(lines.GetParseError())));
    }
    const Json& lineNames = lines;
    // Only the top-level member names of Lines.json are collected as line names. Their values are
    // not read.
    if (lineNames.IsObject())
    {
        for (const auto& member : lineNames.GetObject())
            myLines.insert(member.name.GetString());
    }
    std::ifstream bankFile(audio / "Master.bank.json", std::ios::binary);
    std::ostringstream bankText;
    bankText << bankFile.rdbuf();
    // Each quoted "event:/Custom/<name>" of the bank, as the sound tags name them.
    const std::string bank = bankText.str();
    // The bank is scanned as raw text, not parsed. For example, `"event:/Custom/Door/Open"` adds
    // "Door/Open".
    const std::string custom = "\"event:/Custom/";
    // The search resumes just past each match, so overlapping or repeated events are all
    // collected. The set keeps each name once.
    for (std::size_t at = bank.find(custom); at != std::string::npos; at = bank.find(custom, at + 1))
    {
        const std::size_t begin = at + custom.size();
        const std::size_t end = bank.find('"', begin);
        // A match with no closing quote ends the scan.
        if (end == std::string::npos)
            break;
        mySounds.insert(bank.substr(begin, end - begin));
    }
}

void Compiler::ReadStyles(const Json& aDocument)
{
    if (!aDocument.HasMember("Styles"))
        return;
    const Json& styles = aDocument["Styles"];
    if (!styles.IsObject())
    {
        Fail("", "\"Styles\" is not an object");
        return;
    }
    for (const auto& member : styles.GetObject())
    {
        const std::string name = std::string("style \"") + member.name.GetString() + "\"";
        if (!member.value.IsObject())
        {
            Fail(name, "is not an object");
            continue;
        }
        const std::string top = OptionalString(member.value, "Top", name);
        const std::string side = OptionalString(member.value, "Side", name);
        // An absent "Top" or "Side" becomes an empty name, and KnownMaterial rejects it, so a
        // missing side is reported as an unknown material.
        for (const std::string& material : {top, side})
        {
            if (!KnownMaterial(material))
                Fail(name, "material \"" + material + "\" is neither a level material nor an M_ material" +
                               DidYouMean(material, MaterialNames()));
        }
        // The style is stored even when its materials failed. Blocks that name it then do not draw
        // a second fault.
        myStyles[member.name.GetString()] = {top, side};
    }
}

void Compiler::ReadBlocks(const Json& aDocument)
{
    if (!aDocument.HasMember("Blocks"))
        return;
    const Json& blocks = aDocument["Blocks"];
    if (!blocks.IsArray())
    {
        Fail("", "\"Blocks\" is not an array");
        return;
    }
    for (rapidjson::SizeType index = 0; index < blocks.Size(); ++index)
    {
        const std::string name = "block " + std::to_string(index);
        const Json& source = blocks[index];
        if (!source.IsObject())
        {
            Fail(name, "is not an object");
            continue;
        }
        Block block;
        block.myStyle = OptionalString(source, "Style", name);
        // Styles must be read first, since this looks them up. An empty or unknown "Style" is
        // reported but does not stop the block from being placed.
        if (myStyles.count(block.myStyle) == 0)
        {
            std::vector<std::string_view> styles;
            for (const auto& [style, materials] : myStyles)
                styles.push_back(style);
            Fail(name, "style \"" + block.myStyle + "\" is not among \"Styles\"" + DidYouMean(block.myStyle, styles));
        }
        // Both corners are required. Without them, nothing of the block can be placed.
        if (!source.HasMember("Min") || !ReadVector(source["Min"], block.myMin) || !source.HasMember("Max") ||
            !ReadVector(source["Max"], block.myMax))
        {
            Fail(name, "needs \"Min\" and \"Max\" as arrays of three numbers");
            continue;
        }
        // Each axis must be strictly increasing, so a flat block with equal Min and Max on any
        // axis is refused.
        if (!(block.myMin.x < block.myMax.x && block.myMin.y < block.myMax.y && block.myMin.z < block.myMax.z))
        {
            Fail(name, "\"Min\" is not below \"Max\" on every axis");
            continue;
        }
        if (!InsideWorld(block.myMin) || !InsideWorld(block.myMax))
        {
            Fail(name, "\"Min\" " + Text(block.myMin) + " to \"Max\" " + Text(block.myMax) +
                           " reaches outside the world " + OutsideText);
            continue;
        }
        block.myRotation = OptionalVector(source, "Rotation", name);
        // This records the source index so later faults can name the block's origin.
        block.mySource = static_cast<int>(index);
        if (source.HasMember("Nav"))
        {
            if (!source["Nav"].IsBool())
                Fail(name, "\"Nav\" is not true or false");
            else
                block.myNav = source["Nav"].GetBool();
        }
        int repeat = 1;
        if (source.HasMember("Repeat"))
        {
            // "Repeat" is read as an int and accepted only from 1 to 1000. Anything else drops the
            // whole block.
            if (!source["Repeat"].IsInt() || source["Repeat"].GetInt() < 1 || source["Repeat"].GetInt() > 1000)
            {
                Fail(name, "\"Repeat\" is not a whole number from 1 to 1000");
                continue;
            }
            repeat = source["Repeat"].GetInt();
            // A "Repeat" without "Step" is reported, but copies are still placed using
            // OptionalVector's default step.
            if (!source.HasMember("Step"))
                Fail(name, "\"Repeat\" needs a \"Step\"");
        }
        const Vector3f step = OptionalVector(source, "Step", name);
        // Copy k is offset by k times step on both corners. For example, Min [0,0,0], Step [4,0,0]
        // and Repeat 3 give Mins at x 0, 4 and 8. Rotation and style are shared by all copies.
        for (int copy = 0; copy < repeat; ++copy)
        {
            Block placed = block;
            placed.myMin = block.myMin + step * static_cast<float>(copy);
            placed.myMax = block.myMax + step * static_cast<float>(copy);
            // The first copy outside the world stops the loop. Copies already pushed stay, and the
            // rest are not tried.
            if (!InsideWorld(placed.myMin) || !InsideWorld(placed.myMax))
            {
                Fail(name, "copy " + std::to_string(copy) + " of \"Repeat\" " + std::to_string(repeat) + " (\"Min\" " +
                               Text(placed.myMin) + ") reaches outside the world " + OutsideText);
                break;
            }
            myBlocks.push_back(placed);
        }
    }
}
} // namespace LevelCompiler

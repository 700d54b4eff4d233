#pragma once
// The run folder's Settings.json, read one way for everyone who reads it (the asset root, the game
// window, the tools): json as every json source of the engine takes it, comments allowed, a key
// given twice in one object refused, and a key that none of the file's readers looks up refused
// where the whole file's declaration is known.

#include "assets/JsonReader.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <string_view>

struct JsonKeys;

class RunSettingsFile
{
public:
    // False when nothing of that name is there at all. Throws std::runtime_error naming the file
    // and what is wrong, logging nothing, when it is there but gives no document: a link to
    // nothing, not a regular file, unreadable (the system's reason), a UTF-8 byte-order mark, not
    // parsed or a key given twice in one object (line and column).
    bool Read(const std::filesystem::path& aPath);

    const std::filesystem::path& GetPath() const { return myPath; }
    const rapidjson::Value& GetDocument() const { return myReader.GetDocument(); }
    // "file:line:column" of a member name of the document.
    std::string PlaceOf(const rapidjson::Value& aName) const;

    // Throws std::runtime_error at the first member name (in file order) that someFileKeys, the
    // keys every reader of the file looks up, does not hold: its place, the sections it stands in
    // and the nearest known key, as every json source's check says it. someFileKeys names keys
    // only, no kinds: each section's reader judges its values in its own words.
    void RefuseUnknownKeys(const JsonKeys& someFileKeys) const;

    // The file's bytes with the text of one string value of the document (its quotes included)
    // written anew for aText, every other byte as it was: a setting changed where a person's
    // comments and layout stay.
    std::string WithString(const rapidjson::Value& aString, std::string_view aText) const;

    // "a number", "an object" …, for a line that says what a value is instead of what it should be.
    static const char* KindOf(const rapidjson::Value& aValue);

private:
    std::filesystem::path myPath;
    std::string myBytes;
    JsonWrapper::Reader myReader;
};

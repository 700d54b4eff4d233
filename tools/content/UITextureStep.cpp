// The menus' textures: the labels of Assets/UI/Labels.json rasterised with stb_truetype (among
// them the slideshows' "press to continue" hint), the button, bar and knob, the checkbox and its
// tick, the loading screen's bar frame, bar fill and spinner, a clear texture for invisible
// buttons, the opaque slideshow panels and, apart from them, their words from Assets/Audio/Lines.json's
// "IntroPanel0..2" and "OutroPanel0..2", and the levels' subtitles "T_UI_Zazod1..13" with the text
// of the voice-over moment each shows. Written as RGBA8 ".dds" files to Generated/UI/, row 0 at the
// top.

#include "ContentFont.h"
#include "ContentSourceKeys.h"
#include "ContentStep.h"
#include "JsonSourceError.h"

#include "assets/DDSFile.h"
#include "assets/JsonReader.h"

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
struct Colour
{
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Canvas
{
public:
    Canvas(int aWidth, int aHeight, Colour aFill = {}) : myWidth(aWidth), myHeight(aHeight)
    {
        myPixels.assign(static_cast<std::size_t>(aWidth) * aHeight, aFill);
    }

    // Source-over blend of aColour at aCoverage (0-1).
    void Blend(int anX, int aY, Colour aColour, float aCoverage)
    {
        if (anX < 0 || aY < 0 || anX >= myWidth || aY >= myHeight || aCoverage <= 0.0f)
            return;
        Colour& pixel = myPixels[static_cast<std::size_t>(aY) * myWidth + anX];
        const float source = std::min(aCoverage, 1.0f) * aColour.a / 255.0f;
        const float destination = pixel.a / 255.0f;
        const float alpha = source + destination * (1.0f - source);
        auto mix = [&](std::uint8_t aSource, std::uint8_t aDestination) {
            if (alpha <= 0.0f)
                return std::uint8_t{0};
            const float value = (aSource * source + aDestination * destination * (1.0f - source)) / alpha;
            return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
        };
        pixel = {mix(aColour.r, pixel.r), mix(aColour.g, pixel.g), mix(aColour.b, pixel.b),
                 static_cast<std::uint8_t>(std::lround(alpha * 255.0f))};
    }

    // A rectangle with corners rounded by aRadius pixels, anti-aliased at its edge.
    void RoundedRect(float aLeft, float aTop, float aRight, float aBottom, float aRadius, Colour aColour)
    {
        for (int y = 0; y < myHeight; ++y)
        {
            for (int x = 0; x < myWidth; ++x)
            {
                const float px = x + 0.5f, py = y + 0.5f;
                const float cx = std::clamp(px, aLeft + aRadius, aRight - aRadius);
                const float cy = std::clamp(py, aTop + aRadius, aBottom - aRadius);
                const float distance = std::hypot(px - cx, py - cy) - aRadius;
                Blend(x, y, aColour, 0.5f - distance);
            }
        }
    }

    // A ring (anInner = 0: a disc) around the centre.
    void Circle(float aCentreX, float aCentreY, float anOuter, float anInner, Colour aColour)
    {
        for (int y = 0; y < myHeight; ++y)
        {
            for (int x = 0; x < myWidth; ++x)
            {
                const float distance = std::hypot(x + 0.5f - aCentreX, y + 0.5f - aCentreY);
                Blend(x, y, aColour, std::min(anOuter - distance + 0.5f, distance - anInner + 0.5f));
            }
        }
    }

    // A thick segment with round ends.
    void Line(float anX0, float aY0, float anX1, float aY1, float aHalfWidth, Colour aColour)
    {
        const float dx = anX1 - anX0, dy = aY1 - aY0;
        const float lengthSquared = dx * dx + dy * dy;
        for (int y = 0; y < myHeight; ++y)
        {
            for (int x = 0; x < myWidth; ++x)
            {
                const float px = x + 0.5f - anX0, py = y + 0.5f - aY0;
                const float t = std::clamp((px * dx + py * dy) / lengthSquared, 0.0f, 1.0f);
                const float distance = std::hypot(px - t * dx, py - t * dy);
                Blend(x, y, aColour, aHalfWidth - distance + 0.5f);
            }
        }
    }

    // Pixels [aLeft, aRight) x [aTop, aBottom) become fully clear.
    void Clear(int aLeft, int aTop, int aRight, int aBottom)
    {
        for (int y = std::max(aTop, 0); y < std::min(aBottom, myHeight); ++y)
        {
            for (int x = std::max(aLeft, 0); x < std::min(aRight, myWidth); ++x)
                myPixels[static_cast<std::size_t>(y) * myWidth + x] = Colour{};
        }
    }

    int Width() const { return myWidth; }
    int Height() const { return myHeight; }
    const std::vector<Colour>& Pixels() const { return myPixels; }

private:
    int myWidth;
    int myHeight;
    std::vector<Colour> myPixels;
};

constexpr float LineSpacing = 1.25f; // a line's height over its letters' pixel height

class TextWriter
{
public:
    explicit TextWriter(const stbtt_fontinfo& aFont) : myFont(aFont) {}

    float Width(const std::string& aText, float aPixelHeight) const
    {
        const float scale = stbtt_ScaleForPixelHeight(&myFont, aPixelHeight);
        int advance = 0;
        for (unsigned char c : aText)
        {
            int glyphAdvance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&myFont, c, &glyphAdvance, &bearing);
            advance += glyphAdvance;
        }
        return advance * scale;
    }

    // One line with its baseline at aBaseline, starting at anX.
    void Draw(Canvas& aCanvas, const std::string& aText, float anX, float aBaseline, float aPixelHeight,
              Colour aColour) const
    {
        const float scale = stbtt_ScaleForPixelHeight(&myFont, aPixelHeight);
        float pen = anX;
        for (unsigned char c : aText)
        {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&myFont, c, &advance, &bearing);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBox(&myFont, c, scale, scale, &x0, &y0, &x1, &y1);
            const int width = x1 - x0, height = y1 - y0;
            if (width > 0 && height > 0)
            {
                std::vector<unsigned char> coverage(static_cast<std::size_t>(width) * height);
                stbtt_MakeCodepointBitmap(&myFont, coverage.data(), width, height, width, scale, scale, c);
                const int left = static_cast<int>(std::lround(pen)) + x0;
                const int top = static_cast<int>(std::lround(aBaseline)) + y0;
                for (int y = 0; y < height; ++y)
                {
                    for (int x = 0; x < width; ++x)
                        aCanvas.Blend(left + x, top + y, aColour,
                                      coverage[static_cast<std::size_t>(y) * width + x] / 255.0f);
                }
            }
            pen += advance * scale;
        }
    }

    // Word-wrapped lines no wider than aMaxWidth; "\n" starts a new line.
    std::vector<std::string> Wrap(const std::string& aText, float aPixelHeight, float aMaxWidth) const
    {
        std::vector<std::string> lines;
        std::istringstream paragraphs(aText);
        std::string paragraph;
        while (std::getline(paragraphs, paragraph))
        {
            std::istringstream words(paragraph);
            std::string word, line;
            while (words >> word)
            {
                const std::string candidate = line.empty() ? word : line + " " + word;
                if (!line.empty() && Width(candidate, aPixelHeight) > aMaxWidth)
                {
                    lines.push_back(line);
                    line = word;
                }
                else
                    line = candidate;
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Centred lines, the block centred vertically.
    void DrawCentred(Canvas& aCanvas, const std::string& aText, float aPixelHeight, float aMaxWidth,
                     Colour aColour) const
    {
        const std::vector<std::string> lines = Wrap(aText, aPixelHeight, aMaxWidth);
        const float lineHeight = aPixelHeight * LineSpacing;
        float baseline = (aCanvas.Height() - lineHeight * lines.size()) * 0.5f + aPixelHeight * 0.8f;
        for (const std::string& line : lines)
        {
            Draw(aCanvas, line, (aCanvas.Width() - Width(line, aPixelHeight)) * 0.5f, baseline, aPixelHeight, aColour);
            baseline += lineHeight;
        }
    }

private:
    const stbtt_fontinfo& myFont;
};

// Where a text is drawn: the canvas, the letters' pixel height, the widest a line may be and whether
// the text wraps into lines below one another (else it is one line). Drawing and the check that
// the text fits read the same box: a text past it is cut off in the game with no line said.
struct TextBox
{
    int myWidth;
    int myHeight;
    float myPixelHeight;
    float myMaxWidth;
    bool myWraps;
    const char* myWhat;
};
constexpr TextBox StyleBox(std::string_view aStyle, float aPixelHeight, float aMargin, bool aWraps, const char* aWhat)
{
    const Content::LabelCanvas& canvas = Content::LabelCanvasOf(aStyle);
    return {canvas.myWidth, canvas.myHeight, aPixelHeight, canvas.myWidth - aMargin, aWraps, aWhat};
}
constexpr TextBox ButtonBox = StyleBox("Button", 44.0f, 24.0f, true, "a button label");
constexpr TextBox SmallButtonBox = StyleBox("SmallButton", 44.0f, 24.0f, false, "a small button label");
// The hint's and the prompt's pills leave 24 pixels each side of the line.
constexpr TextBox HintBox = StyleBox("Hint", 30.0f, 48.0f, false, "a hint label");
constexpr TextBox PromptBox = StyleBox("Prompt", 40.0f, 48.0f, false, "a prompt label");
constexpr TextBox PageBox = StyleBox("Page", 40.0f, 84.0f, true, "a page label");
constexpr TextBox CaptionBox = StyleBox("Caption", 40.0f, 4.0f, false, "a caption label");
constexpr TextBox SlideLineBox{1024, 192, 48.0f, 880.0f, true, "a slideshow panel"};
constexpr TextBox SubtitleBox{1024, 192, 36.0f, 960.0f, true, "a subtitle"};

// Why aText does not fit aBox; empty when it does.
std::string Overflow(const TextWriter& aWriter, const std::string& aText, const TextBox& aBox)
{
    char text[256];
    if (!aBox.myWraps)
    {
        const float width = aWriter.Width(aText, aBox.myPixelHeight);
        if (width <= aBox.myMaxWidth)
            return {};
        std::snprintf(text, sizeof(text), "is %.0f pixels wide; %s holds one line of %.0f", width, aBox.myWhat,
                      aBox.myMaxWidth);
        return text;
    }
    const std::vector<std::string> lines = aWriter.Wrap(aText, aBox.myPixelHeight, aBox.myMaxWidth);
    for (const std::string& line : lines)
    {
        const float width = aWriter.Width(line, aBox.myPixelHeight);
        if (width > aBox.myMaxWidth)
        {
            std::snprintf(text, sizeof(text),
                          "has \"%.40s\", %.0f pixels wide, that no break shortens; %s holds lines of %.0f",
                          line.c_str(), width, aBox.myWhat, aBox.myMaxWidth);
            return text;
        }
    }
    const auto fitting = static_cast<std::size_t>(aBox.myHeight / (aBox.myPixelHeight * LineSpacing));
    if (lines.size() <= fitting)
        return {};
    std::snprintf(text, sizeof(text), "takes %zu lines; %s holds %zu", lines.size(), aBox.myWhat, fitting);
    return text;
}

// "<file>:<line>:<column>: \"Text\" \"…\" <aReason>" at the text of aKey (a member of the root, or its
// "Text"), as an author finds it.
std::string AtText(const std::filesystem::path& aPath, const std::string& aKey, std::string_view aReason)
{
    std::ifstream stream(aPath, std::ios::binary);
    std::stringstream read;
    read << stream.rdbuf();
    const std::string source = read.str();
    rapidjson::Document document;
    JsonWrapper::Positions positions;
    std::size_t offset = 0;
    std::string shown;
    if (!JsonWrapper::ParseKeepingPositions(source, false, document, positions).IsError() && document.IsObject())
    {
        const rapidjson::Value* value = JsonWrapper::FindMember(document, aKey.c_str());
        if (value != nullptr && value->IsObject())
            value = JsonWrapper::FindMember(*value, "Text");
        if (value != nullptr && value->IsString())
        {
            offset = positions.Of(*value).value_or(0);
            shown.assign(value->GetString(), std::min<std::size_t>(value->GetStringLength(), 48));
            if (value->GetStringLength() > 48)
                shown += "...";
        }
    }
    return JsonSourceError::Describe(aPath, source, offset,
                                     "\"" + aKey + "\" \"" + shown + "\" " + std::string(aReason) +
                                         ": the game shows it cut off");
}

bool Write(const Content::ContentContext& aContext, const std::string& aName, const Canvas& aCanvas)
{
    DDS::WriteDesc desc;
    desc.myWidth = static_cast<std::uint32_t>(aCanvas.Width());
    desc.myHeight = static_cast<std::uint32_t>(aCanvas.Height());
    desc.myFormat = 28; // R8G8B8A8_UNORM
    desc.myClassic = true;
    std::vector<std::byte> pixels;
    pixels.reserve(aCanvas.Pixels().size() * 4);
    for (const Colour& pixel : aCanvas.Pixels())
    {
        for (std::uint8_t channel : {pixel.r, pixel.g, pixel.b, pixel.a})
            pixels.push_back(static_cast<std::byte>(channel));
    }
    const std::vector<std::byte> file = DDS::Write(desc, pixels);
    if (file.empty())
    {
        std::fprintf(stderr, "vimo_content: the DDS writer refused %s\n", aName.c_str());
        return false;
    }
    return Content::WriteFileIfChanged(aContext.myGeneratedDir / "UI" / (aName + ".dds"),
                                       std::string(reinterpret_cast<const char*>(file.data()), file.size()));
}

bool ReadJson(const std::filesystem::path& aPath, nlohmann::json& anOut)
{
    std::string error;
    if (!JsonSourceError::ReadFile(aPath, anOut, error, false))
    {
        std::fprintf(stderr, "vimo_content: %s\n", error.c_str());
        return false;
    }
    if (!anOut.is_object())
    {
        std::fprintf(stderr, "vimo_content: %s is not a json object\n", aPath.string().c_str());
        return false;
    }
    return true;
}

constexpr Colour White{255, 255, 255, 255};
constexpr Colour Panel{24, 30, 48, 235};
// A slideshow panel covers the one before it whole.
constexpr Colour SlidePanel{24, 30, 48, 255};
constexpr Colour ButtonFill{36, 52, 86, 230};
constexpr Colour ButtonEdge{170, 196, 255, 255};
constexpr Colour Accent{110, 200, 120, 255};
constexpr Colour TitleEdge{12, 16, 28, 200};

Canvas Label(const TextWriter& aWriter, const std::string& aText, const std::string& aStyle)
{
    if (aStyle == "Button" || aStyle == "SmallButton")
    {
        const TextBox& box = aStyle == "Button" ? ButtonBox : SmallButtonBox;
        Canvas canvas(box.myWidth, box.myHeight);
        const auto right = static_cast<float>(box.myWidth);
        canvas.RoundedRect(2, 2, right - 2, 94, 20, ButtonEdge);
        canvas.RoundedRect(6, 6, right - 6, 90, 16, ButtonFill);
        aWriter.DrawCentred(canvas, aText, box.myPixelHeight, box.myMaxWidth, White);
        return canvas;
    }
    if (aStyle == "Title" || aStyle == "Heading")
    {
        // One line, shrunk to fit the width; a heading over a level also gets a dark edge, so it
        // reads over a bright sky.
        Canvas canvas(1024, 160);
        const float height = std::min(120.0f, 120.0f * 960.0f / std::max(aWriter.Width(aText, 120.0f), 1.0f));
        const float x = (canvas.Width() - aWriter.Width(aText, height)) * 0.5f;
        const float baseline = (canvas.Height() - height * 1.25f) * 0.5f + height * 0.8f;
        for (int dy = -4; dy <= 4 && aStyle == "Heading"; dy += 2)
        {
            for (int dx = -4; dx <= 4; dx += 2)
            {
                if (dx * dx + dy * dy <= 20)
                    aWriter.Draw(canvas, aText, x + dx, baseline + dy, height, TitleEdge);
            }
        }
        aWriter.Draw(canvas, aText, x, baseline, height, White);
        return canvas;
    }
    if (aStyle == "Hint")
    {
        // Laid over a whole screen (a slideshow's full-screen button): clear but for the line at
        // the bottom centre, on a dark pill that keeps it readable over any panel or level.
        Canvas canvas(HintBox.myWidth, HintBox.myHeight);
        const float width = aWriter.Width(aText, HintBox.myPixelHeight) + 48.0f;
        canvas.RoundedRect((960.0f - width) * 0.5f, 470, (960.0f + width) * 0.5f, 514, 22, Colour{0, 0, 0, 170});
        aWriter.Draw(canvas, aText, (960.0f - aWriter.Width(aText, HintBox.myPixelHeight)) * 0.5f, 502.0f,
                     HintBox.myPixelHeight, White);
        return canvas;
    }
    if (aStyle == "Prompt")
    {
        // One line over a level, centred on a dark pill of its own width, so it reads over any sky.
        Canvas canvas(PromptBox.myWidth, PromptBox.myHeight);
        const float centre = PromptBox.myWidth * 0.5f;
        const float width = aWriter.Width(aText, PromptBox.myPixelHeight);
        canvas.RoundedRect(centre - width * 0.5f - 24.0f, 2, centre + width * 0.5f + 24.0f, 62, 28,
                           Colour{0, 0, 0, 170});
        aWriter.Draw(canvas, aText, centre - width * 0.5f, 46.0f, PromptBox.myPixelHeight, White);
        return canvas;
    }
    if (aStyle == "Page")
    {
        Canvas canvas(PageBox.myWidth, PageBox.myHeight);
        canvas.RoundedRect(0, 0, 1024, 768, 32, Panel);
        aWriter.DrawCentred(canvas, aText, PageBox.myPixelHeight, PageBox.myMaxWidth, White);
        return canvas;
    }
    // A caption: left-aligned on a clear ground.
    Canvas canvas(CaptionBox.myWidth, CaptionBox.myHeight);
    aWriter.Draw(canvas, aText, 4.0f, 46.0f, CaptionBox.myPixelHeight, White);
    return canvas;
}
} // namespace

VIMO_CONTENT_STEP(UITextures, 28)
{
    Content::LoadedFont font;
    if (!Content::LoadContentFont(font))
        return false;
    const TextWriter writer(font.myInfo);
    nlohmann::json labels, lines;
    const std::filesystem::path labelFile = aContext.myAssetsDir / "UI" / "Labels.json";
    const std::filesystem::path lineFile = aContext.myAssetsDir / "Audio" / "Lines.json";
    if (!ReadJson(labelFile, labels) || !ReadJson(lineFile, lines))
        return false;

    bool ok = true;
    for (const auto& [name, label] : labels.items())
    {
        if (!label.is_object() || !label.contains("Text") || !label["Text"].is_string())
        {
            std::fprintf(stderr, "vimo_content: %s: label %s has no \"Text\"\n", labelFile.string().c_str(),
                         name.c_str());
            ok = false;
            continue;
        }
        const std::string style = label.value("Style", std::string("Caption"));
        const TextBox* box = style == "Button"                        ? &ButtonBox
                             : style == "SmallButton"                 ? &SmallButtonBox
                             : style == "Hint"                        ? &HintBox
                             : style == "Prompt"                      ? &PromptBox
                             : style == "Page"                        ? &PageBox
                             : style == "Title" || style == "Heading" ? nullptr // shrunk to fit
                                                                      : &CaptionBox;
        if (box != nullptr)
        {
            if (const std::string overflow = Overflow(writer, label["Text"].get<std::string>(), *box);
                !overflow.empty())
            {
                std::fprintf(stderr, "%s\n", AtText(labelFile, name, overflow).c_str());
                ok = false;
                continue;
            }
        }
        ok = Write(aContext, name, Label(writer, label["Text"].get<std::string>(), style)) && ok;
    }

    for (const char* show : {"Intro", "Outro"})
    {
        for (int panel = 0; panel < 3; ++panel)
        {
            const std::string key = std::string(show) + "Panel" + std::to_string(panel);
            if (!lines.contains(key) || !lines[key].is_string())
            {
                std::fprintf(stderr, "vimo_content: %s has no line \"%s\"\n", lineFile.string().c_str(), key.c_str());
                ok = false;
                continue;
            }
            Canvas canvas(1024, 576, SlidePanel);
            // A band of colour per panel, so the panels tell apart at a glance.
            canvas.RoundedRect(64, 64, 960, 96, 12, Colour{static_cast<std::uint8_t>(80 + 60 * panel), 140, 220, 255});
            ok = Write(aContext, "T_UI_" + key, canvas) && ok;
            // The panel's words on a clear ground, laid over the middle of the screen as a third of
            // the panel's height, so one panel's words never show through the next panel.
            if (const std::string overflow = Overflow(writer, lines[key].get<std::string>(), SlideLineBox);
                !overflow.empty())
            {
                std::fprintf(stderr, "%s\n", AtText(lineFile, key, overflow).c_str());
                ok = false;
                continue;
            }
            Canvas words(SlideLineBox.myWidth, SlideLineBox.myHeight);
            writer.DrawCentred(words, lines[key].get<std::string>(), SlideLineBox.myPixelHeight,
                               SlideLineBox.myMaxWidth, White);
            ok = Write(aContext, "T_UI_" + std::string(show) + "Line" + std::to_string(panel), words) && ok;
        }
    }

    // The subtitle visuals "Zazod1".."Zazod13" of the levels' layouts, in the subtitle manager's
    // order of lines.
    const char* const subtitles[] = {"FirstAirJump", "FirstCrystal", "FirstDeath",   "FirstSlide",     "Guards",
                                     "Level1Intro",  "Level2Intro",  "Level3Intro",  "ThrobbingClock", "Level1Lever",
                                     "FirstLever",   "SecondLever",  "SecondCrystal"};
    for (int index = 0; index < 13; ++index)
    {
        const char* key = subtitles[index];
        if (!lines.contains(key) || !lines[key].is_string())
        {
            std::fprintf(stderr, "vimo_content: %s has no line \"%s\"\n", lineFile.string().c_str(), key);
            ok = false;
            continue;
        }
        if (const std::string overflow = Overflow(writer, lines[key].get<std::string>(), SubtitleBox);
            !overflow.empty())
        {
            std::fprintf(stderr, "%s\n", AtText(lineFile, key, overflow).c_str());
            ok = false;
            continue;
        }
        Canvas canvas(SubtitleBox.myWidth, SubtitleBox.myHeight, Colour{0, 0, 0, 160});
        writer.DrawCentred(canvas, lines[key].get<std::string>(), SubtitleBox.myPixelHeight, SubtitleBox.myMaxWidth,
                           White);
        ok = Write(aContext, "T_UI_Zazod" + std::to_string(index + 1), canvas) && ok;
    }

    Canvas bar(512, 32);
    bar.RoundedRect(0, 8, 512, 24, 8, Colour{200, 210, 230, 255});
    ok = Write(aContext, "T_UI_Bar", bar) && ok;

    Canvas knob(64, 64);
    knob.Circle(32, 32, 30, 0, White);
    knob.Circle(32, 32, 30, 24, ButtonEdge);
    ok = Write(aContext, "T_UI_Knob", knob) && ok;

    // The box with a clear middle: the tick, a layer below it so the pointer picks the box, shows
    // through. The option's state is the tick alone (the menu's toggles show and hide only the
    // tick), so the box the options menu gives an enabled option looks the same as the other.
    Canvas box(64, 64);
    box.RoundedRect(2, 2, 62, 62, 8, White);
    box.Clear(8, 8, 56, 56);
    ok = Write(aContext, "T_S_CheckboxDisabled", box) && ok;
    ok = Write(aContext, "T_S_CheckboxEnabled", box) && ok;

    Canvas tick(64, 64);
    tick.Line(14, 34, 27, 47, 5, White);
    tick.Line(27, 47, 50, 17, 5, White);
    ok = Write(aContext, "T_UI_Tick", tick) && ok;

    // The loading screen: a frame made for the progress bar (a dark trough with a light edge), the
    // fill that grows inside it, shown by its left part (a gradient along it, so a stretched fill
    // would show), and a spinner whose turn shows: dots fading round the circle.
    Canvas frame(1024, 64);
    frame.RoundedRect(1, 1, 1023, 63, 14, ButtonEdge);
    frame.RoundedRect(5, 5, 1019, 59, 10, Colour{10, 14, 24, 255});
    ok = Write(aContext, "T_UI_BarFrame", frame) && ok;
    Canvas fill(1024, 32);
    for (int y = 0; y < fill.Height(); ++y)
    {
        for (int x = 0; x < fill.Width(); ++x)
        {
            const float along = x / static_cast<float>(fill.Width() - 1);
            const float shade = 1.0f - 0.35f * std::abs(y - 15.5f) / 15.5f;
            fill.Blend(x, y,
                       Colour{static_cast<std::uint8_t>((70 + 40 * along) * shade),
                              static_cast<std::uint8_t>((150 + 60 * along) * shade),
                              static_cast<std::uint8_t>((230 - 110 * along) * shade), 255},
                       1.0f);
        }
    }
    ok = Write(aContext, "T_UI_BarFill", fill) && ok;
    Canvas spinner(128, 128);
    constexpr int Dots = 8;
    for (int dot = 0; dot < Dots; ++dot)
    {
        const float angle = dot * 6.2831853f / Dots;
        const float radius = 10.0f - dot * 0.6f;
        const auto alpha = static_cast<std::uint8_t>(255 - dot * 26);
        // Each dot a step clockwise of the one before: the sprite turns anticlockwise, so the
        // brightest leads and the faint ones trail.
        spinner.Circle(64.0f + 46.0f * std::cos(angle), 64.0f + 46.0f * std::sin(angle), radius, 0.0f,
                       Colour{ButtonEdge.r, ButtonEdge.g, ButtonEdge.b, alpha});
    }
    ok = Write(aContext, "T_UI_Spinner", spinner) && ok;

    ok = Write(aContext, "T_UI_Clear", Canvas(4, 4)) && ok;
    return ok;
}

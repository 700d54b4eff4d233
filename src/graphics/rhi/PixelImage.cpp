/*
 * Holds an RGBA picture as 8-bit channels, four bytes a pixel, in rows from the first row down,
 * and moves it between GL textures and PNG files. ReadBack and ReadBackFloats copy mip level 0 of
 * a texture out through glGetTextureSubImage on the main thread, turning depth into grey or into
 * repeated floats. ReadBackAsShown then makes that copy opaque. WritePng and ReadPng go through
 * libpng, whose errors jump back through QuietError to the setjmp in each. Width, height and
 * pixels are replaced only when a read succeeds, so a failed read leaves the picture as it was.
 */
#include "graphics/rhi/PixelImage.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/RhiThread.h"
#include "graphics/rhi/Texture.h"

#include <epoxy/gl.h>
#include <png.h>

#include <cstdio>
#include <memory>

using Logger::LogLevel;

namespace
{
// libpng reports through longjmp; a caught error leaves the picture untouched.
struct FileCloser
{
    // Closes the file when the FilePtr goes out of scope, on every return path, including after a
    // libpng error.
    void operator()(std::FILE* aFile) const { std::fclose(aFile); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// libpng would print to standard error; our own error line names the file instead.
[[noreturn]] void QuietError(png_structp aPng, png_const_charp)
{
    // Jumps back to the setjmp of the read or write in progress; it must not return, as libpng
    // requires of an error handler.
    png_longjmp(aPng, 1);
}
// Warnings are dropped; only errors end a read or write.
void QuietWarning(png_structp, png_const_charp)
{
}
} // namespace

// Starts all zero, alpha included. The size is computed in size_t so that width times height
// cannot wrap in 32 bits.
PixelImage::PixelImage(std::uint32_t aWidth, std::uint32_t aHeight)
    : myWidth(aWidth), myHeight(aHeight), myPixels(static_cast<std::size_t>(aWidth) * aHeight * 4, 0)
{
}

// Packs the pixel's bytes red first into the high byte: bytes 0x11, 0x22, 0x33, 0x44 give
// 0x11223344. The offset is (y × width + x) × 4, so (3, 2) in a picture 10 wide starts at byte 92.
// x and y must lie inside the picture, since nothing checks them.
std::uint32_t PixelImage::GetPixel(std::uint32_t anX, std::uint32_t aY) const
{
    const std::uint8_t* p = &myPixels[(static_cast<std::size_t>(aY) * myWidth + anX) * 4];
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The inverse of GetPixel, under the same bounds rule.
void PixelImage::SetPixel(std::uint32_t anX, std::uint32_t aY, std::uint32_t aRgba)
{
    std::uint8_t* p = &myPixels[(static_cast<std::size_t>(aY) * myWidth + anX) * 4];
    p[0] = static_cast<std::uint8_t>(aRgba >> 24);
    p[1] = static_cast<std::uint8_t>(aRgba >> 16);
    p[2] = static_cast<std::uint8_t>(aRgba >> 8);
    p[3] = static_cast<std::uint8_t>(aRgba);
}

bool PixelImage::ReadBack(RHI& anRhi, const Texture& aTexture)
{
    RhiThread::CheckMainThread("PixelImage::ReadBack");
    anRhi.ProcessResourceQueue();
    const RhiTexture* texture = aTexture.myResource.get();
    const RhiGLFormat* format = texture ? FindGLFormat(texture->GetDesc().myFormat) : nullptr;
    // A texture without a GL object, a compressed format, or a format the table does not know is
    // refused before any GL call.
    if (!texture || texture->GetGLName() == 0 || !format || format->myIsCompressed)
    {
        LogRhi.Log(LogLevel::Error, "Failed to read back texture '{}'! It has no readable GL texture.",
                   texture ? texture->GetDebugName() : std::string());
        return false;
    }
    const RhiTextureDesc& desc = texture->GetDesc();
    const std::uint32_t width = desc.myWidth;
    const std::uint32_t height = desc.myHeight;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Rows are read packed with no padding, so a row of a picture 3 wide is 12 bytes and is not
    // rounded up. The default alignment of 4 is restored afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (format->myIsDepth)
    {
        // Depth 0..1 as grey.
        std::vector<float> depth(static_cast<std::size_t>(width) * height);
        glGetTextureSubImage(texture->GetGLName(), 0, 0, 0, 0, static_cast<GLsizei>(width),
                             static_cast<GLsizei>(height), 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                             static_cast<GLsizei>(depth.size() * sizeof(float)), depth.data());
        for (std::size_t i = 0; i < depth.size(); ++i)
        {
            // Clamped to 0..1 and rounded: a depth of 0.5 gives 128 and 1.2 gives 255. Alpha is
            // set opaque.
            const auto grey = static_cast<std::uint8_t>(std::min(1.0f, std::max(0.0f, depth[i])) * 255.0f + 0.5f);
            pixels[i * 4 + 0] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = grey;
            pixels[i * 4 + 3] = 255;
        }
    }
    else
    {
        glGetTextureSubImage(texture->GetGLName(), 0, 0, 0, 0, static_cast<GLsizei>(width),
                             static_cast<GLsizei>(height), 1, format->myIsInteger ? GL_RGBA_INTEGER : GL_RGBA,
                             GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()), pixels.data());
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // One error check covers the read; on error the picture keeps its old contents.
    if (glGetError() != GL_NO_ERROR)
    {
        LogRhi.Log(LogLevel::Error, "Failed to read back texture '{}'!", texture->GetDebugName());
        return false;
    }
    myWidth = width;
    myHeight = height;
    myPixels = std::move(pixels);
    return true;
}

bool PixelImage::ReadBackFloats(RHI& anRhi, const Texture& aTexture, std::vector<float>& anOutTexels,
                                std::uint32_t& anOutWidth, std::uint32_t& anOutHeight)
{
    RhiThread::CheckMainThread("PixelImage::ReadBackFloats");
    anRhi.ProcessResourceQueue();
    const RhiTexture* texture = aTexture.myResource.get();
    const RhiGLFormat* format = texture ? FindGLFormat(texture->GetDesc().myFormat) : nullptr;
    // Integer formats are refused here too, because the read below asks only for floats.
    if (!texture || texture->GetGLName() == 0 || !format || format->myIsCompressed || format->myIsInteger)
    {
        LogRhi.Log(LogLevel::Error, "Failed to read back texture '{}'! It has no readable GL texture.",
                   texture ? texture->GetDebugName() : std::string());
        return false;
    }
    const RhiTextureDesc& desc = texture->GetDesc();
    const std::size_t count = static_cast<std::size_t>(desc.myWidth) * desc.myHeight;
    std::vector<float> texels(count * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (format->myIsDepth)
    {
        std::vector<float> depth(count);
        glGetTextureSubImage(texture->GetGLName(), 0, 0, 0, 0, static_cast<GLsizei>(desc.myWidth),
                             static_cast<GLsizei>(desc.myHeight), 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                             static_cast<GLsizei>(depth.size() * sizeof(float)), depth.data());
        for (std::size_t i = 0; i < count; ++i)
            texels[i * 4 + 0] = texels[i * 4 + 1] = texels[i * 4 + 2] = texels[i * 4 + 3] = depth[i];
    }
    else
    {
        glGetTextureSubImage(texture->GetGLName(), 0, 0, 0, 0, static_cast<GLsizei>(desc.myWidth),
                             static_cast<GLsizei>(desc.myHeight), 1, GL_RGBA, GL_FLOAT,
                             static_cast<GLsizei>(texels.size() * sizeof(float)), texels.data());
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (glGetError() != GL_NO_ERROR)
    {
        LogRhi.Log(LogLevel::Error, "Failed to read back texture '{}'!", texture->GetDebugName());
        return false;
    }
    // Rows in the order ReadBack gives them.
    anOutTexels = std::move(texels);
    anOutWidth = desc.myWidth;
    anOutHeight = desc.myHeight;
    return true;
}

bool PixelImage::ReadBackAsShown(RHI& anRhi, const Texture& aBackBuffer)
{
    if (!ReadBack(anRhi, aBackBuffer))
        return false;
    // A back buffer's alpha is not what the screen shows, so every fourth byte, starting at the
    // first pixel's alpha, is set to 255.
    for (std::size_t i = 3; i < myPixels.size(); i += 4)
        myPixels[i] = 255;
    return true;
}

bool PixelImage::WritePng(const std::filesystem::path& aPath) const
{
    FilePtr file(std::fopen(aPath.c_str(), "wb"));
    if (!file)
    {
        LogRhi.Log(LogLevel::Error, "Failed to write PNG '{}'! The file cannot be opened for writing.", aPath.string());
        return false;
    }
    // QuietError and QuietWarning replace libpng's default handlers.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info)
    {
        png_destroy_write_struct(&png, &info);
        LogRhi.Log(LogLevel::Error, "Failed to write PNG '{}'! Out of memory.", aPath.string());
        return false;
    }
    // Any libpng error from here on comes back to this branch through QuietError.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        LogRhi.Log(LogLevel::Error, "Failed to write PNG '{}'!", aPath.string());
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, myWidth, myHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go out in memory order, so the first row is at the top of the file.
    for (std::uint32_t y = 0; y < myHeight; ++y)
        png_write_row(png, myPixels.data() + static_cast<std::size_t>(y) * myWidth * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool PixelImage::ReadPng(const std::filesystem::path& aPath)
{
    FilePtr file(std::fopen(aPath.c_str(), "rb"));
    if (!file)
    {
        LogRhi.Log(LogLevel::Error, "Failed to read PNG '{}'! The file cannot be opened.", aPath.string());
        return false;
    }
    unsigned char signature[8] = {};
    // The first eight bytes must be the PNG signature; png_set_sig_bytes below tells libpng they
    // have already been read.
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0)
    {
        LogRhi.Log(LogLevel::Error, "Failed to read PNG '{}'! It is not a PNG file.", aPath.string());
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        LogRhi.Log(LogLevel::Error, "Failed to read PNG '{}'! Out of memory.", aPath.string());
        return false;
    }
    // Declared before setjmp: a longjmp must not skip a destructor.
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        LogRhi.Log(LogLevel::Error, "Failed to read PNG '{}'! The file is damaged or truncated.", aPath.string());
        return false;
    }
    png_init_io(png, file.get());
    png_set_sig_bytes(png, 8);
    // Pictures of a sane size only: a forged header must not make us allocate gigabytes.
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Whatever the file holds becomes 8-bit RGBA.
    png_set_expand(png);
    // Palette, low-bit grey and transparency chunks become 8-bit channels, 16-bit channels are cut
    // to 8, grey becomes RGB, and a 0xff alpha is appended where there was none.
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Interlaced files are de-interlaced, so png_read_image fills whole rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms each row must be exactly four bytes a pixel, 400 bytes for a width of
    // 100; any other layout is refused.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        LogRhi.Log(LogLevel::Error, "Failed to read PNG '{}'! Its pixel layout is not supported.", aPath.string());
        return false;
    }
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    rows.resize(height);
    // Row pointers into the one pixel buffer, so libpng writes the picture in place.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + static_cast<std::size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    myWidth = width;
    myHeight = height;
    myPixels = std::move(pixels);
    return true;
}

#pragma once
// The record of one GPU texture: its viewport, the texture, its render-target, depth-stencil
// and shader-resource views (each empty when the texture cannot be used that way) and the colour
// a render-target clear uses. In GL a view is the texture itself; the record still holds one
// reference per view so an unused view stays empty.

#include "foundation/Vector.h"
#include "graphics/rhi/Viewport.h"

#include <array>
#include <memory>

class RhiTexture;

class Texture
{
public:
    Texture() = default;
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
    ~Texture()
    {
        myShaderResourceView.reset();
        myDepthStencilView.reset();
        myRenderTargetView.reset();
        myResource.reset();
    }

    // Width and height in pixels.
    CommonUtilities::Vector2<float> GetSize() const { return {myViewport.myWidth, myViewport.myHeight}; }

    Viewport myViewport;
    std::shared_ptr<RhiTexture> myResource;
    std::shared_ptr<RhiTexture> myRenderTargetView;
    std::shared_ptr<RhiTexture> myDepthStencilView;
    std::shared_ptr<RhiTexture> myShaderResourceView;
    std::array<float, 4> myClearColor{0.0f, 0.0f, 0.0f, 0.0f}; // RGBA
};

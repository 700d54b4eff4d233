// The replayer's render targets and clears: framebuffers found or made for the bound targets, and
// clears made at once or kept pending until their target's next use.
#include "graphics/rhi/RhiReplayerInternal.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/RHICommandList.h"
#include "graphics/rhi/RhiCommand.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiShader.h"

#include <algorithm>
#include <vector>

using Logger::LogLevel;

namespace
{
// Formats a framebuffer clear writes as a texture clear would: not integers (integer values),
// sRGB targets (the colour is converted) or swizzled ones (another channel is stored).
bool FramebufferClearsAlike(const RhiGLFormat* aFormat)
{
    // A format with no table entry (null) and compressed formats also fail, and every caller then
    // returns false so the texture clear is used.
    return aFormat && !aFormat->myIsInteger && !aFormat->myIsCompressed && !aFormat->myAlphaFromRed &&
           aFormat->myInternalFormat != GL_SRGB8_ALPHA8;
}
} // namespace

// Binds up to six colour targets and one depth target from consecutive refs. With myCount 2, the
// colours are refs[begin] and refs[begin+1], and depth is refs[begin+2]. A texture with GL name 0
// counts as absent, so its key slot is null.
void RhiReplayer::SetRenderTargets(const RHICommandList& aList, const RhiCommand& aCommand)
{
    FramebufferKey key{};
    const std::uint32_t colorCount = std::min<std::uint32_t>(aCommand.myCount, 6);
    bool any = false;
    for (std::uint32_t i = 0; i < colorCount; ++i)
    {
        key[i] = static_cast<const RhiTexture*>(aList.myRefs[aCommand.myRefBegin + i].get());
        if (TextureName(key[i]) == 0)
            key[i] = nullptr;
        any = any || key[i] != nullptr;
    }
    key[6] = static_cast<const RhiTexture*>(aList.myRefs[aCommand.myRefBegin + colorCount].get());
    if (TextureName(key[6]) == 0)
        key[6] = nullptr;
    any = any || key[6] != nullptr;

    // myFloats holds the viewport's x, y, width and height, then the near and far depth.
    std::copy(aCommand.myFloats, aCommand.myFloats + 6, myViewport.begin());
    glViewportIndexedf(0, aCommand.myFloats[0], aCommand.myFloats[1], aCommand.myFloats[2], aCommand.myFloats[3]);
    glDepthRangeIndexed(0, aCommand.myFloats[4], aCommand.myFloats[5]);
    myHasTarget = any;
    // With no target the default framebuffer is bound, and the empty key means DeferClear cannot
    // match any attachment.
    if (!any)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        myBoundFramebuffer = 0;
        myBoundKey = FramebufferKey{};
        myBoundComplete = false;
        return;
    }

    const auto found = FindFramebuffer(key, true);
    myBoundFramebuffer = found->second.myName;
    myBoundKey = key;
    // Only a complete bound framebuffer lets DeferClear and ResolveBoundAttachments clear through
    // it.
    myBoundComplete = found->second.myStatus == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, myBoundFramebuffer);
    // Pending clears of the new targets run now, before any draw writes to them.
    ResolveBoundAttachments();
}

// Caches one framebuffer per key of six colour slots plus a depth slot, creating it on a miss. Its
// status is checked once at creation and stored.
std::map<RhiReplayer::FramebufferKey, RhiFramebuffer>::iterator RhiReplayer::FindFramebuffer(const FramebufferKey& aKey,
                                                                                             bool aLogIncomplete)
{
    auto found = myFramebuffers.find(aKey);
    if (found == myFramebuffers.end())
    {
        GLuint framebuffer = 0;
        glCreateFramebuffers(1, &framebuffer);
        // Empty slots keep GL_NONE, so output i still goes to attachment i. For example, key {A,
        // null, B} gives {ATT0, NONE, ATT2}.
        GLenum drawBuffers[6] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE, GL_NONE, GL_NONE};
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            if (!aKey[i])
                continue;
            glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0 + i, aKey[i]->GetGLName(), 0);
            drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
        glNamedFramebufferDrawBuffers(framebuffer, 6, drawBuffers);
        if (aKey[6])
        {
            const RhiGLFormat* format = FindGLFormat(aKey[6]->GetDesc().myFormat);
            // A format with stencil uses the combined attachment point; an unknown format is
            // attached as depth only.
            const GLenum attachment =
                format && format->myHasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
            glNamedFramebufferTexture(framebuffer, attachment, aKey[6]->GetGLName(), 0);
        }
        RhiFramebuffer made;
        made.myName = framebuffer;
        made.myStatus = glCheckNamedFramebufferStatus(framebuffer, GL_DRAW_FRAMEBUFFER);
        found = myFramebuffers.emplace(aKey, made).first;
    }
    RhiFramebuffer& framebuffer = found->second;
    // myIsLogged reports each incomplete combination once, however often it is bound.
    if (framebuffer.myStatus != GL_FRAMEBUFFER_COMPLETE && aLogIncomplete && !framebuffer.myIsLogged)
    {
        framebuffer.myIsLogged = true;
        LogRhi.Log(LogLevel::Error,
                   "Render targets '{}' and depth '{}' cannot be drawn to together (GL status 0x{:X}).",
                   aKey[0] ? aKey[0]->GetDebugName() : std::string(), aKey[6] ? aKey[6]->GetDebugName() : std::string(),
                   framebuffer.myStatus);
    }
    return found;
}

// Clears one target through a framebuffer that holds only that target, in slot 0 or slot 6.
// Returns false so the caller can fall back to a texture clear.
bool RhiReplayer::ClearThroughFramebuffer(const RhiTexture& aTarget, bool anIsDepth, const float* aColor,
                                          bool aHasStencil)
{
    if (!FramebufferClearsAlike(FindGLFormat(aTarget.GetDesc().myFormat)))
        return false;
    FramebufferKey key{};
    key[anIsDepth ? 6 : 0] = &aTarget;
    // A target that cannot be drawn to is cleared as a texture, with no error logged for it.
    const auto found = FindFramebuffer(key, false);
    if (found->second.myStatus != GL_FRAMEBUFFER_COMPLETE)
        return false;

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, found->second.myName);
    ClearBoundAttachment(0, anIsDepth, aColor, aHasStencil);
    // Restores the replayer's bound framebuffer, which the temporary binding replaced.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, myBoundFramebuffer);
    return true;
}

// If the target is attached in the matching role to the complete bound framebuffer, it is cleared
// now. Otherwise one clear per GL name is kept, and a later clear replaces an earlier one. Returns
// false when neither is possible.
bool RhiReplayer::DeferClear(const RhiTexture& aTarget, bool anIsDepth, const float* aColor, bool aHasStencil)
{
    if (!FramebufferClearsAlike(FindGLFormat(aTarget.GetDesc().myFormat)))
        return false;
    const GLuint name = aTarget.GetGLName();
    if (myBoundComplete)
    {
        for (std::uint32_t attachment = 0; attachment < myBoundKey.size(); ++attachment)
        {
            // Matches by GL name, so a different RhiTexture object with the same name matches too.
            if (TextureName(myBoundKey[attachment]) == name && (attachment == 6) == anIsDepth)
            {
                if (const auto pending = FindPendingClear(name); pending != myPendingClears.end())
                    myPendingClears.erase(pending);
                ClearBoundAttachment(attachment, anIsDepth, aColor, aHasStencil);
                return true;
            }
        }
    }
    // Kept only where it can be carried out alone later, as the texture clear would be refused.
    FramebufferKey key{};
    key[anIsDepth ? 6 : 0] = &aTarget;
    if (FindFramebuffer(key, false)->second.myStatus != GL_FRAMEBUFFER_COMPLETE)
        return false;
    auto pending = FindPendingClear(name);
    if (pending == myPendingClears.end())
        pending = myPendingClears.emplace(myPendingClears.end());
    // Keeps the owner, because ResolveAlone keys its framebuffer on it.
    pending->myOwner = OwnerOf(aTarget);
    pending->myName = name;
    pending->myIsDepth = anIsDepth;
    pending->myHasStencil = aHasStencil;
    // A depth clear leaves myColor as it was; only depth and stencil are cleared later.
    if (aColor)
        std::copy(aColor, aColor + 4, pending->myColor.begin());
    return true;
}

// Clears depth to 1.0 and stencil to 0, or colour to aColor, on the draw framebuffer that is
// bound. Sets myStatesDirty so the next draw sets the scissor and masks changed here again.
void RhiReplayer::ClearBoundAttachment(std::uint32_t anAttachment, bool anIsDepth, const float* aColor,
                                       bool aHasStencil)
{
    // A scissor test would limit the clear to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    // Framebuffer clears obey the write masks the last pipeline state left; a clear writes all.
    if (anIsDepth)
    {
        glDepthMask(GL_TRUE);
        glStencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
        if (aHasStencil)
            glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
        else
        {
            const float depth = 1.0f;
            glClearBufferfv(GL_DEPTH, 0, &depth);
        }
    }
    else
    {
        glColorMaski(anAttachment, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearBufferfv(GL_COLOR, static_cast<GLint>(anAttachment), aColor);
    }
    myStatesDirty = true;
}

// For each slot of the bound key, a pending clear on that texture is done through the bound
// framebuffer if it is complete and the role matches; otherwise it is done alone through the
// texture's own framebuffer.
void RhiReplayer::ResolveBoundAttachments()
{
    if (myPendingClears.empty())
        return;
    for (std::uint32_t attachment = 0; attachment < myBoundKey.size(); ++attachment)
    {
        const auto pending = FindPendingClear(TextureName(myBoundKey[attachment]));
        if (pending == myPendingClears.end())
            continue;
        if (myBoundComplete && pending->myIsDepth == (attachment == 6))
        {
            // The clear is copied first, because erase invalidates the iterator.
            const PendingClear clear = *pending;
            myPendingClears.erase(pending);
            ClearBoundAttachment(attachment, clear.myIsDepth, clear.myColor.data(), clear.myHasStencil);
        }
        else
        {
            ResolveAlone(pending);
        }
    }
}

// Pending clears on textures that any bound shader samples are carried out before a draw reads
// them. Stops early once none remain.
void RhiReplayer::ResolveSampledTextures()
{
    for (int stage = 0; stage < StageCount && !myPendingClears.empty(); ++stage)
    {
        if (!myShaders[stage])
            continue;
        const StageRegisters& registers = myRegisters[stage];
        for (const RhiShader::TextureUnit& unit : myShaders[stage]->GetTextureUnits())
        {
            if (unit.myTextureRegister < registers.myTextures.size())
            {
                if (const RhiTexture* texture = registers.myTextures[unit.myTextureRegister])
                    ResolvePendingClear(*texture);
            }
        }
    }
}

// Name 0 never matches, so empty slots never find a clear. The search is linear.
std::vector<RhiReplayer::PendingClear>::iterator RhiReplayer::FindPendingClear(std::uint32_t aName)
{
    if (aName == 0)
        return myPendingClears.end();
    return std::find_if(myPendingClears.begin(), myPendingClears.end(),
                        [aName](const PendingClear& aPending) { return aPending.myName == aName; });
}

// Copies and erases before clearing. The result is ignored, because the framebuffer was found
// complete when the clear was kept.
void RhiReplayer::ResolveAlone(std::vector<PendingClear>::iterator aPending)
{
    const PendingClear clear = *aPending;
    myPendingClears.erase(aPending);
    // Checked complete when it was kept, and the owner's framebuffer is the same attachment.
    ClearThroughFramebuffer(*clear.myOwner, clear.myIsDepth, clear.myColor.data(), clear.myHasStencil);
}

void RhiReplayer::ResolvePendingClear(const RhiTexture& aTexture)
{
    if (myPendingClears.empty())
        return;
    const auto pending = FindPendingClear(aTexture.GetGLName());
    if (pending != myPendingClears.end())
        ResolveAlone(pending);
}

// Each ResolveAlone erases one entry, so the loop ends once every clear has been done.
void RhiReplayer::ResolvePendingClears()
{
    while (!myPendingClears.empty())
        ResolveAlone(myPendingClears.begin());
}

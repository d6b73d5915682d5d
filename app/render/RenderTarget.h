#pragma once
// An offscreen colour + depth framebuffer the renderer draws into: multisampled when
// the GL allows it, resolved into a plain texture for the screen or a screenshot.

#include "app/render/Image.h"

namespace Orvane::Toppleyard::app {

class RenderTarget {
public:
    // Needs a current GL context. samples is the wanted MSAA count (clamped to what
    // the GL offers; 0 or 1 disables multisampling).
    RenderTarget(int width, int height, int samples = 4);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // False when the framebuffer could not be completed.
    bool Valid() const { return valid_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }

    // The framebuffer to draw into (multisampled or not).
    unsigned DrawFramebuffer() const { return msaaFbo_ != 0 ? msaaFbo_ : resolveFbo_; }
    // The single-sampled framebuffer holding the finished image after Resolve().
    unsigned ResolvedFramebuffer() const { return resolveFbo_; }
    unsigned ResolvedTexture() const { return resolveColor_; }

    // Copies the multisampled image into the resolved one (no-op without MSAA).
    void Resolve();
    // Reads the resolved image back (top row first).
    Image ReadPixels() const;

private:
    int width_ = 0, height_ = 0, samples_ = 0;
    bool valid_ = false;
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
};

}  // namespace Orvane::Toppleyard::app

// The effect blitters as operations of the surface (the destination), of its
// software twin and of the byte plane: each locks its pictures, runs the
// loop of the destination's pixel format and unlocks. Only RotateBlt marks
// the dirty rectangle; callers mark what the others draw.
#include "graphics/alpha_mask.h"
#include "graphics/dib.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/effect_blit.h"
#include "graphics/effect_table.h"

namespace {

// Takes no lock and reports format 0. The overload goes by the static type, so a surface handed to
// a CDIB method is viewed this way too.
EffectPixels ViewOf(CDIB* d) {
    EffectPixels v;
    v.bits = d->GetBits();
    v.width = d->GetWidth();
    v.height = d->GetHeight();
    v.pitch = d->GetPitch();
    v.format = 0;
    // An empty mask becomes null, which the loops read as a picture without an alpha plane.
    v.alpha = d->GetAlphaMask()->IsEmpty() ? nullptr : d->GetAlphaMask()->GetData();
    return v;
}

// The surface's pixels, locked; bits is null when the lock gave none.
EffectPixels ViewOf(CDirectDrawSurface* d) {
    // Takes a lock that the caller has to release; WithSurfaces pairs the two.
    EffectPixels v;
    v.bits = d->Lock();
    v.width = d->GetWidth();
    v.height = d->GetHeight();
    v.pitch = d->GetPitch();
    v.format = d->GetPixelFormat();
    v.alpha = d->GetAlphaMask()->IsEmpty() ? nullptr : d->GetAlphaMask()->GetData();
    return v;
}

EffectPixels ViewOf(CAlphaMask* m) {
    EffectPixels v;
    v.bits = m->GetData();
    v.width = m->GetWidth();
    v.height = m->GetHeight();
    // The plane's rows follow each other without padding, so the row length is the width.
    v.pitch = m->GetWidth();
    v.format = kPlaneFormat;
    return v;
}

// A missing and an empty mask both give null, so the loops need a single test for drawing
// unmasked.
const BYTE* MaskBytes(CAlphaMask* m) { return (m && !m->IsEmpty()) ? m->GetData() : nullptr; }

// 0 is left out: the surface methods hand that format to their CDIB twins before they get to
// WithSurfaces.
bool KnownSurfaceFormat(DWORD f) { return f == 555 || f == 565 || f == 888 || f == 8888; }

// Locks both, runs body(dst, src) and unlocks both.
template <typename Body>
int32_t WithSurfaces(CDirectDrawSurface* dst, CDirectDrawSurface* src, int32_t dstFail, int32_t srcFail,
                     Body body) {
    // The locks come before the format test, so every path below has to reach the unlocks; an
    // early return would leave the pictures locked.
    EffectPixels d = ViewOf(dst);
    EffectPixels s = src ? ViewOf(src) : EffectPixels{};
    int32_t result = 0;
    // The order of the tests decides the result: an unknown format gives 0 even if a lock failed,
    // and a failed destination hides a failed source.
    if (!KnownSurfaceFormat(dst->GetPixelFormat()))
        result = 0;
    else if (!d.bits)
        result = dstFail;
    else if (src && !s.bits)
        result = srcFail;
    else
        result = body(d, s);
    // Unlock also runs after a Lock that gave null, and in the reverse order of locking.
    if (src) src->Unlock();
    dst->Unlock();
    return result;
}

}  // namespace

// --- software twins ---------------------------------------------------------------

int32_t CDIB::RotateBlt(int32_t x, int32_t y, int32_t cx, int32_t cy, CDIB* src, int32_t angle, float zoom) {
    // A null source gives 0 here, where the zooms below give 2.
    if (!src) return 0;
    EffectPixels d = ViewOf(this), s = ViewOf(src);
    RotateBltPixels(d, x, y, cx, cy, s, EffectSine(angle), EffectCosine(angle), zoom);
    return 0;
}

int32_t CDIB::RotateZoomBlt(int32_t x, int32_t y, CDIB* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                            int32_t angle, float zoom) {
    return RotateZoomBltMasked(x, y, src, sx, sy, sw, sh, angle, zoom, nullptr);
}

int32_t CDIB::RotateZoomBltMasked(int32_t x, int32_t y, CDIB* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                  int32_t angle, float zoom, CAlphaMask* mask) {
    if (!src) return 2;
    EffectPixels d = ViewOf(this), s = ViewOf(src);
    // The mask's width goes along as its row length; without a mask the bytes are null and the
    // length is 0.
    return RotateZoomBltPixels(d, x, y, s, sx, sy, sw, sh, EffectSine(angle), EffectCosine(angle), zoom,
                               MaskBytes(mask), mask ? mask->GetWidth() : 0);
}

// A scale of 1024 is full size. The source needs an alpha plane; without one nothing is drawn.
int32_t CDIB::ZoomAlphaBlt(int32_t x, int32_t y, CDIB* src, int32_t scale) {
    if (!src) return 2;
    EffectPixels d = ViewOf(this), s = ViewOf(src);
    return ZoomAlphaBltPixels(d, x, y, s, scale);
}

int32_t CDIB::StretchAddBlt(int32_t x, int32_t y, int32_t w, int32_t h, CDIB* src) {
    if (!src) return 2;
    EffectPixels d = ViewOf(this), s = ViewOf(src);
    // Null and 0 stand for no mask, so each pixel inside the clip is added.
    return StretchAddBltPixels(d, x, y, w, h, s, nullptr, 0);
}

int32_t CDIB::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t level) {
    EffectPixels d = ViewOf(this);
    if (!d.bits) return 1;
    // The picture's own alpha plane goes in where DrawLineMasked passes the caller's mask. The
    // closing argument is true in the software twins and false for surfaces.
    DrawLinePixels(d, x1, y1, x2, y2, level, d.alpha, true);
    return 0;
}

int32_t CDIB::DrawLineMasked(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t level, CAlphaMask* mask) {
    EffectPixels d = ViewOf(this);
    if (!d.bits) return 1;
    // A null or empty mask arrives as null; the picture's own alpha plane does not take its place.
    DrawLinePixels(d, x1, y1, x2, y2, level, MaskBytes(mask), true);
    return 0;
}

int32_t CDIB::ScreenBlt(int32_t x, int32_t y, int32_t w, int32_t h, CDIB* src, int32_t sx, int32_t sy) {
    EffectPixels d = ViewOf(this);
    // A null source becomes an empty view and ScreenBltPixels settles the result; the surface
    // version returns 2 by itself.
    EffectPixels s = src ? ViewOf(src) : EffectPixels{};
    return ScreenBltPixels(d, x, y, w, h, s, sx, sy);
}

// The four arguments are ignored: the view covers the whole picture and no area is passed on.
int32_t CDIB::Noise(int32_t, int32_t, int32_t, int32_t) {
    EffectPixels d = ViewOf(this);
    return NoisePixels(d, false);
}

void CDIB::Negate() {
    EffectPixels d = ViewOf(this);
    NegatePixels(d);
}

int32_t CDIB::AddBrightness(CDIB* src, uint8_t k) {
    EffectPixels d = ViewOf(this);
    EffectPixels s = src ? ViewOf(src) : EffectPixels{};
    return AddBrightnessPixels(d, s, k);
}

int32_t CAlphaMask::RotateBlt(int32_t x, int32_t y, int32_t cx, int32_t cy, CAlphaMask* src, int32_t angle,
                              float zoom) {
    // ViewOf takes a plane's data without asking whether it is empty, so both planes are tested
    // first.
    if (!src || IsEmpty() || src->IsEmpty()) return 0;
    EffectPixels d = ViewOf(this), s = ViewOf(src);
    RotateBltPixels(d, x, y, cx, cy, s, EffectSine(angle), EffectCosine(angle), zoom);
    return 0;
}

// --- surfaces --------------------------------------------------------------------------

int32_t CDirectDrawSurface::RotateBlt(int32_t x, int32_t y, int32_t cx, int32_t cy, CDirectDrawSurface* src,
                                      int32_t angle, float zoom) {
    if (!src) return 0;
    // The CDIB:: qualifier is needed: the bare name would find this method again and recurse
    // without end.
    if (GetPixelFormat() == 0) return CDIB::RotateBlt(x, y, cx, cy, src, angle, zoom);
    // Marks the whole surface, whatever the area drawn, and does so before the locks, so it
    // happens even when one fails. The format 0 path has already returned without marking.
    AddDirtyRect(0, 0, GetWidth(), GetHeight());
    // The result is not used: the method gives 0 whether or not the pixels could be locked.
    WithSurfaces(this, src, 0, 0, [&](EffectPixels& d, EffectPixels& s) {
        RotateBltPixels(d, x, y, cx, cy, s, EffectSine(angle), EffectCosine(angle), zoom);
        return 0;
    });
    return 0;
}

int32_t CDirectDrawSurface::RotateZoomBlt(int32_t x, int32_t y, CDirectDrawSurface* src, int32_t sx, int32_t sy,
                                          int32_t sw, int32_t sh, int32_t angle, float zoom) {
    return RotateZoomBltMasked(x, y, src, sx, sy, sw, sh, angle, zoom, nullptr);
}

int32_t CDirectDrawSurface::RotateZoomBltMasked(int32_t x, int32_t y, CDirectDrawSurface* src, int32_t sx,
                                                int32_t sy, int32_t sw, int32_t sh, int32_t angle, float zoom,
                                                CAlphaMask* mask) {
    if (!src) return 2;
    if (GetPixelFormat() == 0) return CDIB::RotateZoomBltMasked(x, y, src, sx, sy, sw, sh, angle, zoom, mask);
    // Both lock failures give 0 here, while ZoomAlphaBlt and StretchAddBlt give 1 and 2.
    return WithSurfaces(this, src, 0, 0, [&](EffectPixels& d, EffectPixels& s) {
        return RotateZoomBltPixels(d, x, y, s, sx, sy, sw, sh, EffectSine(angle), EffectCosine(angle), zoom,
                                   MaskBytes(mask), mask ? mask->GetWidth() : 0);
    });
}

int32_t CDirectDrawSurface::ZoomAlphaBlt(int32_t x, int32_t y, CDirectDrawSurface* src, int32_t scale) {
    if (!src) return 2;
    if (GetPixelFormat() == 0) return CDIB::ZoomAlphaBlt(x, y, src, scale);
    // 1 and 2 match what ZoomAlphaBltPixels gives for missing destination or source pixels, so
    // callers see one set of codes.
    return WithSurfaces(this, src, 1, 2, [&](EffectPixels& d, EffectPixels& s) {
        return ZoomAlphaBltPixels(d, x, y, s, scale);
    });
}

int32_t CDirectDrawSurface::StretchAddBlt(int32_t x, int32_t y, int32_t w, int32_t h, CDirectDrawSurface* src) {
    return StretchAddBltMasked(x, y, w, h, src, nullptr);
}

int32_t CDirectDrawSurface::StretchAddBltMasked(int32_t x, int32_t y, int32_t w, int32_t h,
                                                CDirectDrawSurface* src, CAlphaMask* mask) {
    if (!src) return 2;
    if (GetPixelFormat() == 0) return CDIB::StretchAddBlt(x, y, w, h, src);
    // A result of 3 comes from the loop itself: an empty size, or a rectangle wholly outside the
    // destination.
    return WithSurfaces(this, src, 1, 2, [&](EffectPixels& d, EffectPixels& s) {
        return StretchAddBltPixels(d, x, y, w, h, s, MaskBytes(mask), mask ? mask->GetWidth() : 0);
    });
}

int32_t CDirectDrawSurface::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t level) {
    if (GetPixelFormat() == 0) return CDIB::DrawLine(x1, y1, x2, y2, level);
    // Without a source the body gets an empty second view, and the source's failure code is never
    // used.
    return WithSurfaces(this, nullptr, 1, 1, [&](EffectPixels& d, EffectPixels&) {
        DrawLinePixels(d, x1, y1, x2, y2, level, d.alpha, false);
        return 0;
    });
}

int32_t CDirectDrawSurface::DrawLineMasked(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t level,
                                           CAlphaMask* mask) {
    if (GetPixelFormat() == 0) return CDIB::DrawLineMasked(x1, y1, x2, y2, level, mask);
    return WithSurfaces(this, nullptr, 1, 1, [&](EffectPixels& d, EffectPixels&) {
        DrawLinePixels(d, x1, y1, x2, y2, level, MaskBytes(mask), false);
        return 0;
    });
}

int32_t CDirectDrawSurface::ScreenBlt(int32_t x, int32_t y, int32_t w, int32_t h, CDirectDrawSurface* src,
                                      int32_t sx, int32_t sy) {
    if (GetPixelFormat() == 0) return CDIB::ScreenBlt(x, y, w, h, src, sx, sy);
    // This test follows the format test, so on format 0 the twin receives the null source and
    // answers for it.
    if (!src) return 2;
    return WithSurfaces(this, src, 1, 2, [&](EffectPixels& d, EffectPixels& s) {
        return ScreenBltPixels(d, x, y, w, h, s, sx, sy);
    });
}

// The area travels only to the CDIB twin, which ignores it; NoisePixels gets none on either path.
int32_t CDirectDrawSurface::Noise(int32_t a, int32_t b, int32_t c, int32_t d) {
    if (GetPixelFormat() == 0) return CDIB::Noise(a, b, c, d);
    return WithSurfaces(this, nullptr, 1, 1, [&](EffectPixels& px, EffectPixels&) { return NoisePixels(px, true); });
}

void CDirectDrawSurface::Negate() {
    if (GetPixelFormat() == 0) {
        CDIB::Negate();
        return;
    }
    // The body returns a value only because WithSurfaces stores one. Negate reports nothing, and
    // after a failed lock the surface stays as it was.
    WithSurfaces(this, nullptr, 0, 0, [&](EffectPixels& d, EffectPixels&) {
        NegatePixels(d);
        return 0;
    });
}

int32_t CDirectDrawSurface::AddBrightness(CDirectDrawSurface* src, uint8_t k) {
    if (GetPixelFormat() == 0) return CDIB::AddBrightness(src, k);
    // A null source and either failed lock all give 1, so callers cannot tell source from
    // destination as they can with StretchAddBlt.
    if (!src) return 1;
    return WithSurfaces(this, src, 1, 1, [&](EffectPixels& d, EffectPixels& s) {
        return AddBrightnessPixels(d, s, k);
    });
}

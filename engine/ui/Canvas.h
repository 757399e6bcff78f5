#pragma once
// The root of a tree of UI elements. An overlay canvas covers the screen; a world-space canvas is a panel
// placed in the scene like any object and seen through the main camera. The UISystem lays canvases out,
// hands them pointer events, and the renderer draws them after the scene.
//
// An overlay canvas is scaled one of two ways. By reference resolution, a layout authored for 1280x720 keeps
// its proportions on any screen (and so shrinks to nothing on a phone held upright). By density, one canvas
// unit is one density-independent unit of the screen (a CSS pixel, a phone's dp: Screen::density), so a
// control 48 units wide is a thumb's width on every phone; only a screen whose short side holds more units
// than the reference's short side (a desktop monitor) scales the layout up to it, and one with fewer than
// minShortSide (a tiny window) scales it down, so the layouts for phones upright and on their side hold from
// a phone to a desktop. Elements with an AspectLayout take their portrait or landscape placement from it.
#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;

class Canvas final : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
    enum class ScaleMode { ReferenceResolution, Density };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    ScaleMode scaleMode = ScaleMode::ReferenceResolution;
    // The screen size the layout was authored for, in canvas units.
    Vector2 referenceResolution{1280.0f, 720.0f};
    // How the scale follows the screen: 0 keeps the reference width, 1 the reference height, values between
    // blend the two logarithmically (so a wider screen and a taller one are treated alike).
    float matchWidthOrHeight = 0.5f;
    // Density scaling: the fewest canvas units the screen's short side may hold before the layout shrinks.
    float minShortSide = 360.0f;
    // Lays the canvas's rectangle over the screen's safe area (Screen::safeInsets) instead of the whole
    // screen, so its controls and labels keep clear of a notch and the system bars. A fader or a dimming
    // backdrop leaves it off to cover everything.
    bool fitsSafeArea = false;
    // Canvases draw, and take pointers, in increasing order; a higher one is on top.
    int sortingOrder = 0;
    // World-space canvases: the camera that sees them and turns screen points into rays; none means the
    // main camera.
    Ref<Camera> worldCamera;

    // Screen pixels per canvas unit for an overlay canvas at the current screen size; 1 in world space.
    float scaleFactor() const;
    // The camera pointer events on this canvas report: none for an overlay canvas.
    Camera* eventCamera() const;
    // A canvas with no canvas above it (nested canvases take their parent's place and scale).
    bool isRootCanvas() const;

    // Screen-pixel scale for a reference resolution and screen size (what scaleFactor uses).
    static float ScaleFor(Vector2 referenceResolution, float matchWidthOrHeight, Vector2 screenSize);
    // Screen-pixel scale by density: 'density' pixels a unit, raised so that the short side holds no more
    // units than the reference's short side and lowered so that it holds no fewer than minShortSide.
    static float DensityScaleFor(Vector2 referenceResolution, float minShortSide, Vector2 screenSize,
                                 float density);
    // The rectangle of the screen an overlay root covers, in pixels: the whole screen, or its safe area.
    Rect screenRect() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine

#pragma once
// The root of a tree of UI elements. An overlay canvas covers the screen and is scaled from a reference
// resolution, so a layout authored for 1280x720 keeps its proportions on any screen; a world-space canvas is
// a panel placed in the scene like any object and seen through the main camera. The UISystem lays canvases
// out, hands them pointer events, and the renderer draws them after the scene.
#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {

class Camera;

class Canvas final : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The screen size the layout was authored for, in canvas units.
    Vector2 referenceResolution{1280.0f, 720.0f};
    // How the scale follows the screen: 0 keeps the reference width, 1 the reference height, values between
    // blend the two logarithmically (so a wider screen and a taller one are treated alike).
    float matchWidthOrHeight = 0.5f;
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

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine

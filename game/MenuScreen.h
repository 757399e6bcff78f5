#pragma once
// The game's menus: one overlay canvas of panels, one panel on screen at a time, built in code in one style
// (a dark rounded card, a bold title, a column of buttons lit gold when focused) that matches the HUD's
// white, shadowed lettering. A panel opened from another remembers it: "B" (or the panel's own Back) returns
// there. Opening a panel gives its first button the UI's focus, so the stick, the d-pad and "A" work at
// once; the mouse and fingers press the same buttons.
//
// Everything a menu builds is marked to run while the world is paused, since the pause menu is what runs
// then; menus use no routines (routines wait out a pause) and read no scaled time.
//
// The title screen (TitleMenu) and the pause menu of the levels (PauseMenu) derive from it; both carry the
// settings page and the controls page built here.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Text;
} // namespace engine

class MenuScreen : public engine::Behaviour {
public:
    MenuScreen() { updateWhenPaused = true; }

    // The panel on screen: "title", "pause", "settings", "controls", "quit", or "" when none.
    const std::string& panel() const;

    // Shows a panel by name over the one on screen (which "B" then returns to). An unknown name does
    // nothing.
    void Open(const std::string& name);
    // The panel before this one, or none (CloseAll) when this was the first.
    virtual void Back();
    void CloseAll();

    void Start() override;
    void Update() override;

    // The named button that goes back.
    static constexpr const char* k_backButton = "B";

protected:
    // Builds the panels (the canvas exists). The settings and controls pages are already there.
    virtual void Build() = 0;
    // After every change of the panel on screen.
    virtual void PanelChanged() {}

    // A hidden panel: a dark card of this size at the centre, a dimmed screen behind it when 'dim', and
    // a title at its top ("" none). Buttons added to it stack downward from below the title.
    engine::GameObject& AddPanel(const std::string& name, const std::string& title, engine::Vector2 size,
                                 bool dim = true, bool card = true);
    // A button on a panel at the next place of its column (or, with 'at', at that offset from the card's
    // centre, 'size' wide and high).
    engine::Button& AddButton(const std::string& panelName, const std::string& label,
                              std::function<void()> onClick);
    engine::Button& AddButtonAt(const std::string& panelName, const std::string& label, engine::Vector2 at,
                                engine::Vector2 size, std::function<void()> onClick);
    // A label inside a parent element, placed by anchors like any element.
    engine::Text& AddText(engine::GameObject& parent, const std::string& text, engine::Vector2 anchorMin,
                          engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size,
                          int fontSize);
    // An element (RectTransform) under a parent.
    engine::GameObject& AddElement(engine::GameObject& parent, const std::string& name,
                                   engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                   engine::Vector2 position, engine::Vector2 size);
    engine::GameObject* PanelRoot(const std::string& name) const;
    engine::GameObject& canvasObject() { return *m_canvas; }

    // Where the canvas draws among the others: above the levels' HUD, fader and touch controls.
    static constexpr int k_sortingOrder = 50;

private:
    struct Panel {
        std::string name;
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::GameObject> card;
        engine::Ref<engine::Button> first;
        float nextY = 0.0f; // offset of the next button from the card's centre
    };
    Panel* Find(const std::string& name);
    const Panel* Find(const std::string& name) const;
    void Show(); // the top of the stack, alone, with its first button focused
    void BuildSettings();
    void BuildControls();
    void RefreshSettings();

    engine::Ref<engine::GameObject> m_canvas;
    std::vector<Panel> m_panels;
    std::vector<std::string> m_stack; // panels opened, the one on screen last
    engine::Ref<engine::Text> m_volumeLabel;
    engine::Ref<engine::Text> m_muteLabel;
    engine::Ref<engine::Text> m_fullscreenLabel;
    engine::Ref<engine::Text> m_frameTimesLabel;
};

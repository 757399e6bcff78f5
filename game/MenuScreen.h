#pragma once
// The game's menus: one overlay canvas of panels, one panel on screen at a time, built in code in one style
// (a dark rounded card, a bold title, a column of buttons lit gold when focused) that matches the HUD's
// white, shadowed lettering. A panel opened from another remembers it: "B" (or the panel's own Back) returns
// there, with the focus back on the button it was opened from (Settings' "Controls"). Opening a panel gives
// its first button the UI's focus, so the stick, the d-pad and "A" work at once; the mouse and fingers press
// the same buttons, and the mouse moving over one focuses it. Every button clicks (k_clickSound).
//
// Panels are laid out from the screen's size in density-independent units, whenever one opens and as soon
// as the screen changes size or turns: rows of buttons a thumb can press (52 units high) in a card centred
// below the ad banner's strip. When a column of rows would not fit the screen's height (a phone on its
// side), the rows go into two columns; the title screen puts its name beside its buttons instead. The
// controls page is a table of every control on a wide screen and a list of them on a narrow one, split into
// as many pages as the height needs ("More" turns them).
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
class AudioClip;
class Button;
class RectTransform;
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

    // The controls page's pages at the screen's size now, and the one showing (from 0). ShowControlsPage
    // turns to a page (wrapping round); "More" on the page turns to the next.
    int controlsPageCount() const { return int(m_controlsPages.size()); }
    int controlsPage() const { return m_controlsPage; }
    void ShowControlsPage(int page);

    void Start() override;
    void Update() override;

    // The named button that goes back.
    static constexpr const char* k_backButton = "B";
    // What every menu button plays when it is clicked.
    static constexpr const char* k_clickSound = "sounds/button.wav";
    static engine::Ref<engine::AudioClip> ClickSound();

    // The layout's measures, in density-independent units.
    static constexpr float k_rowHeight = 52.0f; // a button: a thumb's width and a margin
    static constexpr float k_rowGap = 8.0f;     // between rows and between columns
    static constexpr float k_columnWidth = 300.0f;
    static constexpr float k_cardPadding = 18.0f;
    static constexpr float k_titleBand = 56.0f; // the card's top, kept for its title
    static constexpr float k_screenMargin = 12.0f;
    static constexpr float k_bannerBand = 64.0f; // the top strip an ad banner takes, and a margin

protected:
    // Builds the panels (the canvas exists). The settings and controls pages are already there.
    virtual void Build() = 0;
    // After every change of the panel on screen.
    virtual void PanelChanged() {}

    // A hidden panel: a dark card (when 'card') at the centre, a dimmed screen behind it when 'dim', and
    // a title at its top ("" none). Rows added to it stack downward from below the title.
    engine::GameObject& AddPanel(const std::string& name, const std::string& title, bool dim = true,
                                 bool card = true);
    // A row of one button across the column.
    engine::Button& AddButton(const std::string& panelName, const std::string& label,
                              std::function<void()> onClick);
    // A row of several elements side by side: NewRow starts it, then each element is added at its width (0:
    // an equal share of what the fixed ones leave).
    void NewRow(const std::string& panelName);
    engine::Button& AddRowButton(const std::string& panelName, const std::string& label, float width,
                                 std::function<void()> onClick);
    engine::Text& AddRowText(const std::string& panelName, const std::string& text, float width);
    // A label above the rows of a panel without a title (the title screen's name), 'height' units high.
    engine::Text& AddHeader(const std::string& panelName, const std::string& text, int fontSize,
                            float height);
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
    struct Item {
        engine::Ref<engine::GameObject> element;
        float width = 0.0f; // 0: a share of the row
    };
    struct Row {
        std::vector<Item> items;
    };
    struct Header {
        engine::Ref<engine::GameObject> element;
        float height = 0.0f;
    };
    struct Panel {
        std::string name;
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::GameObject> card;
        engine::Ref<engine::Button> first;
        engine::Ref<engine::Text> title;
        std::vector<Header> header;
        std::vector<Row> rows;
    };
    // One control of the controls page: its four cells for the table, its two for the list.
    struct ControlCells {
        engine::Ref<engine::Text> cells[4];
        engine::Ref<engine::Text> listName;
        engine::Ref<engine::Text> listDetails;
    };
    Panel* Find(const std::string& name);
    const Panel* Find(const std::string& name) const;
    engine::Button& MakeButton(Panel& p, const std::string& label, std::function<void()> onClick);
    void Show(); // the top of the stack, alone, with its first button focused
    void BuildSettings();
    void BuildControls();
    void RefreshSettings();

    // Lays out every panel for the canvas's size now (and remembers it).
    void LayOut();
    void LayOutPanel(Panel& p, engine::Vector2 canvas);
    void LayOutControls(Panel& p, engine::Vector2 canvas);
    void PlaceRow(const Row& row, float centreX, float centreY, float width);
    engine::Vector2 CanvasSize() const;

    engine::Ref<engine::GameObject> m_canvas;
    std::vector<Panel> m_panels;
    std::vector<std::string> m_stack; // panels opened, the one on screen last
    // For each panel of the stack, the button that had the focus when the panel above it opened.
    std::vector<engine::Ref<engine::Button>> m_cameFrom;
    engine::Vector2 m_laidOutFor; // the canvas size the panels were last laid out for
    engine::Ref<engine::Text> m_volumeLabel;
    engine::Ref<engine::Text> m_musicVolumeLabel;
    engine::Ref<engine::Text> m_muteLabel;
    engine::Ref<engine::Text> m_fullscreenLabel;
    engine::Ref<engine::Text> m_frameTimesLabel;

    // The controls page: a header row and one row a control, split into pages of the rows that fit.
    std::vector<ControlCells> m_controls;          // the header first
    std::vector<std::vector<int>> m_controlsPages; // the controls (indexes past the header) on each page
    int m_controlsPage = 0;
    bool m_controlsAsTable = true;
    engine::Ref<engine::Button> m_moreButton;
    engine::Ref<engine::Button> m_controlsBack;
};

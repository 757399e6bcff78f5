/*
 * Builds menu panels in code on a canvas of their own and shows one at a time, the top of a stack
 * of names. Start makes the canvas, the shared settings and controls pages, then whatever Build
 * adds, and Show brings the result in line with the stack. Open, Back and CloseAll change the
 * stack and call Show, which switches the panels, moves the focus and refreshes the settings
 * labels. A settings button stores its value, applies it and refreshes the labels, so the text
 * follows what was stored.
 */
#include "game/MenuScreen.h"

#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/ControlsPage.h"
#include "game/GameSettings.h"

using engine::Button;
using engine::GameObject;
using engine::Text;
using engine::Vector2;

namespace {
// The house style, shared by every panel.
const engine::Color k_cardColor{0.07f, 0.09f, 0.15f, 0.95f};
const engine::Color k_dimColor{0.0f, 0.0f, 0.0f, 0.45f};
const engine::Color k_titleColor = engine::Color::white();
const engine::Color k_noteColor{0.82f, 0.86f, 0.95f, 1.0f};
constexpr float k_cardCorner = 24.0f;
constexpr float k_buttonCorner = 16.0f;
constexpr Vector2 k_buttonSize{400.0f, 60.0f};
constexpr float k_buttonPitch = 74.0f; // from one button's centre to the next
constexpr float k_titleBand = 100.0f;  // the card's top, kept for its title
constexpr int k_titleFont = 40;
constexpr int k_buttonFont = 28;

// The canvas and each image, text and button made here pass through this, so a menu keeps working
// while the game is paused.
void Run(engine::Behaviour& b) {
    b.updateWhenPaused = true;
}

// The label AddButtonAt puts on every button, as its first child.
Text& LabelOf(Button& button) {
    // Relies on the label being child 0: anything AddButtonAt put under the button before it would
    // break this lookup.
    return *button.transform().GetChild(0)->gameObject().GetComponent<Text>();
}

std::string OnOff(bool on) {
    return on ? "On" : "Off";
}
} // namespace

const std::string& MenuScreen::panel() const {
    // A static empty string, so the returned reference stays valid when no panel is open.
    static const std::string none;
    return m_stack.empty() ? none : m_stack.back();
}

MenuScreen::Panel* MenuScreen::Find(const std::string& name) {
    for (Panel& p : m_panels)
        if (p.name == name) return &p;
    return nullptr;
}

const MenuScreen::Panel* MenuScreen::Find(const std::string& name) const {
    // The cast is harmless because the lookup changes nothing; it saves a second copy of the loop.
    return const_cast<MenuScreen*>(this)->Find(name);
}

GameObject* MenuScreen::PanelRoot(const std::string& name) const {
    const Panel* p = Find(name);
    return p ? p->root.get() : nullptr;
}

void MenuScreen::Start() {
    GameObject& canvas = gameObject().world().CreateGameObject("Menu Canvas");
    canvas.transform().SetParent(&transform(), false);
    canvas.AddComponent<engine::RectTransform>();
    auto& c = canvas.AddComponent<engine::Canvas>();
    c.sortingOrder = k_sortingOrder;
    Run(c);
    // Set before any page is built, since AddPanel hangs its root on this canvas.
    m_canvas = &canvas;
    BuildSettings();
    BuildControls();
    Build();
    Show();
}

// Equal anchors pin the element to a point, with size as its full size; anchors from 0 to 1
// stretch it over the parent, where a zero size means an exact fit.
GameObject& MenuScreen::AddElement(GameObject& parent, const std::string& name, Vector2 anchorMin,
                                   Vector2 anchorMax, Vector2 position, Vector2 size) {
    GameObject& go = gameObject().world().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return go;
}

Text& MenuScreen::AddText(GameObject& parent, const std::string& text, Vector2 anchorMin, Vector2 anchorMax,
                          Vector2 position, Vector2 size, int fontSize) {
    GameObject& go = AddElement(parent, "Label", anchorMin, anchorMax, position, size);
    auto& t = go.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.bold = true;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.color = k_titleColor;
    // Labels take no pointer hits, so a press on a button's text is left to the button beneath.
    t.raycastTarget = false;
    t.shadowOffset = 2.0f;
    Run(t);
    return t;
}

GameObject& MenuScreen::AddPanel(const std::string& name, const std::string& title, Vector2 size, bool dim,
                                 bool card) {
    GameObject& root = AddElement(*m_canvas, name, {0.0f, 0.0f}, {1.0f, 1.0f}, {}, {});
    if (dim) {
        // Covers the screen, so a finger on the panel's margin never reaches the level's touch controls.
        auto& shade = root.AddComponent<engine::Image>();
        shade.color = k_dimColor;
        Run(shade);
    }
    GameObject& box = AddElement(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, size);
    if (card) {
        auto& image = box.AddComponent<engine::Image>();
        image.color = k_cardColor;
        image.cornerRadius = k_cardCorner;
        Run(image);
    }
    if (!title.empty())
        AddText(box, title, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -k_titleBand * 0.5f}, {0.0f, 60.0f},
                k_titleFont);
    // Panels start hidden; Show activates the one on top of the stack.
    root.SetActive(false);
    // The centre of the first button, measured from the card's centre: a card 560 high gives 280 -
    // 100 - 30 = 150, and AddButton then steps down to 76, 2 and so on.
    float firstY = size.y * 0.5f - k_titleBand - k_buttonSize.y * 0.5f;
    m_panels.push_back({name, &root, &box, {}, firstY});
    return root;
}

Button& MenuScreen::AddButtonAt(const std::string& panelName, const std::string& label, Vector2 at,
                                Vector2 size, std::function<void()> onClick) {
    // The panel must have been added before, as the result is used without a test.
    Panel* p = Find(panelName);
    GameObject& go = AddElement(*p->card, label, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    auto& image = go.AddComponent<engine::Image>();
    image.cornerRadius = k_buttonCorner;
    Run(image);
    auto& button = go.AddComponent<Button>();
    button.colorTint = true;
    Run(button);
    image.color = button.normalColor;
    button.onClick.AddListener(*this, std::move(onClick));
    Text& text = AddText(go, label, {0.0f, 0.0f}, {1.0f, 1.0f}, {}, {}, k_buttonFont);
    text.shadowOffset = 0.0f;
    // The first button added to a panel takes the focus whenever that panel is shown, so the order
    // of adding matters.
    if (!p->first) p->first = &button;
    return button;
}

// Stacks full-size buttons down the card by moving the panel's nextY; AddButtonAt leaves nextY
// alone.
Button& MenuScreen::AddButton(const std::string& panelName, const std::string& label,
                              std::function<void()> onClick) {
    Panel* p = Find(panelName);
    Button& b = AddButtonAt(panelName, label, {0.0f, p->nextY}, k_buttonSize, std::move(onClick));
    p->nextY -= k_buttonPitch;
    return b;
}

void MenuScreen::Open(const std::string& name) {
    // An unknown name is ignored; pushed, it would hide every panel while the stack still counted
    // as open.
    if (!Find(name)) return;
    m_stack.push_back(name);
    Show();
}

void MenuScreen::Back() {
    if (!m_stack.empty()) m_stack.pop_back();
    Show();
}

void MenuScreen::CloseAll() {
    m_stack.clear();
    Show();
}

// With an empty stack the top name is empty and matches no named panel, so all are hidden. Panels
// are switched before the focus moves, so it lands on a button already showing.
void MenuScreen::Show() {
    const std::string& top = panel();
    for (Panel& p : m_panels)
        if (p.root) p.root->SetActive(p.name == top);
    engine::UISystem* ui = engine::UISystem::current();
    const Panel* open = Find(top);
    if (ui) {
        Button* focus = ui->focus();
        bool ours = focus && focus->transform().IsChildOf(transform());
        // Without a button to focus, the focus is cleared only if it lies in this menu or is
        // unset; a button focused elsewhere keeps it.
        if (open && open->first)
            ui->SetFocus(open->first.get());
        else if (ours || !focus)
            ui->SetFocus(nullptr);
    }
    RefreshSettings();
    PanelChanged();
}

void MenuScreen::Update() {
    // Back is handled only while a panel is open; with none, the press is left alone.
    if (!panel().empty() && engine::Input::GetButtonDown(k_backButton)) Back();
}

// Each label is tested because it stays empty until BuildSettings has made it.
void MenuScreen::RefreshSettings() {
    if (Text* t = m_volumeLabel.get()) t->text = "Volume " + std::to_string(StoredVolume()) + "%";
    if (Text* t = m_muteLabel.get()) t->text = "Sound: " + OnOff(!StoredMute());
    if (Text* t = m_fullscreenLabel.get()) t->text = "Fullscreen: " + OnOff(StoredFullscreen());
    if (Text* t = m_frameTimesLabel.get()) t->text = "Frame times: " + OnOff(StoredFrameTimes());
}

void MenuScreen::BuildSettings() {
    const std::string page = "settings";
    AddPanel(page, "Settings", {560.0f, 560.0f});
    Panel& p = *Find(page);
    // The volume row: - and + either side of the value, so left and right on the stick reach them.
    float y = p.nextY;
    // StoreVolume clamps the sum, so + at 95 stores 100 rather than 105, and the next - gives 90.
    auto change = [this](int by) {
        StoreVolume(StoredVolume() + by);
        ApplySettings();
        RefreshSettings();
    };
    AddButtonAt(page, "-", {-170.0f, y}, {60.0f, 60.0f}, [change] { change(-k_volumeStep); });
    m_volumeLabel = &AddText(*p.card, "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, y}, {260.0f, 60.0f}, 28);
    AddButtonAt(page, "+", {170.0f, y}, {60.0f, 60.0f}, [change] { change(k_volumeStep); });
    // Stepped by hand, because the volume row was placed with AddButtonAt.
    p.nextY -= k_buttonPitch;
    // The current value is read at the press, not when the page is built, so each press flips what
    // is stored then.
    auto toggle = [this](const char* key, bool now) {
        StoreFlag(key, !now);
        ApplySettings();
        RefreshSettings();
    };
    m_muteLabel = &LabelOf(AddButton(page, "Sound", [toggle] { toggle(k_muteKey, StoredMute()); }));
    m_fullscreenLabel =
        &LabelOf(AddButton(page, "Fullscreen", [toggle] { toggle(k_fullscreenKey, StoredFullscreen()); }));
    m_frameTimesLabel =
        &LabelOf(AddButton(page, "Frame times", [toggle] { toggle(k_frameTimesKey, StoredFrameTimes()); }));
    AddButton(page, "Controls", [this] { Open("controls"); });
    AddButton(page, "Back", [this] { Back(); });
}

// Reads the bindings once, while the menu starts, and lays them out as four texts with one line
// per control, so the same line in each column belongs to the same control.
void MenuScreen::BuildControls() {
    const std::string page = "controls";
    AddPanel(page, "Controls", {1160.0f, 660.0f});
    Panel& p = *Find(page);
    std::vector<ControlRow> rows;
    std::string error;
    std::string columns[4] = {"Control", "Keyboard", "Controller", "Touch"};
    if (ReadControlRows(engine::Assets::root() + "/input.json", rows, &error)) {
        for (const ControlRow& r : rows) {
            columns[0] += "\n" + r.name;
            columns[1] += "\n" + r.keyboard;
            columns[2] += "\n" + r.controller;
            columns[3] += "\n" + r.touch;
        }
    } else {
        // A failed read still leaves a usable page: the headings, the message and the Back button.
        columns[0] += "\n" + error;
    }
    // The widths add up to 1100, so starting at -550 centres the table on the card, 30 in from
    // either side of its 1160. The first column's centre falls at -550 + 190 = -360.
    const float widths[4] = {380.0f, 270.0f, 270.0f, 180.0f};
    float x = -550.0f;
    for (int i = 0; i < 4; ++i) {
        Text& t = AddText(*p.card, columns[i], {0.5f, 0.5f}, {0.5f, 0.5f}, {x + widths[i] * 0.5f, 10.0f},
                          {widths[i], 460.0f}, 18);
        t.alignment = engine::TextAnchor::UpperLeft;
        t.lineSpacing = 1.12f;
        t.bold = false;
        t.shadowOffset = 0.0f;
        t.color = i == 0 ? k_titleColor : k_noteColor;
        x += widths[i];
    }
    // Placed from the card's bottom edge, not from nextY, as the table fills the middle: -330 + 50
    // = -280, which puts the button's top at -250, below the table's end at -220.
    AddButtonAt(page, "Back",
                {0.0f, -p.card->GetComponent<engine::RectTransform>()->sizeDelta.y * 0.5f + 50.0f},
                {300.0f, 60.0f}, [this] { Back(); });
}

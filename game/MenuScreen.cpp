/*
 * Keeps a stack of named panels under one canvas and shows the one on top. Start builds the canvas
 * and the settings and controls panels, lets Build run after them, then lays everything out and
 * shows the result. Open, Back and CloseAll change the stack and hand over to Show, which switches
 * panels on or off and moves the button focus. Elements are created with provisional places;
 * LayOut gives them their real ones, again whenever the canvas size differs from the size last
 * laid out for. A panel has to be added before rows, buttons or headers are put on it.
 */
#include "game/MenuScreen.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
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
constexpr float k_cardCorner = 20.0f;
constexpr float k_buttonCorner = 14.0f;
constexpr int k_titleFont = 30;
constexpr int k_buttonFont = 24;
constexpr int k_smallestFont = 13; // what a label may shrink to when its box is tight
// Taken off on both sides, so a label is 32 narrower and 16 lower than its button.
constexpr Vector2 k_labelPadding{16.0f, 8.0f};
// The controls page: the widest card, the width from which the controls form a table, the table's columns
// as shares of the card, and its lettering.
constexpr float k_controlsWidest = 880.0f;
// Compared with the card's width inside its padding, not with the screen or the whole card.
constexpr float k_tableFrom = 600.0f;
// The shares add up to 1, so the last column ends exactly at the card's inner right edge.
constexpr float k_columnShares[4] = {0.18f, 0.3f, 0.24f, 0.28f};
constexpr int k_cellFont = 18;
constexpr float k_cellGap = 8.0f;   // between the rows of the table
constexpr float k_entryGap = 14.0f; // between the actions of the list
constexpr float k_pageButtonWidth = 190.0f;

// Keeps a component updating while the game is paused, which is when a panel stands over the
// level.
void Run(engine::Behaviour& b) {
    b.updateWhenPaused = true;
}

// The component is not checked for, so pass only objects that were given a RectTransform, as
// AddElement does.
engine::RectTransform& RectOf(GameObject& go) {
    return *go.GetComponent<engine::RectTransform>();
}

// Puts an element's centre at a point of its parent's centre-anchored plane, at a size.
void Place(GameObject& go, Vector2 centre, Vector2 size) {
    // With both anchors on one point, sizeDelta is the size itself and anchoredPosition the offset
    // from the parent's centre. Stretched anchors set earlier are lost.
    engine::RectTransform& r = RectOf(go);
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = centre;
    r.sizeDelta = size;
}

// The label AddRowButton puts on every button, as its first child.
Text& LabelOf(Button& button) {
    // The label must stay child 0: anything put under the button before it would be taken for the
    // text.
    return *button.transform().GetChild(0)->gameObject().GetComponent<Text>();
}

// How high a label's text stands when it is 'width' wide (at least one line of its size).
float TextHeight(Text& t, float width) {
    engine::RectTransform& r = RectOf(t.gameObject());
    // The tall box lets the text wrap to as many lines as the width asks for. It stays on the
    // element, so the caller has to Place the text afterwards.
    r.sizeDelta = {width, 10000.0f};
    float h = t.textBounds().height;
    // An empty cell still takes a line: at font size 18 that is 21.6.
    return std::max(h, float(t.fontSize) * 1.2f);
}

// n rows have n - 1 gaps. Zero is answered apart because rows - 1 is unsigned and would wrap to a
// huge number.
float RowsHeight(std::size_t rows) {
    return rows == 0 ? 0.0f : float(rows) * MenuScreen::k_rowHeight + float(rows - 1) * MenuScreen::k_rowGap;
}

std::string OnOff(bool on) {
    return on ? "On" : "Off";
}
} // namespace

const std::string& MenuScreen::panel() const {
    // A static string, so that a reference can be returned when nothing is open; callers read an
    // empty name as no panel.
    static const std::string none;
    return m_stack.empty() ? none : m_stack.back();
}

// The first panel of that name wins. The pointer goes into m_panels, which AddPanel grows, so look
// a panel up again after adding one instead of keeping it.
MenuScreen::Panel* MenuScreen::Find(const std::string& name) {
    for (Panel& p : m_panels)
        if (p.name == name) return &p;
    return nullptr;
}

const MenuScreen::Panel* MenuScreen::Find(const std::string& name) const {
    return const_cast<MenuScreen*>(this)->Find(name);
}

GameObject* MenuScreen::PanelRoot(const std::string& name) const {
    const Panel* p = Find(name);
    return p ? p->root.get() : nullptr;
}

// The order matters: AddPanel hangs its panels on m_canvas, so the canvas comes first, and LayOut
// walks m_panels, so it comes after the last panel is built.
void MenuScreen::Start() {
    GameObject& canvas = gameObject().world().CreateGameObject("Menu Canvas");
    canvas.transform().SetParent(&transform(), false);
    canvas.AddComponent<engine::RectTransform>();
    auto& c = canvas.AddComponent<engine::Canvas>();
    c.sortingOrder = k_sortingOrder;
    c.scaleMode = engine::Canvas::ScaleMode::Density;
    Run(c);
    m_canvas = &canvas;
    BuildSettings();
    BuildControls();
    Build();
    LayOut();
    Show();
}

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
    // The label lies over its button; as a raycast target it could take the press meant for the
    // button.
    t.raycastTarget = false;
    t.shadowOffset = 2.0f;
    t.bestFit = true;
    t.minFontSize = k_smallestFont;
    Run(t);
    return t;
}

// The root fills the canvas and is what gets switched on and off; the card is the centred box that
// holds the content. The card's size here only lasts until LayOut.
GameObject& MenuScreen::AddPanel(const std::string& name, const std::string& title, bool dim, bool card) {
    GameObject& root = AddElement(*m_canvas, name, {0.0f, 0.0f}, {1.0f, 1.0f}, {}, {});
    if (dim) {
        // Covers the screen: the level behind it is paused, so its touch controls take no finger.
        auto& shade = root.AddComponent<engine::Image>();
        shade.color = k_dimColor;
        Run(shade);
    }
    GameObject& box = AddElement(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {k_columnWidth, k_rowHeight});
    if (card) {
        auto& image = box.AddComponent<engine::Image>();
        image.color = k_cardColor;
        image.cornerRadius = k_cardCorner;
        Run(image);
    }
    Panel p{name, &root, &box, {}, {}, {}, {}};
    if (!title.empty()) p.title = &AddText(box, title, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {}, k_titleFont);
    // Hidden from the start; Show activates the root when its name comes to the top of the stack.
    root.SetActive(false);
    m_panels.push_back(std::move(p));
    return root;
}

// Puts the button on the card but in no row, so LayOutPanel won't place it. AddRowButton adds it
// to a row; the controls page places its two buttons itself.
Button& MenuScreen::MakeButton(Panel& p, const std::string& label, std::function<void()> onClick) {
    GameObject& go = AddElement(*p.card, label, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {k_rowHeight, k_rowHeight});
    auto& image = go.AddComponent<engine::Image>();
    image.cornerRadius = k_buttonCorner;
    Run(image);
    auto& button = go.AddComponent<Button>();
    button.colorTint = true;
    button.clickSound = ClickSound();
    Run(button);
    image.color = button.normalColor;
    button.onClick.AddListener(*this, std::move(onClick));
    // Stretched over the button with a negative size, so the label follows each size the layout
    // gives the button and keeps its padding.
    Text& text = AddText(go, label, {0.0f, 0.0f}, {1.0f, 1.0f}, {},
                         {-2.0f * k_labelPadding.x, -2.0f * k_labelPadding.y}, k_buttonFont);
    text.shadowOffset = 0.0f;
    // The first button made on a panel is the one Show focuses, so the order of creation decides
    // where the focus starts: "-" of the volume row on the settings page, Back on the controls
    // page.
    if (!p.first) p.first = &button;
    return button;
}

// A row of its own with width 0, which makes the button as wide as the column.
Button& MenuScreen::AddButton(const std::string& panelName, const std::string& label,
                              std::function<void()> onClick) {
    NewRow(panelName);
    return AddRowButton(panelName, label, 0.0f, std::move(onClick));
}

void MenuScreen::NewRow(const std::string& panelName) {
    if (Panel* p = Find(panelName)) p->rows.emplace_back();
}

// Appends to the panel's last row, opening one if there is none. A width above 0 is kept as given;
// 0 or less takes an equal share of what the row has left. The panel must exist, as the lookup is
// not checked.
Button& MenuScreen::AddRowButton(const std::string& panelName, const std::string& label, float width,
                                 std::function<void()> onClick) {
    Panel& p = *Find(panelName);
    if (p.rows.empty()) p.rows.emplace_back();
    Button& b = MakeButton(p, label, std::move(onClick));
    p.rows.back().items.push_back({&b.gameObject(), width});
    return b;
}

Text& MenuScreen::AddRowText(const std::string& panelName, const std::string& text, float width) {
    Panel& p = *Find(panelName);
    if (p.rows.empty()) p.rows.emplace_back();
    Text& t = AddText(*p.card, text, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {}, k_buttonFont);
    p.rows.back().items.push_back({&t.gameObject(), width});
    return t;
}

// Headers stack above the rows in the order they are added, each taking exactly its height. Having
// one also changes how a panel that is too tall is laid out (see LayOutPanel).
Text& MenuScreen::AddHeader(const std::string& panelName, const std::string& text, int fontSize,
                            float height) {
    Panel& p = *Find(panelName);
    Text& t = AddText(*p.card, text, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {}, fontSize);
    p.header.push_back({&t.gameObject(), height});
    return t;
}

engine::Ref<engine::AudioClip> MenuScreen::ClickSound() {
    return engine::Assets::Load<engine::AudioClip>(k_clickSound);
}

// An unknown name changes nothing. A panel that is already open is pushed once more, and then
// takes one more Back to leave.
void MenuScreen::Open(const std::string& name) {
    if (!Find(name)) return;
    // The button that opened it (or held the focus then) gets the focus back when this one closes.
    if (!m_cameFrom.empty()) {
        engine::UISystem* ui = engine::UISystem::current();
        Button* focus = ui ? ui->focus() : nullptr;
        // Kept in the entry of the panel being covered. With settings open and the focus on
        // Controls, opening the controls page stores that button in entry 0 and adds entry 1; Back
        // drops entry 1 and reads entry 0. Focus outside this menu is stored as null.
        m_cameFrom.back() = focus && focus->transform().IsChildOf(transform()) ? focus : nullptr;
    }
    m_stack.push_back(name);
    // m_cameFrom has one entry for each entry of m_stack; the two must grow, shrink and clear
    // together.
    m_cameFrom.emplace_back();
    Show();
}

void MenuScreen::Back() {
    if (!m_stack.empty()) {
        m_stack.pop_back();
        m_cameFrom.pop_back();
    }
    // Before the focus is restored: Show makes the uncovered panel active, without which the
    // button would fail the test below, and it sets the focus to the panel's first button, which
    // would overwrite the restored one.
    Show();
    engine::UISystem* ui = engine::UISystem::current();
    Button* back = m_cameFrom.empty() ? nullptr : m_cameFrom.back().get();
    // If the remembered button is gone, disabled or not interactable, the focus Show chose stays.
    if (ui && back && back->isActiveAndEnabled() && back->interactable) ui->SetFocus(back);
}

void MenuScreen::CloseAll() {
    m_stack.clear();
    m_cameFrom.clear();
    Show();
}

// Brings the screen in line with the stack; whatever changes the stack has to call it. The layout
// is checked first, so a panel is not shown at the places of an older canvas size.
void MenuScreen::Show() {
    if (!(CanvasSize() == m_laidOutFor)) LayOut();
    const std::string& top = panel();
    for (Panel& p : m_panels)
        if (p.root) p.root->SetActive(p.name == top);
    // The controls page starts at its first page each time it is shown, also when a panel above it
    // closes.
    if (top == "controls") ShowControlsPage(0);
    engine::UISystem* ui = engine::UISystem::current();
    const Panel* open = Find(top);
    if (ui) {
        Button* focus = ui->focus();
        bool ours = focus && focus->transform().IsChildOf(transform());
        // With no button to focus, the focus is cleared only if it lies inside this menu or is
        // already empty; a focused button elsewhere keeps it.
        if (open && open->first)
            ui->SetFocus(open->first.get());
        else if (ours || !focus)
            ui->SetFocus(nullptr);
    }
    RefreshSettings();
    PanelChanged();
}

void MenuScreen::Update() {
    // A resized or turned screen: the panels are laid out again before this frame is drawn.
    if (m_canvas && !(CanvasSize() == m_laidOutFor)) {
        LayOut();
        // LayOut may have switched between table and list and split the pages anew, so which cells
        // are visible has to be worked out again. The current page is kept, within the new count.
        if (panel() == "controls") ShowControlsPage(m_controlsPage);
    }
    if (!panel().empty() && engine::Input::GetButtonDown(k_backButton)) Back();
}

Vector2 MenuScreen::CanvasSize() const {
    if (!m_canvas) return {};
    return RectOf(*m_canvas).rect().size();
}

// Hidden panels are laid out too, so opening one later needs no layout unless the canvas has
// changed.
void MenuScreen::LayOut() {
    const Vector2 canvas = CanvasSize();
    m_laidOutFor = canvas;
    for (Panel& p : m_panels) {
        if (!p.card) continue;
        if (p.name == "controls")
            LayOutControls(p, canvas);
        else
            LayOutPanel(p, canvas);
    }
}

// Fixed widths and gaps come off first, and the items without a width share the rest. For widths
// 60, 0, 60 in a row 400 wide with a gap of 10, the share is 400 - 120 - 20 = 260 and the centres
// are -170, 0 and 170 from centreX.
void MenuScreen::PlaceRow(const Row& row, float centreX, float centreY, float width) {
    float fixed = 0.0f;
    int shares = 0;
    for (const Item& item : row.items) {
        fixed += item.width;
        shares += item.width <= 0.0f;
    }
    const float gaps = k_rowGap * float(row.items.empty() ? 0 : row.items.size() - 1);
    // The share stops at 0 when the fixed items and gaps already fill the row, so no size turns
    // negative.
    const float share = shares ? std::max(0.0f, (width - fixed - gaps) / float(shares)) : 0.0f;
    float x = centreX - width * 0.5f;
    for (const Item& item : row.items) {
        const float w = item.width > 0.0f ? item.width : share;
        if (GameObject* go = item.element.get()) Place(*go, {x + w * 0.5f, centreY}, {w, k_rowHeight});
        // Also for an element that no longer exists: its space stays empty and the others keep
        // their places.
        x += w + k_rowGap;
    }
}

// Picks one of three shapes: one column; two columns of rows when one is too tall and two fit the
// width; or, for a panel with headers in that same case, headers on the left and rows on the
// right. If two columns don't fit the width, it stays at one.
void MenuScreen::LayOutPanel(Panel& p, Vector2 canvas) {
    const float availW = canvas.x - 2.0f * k_screenMargin;
    const float availH = canvas.y - k_screenMargin - k_bannerBand;
    float headerH = p.title ? k_titleBand : 0.0f;
    for (const Header& h : p.header)
        headerH += h.height;
    const std::size_t n = p.rows.size();
    const float colW = std::max(k_rowHeight, std::min(k_columnWidth, availW - 2.0f * k_cardPadding));
    const bool twoFit = availW >= 2.0f * colW + k_rowGap + 2.0f * k_cardPadding;
    const bool tooTall = 2.0f * k_cardPadding + headerH + RowsHeight(n) > availH;
    // A screen too low for one column: a panel's rows go into two, the title screen's name beside its rows.
    const bool beside = tooTall && twoFit && !p.header.empty();
    const int columns = tooTall && twoFit && !beside ? 2 : 1;
    // Rounded up, so the first column takes the odd row: 5 rows in two columns give 3 and 2.
    const std::size_t perColumn = (n + std::size_t(columns) - 1) / std::size_t(columns);
    Vector2 size;
    if (beside)
        size = {2.0f * colW + k_rowGap + 2.0f * k_cardPadding,
                2.0f * k_cardPadding + std::max(headerH, RowsHeight(n))};
    else
        size = {float(columns) * colW + float(columns - 1) * k_rowGap + 2.0f * k_cardPadding,
                2.0f * k_cardPadding + headerH + RowsHeight(perColumn)};
    // Centred in what the ad banner's strip leaves of the screen.
    Place(*p.card, {0.0f, (k_screenMargin - k_bannerBand) * 0.5f}, size);

    // From here on, places are relative to the card's centre with y pointing up.
    const float top = size.y * 0.5f - k_cardPadding;
    if (Text* t = p.title.get())
        Place(t->gameObject(), {0.0f, top - k_titleBand * 0.5f},
              {size.x - 2.0f * k_cardPadding, k_titleBand});
    float headerTop = beside ? headerH * 0.5f : top - (p.title ? k_titleBand : 0.0f);
    const float headerX = beside ? -(colW + k_rowGap) * 0.5f : 0.0f;
    const float headerW = beside ? colW : size.x - 2.0f * k_cardPadding;
    for (const Header& h : p.header) {
        if (GameObject* go = h.element.get())
            Place(*go, {headerX, headerTop - h.height * 0.5f}, {headerW, h.height});
        headerTop -= h.height;
    }
    const float rowsTop = beside ? RowsHeight(n) * 0.5f : top - headerH;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t column = beside ? 1 : i / perColumn, r = beside ? i : i % perColumn;
        // With columns 300 wide, a gap of 10 and padding of 20 the card is 650 wide, and the two
        // column centres come out at -155 and 155.
        const float x =
            beside ? (colW + k_rowGap) * 0.5f
                   : -size.x * 0.5f + k_cardPadding + float(column) * (colW + k_rowGap) + colW * 0.5f;
        const float y = rowsTop - float(r) * (k_rowHeight + k_rowGap) - k_rowHeight * 0.5f;
        PlaceRow(p.rows[i], x, y, colW);
    }
}

// The labels are read back from the stored settings, not from what a button meant to store, so
// they show the value that was really kept.
void MenuScreen::RefreshSettings() {
    if (Text* t = m_volumeLabel.get()) t->text = "Volume " + std::to_string(StoredVolume()) + "%";
    if (Text* t = m_musicVolumeLabel.get()) t->text = "Music " + std::to_string(StoredMusicVolume()) + "%";
    // The label speaks of sound while the setting is mute, hence the negation.
    if (Text* t = m_muteLabel.get()) t->text = "Sound: " + OnOff(!StoredMute());
    if (Text* t = m_fullscreenLabel.get()) t->text = "Fullscreen: " + OnOff(StoredFullscreen());
    if (Text* t = m_frameTimesLabel.get()) t->text = "Frame times: " + OnOff(StoredFrameTimes());
}

void MenuScreen::BuildSettings() {
    const std::string page = "settings";
    AddPanel(page, "Settings");
    // The volume row: - and + either side of the value, so left and right on the stick reach them.
    auto change = [this](int by) {
        StoreVolume(StoredVolume() + by);
        ApplySettings();
        RefreshSettings();
    };
    NewRow(page);
    // The handler copies the lambda: it runs long after BuildSettings has returned, when a
    // reference to the local would dangle.
    AddRowButton(page, "-", k_rowHeight, [change] { change(-k_volumeStep); });
    m_volumeLabel = &AddRowText(page, "", 0.0f);
    AddRowButton(page, "+", k_rowHeight, [change] { change(k_volumeStep); });
    // The music's own volume, the same way, under the master volume.
    auto changeMusic = [this](int by) {
        StoreMusicVolume(StoredMusicVolume() + by);
        ApplySettings();
        RefreshSettings();
    };
    NewRow(page);
    AddRowButton(page, "-", k_rowHeight, [changeMusic] { changeMusic(-k_volumeStep); });
    m_musicVolumeLabel = &AddRowText(page, "", 0.0f);
    AddRowButton(page, "+", k_rowHeight, [changeMusic] { changeMusic(k_volumeStep); });
    auto toggle = [this](const char* key, bool now) {
        StoreFlag(key, !now);
        ApplySettings();
        RefreshSettings();
    };
    // StoredMute is called inside the handler, so each press flips the value of that moment, not
    // the one at build time.
    m_muteLabel = &LabelOf(AddButton(page, "Sound", [toggle] { toggle(k_muteKey, StoredMute()); }));
    m_fullscreenLabel =
        &LabelOf(AddButton(page, "Fullscreen", [toggle] { toggle(k_fullscreenKey, StoredFullscreen()); }));
    m_frameTimesLabel =
        &LabelOf(AddButton(page, "Frame times", [toggle] { toggle(k_frameTimesKey, StoredFrameTimes()); }));
    // The controls panel is built after this one; that works because Open looks the name up when
    // the button is pressed.
    AddButton(page, "Controls", [this] { Open("controls"); });
    AddButton(page, "Back", [this] { Back(); });
}

void MenuScreen::BuildControls() {
    const std::string page = "controls";
    AddPanel(page, "Controls");
    Panel& p = *Find(page);
    std::vector<ControlRow> rows;
    std::string error;
    // If the rows can't be read, the error text becomes the single entry of the page.
    if (!ReadControlRows(engine::Assets::root() + "/input.json", rows, &error))
        rows = {ControlRow{error, "", "", ""}};
    // The column titles become entry 0 of m_controls. The layout and paging code relies on that:
    // it starts its entries at 1 and treats 0 as the heading.
    rows.insert(rows.begin(), ControlRow{"Action", "Keyboard", "Controller", "Touch"});
    auto cell = [&](const std::string& text, bool bold, const engine::Color& colour) -> Text& {
        Text& t = AddText(*p.card, text, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {}, k_cellFont);
        t.alignment = engine::TextAnchor::UpperLeft;
        t.lineSpacing = 1.08f;
        t.bold = bold;
        // A fixed font size, so that long text wraps and TextHeight can measure it; the height of
        // the row follows from that.
        t.bestFit = false;
        t.shadowOffset = 0.0f;
        t.color = colour;
        return t;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ControlRow& r = rows[i];
        const bool header = i == 0;
        ControlCells c;
        c.cells[0] = &cell(r.name, true, k_titleColor);
        c.cells[1] = &cell(r.keyboard, header, header ? k_titleColor : k_noteColor);
        c.cells[2] = &cell(r.controller, header, header ? k_titleColor : k_noteColor);
        c.cells[3] = &cell(r.touch, header, header ? k_titleColor : k_noteColor);
        // Each control gets both forms, four table cells and a name with details, and
        // ShowControlsPage shows one of them. The list has no heading, so entry 0 gets no list
        // form.
        if (!header) {
            c.listName = &cell(r.name, true, k_titleColor);
            c.listDetails =
                &cell("Keyboard: " + r.keyboard + "; Controller: " + r.controller + "; Touch: " + r.touch,
                      false, k_noteColor);
        }
        m_controls.push_back(c);
    }
    m_controlsBack = &MakeButton(p, "Back", [this] { Back(); });
    m_moreButton = &MakeButton(p, "More", [this] { ShowControlsPage(m_controlsPage + 1); });
}

void MenuScreen::LayOutControls(Panel& p, Vector2 canvas) {
    const float availW = canvas.x - 2.0f * k_screenMargin;
    const float availH = canvas.y - k_screenMargin - k_bannerBand;
    const Vector2 size{std::min(availW, k_controlsWidest), availH};
    // The height left out is the banner's strip at the top and the margin at the bottom; half
    // their difference moves the card to the middle of the rest.
    Place(*p.card, {0.0f, (k_screenMargin - k_bannerBand) * 0.5f}, size);
    const float inner = size.x - 2.0f * k_cardPadding;
    const float top = size.y * 0.5f - k_cardPadding;
    if (Text* t = p.title.get())
        Place(t->gameObject(), {0.0f, top - k_titleBand * 0.5f}, {inner, k_titleBand});
    const float contentTop = top - k_titleBand;
    // Keeps a row free at the bottom of the card for Back and More.
    const float contentBottom = -size.y * 0.5f + k_cardPadding + k_rowHeight + k_rowGap;
    const float room = contentTop - contentBottom;

    // Each control's place from the top of its page's content, and the pages.
    m_controlsAsTable = inner >= k_tableFrom;
    m_controlsPages.clear();
    float columnX[4], columnW[4];
    float x = -inner * 0.5f;
    for (int c = 0; c < 4; ++c) {
        // The gap comes out of the first three columns. With an inner width of 800 and a gap of
        // 10, column 0 is 144 - 10 = 134 wide, centred at -333, and column 1 starts at -256.
        columnW[c] = inner * k_columnShares[c] - (c < 3 ? k_rowGap : 0.0f);
        columnX[c] = x + columnW[c] * 0.5f;
        x += inner * k_columnShares[c];
    }
    float headerH = 0.0f;
    if (m_controlsAsTable && !m_controls.empty())
        for (int k = 0; k < 4; ++k)
            if (Text* c = m_controls[0].cells[k].get())
                headerH = std::max(headerH, TextHeight(*c, columnW[k]));
    float y = room; // what is left on the page being filled
    for (std::size_t i = 1; i < m_controls.size(); ++i) {
        ControlCells& c = m_controls[i];
        float height = 0.0f;
        if (m_controlsAsTable) {
            for (int k = 0; k < 4; ++k)
                if (Text* t = c.cells[k].get()) height = std::max(height, TextHeight(*t, columnW[k]));
            // The gap below the row counts as part of its height for paging and is taken off again
            // when the cells are placed.
            height += k_cellGap;
        } else {
            float nameH = c.listName ? TextHeight(*c.listName, inner) : 0.0f;
            float detailsH = c.listDetails ? TextHeight(*c.listDetails, inner) : 0.0f;
            height = nameH + 2.0f + detailsH + k_entryGap;
        }
        // The first entry opens a page, and so does one taller than what is left. The test for an
        // empty page lets an entry taller than a whole page stand alone instead of opening page
        // after page.
        if (m_controlsPages.empty() || (height > y && !m_controlsPages.back().empty())) {
            m_controlsPages.emplace_back();
            y = room - (m_controlsAsTable ? headerH + k_cellGap : 0.0f);
        }
        // room - y is what the page has used. With a room of 300, a heading of 30 and a gap of 8,
        // y starts at 262 and the first row lies 38 below contentTop; after a row of 50 the next
        // lies 88 below.
        const float rowTop = contentTop - (room - y);
        if (m_controlsAsTable) {
            for (int k = 0; k < 4; ++k)
                if (Text* t = c.cells[k].get())
                    Place(t->gameObject(), {columnX[k], rowTop - (height - k_cellGap) * 0.5f},
                          {columnW[k], height - k_cellGap});
        } else {
            float nameH = c.listName ? TextHeight(*c.listName, inner) : 0.0f;
            float detailsH = height - nameH - 2.0f - k_entryGap;
            if (Text* t = c.listName.get())
                Place(t->gameObject(), {0.0f, rowTop - nameH * 0.5f}, {inner, nameH});
            if (Text* t = c.listDetails.get())
                Place(t->gameObject(), {0.0f, rowTop - nameH - 2.0f - detailsH * 0.5f}, {inner, detailsH});
        }
        m_controlsPages.back().push_back(int(i));
        y -= height;
    }
    // Placed once for all pages, since each table page left the same space for it at its top.
    if (m_controlsAsTable && !m_controls.empty())
        for (int k = 0; k < 4; ++k)
            if (Text* t = m_controls[0].cells[k].get())
                Place(t->gameObject(), {columnX[k], contentTop - headerH * 0.5f}, {columnW[k], headerH});

    // Back, and More beside it when there is more than one page.
    const float buttonY = -size.y * 0.5f + k_cardPadding + k_rowHeight * 0.5f;
    // Narrowed on a small card, so that two buttons and the gap between them still fit.
    const float buttonW = std::min(k_pageButtonWidth, (inner - k_rowGap) * 0.5f);
    const bool more = m_controlsPages.size() > 1;
    if (Button* b = m_controlsBack.get())
        Place(b->gameObject(), {more ? -(buttonW + k_rowGap) * 0.5f : 0.0f, buttonY}, {buttonW, k_rowHeight});
    if (Button* b = m_moreButton.get()) {
        Place(b->gameObject(), {(buttonW + k_rowGap) * 0.5f, buttonY}, {buttonW, k_rowHeight});
        b->gameObject().SetActive(more);
    }
    // A new layout can have fewer pages than the one before; the index must stay within them, and
    // is 0 when there are none.
    m_controlsPage = std::clamp(m_controlsPage, 0, std::max(0, controlsPageCount() - 1));
}

void MenuScreen::ShowControlsPage(int page) {
    const int pages = controlsPageCount();
    if (pages == 0) return;
    // Wraps both ways, so More on the last page returns to the first: with 3 pages, 3 gives 0 and
    // -1 gives 2.
    m_controlsPage = ((page % pages) + pages) % pages;
    std::vector<bool> shown(m_controls.size(), false);
    for (int i : m_controlsPages[std::size_t(m_controlsPage)])
        shown[std::size_t(i)] = true;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        // The heading is in no page's list, so it is shown by its index on every table page.
        const bool table = m_controlsAsTable && (i == 0 || shown[i]);
        for (auto& t : m_controls[i].cells)
            if (Text* c = t.get()) c->gameObject().SetActive(table);
        const bool list = !m_controlsAsTable && shown[i];
        if (Text* c = m_controls[i].listName.get()) c->gameObject().SetActive(list);
        if (Text* c = m_controls[i].listDetails.get()) c->gameObject().SetActive(list);
    }
    if (Panel* p = Find("controls"); p && p->title)
        p->title->text = pages > 1
                             ? "Controls " + std::to_string(m_controlsPage + 1) + "/" + std::to_string(pages)
                             : std::string("Controls");
}

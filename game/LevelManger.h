#pragma once
// The street level's builder. Before the first frame it reads how many levels were won, decides how many trap
// slots the level gets (5, 6, 7, 8, then 10) and whether it is a bonus level (every fifth shown level: all
// slots of one row), creates the traps from the table in a line toward -z, one DistencePoints apart from
// FirstPoint, and puts the player one spacing beyond the last slot. Reloading the scene after a win therefore
// builds a longer track. Roof levels are authored as they stand: the builder leaves them alone.
//
// Random rows never repeat back to back, also across levels (the last pick is kept for the whole run), and a
// row is drawn at most Limt times a level. The draw counts the rows that qualify and picks among those, so it
// always ends; a table that could run dry is refused when the scene loads instead (see CheckAuthoring).
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

// One row of the trap table.
struct Trap {
    engine::Ref<engine::GameObject> Template; // the trap created in a slot (a prefab)
    engine::Vector3 PostionOffset;            // added to the slot's position
    engine::Vector3 RotationOffset;           // Euler angles of the created trap, degrees
    int Limt = 0;                             // random picks this row has left in the current level
};

class LevelManger : public engine::Behaviour {
public:
    enum class GameType { Street = 0, Roof = 1 };

    GameType gameType = GameType::Street;
    bool Test = false;         // every level gets 10 slots
    bool TestOneThing = false; // every slot uses row OneThing (bonus levels switch it on)
    int OneThing = 0;
    int BounsLevelThing = 10;    // the row of every slot on a bonus level
    float FirstPoint = 0.0f;     // z of slot 0
    float DistencePoints = 0.0f; // spacing of the slots along -z
    engine::Ref<engine::Transform> Player;
    engine::Vector3 PlayerPostion; // the player's start; only x and y count, z comes from the track
    std::vector<Trap> TrapElement;
    // A track laid out as given instead of drawn, slot 0 first, when not empty: set by whoever loaded the
    // level (the autoplayer's pairs of neighbours, and their replays) before its first frame, when Start
    // builds. A bonus level keeps its bonus row; the draw, the limits and the last pick are left as they
    // were.
    std::vector<int> forcedTrack;

    // The row of the previous random draw, for every builder of the run; 0 when the game starts, so the very
    // first random slot of a run is never row 0.
    static inline int lastRandomNumber = 0;

    // Slot count for a stored number of levels won: 5, 6, 7, 8, then 10 (and 10 always under Test).
    int SlotCount(int levelsWon) const;
    static bool IsBonusLevel(int levelsWon) { return levelsWon % 5 == 4; }

    // A row in [min, max) other than lastRandomNumber whose Limt is at least 1, uniformly among those; it
    // becomes lastRandomNumber. -1 when no row qualifies (nothing changes then). max is clipped to the table.
    virtual int generateRandomNumber(int min, int max);

    void Start() override;

    // For a street level: a table of at least two rows; OneThing (when TestOneThing) and BounsLevelThing
    // naming rows that exist and have a Template; every row that can be drawn having a Template; and a table
    // that no sequence of draws can run dry within the longest random level (10 slots, reached once five
    // levels are won, whatever level is stored now).
    bool CheckAuthoring(const engine::AuthoringScope& scope, std::string& problem) const override;

    // The most slots a level has.
    static constexpr int k_maxSlots = 10;

    // The row of each slot the last build filled, slot 0 first (what a trace or a test reads of the track).
    const std::vector<int>& builtRows() const { return m_builtRows; }
    // The trap created in each of those slots, slot 0 first (empty for a row without a Template): where the
    // builder placed it, for whoever lays out something along the track (the autoplayer's plans).
    const std::vector<engine::Ref<engine::GameObject>>& builtTraps() const { return m_builtTraps; }

protected:
    // Creates the trap of one row at slot distance Nextpoint; the trap made, or null for a row without one.
    virtual engine::GameObject* Place(const Trap& row);

private:
    float Nextpoint = 0.0f; // distance of the current slot from FirstPoint; after the build, of the last one
    std::vector<int> m_builtRows;
    std::vector<engine::Ref<engine::GameObject>> m_builtTraps;
};

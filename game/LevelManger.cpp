#include "game/LevelManger.h"

#include <algorithm>
#include <string>

#include "engine/data/Registry.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/LevelNo.h"

using engine::Quaternion;
using engine::Vector3;

void detail::RegisterLevelManger() {
    engine::RegisterStruct<Trap>("Trap")
        .Field("Template", &Trap::Template)
        .Field("PostionOffset", &Trap::PostionOffset)
        .Field("RotationOffset", &Trap::RotationOffset)
        .Field("Limt", &Trap::Limt);
    engine::Register<LevelManger>("LevelManger")
        .Field("gameType", &LevelManger::gameType)
        .Field("Test", &LevelManger::Test)
        .Field("TestOneThing", &LevelManger::TestOneThing)
        .Field("OneThing", &LevelManger::OneThing)
        .Field("BounsLevelThing", &LevelManger::BounsLevelThing)
        .Field("FirstPoint", &LevelManger::FirstPoint)
        .Field("DistencePoints", &LevelManger::DistencePoints)
        .Field("Player", &LevelManger::Player)
        .Field("PlayerPostion", &LevelManger::PlayerPostion)
        .Field("TrapElement", &LevelManger::TrapElement);
}

namespace {

// Whether some sequence of draws can leave, within 'draws' draws, no row other than the previous pick with a
// pick left. The builder gets stuck exactly when every row but the one just picked is used up; for each row q
// the shortest way there uses up all other rows (O picks) and ends on q, with q drawn between the others as
// often as needed to keep the largest of them from repeating (at least 2 x largest - O times, once at least).
// It is possible when q has that many picks and the others can hold them apart, and it takes fewer draws than
// the level makes. With one row holding every pick, the previous pick alone can block the first draw.
bool CanRunDry(const std::vector<Trap>& rows, int draws) {
    long long total = 0;
    for (const Trap& t : rows)
        total += std::max(t.Limt, 0);
    for (std::size_t q = 0; q < rows.size(); ++q) {
        long long own = std::max(rows[q].Limt, 0);
        long long others = total - own;
        if (others == 0) return true;
        long long largestOther = 0;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (r != q) largestOther = std::max<long long>(largestOther, std::max(rows[r].Limt, 0));
        long long separators = std::max(1LL, 2 * largestOther - others);
        if (separators > own || separators > others + 1) continue;
        if (others + separators <= draws - 1) return true;
    }
    return false;
}

std::string Rows(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " row" : " rows");
}

} // namespace

int LevelManger::SlotCount(int levelsWon) const {
    // a + 5 slots, but 10 from the first count past 8 on (9 never occurs); written so that no stored number
    // can overflow the sum.
    if (Test || levelsWon > 3) return k_maxSlots;
    return levelsWon + 5;
}

int LevelManger::generateRandomNumber(int min, int max) {
    min = std::max(min, 0);
    max = std::min(max, int(TrapElement.size()));
    auto qualifies = [this](int r) { return r != lastRandomNumber && TrapElement[std::size_t(r)].Limt >= 1; };
    int count = 0;
    for (int r = min; r < max; ++r)
        if (qualifies(r)) ++count;
    if (count == 0) return -1;
    int k = engine::Random::Range(0, count);
    for (int r = min; r < max; ++r) {
        if (!qualifies(r)) continue;
        if (k-- == 0) {
            lastRandomNumber = r;
            return r;
        }
    }
    return -1; // not reached: k < count
}

void LevelManger::Start() {
    int levelsWon = StoredLevelNo();
    if (IsBonusLevel(levelsWon)) {
        TestOneThing = true;
        OneThing = BounsLevelThing;
    }
    int count = SlotCount(levelsWon);
    if (gameType == GameType::Roof) return;
    const bool forced = !forcedTrack.empty() && !TestOneThing;
    if (forced) count = std::min(int(forcedTrack.size()), k_maxSlots);

    const int rows = int(TrapElement.size());
    m_builtRows.clear();
    m_builtRows.reserve(std::size_t(count));
    m_builtTraps.clear();
    m_builtTraps.reserve(std::size_t(count));
    int built = 0;
    for (int i = 0; i < count; ++i) {
        Nextpoint = DistencePoints * float(i);
        bool drawn = !TestOneThing && !forced;
        int idx = forced ? forcedTrack[std::size_t(i)] : drawn ? generateRandomNumber(0, rows) : OneThing;
        if (idx < 0 || idx >= rows) {
            // Refused at load for scene files; a level put together in code ends its track here.
            engine::Debug::LogError("LevelManger on '" + gameObject().name + "': " +
                                    (forced
                                         ? std::string("the given track names no row of TrapElement at slot ")
                                     : drawn ? std::string("no row of TrapElement can be drawn for slot ")
                                             : "OneThing names no row of TrapElement at slot ") +
                                    std::to_string(i) + "; the track ends there");
            break;
        }
        m_builtTraps.push_back(Place(TrapElement[std::size_t(idx)]));
        if (drawn) TrapElement[std::size_t(idx)].Limt -= 1;
        m_builtRows.push_back(idx);
        ++built;
    }
    // One spacing beyond the last slot (FirstPoint - Nextpoint - DistencePoints after a whole build).
    if (engine::Transform* p = Player.get())
        p->setPosition({PlayerPostion.x, PlayerPostion.y, FirstPoint - DistencePoints * float(built)});
}

engine::GameObject* LevelManger::Place(const Trap& row) {
    if (!row.Template)
        return nullptr; // a row without a trap leaves its slot empty (refused at load for scenes)
    // Placed as it is made, so the trap wakes where it stands.
    return &gameObject().world().Instantiate(*row.Template,
                                             row.PostionOffset + Vector3{0.0f, 0.0f, FirstPoint - Nextpoint},
                                             Quaternion::Euler(row.RotationOffset));
}

bool LevelManger::CheckAuthoring(const engine::AuthoringScope&, std::string& problem) const {
    if (gameType != GameType::Street) return true; // nothing of the table is used
    const std::size_t rows = TrapElement.size();
    if (rows == 0) {
        problem = "TrapElement is empty: a street level builds its track from its rows";
        return false;
    }
    auto names = [&](int index, const char* field, const char* use) {
        if (index >= 0 && std::size_t(index) < rows) {
            if (TrapElement[std::size_t(index)].Template) return true;
            problem = std::string(field) + " names TrapElement[" + std::to_string(index) +
                      "], whose Template is not set";
            return false;
        }
        problem = std::string(field) + " is " + std::to_string(index) + ", but TrapElement has " +
                  Rows(rows) + " (" + use + ")";
        return false;
    };
    if (!names(BounsLevelThing, "BounsLevelThing", "every fifth level uses it for all its slots"))
        return false;
    if (TestOneThing) return names(OneThing, "OneThing", "TestOneThing uses it for every slot");

    // Random levels come to every street scene (all but the bonus levels), so the table must serve them.
    if (rows == 1) {
        problem = "TrapElement has a single row: a random draw never repeats the previous pick, so one row "
                  "cannot fill a level";
        return false;
    }
    for (std::size_t i = 0; i < rows; ++i)
        if (TrapElement[i].Limt >= 1 && !TrapElement[i].Template) {
            problem = "TrapElement[" + std::to_string(i) + "].Template is not set";
            return false;
        }
    if (CanRunDry(TrapElement, k_maxSlots)) {
        problem =
            "TrapElement can run dry: some sequence of draws leaves no row other than the previous pick "
            "with a Limt of 1 or more within the " +
            std::to_string(k_maxSlots) +
            " random slots of a long level; give more rows, or more Limt to the rows that run out";
        return false;
    }
    return true;
}

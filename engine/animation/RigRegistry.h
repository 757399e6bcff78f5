#pragma once
// The rigs an animation controller asset may name in its "rig": each is the vocabulary of one kind of pose
// controller, the pose names its "statePoses" may use. The engine knows none of them: the layer that brings a
// pose controller registers its rig by name with one explicit call at start-up, before any controller asset
// loads, and a controller naming a rig nobody registered is refused when it loads.
//
//     RigRegistry::Register("biped", BipedPose::k_poseNames);      // "statePoses": ["idle", "walk"]
//     RigRegistry::Register("crawler", CrawlerPose::k_poseNames, "a crawler's pose follows its speed");
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RigDefinition {
    std::string name;               // as a controller's "rig" gives it ("biped")
    std::vector<std::string> poses; // the pose names the rig's pose controller shows
    // Set for a rig whose poses follow other parameters than "State" (speeds, health): why a controller of
    // it may list no "statePoses". Empty when "State" picks the pose.
    std::string noStatePoses;
};

class RigRegistry {
public:
    // Adds a rig, or replaces the one of that name: a layer's registration made twice changes nothing.
    static void Register(std::string_view name, std::span<const std::string_view> poses,
                         std::string_view noStatePoses = {});
    // The rig of that name, or null.
    static const RigDefinition* Find(std::string_view name);
    // The registered names in the order of their first registration, for messages: "biped, crawler or
    // flyer"; empty when there is none.
    static std::string Names();
};

} // namespace engine

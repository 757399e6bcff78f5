#pragma once
// What the player's contact handling needs of an enemy its capsule runs into: coming down onto it, the player
// stomps it and it takes the player's jump damage; met any other way, it hurts the player by its contact
// damage. The enemy implements it; the player finds it on a collider tagged "Enemy".
#include <optional>

namespace ORVANTE::Kestmoor {

class Stompable {
public:
    virtual ~Stompable() = default;

    // The player's stomp (hit points).
    virtual void ApplyDamage(int amount) = 0;
    // Hit points the player loses on touching it otherwise; none when it cannot say (no tuning set), and
    // then the contact hurts nobody.
    virtual std::optional<int> contactDamage() const = 0;
};

} // namespace ORVANTE::Kestmoor

#pragma once
// A pad that throws a character upward when the character's move touches it from above (a spring). The
// character's contact handling finds it on the touched collider, zeroes its own vertical speed and hands
// itself over; the bouncer decides the new speed.
//
// T is the concrete character class, as with Entity<T>: the bouncer acts on it with all its own verbs.
namespace ORVANTE::Kestmoor {

template <class T> class Bouncer {
public:
    virtual ~Bouncer() = default;

    virtual void ApplyForce(T& character) = 0;
};

} // namespace ORVANTE::Kestmoor

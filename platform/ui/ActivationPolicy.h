#pragma once

namespace platform {

// How the application presents itself: a regular program, or an accessory
// that stays out of the way while one of its windows floats over others (a
// camera picture over the area being recorded), and whether its windows may
// be hidden with the rest of the program.
//
// An X11 desktop has neither a dock nor a way to hide a whole program, so
// both are a process-wide state that the windows keep consistent and that
// has no visible effect. Thread-safe.
class ActivationPolicy
{
public:
    enum Policy : int {
        Regular = 0,
        Accessory = 1,
    };

    static Policy activationPolicy();
    static void setActivationPolicy(Policy policy);

    static bool canHide();
    static void setCanHide(bool canHide);
};

} // namespace platform

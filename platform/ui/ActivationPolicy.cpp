#include "platform/ui/ActivationPolicy.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<ActivationPolicy::Policy> g_activationPolicy{ActivationPolicy::Regular};
std::atomic<bool> g_applicationCanHide{true};

} // namespace

ActivationPolicy::Policy ActivationPolicy::activationPolicy()
{
    return g_activationPolicy.load();
}

void ActivationPolicy::setActivationPolicy(Policy policy)
{
    g_activationPolicy.store(policy);
}

bool ActivationPolicy::canHide()
{
    return g_applicationCanHide.load();
}

void ActivationPolicy::setCanHide(bool canHide)
{
    g_applicationCanHide.store(canHide);
}

} // namespace platform

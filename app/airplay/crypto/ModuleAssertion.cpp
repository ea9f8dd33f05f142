#include "app/airplay/crypto/ModuleAssertion.h"

#include <cstdio>
#include <cstdlib>

namespace app {

void failModuleAssertion(const char* operation, const char* module, const char* what)
{
    std::fprintf(stderr, "%s (%s): %s\n", operation, module, what);
    std::fflush(stderr);
    std::abort();
}

} // namespace app

#pragma once

// The receiver's plain modules treat a missing required argument as a
// programming error: the process stops with a fixed text on standard error
// that names the operation and its module, in release builds too, since a
// null record reached from network input must never be read.
namespace app {

[[noreturn]] void failModuleAssertion(const char* operation, const char* module, const char* what);

inline void requireArgument(bool present, const char* operation, const char* module)
{
    if (!present) {
        failModuleAssertion(operation, module, "missing argument");
    }
}

} // namespace app

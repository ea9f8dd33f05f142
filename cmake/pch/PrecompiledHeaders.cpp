// CMake makes a precompiled header only for a target that compiles a source
// of its own: this one, which holds nothing more.

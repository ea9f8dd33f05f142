#pragma once

// What the editor's benchmarks share: the application, a home of their own
// and the engine, set up as the program does at launch.

#include "app/core/EngineSetup.h"
#include "bench/BenchSupport.h"
#include "engine/model/QVProjectManager.h"
#include "platform/gl/GLThread.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

namespace bench {

// The home the editor's projects and exports go to, or none (the state then
// says why) when this display has no OpenGL 4.3.
inline vdtest::TempHome* editorBenchHome(benchmark::State& state)
{
    // Made before anything reads the user's folders.
    static vdtest::TempHome home;
    // As the program does, before its application object exists (Qt takes
    // it only then): the canvas draws the textures the GL thread fills.
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    application();
    if (!platform::gl::GLThread::isAvailable()) {
        state.SkipWithError("no OpenGL 4.3: run under an X display");
        return nullptr;
    }
    static const bool engineSetUp = [] {
        app::setUpEngine();
        engine::QVProjectManager::defaultManager().setProjectDirectory(home.filePath("projects"));
        return true;
    }();
    Q_UNUSED(engineSetUp);
    return &home;
}

} // namespace bench

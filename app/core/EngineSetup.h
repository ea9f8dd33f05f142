#pragma once

namespace app {

// Hands the project model the engine's player item: from now on the model's
// video and sound sources play and read their files through it, and read a
// file's length and picture size through its quick look-up; filter records
// become the render pipeline's filter sources. Starts the GPU
// thread, applies the user's render-path switch (RenderPathSwitch) and
// installs the still-image filters. Main thread, at launch, before any
// project is opened.
void setUpEngine();

} // namespace app

#pragma once

#include "engine/model/QVProject.h"
#include "engine/model/QVVideoSource.h"

#include <QString>

namespace app {

// Putting media into an editor's project: a media file becomes the first
// clip of a project made for it (or of the project the editor has), an
// audio file becomes music over the whole project. The project is made
// with the file's name, as the project manager numbers it, and becomes the
// manager's current one; the editor binds it.
//
// Main thread only.
class EditorMediaOpening
{
public:
    // What opening asks of the editor it opens into.
    class Target
    {
    public:
        virtual ~Target() = default;
        virtual engine::QVProjectPtr project() const = 0;
        // Binds the project to the editor's canvas and timeline.
        virtual void setProject(const engine::QVProjectPtr& project) = 0;
    };

    // Media shorter than this are refused.
    static constexpr double kShortestVideo = 0.01;

    EditorMediaOpening() = delete;

    // Whether the source can be edited: it opens, its picture size is
    // defined and at least 1 square pixel, and it lasts at least
    // kShortestVideo.
    static bool acceptsVideo(engine::QVVideoSource& source);
    // The media file at `path` as the project's clip, the project sized to
    // it, bound and saved. False (and nothing made) for a refused file.
    static bool openVideo(Target& editor, const QString& path);
    // The audio file at `path` as music: over the whole project when the
    // project has a clip, at its own length otherwise. No check on the file.
    static void openAudio(Target& editor, const QString& path);
    // The file of the project's first clip; empty without.
    static QString projectVideoPath(const engine::QVProjectPtr& project);

private:
    static engine::QVProjectPtr createCurrentProject(const QString& name);
};

} // namespace app

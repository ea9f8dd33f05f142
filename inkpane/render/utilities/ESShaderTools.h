#pragma once

#include <QString>

namespace inkpane {

// Loads shader texts as UTF-8 from the host's resource folder.
class ESShaderTools
{
public:
    // The text of the resource `name` ("Shaders.bundle/Line_Mac.vsh"); a null
    // string when the host has no such resource.
    static QString readFile(const QString& name);
    // The text of the file at `path`; a null string when it cannot be read.
    static QString readFileWithPath(const QString& path);
};

} // namespace inkpane

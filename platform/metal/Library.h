#pragma once

#include <QString>

#include <memory>

namespace platform::metal {

// One shader function of a library: a compute kernel (GLSL compute shader
// "<name>.comp"), or a vertex ("<name>.vert") or fragment ("<name>.frag")
// function, found by name in the library's folder.
class Function
{
public:
    enum class Kind { Kernel, Vertex, Fragment };

    Function(QString name, Kind kind, QByteArray source)
        : m_name(std::move(name)), m_kind(kind), m_source(std::move(source))
    {
    }

    const QString& name() const { return m_name; }
    Kind kind() const { return m_kind; }
    const QByteArray& source() const { return m_source; }

private:
    QString m_name;
    Kind m_kind;
    QByteArray m_source;
};

using FunctionPtr = std::shared_ptr<Function>;

// A shader library: a folder of GLSL files, one per function name
// ("<name>.comp", "<name>.vert", "<name>.frag"). Thread-safe.
class Library
{
public:
    // The library of a folder; null when the folder does not exist.
    static std::shared_ptr<Library> fromDirectory(const QString& folder);

    const QString& folder() const { return m_folder; }
    // The function of that name, read from its file; null when there is no
    // such file. A kernel file is looked for first, then a vertex file, then
    // a fragment file.
    FunctionPtr newFunctionWithName(const QString& name) const;

private:
    explicit Library(QString folder) : m_folder(std::move(folder)) {}
    QString m_folder;
};

using LibraryPtr = std::shared_ptr<Library>;

} // namespace platform::metal

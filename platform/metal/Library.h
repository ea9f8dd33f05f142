#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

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

// Values a function is specialised with, by name, as the device's function
// constants: each becomes a preprocessor definition at the head of the
// function's source (after its #version line), so that the shader tests it
// with #if or #ifdef and the compiler leaves out the code it rules out.
using FunctionConstantValues = std::vector<std::pair<QByteArray, int>>;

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
    // The function of that name specialised with the values. Its name
    // carries them ("name[A=1,B=0]"), so that the device keeps the program
    // of each specialisation apart. Null when there is no such file.
    FunctionPtr newFunctionWithName(const QString& name, const FunctionConstantValues& constants) const;

private:
    explicit Library(QString folder) : m_folder(std::move(folder)) {}
    QString m_folder;
};

using LibraryPtr = std::shared_ptr<Library>;

} // namespace platform::metal

#include "platform/metal/Library.h"

#include <QDir>
#include <QFile>

#include <array>

namespace platform::metal {

std::shared_ptr<Library> Library::fromDirectory(const QString& folder)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        return nullptr;
    return std::shared_ptr<Library>(new Library(folder));
}

FunctionPtr Library::newFunctionWithName(const QString& name) const
{
    struct Suffix
    {
        const char* extension;
        Function::Kind kind;
    };
    static constexpr std::array<Suffix, 3> kSuffixes = {{
        {".comp", Function::Kind::Kernel},
        {".vert", Function::Kind::Vertex},
        {".frag", Function::Kind::Fragment},
    }};
    if (name.isEmpty())
        return nullptr;
    for (const Suffix& suffix : kSuffixes) {
        QFile file(QDir(m_folder).filePath(name + QLatin1String(suffix.extension)));
        if (file.open(QIODevice::ReadOnly))
            return std::make_shared<Function>(name, suffix.kind, file.readAll());
    }
    return nullptr;
}

} // namespace platform::metal

#include "platform/metal/Library.h"

#include <QDir>
#include <QFile>
#include <QStringList>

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

FunctionPtr Library::newFunctionWithName(const QString& name, const FunctionConstantValues& constants) const
{
    const FunctionPtr function = newFunctionWithName(name);
    if (!function || constants.empty())
        return function;
    QByteArray definitions;
    QStringList values;
    for (const auto& [constant, value] : constants) {
        definitions += "#define " + constant + ' ' + QByteArray::number(value) + '\n';
        values << QString::fromLatin1(constant) + QLatin1Char('=') + QString::number(value);
    }
    QByteArray source = function->source();
    // The definitions go after the #version line, which must come first.
    qsizetype head = 0;
    if (source.startsWith("#version")) {
        const qsizetype end = source.indexOf('\n');
        head = end < 0 ? source.size() : end + 1;
        if (end < 0)
            source += '\n';
    }
    source.insert(head, definitions);
    return std::make_shared<Function>(name + QLatin1Char('[') + values.join(QLatin1Char(',')) + QLatin1Char(']'),
                                      function->kind(), source);
}

} // namespace platform::metal

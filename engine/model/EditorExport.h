#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace engine {

// The export record of one project: the folder an export is written into
// and the base name of the file, without extension. The editor keeps a
// subclass of its own with the chosen output preset. Not saved with the
// project.
//
// Its class-level tables answer, without any state, which picture sizes or
// size names suit a codec and container, a target device or a sharing site,
// and which aspect ratios a sharing site takes. Sizes are "{w, h}" texts,
// size names the short names "320P", "480P", "720P", "1080P" and "4K". Keys
// are compared exactly; several device keys hold two blanks in a row, which
// belong to the key.
//
// A record is a main-thread object; the tables are thread-safe.
class EditorExport
{
public:
    EditorExport() = default;
    virtual ~EditorExport() = default;

    QString exportFilePath() const { return m_exportFilePath; }
    void setExportFilePath(const QString& path) { m_exportFilePath = path; }
    QString exportFileName() const { return m_exportFileName; }
    void setExportFileName(const QString& name) { m_exportFileName = name; }

    // The size name of a size type (1 "320P", 2 "480P", 4 "720P", 5
    // "1080P", 9 "4K", 0 "Custom"); empty for any other type.
    static QString stringFromSizeType(std::int64_t type);
    // Sizes for "H263" (fewer in "3GP"), otherwise size names (without
    // "320P" and "480P" in "SWF" and "MPG").
    static QStringList videoQualitySizesWithCodec(const QString& codec, const QString& format);
    // Sizes for a device, size names for a sharing site; "720P" for any
    // other name.
    static QStringList videoQualitySizeWithDevcieName(const QString& name);
    // Size names for a sharing site at an aspect-ratio name ("16:9"); only
    // "Youtube" looks at the ratio.
    static QStringList videoQualitySizeWithSharePlatName(const QString& name, const QString& scale);
    // The aspect-ratio names a sharing site takes ("16:9", "9:16" ...).
    static QStringList propertionFromName(const QString& name);

private:
    QString m_exportFilePath;
    QString m_exportFileName;
};

using EditorExportPtr = std::shared_ptr<EditorExport>;

} // namespace engine

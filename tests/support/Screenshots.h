#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace vdtest {

// Keeps a picture of a state for a person to look at: saved as "name.png" in
// the folder VD_SCREENSHOTS names, and nowhere when it names none. True when
// saved or not asked for.
inline bool keepScreenshot(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("VD_SCREENSHOTS");
    if (folder.isEmpty())
        return true;
    return QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace vdtest

#pragma once

#include "app/base/SnapwellModel.h"

#include <QString>

namespace vdtest {

// Makes `folder` the editor's default export folder while it lives and
// puts back the one before: the setting is the whole process's, and a
// case's own folder lies in its temporary home, which goes with the case.
class DefaultExportFolder
{
public:
    explicit DefaultExportFolder(const QString& folder)
        : m_before(app::SnapwellModel::shareModel().defaultExportPath())
    {
        app::SnapwellModel::shareModel().setDefaultExportPath(folder);
    }
    ~DefaultExportFolder() { app::SnapwellModel::shareModel().setDefaultExportPath(m_before); }
    DefaultExportFolder(const DefaultExportFolder&) = delete;
    DefaultExportFolder& operator=(const DefaultExportFolder&) = delete;

private:
    QString m_before;
};

} // namespace vdtest

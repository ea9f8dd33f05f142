#include "app/editor/ScreenExportManager.h"

namespace app {

ScreenExportManager& ScreenExportManager::manager()
{
    static ScreenExportManager manager;
    return manager;
}

ScreenExportManager::ScreenExportManager()
{
    creatVideoParams();
    createAudioParams();
}

void ScreenExportManager::creatVideoParams()
{
    m_exportParams.clear();
}

void ScreenExportManager::createAudioParams()
{
    m_exportAudioParams.clear();
}

ScreenExportParamsPtr ScreenExportManager::paramsWithFormat(const ParamsList& list, const QString& format)
{
    for (const ScreenExportParamsPtr& params : list) {
        if (params->videoFormart() == format)
            return params;
    }
    return nullptr;
}

QStringList ScreenExportManager::sortedVideoFormats(const QStringList& formats)
{
    return formats;
}

QStringList ScreenExportManager::sortedAudioFormats(const QStringList& formats)
{
    return formats;
}

QString ScreenExportManager::preferredOrFirst(const QStringList& list, const QString& preferred)
{
    return list.contains(preferred) ? preferred : list.value(0);
}

QString ScreenExportManager::preferredOrMiddle(const QStringList& list, const QString& preferred)
{
    return list.contains(preferred) ? preferred : list.value(list.size() / 2);
}

} // namespace app

#pragma once

#include "app/editor/ScreenExportParams.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace app {

// The editor's export presets: one video preset per video container of the
// format catalogue and one audio preset per audio container, each list in a
// fixed container order (containers the order does not name come last, in
// the catalogue's order). A preset starts from the catalogue's default
// codecs with 30 fps, 44100 Hz, 96 kbps sound and stereo wherever the
// catalogue offers them, and the "Original" resolution wherever the codec
// allows free sizes.
//
// The application creates the manager at launch so that the lists are
// ready before the first export dialog opens; they are not rebuilt after.
// The manager owns its presets, which the export records share: a preset
// changed through a record stays changed for every later export of the run.
// Main thread only.
class ScreenExportManager
{
public:
    using ParamsList = QList<ScreenExportParamsPtr>;

    // What every preset of the manager holds as `paramsCreateType`.
    static inline const QString kDefaultCreateType = QStringLiteral("Default");

    // The one manager, created on first use.
    static ScreenExportManager& manager();

    ScreenExportManager(const ScreenExportManager&) = delete;
    ScreenExportManager& operator=(const ScreenExportManager&) = delete;

    // The video presets, one per video container.
    const ParamsList& exportParams() const { return m_exportParams; }
    void setExportParams(const ParamsList& params) { m_exportParams = params; }
    // The audio presets, one per audio container.
    const ParamsList& exportAudioParams() const { return m_exportAudioParams; }
    void setExportAudioParams(const ParamsList& params) { m_exportAudioParams = params; }

    // Each builds its list anew from the catalogue, replacing the old one.
    void creatVideoParams();
    void createAudioParams();

    // The preset of a list for a container; null when none.
    static ScreenExportParamsPtr paramsWithFormat(const ParamsList& list, const QString& format);

    // Container lists in the presets' order; names the order does not hold
    // follow in their given order.
    static QStringList sortedVideoFormats(const QStringList& formats);
    static QStringList sortedAudioFormats(const QStringList& formats);
    // `preferred` when the list offers it, else the list's first entry
    // (null for an empty list).
    static QString preferredOrFirst(const QStringList& list, const QString& preferred);
    // `preferred` when the list offers it, else its middle entry (the later
    // of two middles; null for an empty list).
    static QString preferredOrMiddle(const QStringList& list, const QString& preferred);

private:
    ScreenExportManager();

    ParamsList m_exportParams;
    ParamsList m_exportAudioParams;
};

} // namespace app

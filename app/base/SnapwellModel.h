#pragma once

#include "platform/foundation/Error.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace engine {
class QVAudioSource;
}

namespace app {

// The process-wide model every window reaches through shareModel():
//  - the folders where recordings, exports and conversions go, created under
//    "~/Movies/Vidlark Dedudo" (the XDG videos folder), the two recording
//    folders overridable and remembered in the user store;
//  - the editor's current tool defaults (shape, text, brush) and small pieces
//    of editor state that several views share;
//  - the screen-recording counter and the date of the first one;
//  - formatting of durations, remaining times and sizes, folder listings and
//    free file names.
//
// Main thread only, apart from the static functions, which are stateless and
// thread-safe. Persisting setters write the user store and synchronise it at
// once; everything else is a plain value.
class SnapwellModel
{
public:
    using ListCompletion =
        std::function<void(const QStringList& paths, const std::optional<platform::Error>& error)>;

    static inline const QString kDefaultRecordFilePathKey = QStringLiteral("defaultRecordFilePath");
    static inline const QString kDefaultRecordAudioFilePathKey = QStringLiteral("defaultRecordAudioFilePath");
    static inline const QString kScreenRecordCountKey = QStringLiteral("screenRecordCountKey");
    static inline const QString kFirstScreenRecordDateKey = QStringLiteral("firstScreenRecordDateStr");
    static inline const QString kErrorDomain = QStringLiteral("SnapwellModel");

    // The application's one model, created on first use.
    static SnapwellModel& shareModel();

    // Builds a model from the current user store and folders, creating the
    // default folders. The application uses shareModel(); tests build their own.
    SnapwellModel();
    SnapwellModel(const SnapwellModel&) = delete;
    SnapwellModel& operator=(const SnapwellModel&) = delete;

    // The root "~/Movies/Vidlark Dedudo" on this desktop.
    static QString rootPath();

    // Folders.
    QString defaultRecordFilePath() const { return m_defaultRecordFilePath; }
    void setDefaultRecordFilePath(const QString& path);
    QString defaultRecordAudioFilePath() const { return m_defaultRecordAudioFilePath; }
    void setDefaultRecordAudioFilePath(const QString& path);
    QString defaultExportPath() const { return m_defaultExportPath; }
    void setDefaultExportPath(const QString& path) { m_defaultExportPath = path; }
    QString defaultConvertPath() const { return m_defaultConvertPath; }
    void setDefaultConvertPath(const QString& path) { m_defaultConvertPath = path; }
    QString importConvertFilePath() const { return m_importConvertFilePath; }
    void setImportConvertFilePath(const QString& path) { m_importConvertFilePath = path; }
    QString importMusicFilePath() const { return m_importMusicFilePath; }
    void setImportMusicFilePath(const QString& path) { m_importMusicFilePath = path; }

    // Editor tool defaults.
    quint64 shapeStyle() const { return m_shapeStyle; }
    void setShapeStyle(quint64 style) { m_shapeStyle = style; }
    double shapeLineWidth() const { return m_shapeLineWidth; }
    void setShapeLineWidth(double width) { m_shapeLineWidth = width; }
    double shapeLineOpacity() const { return m_shapeLineOpacity; }
    void setShapeLineOpacity(double opacity) { m_shapeLineOpacity = opacity; }
    QColor shapeColor() const { return m_shapeColor; }
    void setShapeColor(const QColor& color) { m_shapeColor = color; }
    QColor shapeFillColor() const { return m_shapeFillColor; }
    void setShapeFillColor(const QColor& color) { m_shapeFillColor = color; }
    QString textFontStyle() const { return m_textFontStyle; }
    void setTextFontStyle(const QString& style) { m_textFontStyle = style; }
    int textFontSize() const { return m_textFontSize; }
    void setTextFontSize(int size) { m_textFontSize = size; }
    QString textFoneName() const { return m_textFoneName; }
    void setTextFoneName(const QString& name) { m_textFoneName = name; }
    QColor textStringColor() const { return m_textStringColor; }
    void setTextStringColor(const QColor& color) { m_textStringColor = color; }
    QColor textFieldColor() const { return m_textFieldColor; }
    void setTextFieldColor(const QColor& color) { m_textFieldColor = color; }
    QColor textBorderColor() const { return m_textBorderColor; }
    void setTextBorderColor(const QColor& color) { m_textBorderColor = color; }
    double textBorderWidth() const { return m_textBorderWidth; }
    void setTextBorderWidth(double width) { m_textBorderWidth = width; }
    double textOpacity() const { return m_textOpacity; }
    void setTextOpacity(double opacity) { m_textOpacity = opacity; }
    QColor brushColor() const { return m_brushColor; }
    void setBrushColor(const QColor& color) { m_brushColor = color; }

    // Shared editor state.
    bool isDrawAreaSelected() const { return m_isDrawAreaSelected; }
    void setIsDrawAreaSelected(bool selected) { m_isDrawAreaSelected = selected; }
    bool isTextEditing() const { return m_isTextEditing; }
    void setIsTextEditing(bool editing) { m_isTextEditing = editing; }
    bool colorPanelEnabled() const { return m_colorPanelEnabled; }
    void setColorPanelEnabled(bool enabled) { m_colorPanelEnabled = enabled; }
    bool isEditWindowPreview() const { return m_isEditWindowPreview; }
    void setIsEditWindowPreview(bool preview) { m_isEditWindowPreview = preview; }
    bool notRefreshTrackscrollview() const { return m_notRefreshTrackscrollview; }
    void setNotRefreshTrackscrollview(bool value) { m_notRefreshTrackscrollview = value; }
    bool isScreenRecording() const { return m_isScreenRecording; }
    void setIsScreenRecording(bool recording) { m_isScreenRecording = recording; }
    double projectScale() const { return m_projectScale; }
    void setProjectScale(double scale) { m_projectScale = scale; }
    QVariantMap tempDict() const { return m_tempDict; }
    void setTempDict(const QVariantMap& dict) { m_tempDict = dict; }
    QUrl stampAudioUrl() const { return m_stampAudioUrl; }
    void setStampAudioUrl(const QUrl& url) { m_stampAudioUrl = url; }
    std::shared_ptr<engine::QVAudioSource> stampAudioSource() const { return m_stampAudioSource; }
    void setStampAudioSource(std::shared_ptr<engine::QVAudioSource> source)
    {
        m_stampAudioSource = std::move(source);
    }
    QStringList addMusicArr() const { return m_addMusicArr; }
    void setAddMusicArr(const QStringList& paths) { m_addMusicArr = paths; }
    QVariantList musicListArr() const { return m_musicListArr; }
    void setMusicListArr(const QVariantList& items) { m_musicListArr = items; }
    QStringList filesArr() const { return m_filesArr; }
    void setFilesArr(const QStringList& paths) { m_filesArr = paths; }

    // Recording counters (persisted).
    int screenRecordCount() const { return m_screenRecordCount; }
    void setScreenRecordCount(int count);
    QDateTime firstScreenRecordDate() const { return m_firstScreenRecordDate; }
    // An invalid date removes the stored one.
    void setFirstScreenRecordDate(const QDateTime& date);

    // The lower-case extensions of the catalogue's audio formats, in its
    // order; built once.
    static QStringList supportAudioExtensions();

    // Now in local time as "yyyyMMddHHmmss": the unique part of generated names.
    static QString curDateString();
    // "hh:mm:ss" (hours not limited to two digits), "--:--:--" below 0.0001 s.
    static QString videoDurationStringWithValue(double seconds);
    // "mm:ss" below an hour, else "hh:mm:ss"; "--:--:--" below 0.0001 s.
    static QString videoLengthPlaceholdStringWithDuration(double seconds);
    // The converter's remaining-time text ("02 min(s)  05 sec(s) left"), "0"
    // below 0.0001 s.
    static QString returnTimeInfoWithSecond(double seconds);
    // "%.1fGB", "%.1fMB" or "%.0fKB" of a byte count (strictly above 2^30 and
    // 2^20 bytes for the larger units).
    static QString fileSizeFromString(double bytes);
    // The size of the file in mebibytes, 0 when there is none.
    static double fileSizeWithPath(const QString& path);
    // The media file's duration in whole seconds; 0 when it cannot be read.
    static qint64 returnVideoDurationWithPath(const QString& path);
    // `path` when nothing exists there, else "name N.ext" in the same folder
    // with the first N from 1 that no entry of the folder uses.
    static QString returnValidFilePath(const QString& path);
    // A title for a new custom preset of the container `fileType` that no
    // saved preset of that type has: "MP4-custom 1", else 2, 3 and so on.
    static QString validParamsTitleWithFileType(const QString& fileType);

    // Appends every file below `path` to filesArr (folders are descended into;
    // links to folders are not followed). The folder's own listing error, if
    // any; errors of subfolders are dropped.
    std::optional<platform::Error> listFilesWithPath(const QString& path);
    // Replaces filesArr with the listing (every file below the folder, or with
    // `needSubDirectory` false every entry of the folder itself) and hands it
    // to `complention` before returning, on the caller's thread.
    void listFilesWithPath(const QString& path, bool needSubDirectory, const ListCompletion& complention);

private:
    QString m_defaultRecordFilePath;
    QString m_defaultRecordAudioFilePath;
    QString m_defaultExportPath;
    QString m_defaultConvertPath;
    QString m_importConvertFilePath;
    QString m_importMusicFilePath;

    quint64 m_shapeStyle = 0;
    double m_shapeLineWidth = 4.0;
    double m_shapeLineOpacity = 1.0;
    QColor m_shapeColor;
    QColor m_shapeFillColor;
    QString m_textFontStyle;
    int m_textFontSize = 40;
    QString m_textFoneName;
    QColor m_textStringColor;
    QColor m_textFieldColor;
    QColor m_textBorderColor;
    double m_textBorderWidth = 2.0;
    double m_textOpacity = 1.0;
    QColor m_brushColor;

    bool m_isDrawAreaSelected = false;
    bool m_isTextEditing = false;
    bool m_colorPanelEnabled = false;
    bool m_isEditWindowPreview = false;
    bool m_notRefreshTrackscrollview = false;
    bool m_isScreenRecording = false;
    double m_projectScale = 0;
    QVariantMap m_tempDict;
    QUrl m_stampAudioUrl;
    std::shared_ptr<engine::QVAudioSource> m_stampAudioSource;
    QStringList m_addMusicArr;
    QVariantList m_musicListArr;
    QStringList m_filesArr;

    int m_screenRecordCount = 0;
    QDateTime m_firstScreenRecordDate;
};

} // namespace app

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace app {

// One entry of the recordings list.
struct RecordFile
{
    QString name;      // the file name with its extension
    QString path;      // absolute
    double duration = 0; // seconds; 0 when the file holds no readable media
    qint64 size = 0;   // bytes
    QDateTime date;    // when it was added

    QVariantMap info() const;
    static RecordFile fromInfo(const QVariantMap& info);
    bool operator==(const RecordFile&) const = default;
};

// The list of recordings, newest first, kept in the user defaults under
// "RecordFilesSavedKey". Adding a file posts "RecordFilesUpdatedNoti" on
// the default notification center.
//
// One manager serves the process (manager()). Main thread only.
class RecordFileManager
{
public:
    static inline const QString kRecordFilesSavedKey = QStringLiteral("RecordFilesSavedKey");
    static inline const QString kRecordFilesUpdatedNoti = QStringLiteral("RecordFilesUpdatedNoti");

    static RecordFileManager& manager();

    // The stored list, read afresh.
    QList<RecordFile> recordFiles() const;
    // Adds the file at `path` at the top (a path already listed moves up
    // with its details renewed); false, with nothing changed, when no file
    // is there.
    bool addFileWithPath(const QString& path);

private:
    RecordFileManager() = default;
};

} // namespace app

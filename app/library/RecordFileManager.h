#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace app {

// One entry of the recordings list. Every detail is kept as text, the
// numbers too, because that is how the list is stored and shown: the length
// in whole seconds ("60"), the size in bytes ("2147483648"), the date as
// "yyyy-MM-dd HH:mm:ss" in local time.
//
// Entries are shared: the list and the rows that show it hold the same
// objects, so a rename made through the store is seen by its row. Main
// thread only.
class RecordFile
{
public:
    static inline const QString kFileNameKey = QStringLiteral("RecordFileNameKey");
    static inline const QString kFilePathKey = QStringLiteral("RecordFilePathKey");
    static inline const QString kFileLengthKey = QStringLiteral("RecordFileLengthKey");
    static inline const QString kFileSizeKey = QStringLiteral("RecordFileSizeKey");
    static inline const QString kFileDateKey = QStringLiteral("RecordFileDateKey");
    // What an entry stored without a date shows; saved again, it stays.
    static inline const QString kUnknownDate = QStringLiteral("199701010101");
    static inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

    RecordFile() = default;
    // From a stored dictionary: a missing or unreadable value is an empty
    // text, a missing date kUnknownDate. The file is looked at once.
    explicit RecordFile(const QVariantMap& dict);
    // The five keys, every value a text (empty for a detail without one).
    QVariantMap saveDict() const;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }
    QString fileLength() const { return m_fileLength; }
    void setFileLength(const QString& length) { m_fileLength = length; }
    QString fileSize() const { return m_fileSize; }
    void setFileSize(const QString& size) { m_fileSize = size; }
    QString fileDateStr() const { return m_fileDateStr; }
    void setFileDateStr(const QString& date) { m_fileDateStr = date; }

    // Whether the file was gone when last looked at. Files vanish behind the
    // program's back (deleted or renamed in a file manager); their entries
    // stay, shown dimmed, until the user removes them.
    bool isMissing() const { return m_missing; }
    // Looks at the disk again and answers whether the file is there.
    bool checkExists();

private:
    QString m_fileName;
    QString m_filePath;
    QString m_fileLength;
    QString m_fileSize;
    QString m_fileDateStr;
    bool m_missing = false;
};

using RecordFilePtr = std::shared_ptr<RecordFile>;
using RecordFileList = QList<RecordFilePtr>;

// The list of every recording, export, conversion and GIF the program made
// and wants the user to find again, newest first, never sorted. It lives in
// memory and is written whole to the user defaults under
// "RecordFilesSavedKey" after every change, so the next start reads the same
// list. Changes others must see are announced with "RecordFilesUpdatedNoti"
// (no sender, no details: observers read the whole list again), delivered
// before the changing call returns.
//
// A path is listed at most once (exact text comparison). Entries whose file
// is gone stay listed, marked missing, until removed explicitly; a stored
// entry that cannot be read (not a dictionary, no path, a path listed
// before it) is left out and the rest load.
//
// One store serves the process (manager()); it follows the shared defaults
// store, reading the list again when that store is replaced. Main thread
// only: the list's observers are windows.
class RecordFileManager
{
public:
    static inline const QString kRecordFilesSavedKey = QStringLiteral("RecordFilesSavedKey");
    static inline const QString kRecordFilesUpdatedNoti = QStringLiteral("RecordFilesUpdatedNoti");

    // Codes of the errors a rename hands to its completion, in
    // kRenameErrorDomain; the system's reason is the error's message.
    static inline const QString kRenameErrorDomain = QStringLiteral("RecordFileRename");
    enum RenameError {
        kRenameNoSuchFile = 4,           // the file is gone
        kRenameWriteUnknown = 512,       // any other refusal
        kRenameNoPermission = 513,       // the folder or file may not be written
        kRenameInvalidName = 514,        // not one path component, or too long
        kRenameFileExists = 516,         // a file (or listed entry) of that name is there
    };
    using RenameCompletion = std::function<void(const std::optional<platform::Error>& error)>;

    static RecordFileManager& manager();

    const RecordFileList& recordFiles() const { return m_recordFiles; }
    void setRecordFiles(const RecordFileList& files) { m_recordFiles = files; }
    // The entry listed for `path`, if any.
    RecordFilePtr fileWithPath(const QString& path) const;

    // Writes the whole list and forces it to disk. Posts nothing.
    void saveData();

    // Lists the file at `path` first, with its length, size and creation
    // date, saves and posts. False, with nothing changed or posted, when no
    // file is there or the path is listed already (it keeps its place).
    bool addFileWithPath(const QString& path);
    // Deletes the file listed for `path` for good (not to the trash) and
    // drops its entry; saves and posts in every case, also when no entry
    // has that path.
    void removeFileWithPath(const QString& path);
    // Measures the file's length again and keeps it, saving and posting,
    // only when it reads longer than 1 s; size and date stay.
    void updateFileWithPath(const QString& path);
    // Renames the file at `oldPath` to `newName` in its folder, in one step
    // that never replaces a file, and updates its entry (length, size and
    // date stay). `completion` runs once, before this returns: no error on
    // success, else one of RenameError with nothing changed on disk or in
    // the list. Saves; posts nothing, since the caller redraws its row.
    void updateFileWithPath(const QString& oldPath, const QString& newName, const RenameCompletion& completion);

    // Whether `name` can name a file in a folder: one path component, not
    // "." or "..", no "/", ":" or NUL.
    static bool isValidFileName(const QString& name);

    // Looks at every entry's file again; true when any entry turned missing
    // or came back. Posts nothing: windows call it as they show and redraw.
    bool checkFiles();

private:
    RecordFileManager() = default;
    void load();

    RecordFileList m_recordFiles;
    const platform::UserDefaults* m_loadedFrom = nullptr;
};

} // namespace app

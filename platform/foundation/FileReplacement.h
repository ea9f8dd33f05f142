#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <functional>
#include <optional>

namespace platform {

inline const QString kFileReplacementErrorDomain = QStringLiteral("FileReplacement");

// Moves the regular file `replacement` into the place of `target`, replacing
// what `target` held. Readers of `target` see the old file or the new one,
// never a mixture and never no file: within one file system this is a single
// rename; across file systems the replacement is copied into a temporary file
// beside `target`, flushed to disk, renamed over `target`, and only then
// removed from its old place (it is a move either way). The result keeps the
// replacement's permission bits and times, as a rename would.
//
// On failure nothing of `target` has changed, the replacement is where it
// was, no temporary copy is left behind, and the error (code: the errno
// value) names the step that failed with the system's reason. A replacement
// that cannot be removed after a completed copy is logged, not failed: the
// target is in place by then.
//
// Thread-safe; blocks for the copy across file systems.
[[nodiscard]] std::optional<Error> replaceFile(const QString& replacement, const QString& target);

// Moves the regular file `source` to `target` only when no file is there:
// a file of that name is never replaced, not even one made meanwhile (the
// error's code is then EEXIST). Across file systems the complete copy takes
// the name the same way and only then is `source` removed. On failure
// `source` is where it was and no copy is left behind.
//
// Thread-safe; blocks for the copy across file systems.
[[nodiscard]] std::optional<Error> moveFileWithoutReplacing(const QString& source, const QString& target);

// Copies the regular file `source` into the place of `target` as replaceFile
// moves one: the copy is made whole and flushed to disk in a temporary file
// beside `target`, then renamed over it. `source` stays as it is; the copy
// keeps its permission bits and times. On failure `target` has not changed and
// no temporary copy is left behind; errors as replaceFile's.
//
// Thread-safe; blocks for the copy.
[[nodiscard]] std::optional<Error> copyFileReplacing(const QString& source, const QString& target);

// Makes the new content of `target` through `write`, which writes the file at
// the path it is given (a ReplacementFile's): the result takes the target's
// place only when `write` reports no error, and `write`'s error is passed on
// as it is. Blocks for as long as `write` does.
[[nodiscard]] std::optional<Error>
writeReplacing(const QString& target, const std::function<std::optional<Error>(const QString& path)>& write);

// The new content of `target` while it is being written by a writer that
// makes its file by name (media writers do): an empty file with a fresh
// hidden name in the target's folder, keeping the target's extension
// (".replacing-a1B2c3.mov"), with the permissions a new file gets. Until
// commit() the target is untouched; a file that is not put in place is
// removed when this object goes, so a failed or abandoned write leaves
// nothing behind.
//
// Movable, not copyable; use one object from one thread at a time.
class ReplacementFile
{
public:
    // Nullopt, with the reason in `error`, when the folder refuses the file.
    [[nodiscard]] static std::optional<ReplacementFile> beside(const QString& target, Error* error = nullptr);

    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&& other) noexcept;
    ~ReplacementFile();

    // Where the writer writes; empty once committed.
    const QString& path() const { return m_path; }
    const QString& target() const { return m_target; }

    // Once the writer has closed the file: flushes it to disk and puts it in
    // the target's place with replaceFile. On failure the target has not
    // changed and the file stays until this object goes.
    [[nodiscard]] std::optional<Error> commit();

private:
    ReplacementFile(QString path, QString target);
    void discard();

    QString m_path;
    QString m_target;
};

} // namespace platform

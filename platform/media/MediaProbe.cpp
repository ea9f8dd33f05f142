#include "platform/media/MediaProbe.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/media/MediaDecoding.h"

#include <QFile>

#include <sys/stat.h>

#include <deque>
#include <optional>

namespace platform::media {

namespace {

// Enough for the files one piece of work looks at together (a project's clips
// and their sounds), small enough that holding them costs nothing.
constexpr std::size_t kRememberedFiles = 16;

// What tells one version of a file from another without reading it.
struct FileIdentity
{
    dev_t device = 0;
    ino_t fileNumber = 0;
    off_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                        status.st_mtim.tv_nsec};
}

struct RememberedFile
{
    QString path;
    FileIdentity identity;
    std::shared_ptr<const ProbedMedia> media;
    // The reading's input until a player takes it or the main thread lets it go.
    InputFormatPtr openedInput;
};

// Newest first.
using RememberedFiles = std::deque<RememberedFile>;

Guarded<RememberedFiles>& rememberedFiles()
{
    static Guarded<RememberedFiles> files;
    return files;
}

RememberedFile* find(RememberedFiles& files, const QString& path, const FileIdentity& identity)
{
    for (RememberedFile& file : files) {
        if (file.path == path && file.identity == identity)
            return &file;
    }
    return nullptr;
}

// Lets go of the input that a reading held for a player, unless a player took
// it or a later reading replaced it. The input closes outside the lock.
void releaseOpenedInput(const QString& path, const AVFormatContext* opened)
{
    const InputFormatPtr closing = rememberedFiles().with([&](RememberedFiles& files) {
        for (RememberedFile& file : files) {
            if (file.path == path && file.openedInput.get() == opened)
                return std::move(file.openedInput);
        }
        return InputFormatPtr();
    });
}

void remember(RememberedFile file)
{
    const QString path = file.path;
    const AVFormatContext* opened = file.openedInput.get();
    // What goes is closed outside the lock.
    RememberedFiles gone;
    rememberedFiles().with([&](RememberedFiles& files) {
        for (auto it = files.begin(); it != files.end();) {
            if (it->path == path) {
                gone.push_back(std::move(*it));
                it = files.erase(it);
            } else {
                ++it;
            }
        }
        files.push_front(std::move(file));
        while (files.size() > kRememberedFiles) {
            gone.push_back(std::move(files.back()));
            files.pop_back();
        }
    });
    if (opened)
        Dispatch::main()->async([path, opened] { releaseOpenedInput(path, opened); });
}

} // namespace

std::shared_ptr<const ProbedMedia> MediaProbe::probe(const QString& path, Error* error)
{
    const std::optional<FileIdentity> before = identityOf(path);
    if (before) {
        const std::shared_ptr<const ProbedMedia> known = rememberedFiles().with(
            [&](RememberedFiles& files) -> std::shared_ptr<const ProbedMedia> {
                const RememberedFile* file = find(files, path, *before);
                return file ? file->media : nullptr;
            });
        if (known)
            return known;
    }
    MediaInputOptions options;
    options.fileProtocolOnly = true;
    InputFormatPtr input = openMediaInput(path, QStringLiteral("MediaAsset"), error, options);
    if (!input)
        return nullptr;
    auto media = std::make_shared<const ProbedMedia>(
        ProbedMedia{MediaAsset::describe(path, input.get()), MediaTags::describe(input.get())});
    // A file that changed while it was read is read again next time.
    if (before && identityOf(path) == before)
        remember({path, *before, media, std::move(input)});
    return media;
}

InputFormatPtr MediaProbe::takeOpenedInput(const QString& path)
{
    const std::optional<FileIdentity> identity = identityOf(path);
    if (!identity)
        return nullptr;
    return rememberedFiles().with([&](RememberedFiles& files) {
        RememberedFile* file = find(files, path, *identity);
        return file ? std::move(file->openedInput) : InputFormatPtr();
    });
}

} // namespace platform::media

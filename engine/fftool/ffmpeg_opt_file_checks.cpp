// What a run may not do with the files it names or its muxers make: use the
// program's own standard streams, write over a file it reads, replace a file
// without -y.

#include "engine/fftool/ffmpeg_opt_files.h"

#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_opt.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/avstring.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {
namespace file_checks_local {

namespace fs = std::filesystem;

// The local files a URL opens: a path or "file:" URL one, a "concat:" list
// each of its pieces, any other protocol none.
std::vector<std::string> localFiles(const std::string& url)
{
    const char* protocol = avio_find_protocol_name(url.c_str());
    if (!protocol)
        return {};
    if (!std::strcmp(protocol, "file")) {
        const char* path = url.c_str();
        av_strstart(path, "file:", &path);
        return {path};
    }
    std::vector<std::string> files;
    if (!std::strcmp(protocol, "concat")) {
        std::string_view pieces = std::string_view(url).substr(std::strlen("concat:"));
        while (!pieces.empty()) {
            const std::size_t bar = pieces.find('|');
            for (std::string& file : localFiles(std::string(pieces.substr(0, bar))))
                files.push_back(std::move(file));
            pieces = bar == std::string_view::npos ? std::string_view() : pieces.substr(bar + 1);
        }
    }
    return files;
}

// The system's names for the process's own descriptors.
bool isStreamPath(const fs::path& path)
{
    const std::string text = path.lexically_normal().string();
    for (const char* name : {"/dev/stdin", "/dev/stdout", "/dev/stderr"}) {
        if (text == name)
            return true;
    }
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        if (text.rfind(folder, 0) == 0)
            return true;
    }
    return false;
}

// Follows a path link by link, so that a link to /dev/stdin counts as well
// as the name itself (the descriptor itself may resolve to no path at all).
bool reachesStream(const std::string& file)
{
    std::error_code error;
    fs::path path = fs::absolute(file, error);
    // As many links as the system itself follows before it gives up.
    for (int hop = 0; !error && hop < 40; ++hop) {
        if (isStreamPath(path))
            return true;
        if (!fs::is_symlink(path, error))
            return false;
        const fs::path target = fs::read_symlink(path, error);
        path = (path.parent_path() / target).lexically_normal();
    }
    return false;
}

// Whether two URLs reach the same local file. Compared as files, so that
// relative and absolute paths, "." and "..", links and hard links all count;
// names of files that do not exist reach none.
bool sameLocalFile(const std::string& first, const std::string& second)
{
    for (const std::string& one : localFiles(first)) {
        for (const std::string& other : localFiles(second)) {
            std::error_code error;
            if (fs::equivalent(one, other, error))
                return true;
        }
    }
    return false;
}

// Whether the URL names one of the program's standard streams, said in the
// log when it does.
bool refusedAsStream(const char* url, const char* use)
{
    bool stream = !std::strcmp(url, "-") || av_strstart(url, "pipe:", nullptr);
    for (const std::string& file : localFiles(url))
        stream = stream || reachesStream(file);
    if (stream)
        av_log(nullptr, AV_LOG_FATAL,
               "%s '%s' is one of the program's standard streams; the command tool reads and writes files only.\n",
               use, url);
    return stream;
}

// Whether one of the run's muxers wrote the file already: what a muxer
// wrote it may write again (a playlist rewritten after every segment), -y
// or not.
bool writtenByRun(const std::string& file)
{
    for (const std::string& written : fftool_run().writtenFiles) {
        std::error_code error;
        if (fs::equivalent(file, written, error))
            return true;
    }
    return false;
}

// The refusal of a file that one of the run's inputs reads, or 0.
int refuseInput(const char* url, const char* use)
{
    const FftoolRunTables& run = fftool_run();
    for (std::size_t i = 0; i < run.inputFiles.size(); ++i) {
        const FftoolInputFile& input = *run.inputFiles[i];
        if (sameLocalFile(url, input.name)) {
            av_log(nullptr, AV_LOG_FATAL,
                   "%s file '%s' is input file #%zu ('%s'): writing it would destroy what the command reads. "
                   "Exiting.\n",
                   use, url, i, input.name.c_str());
            return AVERROR(EPERM);
        }
        for (const std::string& listed : input.listedFiles) {
            if (sameLocalFile(url, listed)) {
                av_log(nullptr, AV_LOG_FATAL,
                       "%s file '%s' is read by input file #%zu ('%s'): writing it would destroy what the command "
                       "reads. Exiting.\n",
                       use, url, i, input.name.c_str());
                return AVERROR(EPERM);
            }
        }
    }
    return 0;
}

// The refusal of an existing file that the run may not replace, or 0.
int refuseExisting(const char* url)
{
    const FftoolOptionValues& values = fftool_options();
    if (values.y && values.n) {
        av_log(nullptr, AV_LOG_FATAL, "Error, both -y and -n supplied. Exiting.\n");
        return AVERROR(EINVAL);
    }
    if (values.y)
        return 0;
    for (const std::string& file : localFiles(url)) {
        std::error_code error;
        if (!fs::exists(file, error) || writtenByRun(file))
            continue;
        // Nobody answers a question on standard input inside the program, so
        // an existing file is never replaced without -y.
        av_log(nullptr, AV_LOG_FATAL, "File '%s' already exists. Exiting.\n", url);
        return AVERROR(EEXIST);
    }
    return 0;
}

void noteWritten(const char* url)
{
    for (const std::string& file : localFiles(url)) {
        std::error_code error;
        const fs::path absolute = fs::absolute(file, error);
        if (!error)
            fftool_run().writtenFiles.push_back(absolute.lexically_normal().string());
    }
}

// The name a file written under "NAME.tmp" ends up with: muxers write their
// playlists, lists and pictures there and rename them onto NAME, and the
// rename replaces whatever NAME was.
std::string renamedTarget(const char* url)
{
    const std::string_view name(url);
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix)
        return {};
    return std::string(name.substr(0, name.size() - suffix.size()));
}

using IoOpen = int (*)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**);

// The library's own routine, which every new format context starts with.
IoOpen libraryIoOpen()
{
    static const IoOpen routine = [] {
        AVFormatContext* context = avformat_alloc_context();
        if (!context)
            throw std::bad_alloc();
        const IoOpen found = context->io_open;
        avformat_free_context(context);
        return found;
    }();
    return routine;
}

// The muxer's way to every file it writes besides the one the tool opened
// for it (tee outputs, segments, segment lists, playlists), and the way of
// the muxers it nests, which take this routine over from it. A refusal
// cannot unwind through the muxer's C code: it fails the opening, and the
// run ends when the muxer returns (fftool_end_run_if_file_refused).
int checkedIoOpen(AVFormatContext* s, AVIOContext** pb, const char* url, int flags, AVDictionary** options)
{
    if (flags & AVIO_FLAG_WRITE) {
        int ret = fftool_check_written_file(url, "Output");
        const std::string target = renamedTarget(url);
        if (ret >= 0 && !target.empty())
            ret = fftool_check_written_file(target.c_str(), "Output");
        if (ret < 0) {
            fftool_run().fileRefused = true;
            return ret;
        }
        noteWritten(url);
        if (!target.empty())
            noteWritten(target.c_str());
    }
    return libraryIoOpen()(s, pb, url, flags, options);
}

// A concat list's "file" lines, each name as the list's reader resolves it:
// relative to the list's folder.
std::vector<std::string> concatEntries(const std::string& list)
{
    std::vector<std::string> entries;
    const std::vector<std::string> listFiles = localFiles(list);
    std::string text;
    if (listFiles.size() != 1 || !fftool_files_read_text(listFiles.front(), text))
        return entries;
    const fs::path folder = fs::path(listFiles.front()).parent_path();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;

        const char* cursor = line.c_str();
        cursor += std::strspn(cursor, " \t\r");
        if (!av_strstart(cursor, "file", &cursor) || !std::strchr(" \t", *cursor))
            continue;
        cursor += std::strspn(cursor, " \t\r");
        const std::unique_ptr<char, decltype(&av_free)> token(av_get_token(&cursor, " \t\r"), &av_free);
        if (!token || !*token)
            continue;
        std::string name = token.get();
        const char* path = nullptr;
        if (av_strstart(name.c_str(), "file:", &path) || !avio_find_protocol_name(name.c_str())
            || !std::strcmp(avio_find_protocol_name(name.c_str()), "file")) {
            const fs::path entry = path ? path : name;
            name = entry.is_absolute() ? entry.string() : (folder / entry).string();
        }
        entries.push_back(name);
    }
    return entries;
}

} // namespace file_checks_local
} // namespace

void fftool_refuse_standard_stream(const char* url, const char* use)
{
    if (file_checks_local::refusedAsStream(url, use))
        fftool_exit(1);
}

int fftool_check_written_file(const char* url, const char* use)
{
    using namespace file_checks_local;
    if (refusedAsStream(url, use))
        return AVERROR(EPERM);
    const int ret = refuseInput(url, use);
    return ret < 0 ? ret : refuseExisting(url);
}

void fftool_check_output_overwrite(const char* filename, const char* use)
{
    if (fftool_check_written_file(filename, use) < 0)
        fftool_exit(1);
}

void fftool_note_files_read(FftoolInputFile& input)
{
    if (input.ctx && input.ctx->iformat && !std::strcmp(input.ctx->iformat->name, "concat"))
        input.listedFiles = file_checks_local::concatEntries(input.name);
}

void fftool_check_muxer_files(AVFormatContext* oc)
{
    oc->io_open = file_checks_local::checkedIoOpen;
}

void fftool_end_run_if_file_refused()
{
    if (fftool_run().fileRefused)
        fftool_exit(1);
}

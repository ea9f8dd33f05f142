// What a run may not do with the files it names: use the program's own
// standard streams, write over a file it reads, replace a file without -y.

#include "engine/fftool/ffmpeg_opt_files.h"

#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_opt.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/avstring.h>
#include <libavutil/log.h>
}

#include <cstring>
#include <filesystem>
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

} // namespace file_checks_local
} // namespace

void fftool_refuse_standard_stream(const char* url, const char* use)
{
    using namespace file_checks_local;
    const std::string text = url;
    bool stream = text == "-" || av_strstart(url, "pipe:", nullptr);
    for (const std::string& file : localFiles(text))
        stream = stream || reachesStream(file);
    if (!stream)
        return;
    av_log(nullptr, AV_LOG_FATAL,
           "%s '%s' is one of the program's standard streams; the command tool reads and writes files only.\n", use,
           url);
    fftool_exit(1);
}

void fftool_check_output_overwrite(const char* filename)
{
    fftool_refuse_standard_stream(filename, "Output");
    const FftoolRunTables& run = fftool_run();
    for (std::size_t i = 0; i < run.inputFiles.size(); ++i) {
        const std::string& input = run.inputFiles[i]->name;
        if (file_checks_local::sameLocalFile(filename, input)) {
            av_log(nullptr, AV_LOG_FATAL,
                   "Output file '%s' is input file #%zu ('%s'): writing it would destroy what the command reads. "
                   "Exiting.\n",
                   filename, i, input.c_str());
            fftool_exit(1);
        }
    }

    const FftoolOptionValues& values = fftool_options();
    if (values.y && values.n) {
        av_log(nullptr, AV_LOG_FATAL, "Error, both -y and -n supplied. Exiting.\n");
        fftool_exit(1);
    }
    if (values.y)
        return;
    std::error_code error;
    for (const std::string& file : file_checks_local::localFiles(filename)) {
        if (!std::filesystem::exists(file, error))
            continue;
        // Nobody answers a question on standard input inside the program, so
        // an existing file is never replaced without -y.
        av_log(nullptr, AV_LOG_FATAL, "File '%s' already exists. Exiting.\n", filename);
        fftool_exit(1);
    }
}

// Handlers of the per-file and global options that do more than store a
// value: aliases, stream maps, presets, disc targets and the options that
// name files of their own.

#include "engine/fftool/ffmpeg_opt_files.h"

#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_opt.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

namespace {

FftoolFileOptions& fftool_handler_file(void* optctx)
{
    return *static_cast<FftoolFileOptions*>(optctx);
}

// Applies another table entry under a new key; handlers answer 0 or a
// negative status, never the "took an argument" count.
int fftool_handler_apply(void* optctx, const std::string& key, const char* arg)
{
    const int ret = fftool_apply_option(optctx, key.c_str(), arg, fftool_option_table);
    return ret < 0 ? ret : 0;
}

// Stores a library option (codec, format, scaler, resampler) into the file's
// own dictionaries rather than the ones being collected for the next group.
// Without overwrite, values the group already holds win.
int fftool_handler_route_to_group(FftoolFileOptions& o, const char* key, const char* value, bool overwrite)
{
    FftoolLibraryDicts& collecting = fftool_library_dicts();
    FftoolLibraryDicts saved;
    std::swap(saved.codec_opts, collecting.codec_opts);
    std::swap(saved.format_opts, collecting.format_opts);
    std::swap(saved.resample_opts, collecting.resample_opts);
    std::swap(saved.sws_dict, collecting.sws_dict);
    std::swap(saved.swr_opts, collecting.swr_opts);

    const int ret = fftool_route_library_option(&o, key, value);
    const int flags = overwrite ? 0 : AV_DICT_DONT_OVERWRITE;
    av_dict_copy(o.g->codec_opts.address(), collecting.codec_opts.get(), flags);
    av_dict_copy(o.g->format_opts.address(), collecting.format_opts.get(), flags);
    av_dict_copy(o.g->resample_opts.address(), collecting.resample_opts.get(), flags);
    av_dict_copy(o.g->sws_dict.address(), collecting.sws_dict.get(), flags);
    av_dict_copy(o.g->swr_opts.address(), collecting.swr_opts.get(), flags);

    std::swap(saved.codec_opts, collecting.codec_opts);
    std::swap(saved.format_opts, collecting.format_opts);
    std::swap(saved.resample_opts, collecting.resample_opts);
    std::swap(saved.sws_dict, collecting.sws_dict);
    std::swap(saved.swr_opts, collecting.swr_opts);
    return ret;
}

// The specifier part of a key as typed ("b:v" gives ":v"), empty when none.
std::string fftool_handler_suffix(const char* opt)
{
    const char* colon = std::strchr(opt, ':');
    return colon ? std::string(colon) : std::string();
}

// Adds the part of a -map after its comma: the sync stream.
void fftool_handler_parse_sync(const char* arg, const std::string& sync, int& syncFile, int& syncStream)
{
    FftoolRunTables& run = fftool_run();
    char* rest = nullptr;
    syncFile = int(std::strtol(sync.c_str(), &rest, 0));
    if (syncFile >= int(run.inputFiles.size()) || syncFile < 0) {
        av_log(nullptr, AV_LOG_FATAL, "Invalid sync file index: %d.\n", syncFile);
        fftool_exit(1);
    }
    if (*rest == ':')
        ++rest;
    AVFormatContext* ctx = run.inputFiles[syncFile]->ctx.get();
    syncStream = -1;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const int match = fftool_check_stream_specifier(ctx, ctx->streams[i], rest);
        if (match < 0)
            fftool_exit(1);
        if (match > 0) {
            syncStream = int(i);
            break;
        }
    }
    if (syncStream < 0) {
        av_log(nullptr, AV_LOG_FATAL, "Sync stream specification in map %s does not match any streams.\n", arg);
        fftool_exit(1);
    }
}

// Disc targets: the settings of each, by norm.
enum FftoolTargetNorm { FFTOOL_NORM_PAL, FFTOOL_NORM_NTSC, FFTOOL_NORM_FILM, FFTOOL_NORM_UNKNOWN };

FftoolTargetNorm fftool_handler_guess_norm()
{
    const FftoolRunTables& run = fftool_run();
    for (const auto& file : run.inputFiles) {
        AVFormatContext* ctx = file->ctx.get();
        for (unsigned j = 0; j < ctx->nb_streams; ++j) {
            const AVStream* st = ctx->streams[j];
            if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || st->time_base.num <= 0)
                continue;
            const int64_t thousandths = int64_t(st->time_base.den) * 1000 / st->time_base.num;
            FftoolTargetNorm norm = FFTOOL_NORM_UNKNOWN;
            if (thousandths == 25000)
                norm = FFTOOL_NORM_PAL;
            else if (thousandths == 29970 || thousandths == 23976)
                norm = FFTOOL_NORM_NTSC;
            if (norm != FFTOOL_NORM_UNKNOWN) {
                av_log(nullptr, AV_LOG_INFO, "Assuming %s for target.\n", norm == FFTOOL_NORM_PAL ? "PAL" : "NTSC");
                return norm;
            }
        }
    }
    return FFTOOL_NORM_UNKNOWN;
}

// The abort_on flags in the libraries' flag syntax: names or numbers, each
// added ("+" or none) or taken away ("-").
int fftool_handler_parse_abort_flags(const char* text, int& flags)
{
    int value = 0;
    const char* p = text;
    while (*p) {
        const char sign = (*p == '+' || *p == '-') ? *p++ : '+';
        const std::size_t length = std::strcspn(p, "+-");
        const std::string token(p, length);
        p += length;
        int bits = 0;
        if (token == "empty_output") {
            bits = 1;
        } else {
            char* end = nullptr;
            bits = int(std::strtol(token.c_str(), &end, 0));
            if (token.empty() || *end)
                return AVERROR(EINVAL);
        }
        if (sign == '-')
            value &= ~bits;
        else
            value |= bits;
    }
    flags = value;
    return 0;
}

int fftool_handler_new_complex_graph(const std::string& description)
{
    FftoolRunTables& run = fftool_run();
    auto graph = std::make_unique<FftoolFilterGraph>();
    graph->index = int(run.filterGraphs.size());
    graph->graphDesc = description;
    run.filterGraphs.push_back(std::move(graph));
    // A graph may have sources of its own, so an output can be fed without
    // any input file.
    fftool_options().input_stream_potentially_available = 1;
    return 0;
}

int fftool_handler_preset(void* optctx, const char* opt, const char* arg)
{
    FftoolFileOptions& o = fftool_handler_file(optctx);
    const std::string letter(1, opt[0]);
    const char* codecName = nullptr;
    for (const FftoolSpecifierOpt& entry : o.codec)
        if (entry.specifier == letter)
            codecName = entry.str.c_str();

    std::string filename;
    FftoolFilePtr file = fftool_find_preset_file(filename, arg, opt[0] == 'f', codecName);
    if (!file) {
        if (!std::strncmp(arg, "libx264-lossless", std::strlen("libx264-lossless")))
            av_log(nullptr, AV_LOG_FATAL, "Please use -preset <speed> -qp 0\n");
        else
            av_log(nullptr, AV_LOG_FATAL, "File for preset '%s' not found\n", arg);
        fftool_exit(1);
    }

    char line[1000];
    while (std::fgets(line, sizeof line, file.get())) {
        std::string text(line);
        while (!text.empty() && std::strchr(" \t\r\n", text.back()))
            text.pop_back();
        std::string::size_type first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#')
            continue;
        text.erase(0, first);
        const std::string::size_type eq = text.find('=');
        if (eq == std::string::npos || eq == 0) {
            av_log(nullptr, AV_LOG_FATAL, "%s: Invalid syntax: '%s'\n", filename.c_str(), text.c_str());
            fftool_exit(1);
        }
        const std::string key = text.substr(0, eq);
        const std::string value = text.substr(eq + 1);
        av_log(nullptr, AV_LOG_DEBUG, "ffpreset[%s]: set '%s' = '%s'\n", filename.c_str(), key.c_str(),
               value.c_str());
        int ret;
        if (key == "acodec")
            ret = fftool_handler_apply(optctx, "codec:a", value.c_str());
        else if (key == "vcodec")
            ret = fftool_handler_apply(optctx, "codec:v", value.c_str());
        else if (key == "scodec")
            ret = fftool_handler_apply(optctx, "codec:s", value.c_str());
        else if (key == "dcodec")
            ret = fftool_handler_apply(optctx, "codec:d", value.c_str());
        else
            ret = fftool_handler_route_to_group(o, key.c_str(), value.c_str(), true);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_FATAL, "%s: Invalid option or argument: '%s', parsed as '%s' = '%s'\n",
                   filename.c_str(), text.c_str(), key.c_str(), value.c_str());
            fftool_exit(1);
        }
    }
    return 0;
}

} // namespace

// --- aliases ---------------------------------------------------------------

int fftool_opt_vcodec(void* optctx, const char*, const char* arg) { return fftool_handler_apply(optctx, "codec:v", arg); }
int fftool_opt_acodec(void* optctx, const char*, const char* arg) { return fftool_handler_apply(optctx, "codec:a", arg); }
int fftool_opt_scodec(void* optctx, const char*, const char* arg) { return fftool_handler_apply(optctx, "codec:s", arg); }
int fftool_opt_dcodec(void* optctx, const char*, const char* arg) { return fftool_handler_apply(optctx, "codec:d", arg); }
int fftool_opt_vframes(void* optctx, const char*, const char* arg) { return fftool_handler_apply(optctx, "frames:v", arg); }
int fftool_opt_aframes(void* optctx, const char*, const char* arg) { return fftool_handler_apply(optctx, "frames:a", arg); }
int fftool_opt_dframes(void* optctx, const char*, const char* arg) { return fftool_handler_apply(optctx, "frames:d", arg); }
int fftool_opt_vf(void* optctx, const char*, const char* arg) { return fftool_handler_apply(optctx, "filter:v", arg); }
int fftool_opt_af(void* optctx, const char*, const char* arg) { return fftool_handler_apply(optctx, "filter:a", arg); }
int fftool_opt_aq(void* optctx, const char*, const char* arg) { return fftool_handler_apply(optctx, "q:a", arg); }

// vtag, atag, stag, vbsf, absf: the name without its kind letter, for that
// kind ("absf" is "bsf:a").
namespace {
int fftool_handler_kind_alias(void* optctx, const char* opt, const char* arg)
{
    const std::string key = std::string(opt + 1, std::strcspn(opt + 1, ":")) + ":" + opt[0];
    return fftool_handler_apply(optctx, key, arg);
}
} // namespace

int fftool_opt_vtag(void* optctx, const char* opt, const char* arg) { return fftool_handler_kind_alias(optctx, opt, arg); }
int fftool_opt_atag(void* optctx, const char* opt, const char* arg) { return fftool_handler_kind_alias(optctx, opt, arg); }
int fftool_opt_stag(void* optctx, const char* opt, const char* arg) { return fftool_handler_kind_alias(optctx, opt, arg); }
int fftool_opt_vbsf(void* optctx, const char* opt, const char* arg) { return fftool_handler_kind_alias(optctx, opt, arg); }
int fftool_opt_absf(void* optctx, const char* opt, const char* arg) { return fftool_handler_kind_alias(optctx, opt, arg); }

int fftool_opt_qscale(void* optctx, const char* opt, const char* arg)
{
    if (!std::strcmp(opt, "qscale")) {
        av_log(nullptr, AV_LOG_WARNING, "Please use -q:a or -q:v, -qscale is ambiguous\n");
        return fftool_handler_apply(optctx, "q:v", arg);
    }
    return fftool_handler_apply(optctx, "q" + fftool_handler_suffix(opt), arg);
}

int fftool_opt_profile(void* optctx, const char* opt, const char* arg)
{
    FftoolFileOptions& o = fftool_handler_file(optctx);
    if (!std::strcmp(opt, "profile")) {
        av_log(nullptr, AV_LOG_WARNING, "Please use -profile:a or -profile:v, -profile is ambiguous\n");
        av_dict_set(o.g->codec_opts.address(), "profile:v", arg, 0);
        return 0;
    }
    av_dict_set(o.g->codec_opts.address(), opt, arg, 0);
    return 0;
}

namespace {
int fftool_handler_bitrate(void* optctx, const char* opt, const char* arg)
{
    FftoolFileOptions& o = fftool_handler_file(optctx);
    if (!std::strcmp(opt, "ab")) {
        av_dict_set(o.g->codec_opts.address(), "b:a", arg, 0);
        return 0;
    }
    if (!std::strcmp(opt, "b")) {
        av_log(nullptr, AV_LOG_WARNING, "Please use -b:a or -b:v, -b is ambiguous\n");
        av_dict_set(o.g->codec_opts.address(), "b:v", arg, 0);
        return 0;
    }
    av_dict_set(o.g->codec_opts.address(), opt, arg, 0);
    return 0;
}
} // namespace

int fftool_opt_b(void* optctx, const char* opt, const char* arg) { return fftool_handler_bitrate(optctx, opt, arg); }
int fftool_opt_ab(void* optctx, const char* opt, const char* arg) { return fftool_handler_bitrate(optctx, opt, arg); }

int fftool_opt_channel_layout(void* optctx, const char* opt, const char* arg)
{
    FftoolFileOptions& o = fftool_handler_file(optctx);
    AVChannelLayout layout{};
    if (av_channel_layout_from_string(&layout, arg) < 0 || layout.order != AV_CHANNEL_ORDER_NATIVE) {
        av_channel_layout_uninit(&layout);
        av_log(nullptr, AV_LOG_ERROR, "Unknown channel layout: %s\n", arg);
        return AVERROR(EINVAL);
    }
    const uint64_t mask = layout.u.mask;
    const int channels = layout.nb_channels;
    av_channel_layout_uninit(&layout);

    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, mask);
    av_dict_set(o.g->codec_opts.address(), opt, text, 0);

    std::snprintf(text, sizeof text, "%d", channels);
    return fftool_handler_apply(optctx, "ac" + fftool_handler_suffix(opt), text);
}

int fftool_opt_timecode(void* optctx, const char*, const char* arg)
{
    FftoolFileOptions& o = fftool_handler_file(optctx);
    const std::string tag = std::string("timecode=") + arg;
    const int ret = fftool_handler_apply(optctx, "metadata:g", tag.c_str());
    if (ret >= 0)
        av_dict_set(o.g->codec_opts.address(), "gop_timecode", arg, 0);
    return ret;
}

int fftool_opt_timestamp(void* optctx, const char* opt, const char* arg)
{
    const int64_t us = fftool_parse_time_or_fail(opt, arg, false);
    const std::time_t seconds = std::time_t(us / 1000000);
    std::tm utc{};
    char text[128];
    if (!gmtime_r(&seconds, &utc) || !std::strftime(text, sizeof text, "creation_time=%Y-%m-%dT%H:%M:%S%z", &utc))
        return AVERROR(EINVAL);
    const int ret = fftool_handler_apply(optctx, "metadata", text);
    av_log(nullptr, AV_LOG_WARNING, "%s is deprecated, set the 'creation_time' metadata tag instead.\n", opt);
    return ret;
}

// --- maps --------------------------------------------------------------------

int fftool_opt_map(void* optctx, const char*, const char* arg)
{
    FftoolFileOptions& o = fftool_handler_file(optctx);
    FftoolRunTables& run = fftool_run();

    std::string map(arg);
    const bool negative = !map.empty() && map[0] == '-';
    if (negative)
        map.erase(0, 1);

    int syncFile = -1;
    int syncStream = -1;
    const std::string::size_type comma = map.find(',');
    if (comma != std::string::npos) {
        fftool_handler_parse_sync(arg, map.substr(comma + 1), syncFile, syncStream);
        map.resize(comma);
    }

    if (!map.empty() && map[0] == '[') {
        const std::string::size_type close = map.find(']');
        if (close == std::string::npos) {
            av_log(nullptr, AV_LOG_FATAL, "Invalid output link label: %s.\n", map.c_str());
            fftool_exit(1);
        }
        FftoolStreamMap entry;
        entry.linklabel = map.substr(1, close - 1);
        o.map.push_back(entry);
        return 0;
    }

    bool allowUnused = false;
    if (!map.empty() && map.back() == '?') {
        allowUnused = true;
        map.pop_back();
    }
    char* rest = nullptr;
    const int fileIndex = int(std::strtol(map.c_str(), &rest, 0));
    if (fileIndex >= int(run.inputFiles.size()) || fileIndex < 0) {
        av_log(nullptr, AV_LOG_FATAL, "Invalid input file index: %d.\n", fileIndex);
        fftool_exit(1);
    }
    const char* spec = *rest == ':' ? rest + 1 : rest;
    AVFormatContext* ctx = run.inputFiles[fileIndex]->ctx.get();

    bool matched = false;
    if (negative) {
        // Takes back earlier entries of this file that the specifier names.
        for (FftoolStreamMap& entry : o.map) {
            matched = true;
            if (!entry.linklabel.empty() || entry.file_index != fileIndex)
                continue;
            const int match = fftool_check_stream_specifier(ctx, ctx->streams[entry.stream_index], spec);
            if (match < 0)
                fftool_exit(1);
            if (match > 0)
                entry.disabled = 1;
        }
    } else {
        for (unsigned i = 0; i < ctx->nb_streams; ++i) {
            const int match = fftool_check_stream_specifier(ctx, ctx->streams[i], spec);
            if (match < 0)
                fftool_exit(1);
            if (!match)
                continue;
            FftoolStreamMap entry;
            entry.file_index = fileIndex;
            entry.stream_index = int(i);
            entry.sync_file_index = syncFile >= 0 ? syncFile : fileIndex;
            entry.sync_stream_index = syncFile >= 0 ? syncStream : int(i);
            o.map.push_back(entry);
            matched = true;
        }
    }

    if (!matched) {
        if (allowUnused) {
            av_log(nullptr, AV_LOG_VERBOSE, "Stream map '%s' matches no streams; ignoring.\n", arg);
        } else {
            av_log(nullptr, AV_LOG_FATAL,
                   "Stream map '%s' matches no streams.\nTo ignore this, add a trailing '?' to the map.\n", arg);
            fftool_exit(1);
        }
    }
    return 0;
}

int fftool_opt_map_channel(void* optctx, const char*, const char* arg)
{
    FftoolFileOptions& o = fftool_handler_file(optctx);
    FftoolRunTables& run = fftool_run();
    FftoolChannelMap m;

    int n = std::sscanf(arg, "%d.%d.%d:%d.%d", &m.file_idx, &m.stream_idx, &m.channel_idx, &m.ofile_idx,
                        &m.ostream_idx);
    if (n != 3 && n != 5) {
        // A muted channel: "-1" with an optional output stream.
        int channel = 0;
        n = std::sscanf(arg, "%d:%d.%d", &channel, &m.ofile_idx, &m.ostream_idx);
        if ((n != 1 && n != 3) || channel != -1) {
            av_log(nullptr, AV_LOG_FATAL,
                   "Syntax error, mapchan usage: [file.stream.channel|-1][:syncfile:syncstream]\n");
            fftool_exit(1);
        }
        m.file_idx = m.stream_idx = -1;
        m.channel_idx = -1;
        if (n == 1)
            m.ofile_idx = m.ostream_idx = -1;
        o.map_channel.push_back(m);
        return 0;
    }
    if (n != 5)
        m.ofile_idx = m.ostream_idx = -1;

    if (m.file_idx < 0 || m.file_idx >= int(run.inputFiles.size())) {
        av_log(nullptr, AV_LOG_FATAL, "mapchan: invalid input file index: %d\n", m.file_idx);
        fftool_exit(1);
    }
    AVFormatContext* ctx = run.inputFiles[m.file_idx]->ctx.get();
    if (m.stream_idx < 0 || m.stream_idx >= int(ctx->nb_streams)) {
        av_log(nullptr, AV_LOG_FATAL, "mapchan: invalid input file stream index #%d.%d\n", m.file_idx,
               m.stream_idx);
        fftool_exit(1);
    }
    const AVStream* st = ctx->streams[m.stream_idx];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
        av_log(nullptr, AV_LOG_FATAL, "mapchan: stream #%d.%d is not an audio stream.\n", m.file_idx,
               m.stream_idx);
        fftool_exit(1);
    }
    if (m.channel_idx < 0 || m.channel_idx >= st->codecpar->ch_layout.nb_channels) {
        av_log(nullptr, AV_LOG_FATAL, "mapchan: invalid audio channel #%d.%d.%d\n", m.file_idx, m.stream_idx,
               m.channel_idx);
        fftool_exit(1);
    }
    o.map_channel.push_back(m);
    return 0;
}

int fftool_opt_attach(void* optctx, const char*, const char* arg)
{
    fftool_handler_file(optctx).attach.emplace_back(arg);
    return 0;
}

int fftool_opt_streamid(void* optctx, const char* opt, const char* arg)
{
    FftoolFileOptions& o = fftool_handler_file(optctx);
    const std::string text(arg);
    const std::string::size_type colon = text.find(':');
    if (colon == std::string::npos) {
        av_log(nullptr, AV_LOG_FATAL, "Invalid value '%s' for option '%s', required syntax is 'index:value'\n",
               arg, opt);
        fftool_exit(1);
    }
    const int index = int(fftool_parse_number_or_fail(opt, text.substr(0, colon).c_str(), FFTOOL_NUMBER_INT, 0, 1023));
    fftool_grow_array(o.streamid, std::size_t(index) + 1);
    o.streamid[index] =
        int(fftool_parse_number_or_fail(opt, text.substr(colon + 1).c_str(), FFTOOL_NUMBER_INT, 0, INT_MAX));
    return 0;
}

// --- presets and targets -----------------------------------------------------

int fftool_opt_apre(void* optctx, const char* opt, const char* arg) { return fftool_handler_preset(optctx, opt, arg); }
int fftool_opt_vpre(void* optctx, const char* opt, const char* arg) { return fftool_handler_preset(optctx, opt, arg); }
int fftool_opt_spre(void* optctx, const char* opt, const char* arg) { return fftool_handler_preset(optctx, opt, arg); }
int fftool_opt_fpre(void* optctx, const char* opt, const char* arg) { return fftool_handler_preset(optctx, opt, arg); }

int fftool_opt_target(void* optctx, const char*, const char* arg)
{
    FftoolFileOptions& o = fftool_handler_file(optctx);
    static const char* const frameRates[] = {"25", "30000/1001", "24000/1001"};

    FftoolTargetNorm norm = FFTOOL_NORM_UNKNOWN;
    const char* target = arg;
    if (av_strstart(arg, "pal-", &target))
        norm = FFTOOL_NORM_PAL;
    else if (av_strstart(arg, "ntsc-", &target))
        norm = FFTOOL_NORM_NTSC;
    else if (av_strstart(arg, "film-", &target))
        norm = FFTOOL_NORM_FILM;
    else
        norm = fftool_handler_guess_norm();

    if (norm == FFTOOL_NORM_UNKNOWN) {
        av_log(nullptr, AV_LOG_FATAL, "Could not determine norm (PAL/NTSC/NTSC-Film) for target.\n");
        av_log(nullptr, AV_LOG_FATAL, "Please prefix target with \"pal-\", \"ntsc-\" or \"film-\",\n");
        av_log(nullptr, AV_LOG_FATAL, "or set a framerate with \"-r xxx\".\n");
        fftool_exit(1);
    }
    const bool pal = norm == FFTOOL_NORM_PAL;
    const char* rate = frameRates[norm];
    const char* gop = pal ? "15" : "18";

    // Table options are applied as if typed; library options never replace
    // what the command line already gave for this file.
    auto table = [&](const char* key, const char* value) {
        const int ret = fftool_handler_apply(optctx, key, value);
        if (ret < 0)
            fftool_exit(1);
    };
    auto library = [&](const char* key, const char* value) {
        if (fftool_handler_route_to_group(o, key, value, false) < 0)
            fftool_exit(1);
    };

    if (!std::strcmp(target, "vcd")) {
        table("codec:v", "mpeg1video");
        table("codec:a", "mp2");
        table("f", "vcd");
        table("s", pal ? "352x288" : "352x240");
        table("r", rate);
        library("g", gop);
        library("b:v", "1150000");
        library("maxrate:v", "1150000");
        library("minrate:v", "1150000");
        library("bufsize:v", "327680");
        library("b:a", "224000");
        table("ar", "44100");
        table("ac", "2");
        library("packetsize", "2324");
        library("muxrate", "1411200");
        // The sector layout of the disc wants a fixed mux preload.
        o.muxpreload = (36000 + 3 * 1200) / 90000.0f;
    } else if (!std::strcmp(target, "svcd")) {
        table("codec:v", "mpeg2video");
        table("codec:a", "mp2");
        table("f", "svcd");
        table("s", pal ? "480x576" : "480x480");
        table("r", rate);
        table("pix_fmt", "yuv420p");
        library("g", gop);
        library("b:v", "2040000");
        library("maxrate:v", "2516000");
        library("minrate:v", "0");
        library("bufsize:v", "1835008");
        library("scan_offset", "1");
        library("b:a", "224000");
        table("ar", "44100");
        library("packetsize", "2324");
    } else if (!std::strcmp(target, "dvd")) {
        table("codec:v", "mpeg2video");
        table("codec:a", "ac3");
        table("f", "dvd");
        table("s", pal ? "720x576" : "720x480");
        table("r", rate);
        table("pix_fmt", "yuv420p");
        library("g", gop);
        library("b:v", "6000000");
        library("maxrate:v", "9000000");
        library("minrate:v", "0");
        library("bufsize:v", "1835008");
        library("packetsize", "2048");
        library("muxrate", "10080000");
        library("b:a", "448000");
        table("ar", "48000");
    } else if (!std::strncmp(target, "dv", 2)) {
        table("f", "dv");
        table("s", pal ? "720x576" : "720x480");
        table("pix_fmt", !std::strncmp(target, "dv50", 4) ? "yuv422p" : pal ? "yuv420p" : "yuv411p");
        table("r", rate);
        table("ar", "48000");
        table("ac", "2");
    } else {
        av_log(nullptr, AV_LOG_ERROR, "Unknown target: %s\n", target);
        return AVERROR(EINVAL);
    }
    return 0;
}

// --- global handlers ---------------------------------------------------------

int fftool_opt_vsync(void*, const char*, const char* arg)
{
    int& method = fftool_options().video_sync_method;
    if (!av_strcasecmp(arg, "cfr"))
        method = 1;
    else if (!av_strcasecmp(arg, "vfr"))
        method = 2;
    else if (!av_strcasecmp(arg, "passthrough"))
        method = 0;
    else if (!av_strcasecmp(arg, "drop"))
        method = 255;
    else if (method == -1)
        method = int(fftool_parse_number_or_fail("vsync", arg, FFTOOL_NUMBER_INT, -1, 2));
    return 0;
}

int fftool_opt_abort_on(void*, const char*, const char* arg)
{
    int flags = 0;
    const int ret = fftool_handler_parse_abort_flags(arg, flags);
    if (ret < 0)
        return ret;
    fftool_options().abort_on_flags = flags;
    return 0;
}

int fftool_opt_progress(void*, const char*, const char* arg)
{
    fftool_options().progress_url = arg;
    return 0;
}

void fftool_open_run_logs()
{
    FftoolOptionValues& values = fftool_options();
    if (!values.progress_url.empty()) {
        const char* url = values.progress_url.c_str();
        fftool_check_output_overwrite(url, "Progress output");
        FftoolDict options;
        av_dict_set(options.address(), "protocol_whitelist", fftool_files_protocol_whitelist, 0);
        AVIOContext* avio = nullptr;
        const int ret = avio_open2(&avio, url, AVIO_FLAG_WRITE, &fftool_interrupt_cb, options.address());
        if (ret < 0) {
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(ret, text, sizeof text);
            av_log(nullptr, AV_LOG_ERROR, "Failed to open progress URL \"%s\": %s\n", url, text);
            fftool_exit(1);
        }
        values.progress_avio.reset(avio);
    }
    if (!values.vstats_filename.empty())
        fftool_check_output_overwrite(values.vstats_filename.c_str(), "Video statistics");
    if (fftool_open_planned_report() < 0)
        fftool_exit(1);
}

int fftool_opt_vstats(void*, const char*, const char*)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) {
        av_log(nullptr, AV_LOG_FATAL, "Unable to get current time: %s\n", std::strerror(errno));
        fftool_exit(1);
    }
    char name[64];
    std::snprintf(name, sizeof name, "vstats_%02d%02d%02d.log", local.tm_hour, local.tm_min, local.tm_sec);
    fftool_options().vstats_filename = name;
    return 0;
}

int fftool_opt_vstats_file(void*, const char*, const char* arg)
{
    fftool_options().vstats_filename = arg;
    return 0;
}

int fftool_opt_sdp_file(void*, const char*, const char* arg)
{
    fftool_options().sdp_filename = arg;
    return 0;
}

int fftool_opt_filter_complex(void*, const char*, const char* arg) { return fftool_handler_new_complex_graph(arg); }
int fftool_opt_lavfi(void*, const char*, const char* arg) { return fftool_handler_new_complex_graph(arg); }

int fftool_opt_filter_complex_script(void*, const char*, const char* arg)
{
    std::string description;
    if (!fftool_files_read_text(arg, description)) {
        av_log(nullptr, AV_LOG_ERROR, "Error opening file %s.\n", arg);
        return AVERROR(EINVAL);
    }
    return fftool_handler_new_complex_graph(description);
}

namespace {
int fftool_handler_removed_quality(const char* opt)
{
    av_log(nullptr, AV_LOG_ERROR,
           "Option '%s' was removed. If you are looking for an option to preserve the quality (which is not what "
           "-%s was for), use -qscale 0 or an equivalent quality factor option.\n",
           opt, opt);
    return AVERROR(EINVAL);
}
} // namespace

int fftool_opt_sameq(void*, const char* opt, const char*) { return fftool_handler_removed_quality(opt); }
int fftool_opt_same_quant(void*, const char* opt, const char*) { return fftool_handler_removed_quality(opt); }

int fftool_opt_vc(void* optctx, const char*, const char* arg)
{
    av_log(nullptr, AV_LOG_WARNING, "This option is deprecated, use -channel.\n");
    return fftool_route_library_option(optctx, "channel", arg);
}

int fftool_opt_tvstd(void* optctx, const char*, const char* arg)
{
    av_log(nullptr, AV_LOG_WARNING, "This option is deprecated, use -standard.\n");
    return fftool_route_library_option(optctx, "standard", arg);
}

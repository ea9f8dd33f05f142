#include "engine/fftool/cmdutils.h"
#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_log.h"
#include "engine/fftool/ffmpeg_opt.h"
#include "engine/fftool/ffmpeg_opt_files.h"

#include "platform/foundation/UserFolders.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/display.h>
#include <libavutil/eval.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {
namespace cmdutils_local {

// Where the assertions of this layer say they are.
constexpr const char* kSourceName = "engine/fftool/cmdutils";

// The level names the log level handler accepts, in the order it lists them.
struct LogLevelName
{
    const char* name;
    int level;
};
constexpr LogLevelName kLogLevels[] = {
    {"quiet", AV_LOG_QUIET},     {"panic", AV_LOG_PANIC}, {"fatal", AV_LOG_FATAL},
    {"error", AV_LOG_ERROR},     {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO},
    {"verbose", AV_LOG_VERBOSE}, {"debug", AV_LOG_DEBUG}, {"trace", AV_LOG_TRACE},
};

std::string errorText(int status)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof(text));
    return text;
}

bool isGroupedOption(const FftoolOptionDef& option)
{
    return option.flags & (FFTOOL_OPT_PERFILE | FFTOOL_OPT_OFFSET | FFTOOL_OPT_SPEC);
}

// A library option lookup that ignores entries without flags: those are the
// classes' constants and named values, not settable options.
const AVOption* findLibraryOption(const AVClass* const* cls, const char* name, int searchFlags)
{
    const AVOption* found = av_opt_find(const_cast<AVClass**>(cls), name, nullptr, 0,
                                        searchFlags | AV_OPT_SEARCH_FAKE_OBJ);
    if (found && !found->flags)
        return nullptr;
    return found;
}

// A value starting with "+" or "-" adds to or takes from a flags option's
// earlier value instead of replacing it.
int dictFlagsFor(const AVOption* option, const char* value)
{
    return option->type == AV_OPT_TYPE_FLAGS && (value[0] == '-' || value[0] == '+') ? AV_DICT_APPEND
                                                                                    : 0;
}

// Safe for the report file: letters, digits and a few punctuation marks are
// written as they are, anything else is quoted.
void appendQuotedArgument(std::string& text, const char* arg)
{
    const char* safe = "+,-./:@_";
    bool plain = *arg != '\0';
    for (const char* p = arg; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && !std::strchr(safe, c)) {
            plain = false;
            break;
        }
    }
    if (plain) {
        text += arg;
        return;
    }
    text += '"';
    for (const char* p = arg; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '$' || c == '\\' || c == '`')
            text += '\\';
        if (c < ' ' || c > '~') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        } else {
            text += char(c);
        }
    }
    text += '"';
}

// The report name from its template: "%p" the program, "%t" the opening
// time, "%%" a percent sign; any other pair is dropped and a lone "%" at the
// end ends the name.
std::string expandReportTemplate(const std::string& templ, const std::tm& now)
{
    std::string name;
    for (std::size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] != '%') {
            name += templ[i];
            continue;
        }
        if (i + 1 >= templ.size())
            break;
        const char code = templ[++i];
        if (code == 'p') {
            name += "ffmpeg";
        } else if (code == 't') {
            char stamp[32];
            std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d-%02d%02d%02d", now.tm_year + 1900,
                          now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
            name += stamp;
        } else if (code == '%') {
            name += '%';
        }
    }
    return name;
}

// A report name comes from the environment or a template: only its last
// component is used, so that no name reaches outside the log folder.
std::string reportBaseName(const std::string& name)
{
    const std::size_t slash = name.find_last_of('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base == "." || base == "..")
        base.clear();
    return base;
}

} // namespace cmdutils_local
} // namespace

// --- the process-wide library dictionaries -------------------------------

FftoolLibraryDicts& fftool_library_dicts()
{
    static FftoolLibraryDicts dicts;
    return dicts;
}

void fftool_free_option_dicts()
{
    FftoolLibraryDicts& dicts = fftool_library_dicts();
    dicts.codec_opts.reset();
    dicts.format_opts.reset();
    dicts.resample_opts.reset();
    dicts.sws_dict.reset();
    dicts.swr_opts.reset();
}

// --- finding options -------------------------------------------------------

const FftoolOptionDef* fftool_find_option(const FftoolOptionDef* options, const char* name)
{
    const char* colon = std::strchr(name, ':');
    const std::size_t length = colon ? static_cast<std::size_t>(colon - name) : std::strlen(name);
    for (const FftoolOptionDef* po = options; po->name; ++po) {
        if (std::strlen(po->name) == length && std::strncmp(name, po->name, length) == 0)
            return po;
    }
    return nullptr;
}

int fftool_locate_option(int argc, char** argv, const FftoolOptionDef* options, const char* name)
{
    for (int i = 1; i < argc; ++i) {
        const char* cur = argv[i];
        if (!cur || cur[0] != '-')
            continue;
        ++cur;
        const FftoolOptionDef* po = fftool_find_option(options, cur);
        if (!po && cur[0] == 'n' && cur[1] == 'o')
            po = fftool_find_option(options, cur + 2);
        if ((!po && std::strcmp(cur, name) == 0) || (po && std::strcmp(name, po->name) == 0))
            return i;
        if (!po || (po->flags & FFTOOL_OPT_HAS_ARG))
            ++i;
    }
    return 0;
}

// --- storing values ----------------------------------------------------------

int fftool_write_option(void* optctx, const FftoolOptionDef* po, const char* opt, const char* arg)
{
    void* dst = nullptr;
    if (po->flags & (FFTOOL_OPT_OFFSET | FFTOOL_OPT_SPEC)) {
        if (!optctx || !po->field) {
            av_log(nullptr, AV_LOG_ERROR, "Option %s needs a file to apply to.\n", opt);
            return AVERROR(EINVAL);
        }
        dst = po->field(*static_cast<FftoolFileOptions*>(optctx));
    } else {
        dst = po->variable;
    }

    FftoolSpecifierOpt* so = nullptr;
    if (po->flags & FFTOOL_OPT_SPEC) {
        auto& list = *static_cast<std::vector<FftoolSpecifierOpt>*>(dst);
        const char* colon = std::strchr(opt, ':');
        FftoolSpecifierOpt added;
        added.specifier = colon ? colon + 1 : "";
        list.push_back(std::move(added));
        so = &list.back();
    }

    const char* value = arg ? arg : "";
    if (po->flags & FFTOOL_OPT_STRING) {
        if (so)
            so->str = value;
        else
            *static_cast<std::string*>(dst) = value;
    } else if (po->flags & (FFTOOL_OPT_BOOL | FFTOOL_OPT_INT)) {
        const int number = static_cast<int>(
            fftool_parse_number_or_fail(opt, value, FFTOOL_NUMBER_INT, INT_MIN, INT_MAX));
        if (so)
            so->i = number;
        else
            *static_cast<int*>(dst) = number;
    } else if (po->flags & FFTOOL_OPT_INT64) {
        const auto number = static_cast<int64_t>(fftool_parse_number_or_fail(
            opt, value, FFTOOL_NUMBER_INT64, static_cast<double>(INT64_MIN), static_cast<double>(INT64_MAX)));
        if (so)
            so->i64 = number;
        else
            *static_cast<int64_t*>(dst) = number;
    } else if (po->flags & FFTOOL_OPT_TIME) {
        const int64_t us = fftool_parse_time_or_fail(opt, value, true);
        if (so)
            so->i64 = us;
        else
            *static_cast<int64_t*>(dst) = us;
    } else if (po->flags & FFTOOL_OPT_FLOAT) {
        const auto number = static_cast<float>(
            fftool_parse_number_or_fail(opt, value, FFTOOL_NUMBER_FLOAT, -INFINITY, INFINITY));
        if (so)
            so->f = number;
        else
            *static_cast<float*>(dst) = number;
    } else if (po->flags & FFTOOL_OPT_DOUBLE) {
        const double number = fftool_parse_number_or_fail(opt, value, FFTOOL_NUMBER_DOUBLE, -INFINITY, INFINITY);
        if (so)
            so->dbl = number;
        else
            *static_cast<double*>(dst) = number;
    } else if (po->handler) {
        const int ret = po->handler(optctx, opt, arg);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Failed to set value '%s' for option '%s': %s\n", value, opt,
                   cmdutils_local::errorText(ret).c_str());
            return ret;
        }
    }
    if (po->flags & FFTOOL_OPT_EXIT)
        fftool_exit(0);
    return 0;
}

int fftool_apply_option(void* optctx, const char* opt, const char* arg, const FftoolOptionDef* options)
{
    const FftoolOptionDef* po = fftool_find_option(options, opt);
    if (!po && opt[0] == 'n' && opt[1] == 'o') {
        const FftoolOptionDef* negated = fftool_find_option(options, opt + 2);
        if (negated && (negated->flags & FFTOOL_OPT_BOOL)) {
            po = negated;
            arg = "0";
        }
    } else if (po && (po->flags & FFTOOL_OPT_BOOL)) {
        arg = "1";
    }
    if (!po)
        po = fftool_find_option(options, "default");
    if (!po) {
        av_log(nullptr, AV_LOG_ERROR, "Unrecognized option '%s'\n", opt);
        return AVERROR(EINVAL);
    }
    if ((po->flags & FFTOOL_OPT_HAS_ARG) && !arg) {
        av_log(nullptr, AV_LOG_ERROR, "Missing argument for option '%s'\n", opt);
        return AVERROR(EINVAL);
    }
    const int ret = fftool_write_option(optctx, po, opt, arg);
    if (ret < 0)
        return ret;
    return (po->flags & FFTOOL_OPT_HAS_ARG) ? 1 : 0;
}

int fftool_apply_option_group(void* optctx, const FftoolOptionGroup* group)
{
    const char* groupName = group->def ? group->def->name : "";
    const int groupFlags = group->def ? group->def->flags : 0;
    av_log(nullptr, AV_LOG_DEBUG, "Parsing a group of options: %s %s.\n", groupName, group->arg.c_str());
    for (const FftoolOption& o : group->opts) {
        if (groupFlags && !(groupFlags & o.def->flags)) {
            av_log(nullptr, AV_LOG_ERROR,
                   "Option %s (%s) cannot be applied to %s %s -- you are trying to apply an input option to an "
                   "output file or vice versa. Move this option before the file it belongs to.\n",
                   o.key.c_str(), o.def->help ? o.def->help : "", groupName, group->arg.c_str());
            return AVERROR(EINVAL);
        }
        av_log(nullptr, AV_LOG_DEBUG, "Applying option %s (%s) with argument %s.\n", o.key.c_str(),
               o.def->help ? o.def->help : "", o.has_val ? o.val.c_str() : "(null)");
        const int ret = fftool_write_option(optctx, o.def, o.key.c_str(), o.value());
        if (ret < 0)
            return ret;
    }
    av_log(nullptr, AV_LOG_DEBUG, "Successfully parsed a group of options.\n");
    return 0;
}

// --- library options ---------------------------------------------------------

int fftool_route_library_option(void*, const char* opt, const char* arg)
{
    using cmdutils_local::dictFlagsFor;
    using cmdutils_local::findLibraryOption;

    // The codec lookup ignores any ":specifier"; the codec options keep the
    // whole key so that fftool_filter_codec_options can match it per stream.
    char stripped[128];
    const char* colon = std::strchr(opt, ':');
    std::size_t length = colon ? static_cast<std::size_t>(colon - opt) : std::strlen(opt);
    length = std::min(length, sizeof(stripped) - 1);
    std::memcpy(stripped, opt, length);
    stripped[length] = '\0';

    FftoolLibraryDicts& dicts = fftool_library_dicts();
    const AVClass* codecClass = avcodec_get_class();
    const AVClass* formatClass = avformat_get_class();
    const AVClass* scalerClass = sws_get_class();
    const AVClass* resamplerClass = swr_get_class();

    bool consumed = false;
    const AVOption* o = findLibraryOption(&codecClass, stripped, AV_OPT_SEARCH_CHILDREN);
    if (!o && (opt[0] == 'v' || opt[0] == 'a' || opt[0] == 's'))
        o = findLibraryOption(&codecClass, stripped + 1, 0);
    if (o) {
        av_dict_set(dicts.codec_opts.address(), opt, arg, dictFlagsFor(o, arg));
        consumed = true;
    }
    if ((o = findLibraryOption(&formatClass, opt, AV_OPT_SEARCH_CHILDREN))) {
        if (consumed)
            av_log(nullptr, AV_LOG_VERBOSE, "Routing option %s to both codec and muxer layer\n", opt);
        av_dict_set(dicts.format_opts.address(), opt, arg, dictFlagsFor(o, arg));
        consumed = true;
    }
    if (!consumed && (o = findLibraryOption(&scalerClass, opt, AV_OPT_SEARCH_CHILDREN))) {
        for (const char* sized : {"srcw", "srch", "dstw", "dsth", "src_format", "dst_format"}) {
            if (std::strcmp(opt, sized) == 0) {
                av_log(nullptr, AV_LOG_ERROR,
                       "Directly using swscale dimensions/format options is not supported, please use the "
                       "-s or -pix_fmt options\n");
                return AVERROR(EINVAL);
            }
        }
        SwsContext* scratch = sws_alloc_context();
        if (!scratch)
            return AVERROR(ENOMEM);
        const int ret = av_opt_set(scratch, opt, arg, 0);
        sws_freeContext(scratch);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error setting option %s.\n", opt);
            return ret;
        }
        av_dict_set(dicts.sws_dict.address(), opt, arg, dictFlagsFor(o, arg));
        consumed = true;
    }
    if (!consumed && (o = findLibraryOption(&resamplerClass, opt, AV_OPT_SEARCH_CHILDREN))) {
        SwrContext* scratch = swr_alloc();
        if (!scratch)
            return AVERROR(ENOMEM);
        const int ret = av_opt_set(scratch, opt, arg, 0);
        swr_free(&scratch);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error setting option %s.\n", opt);
            return ret;
        }
        av_dict_set(dicts.swr_opts.address(), opt, arg, dictFlagsFor(o, arg));
        consumed = true;
    }
    if (!consumed)
        return AVERROR_OPTION_NOT_FOUND;
    if (std::strcmp(opt, "debug") == 0 || std::strcmp(opt, "fdebug") == 0)
        fftool_set_run_log_level(AV_LOG_DEBUG);
    return 0;
}

// --- splitting -----------------------------------------------------------------

namespace {
namespace cmdutils_local {

void startLibraryDicts()
{
    fftool_free_option_dicts();
    av_dict_set(fftool_library_dicts().sws_dict.address(), "flags", "bicubic", 0);
}

// Closes the group being filled as a file of the given kind named `arg`: it
// takes the options read so far and the five library dictionaries.
void finishGroup(FftoolOptionParseContext* octx, int groupIndex, const char* arg)
{
    FftoolOptionGroupList& list = octx->groups[static_cast<std::size_t>(groupIndex)];
    FftoolOptionGroup group = std::move(octx->cur_group);
    octx->cur_group = FftoolOptionGroup{};
    group.def = list.def;
    group.arg = arg;
    FftoolLibraryDicts& dicts = fftool_library_dicts();
    group.codec_opts = std::move(dicts.codec_opts);
    group.format_opts = std::move(dicts.format_opts);
    group.resample_opts = std::move(dicts.resample_opts);
    group.sws_dict = std::move(dicts.sws_dict);
    group.swr_opts = std::move(dicts.swr_opts);
    list.groups.push_back(std::move(group));
    startLibraryDicts();
}

void addOption(FftoolOptionParseContext* octx, const FftoolOptionDef* po, const char* key, const char* val)
{
    FftoolOptionGroup& group = isGroupedOption(*po) ? octx->cur_group : octx->global_opts;
    FftoolOption option;
    option.def = po;
    option.key = key;
    option.has_val = val != nullptr;
    option.val = val ? val : "";
    group.opts.push_back(std::move(option));
}

int matchGroupSeparator(const FftoolOptionGroupDef* groups, int nbGroups, const char* opt)
{
    for (int i = 0; i < nbGroups; ++i) {
        if (groups[i].sep && std::strcmp(groups[i].sep, opt) == 0)
            return i;
    }
    return -1;
}

const FftoolOptionGroupDef kGlobalGroup = {"global", nullptr, 0};

} // namespace cmdutils_local
} // namespace

int fftool_split_command_line(FftoolOptionParseContext* octx, int argc, char** argv,
                              const FftoolOptionDef* options, const FftoolOptionGroupDef* groups, int nbGroups)
{
    using namespace cmdutils_local;

    *octx = FftoolOptionParseContext{};
    octx->global_opts.def = &kGlobalGroup;
    for (int i = 0; i < nbGroups; ++i) {
        FftoolOptionGroupList list;
        list.def = &groups[i];
        octx->groups.push_back(std::move(list));
    }
    startLibraryDicts();
    av_log(nullptr, AV_LOG_DEBUG, "Splitting the commandline.\n");

    int optindex = 1;
    int dashdash = -2;
    while (optindex < argc) {
        const char* opt = argv[optindex++];
        if (!opt)
            break;
        av_log(nullptr, AV_LOG_DEBUG, "Reading option '%s' ...", opt);

        if (std::strcmp(opt, "--") == 0) {
            dashdash = optindex;
            continue;
        }
        // A file name: a plain argument, "-" alone, or whatever follows "--".
        if (opt[0] != '-' || !opt[1] || dashdash + 1 == optindex) {
            finishGroup(octx, 0, opt);
            av_log(nullptr, AV_LOG_DEBUG, " matched as %s.\n", groups[0].name);
            continue;
        }
        ++opt;

        const char* next = optindex < argc ? argv[optindex] : nullptr;
        const int separator = matchGroupSeparator(groups, nbGroups, opt);
        if (separator >= 0) {
            if (!next) {
                av_log(nullptr, AV_LOG_ERROR, "Missing argument for option '%s'.\n", opt);
                return AVERROR(EINVAL);
            }
            ++optindex;
            finishGroup(octx, separator, next);
            av_log(nullptr, AV_LOG_DEBUG, " matched as %s with argument '%s'.\n", groups[separator].name, next);
            continue;
        }

        const FftoolOptionDef* po = fftool_find_option(options, opt);
        if (po) {
            const char* arg = nullptr;
            if (po->flags & FFTOOL_OPT_EXIT) {
                // An information option's argument is optional.
                arg = next;
                if (next)
                    ++optindex;
            } else if (po->flags & FFTOOL_OPT_HAS_ARG) {
                if (!next) {
                    av_log(nullptr, AV_LOG_ERROR, "Missing argument for option '%s'.\n", opt);
                    return AVERROR(EINVAL);
                }
                arg = next;
                ++optindex;
            } else {
                arg = "1";
            }
            addOption(octx, po, opt, arg);
            av_log(nullptr, AV_LOG_DEBUG, " matched as option '%s' (%s) with argument '%s'.\n", po->name,
                   po->help ? po->help : "", arg ? arg : "");
            continue;
        }

        if (next) {
            const int ret = fftool_route_library_option(nullptr, opt, next);
            if (ret >= 0) {
                av_log(nullptr, AV_LOG_DEBUG, " matched as AVOption '%s' with argument '%s'.\n", opt, next);
                ++optindex;
                continue;
            }
            if (ret != AVERROR_OPTION_NOT_FOUND) {
                av_log(nullptr, AV_LOG_ERROR, "Error parsing option '%s' with argument '%s'.\n", opt, next);
                return ret;
            }
        }

        if (opt[0] == 'n' && opt[1] == 'o') {
            po = fftool_find_option(options, opt + 2);
            if (po && (po->flags & FFTOOL_OPT_BOOL)) {
                addOption(octx, po, opt, "0");
                av_log(nullptr, AV_LOG_DEBUG, " matched as option '%s' (%s) with argument 0.\n", po->name,
                       po->help ? po->help : "");
                continue;
            }
        }

        av_log(nullptr, AV_LOG_ERROR, "Unrecognized option '%s'.\n", opt);
        return AVERROR_OPTION_NOT_FOUND;
    }

    const FftoolLibraryDicts& dicts = fftool_library_dicts();
    if (!octx->cur_group.opts.empty() || dicts.codec_opts.get() || dicts.format_opts.get()
        || dicts.resample_opts.get())
        av_log(nullptr, AV_LOG_WARNING, "Trailing options were found on the commandline.\n");
    av_log(nullptr, AV_LOG_DEBUG, "Finished splitting the commandline.\n");
    return 0;
}

// --- options read before parsing ------------------------------------------

void fftool_prescan_options(int argc, char** argv, const FftoolOptionDef* options)
{
    for (const FftoolOptionDef* po = options; po->name; ++po) {
        if (cmdutils_local::isGroupedOption(*po) && !(po->flags & (FFTOOL_OPT_INPUT | FFTOOL_OPT_OUTPUT))) {
            av_log(nullptr, AV_LOG_PANIC, "Assertion %s failed at %s:%d\n", "po->flags & (0x40000 | 0x80000)",
                   cmdutils_local::kSourceName, __LINE__);
            std::abort();
        }
    }

    int idx = fftool_locate_option(argc, argv, options, "loglevel");
    if (!idx)
        idx = fftool_locate_option(argc, argv, options, "v");
    if (idx && idx + 1 < argc && argv[idx + 1])
        fftool_set_log_level(nullptr, "loglevel", argv[idx + 1]);

    idx = fftool_locate_option(argc, argv, options, "report");
    const char* env = std::getenv("FFREPORT");
    if (env || idx) {
        fftool_plan_report(env);
        std::string commandLine = "Command line:\n";
        for (int i = 0; i < argc && argv[i]; ++i) {
            cmdutils_local::appendQuotedArgument(commandLine, argv[i]);
            commandLine += i < argc - 1 && argv[i + 1] ? ' ' : '\n';
        }
        fftool_write_report(commandLine);
    }

    if (fftool_locate_option(argc, argv, options, "hide_banner"))
        fftool_options().hide_banner = 1;
}

int fftool_set_log_level(void*, const char*, const char* arg)
{
    if (!arg)
        arg = "";
    const char* repeat = std::strstr(arg, "repeat");
    fftool_set_run_log_folding(!repeat);
    if (repeat == arg) {
        arg += 6;
        if (*arg == '+')
            ++arg;
    }
    if (!*arg)
        return 0;

    for (const auto& known : cmdutils_local::kLogLevels) {
        if (std::strcmp(known.name, arg) == 0) {
            fftool_set_run_log_level(known.level);
            return 0;
        }
    }
    char* tail = nullptr;
    errno = 0;
    const long level = std::strtol(arg, &tail, 10);
    if (tail != arg && *tail == '\0' && errno == 0 && level >= INT_MIN && level <= INT_MAX) {
        fftool_set_run_log_level(static_cast<int>(level));
        return 0;
    }
    av_log(nullptr, AV_LOG_FATAL, "Invalid loglevel \"%s\". Possible levels are numbers or:\n", arg);
    for (const auto& known : cmdutils_local::kLogLevels)
        av_log(nullptr, AV_LOG_FATAL, "\"%s\"\n", known.name);
    fftool_exit(1);
}

std::string fftool_report_folder()
{
    return QDir(platform::userFolder(platform::UserFolder::Library))
        .filePath(QStringLiteral("Logs"))
        .toStdString();
}

int fftool_plan_report(const char* env)
{
    using namespace cmdutils_local;
    FftoolOptionValues& values = fftool_options();
    if (fftool_has_report())
        return 0;

    std::string templ;
    int level = AV_LOG_DEBUG;
    int count = 0;
    while (env && *env) {
        char* key = nullptr;
        char* val = nullptr;
        const int ret = av_opt_get_key_value(&env, "=", ":", 0, &key, &val);
        if (ret < 0) {
            if (count)
                av_log(nullptr, AV_LOG_ERROR, "Failed to parse FFREPORT environment variable: %s\n",
                       errorText(ret).c_str());
            break;
        }
        if (*env)
            ++env;
        ++count;
        if (std::strcmp(key, "file") == 0) {
            templ = val;
        } else if (std::strcmp(key, "level") == 0) {
            char* tail = nullptr;
            const long parsed = std::strtol(val, &tail, 10);
            if (tail == val || *tail || parsed < INT_MIN || parsed > INT_MAX) {
                av_free(key);
                av_free(val);
                av_log(nullptr, AV_LOG_FATAL, "Invalid report file level\n");
                fftool_exit(1);
            }
            level = static_cast<int>(parsed);
        } else {
            av_log(nullptr, AV_LOG_ERROR, "Unknown key '%s' in FFREPORT\n", key);
        }
        av_free(key);
        av_free(val);
    }

    const std::time_t nowSeconds = std::time(nullptr);
    std::tm now{};
    localtime_r(&nowSeconds, &now);
    const std::string name = reportBaseName(expandReportTemplate(templ.empty() ? "%p-%t.log" : templ, now));
    const std::string path = fftool_report_folder() + "/" + name;
    if (name.empty()) {
        av_log(nullptr, AV_LOG_ERROR, "Failed to open report \"%s\": %s\n", path.c_str(), std::strerror(EINVAL));
        return AVERROR(EINVAL);
    }
    values.report_path = path;
    values.report_started = nowSeconds;
    fftool_hold_report(level);
    return 0;
}

int fftool_open_planned_report()
{
    FftoolOptionValues& values = fftool_options();
    if (values.report_path.empty())
        return 0;
    const std::string path = std::exchange(values.report_path, {});
    int ret = fftool_check_written_file(path.c_str(), "Report");
    if (ret < 0) {
        fftool_close_report();
        return ret;
    }
    QDir().mkpath(QString::fromStdString(fftool_report_folder()));
    // No link in the log folder may send the report elsewhere.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!file) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        fftool_close_report();
        av_log(nullptr, AV_LOG_ERROR, "Failed to open report \"%s\": %s\n", path.c_str(), std::strerror(error));
        return AVERROR(error);
    }
    fftool_attach_report(file);
    std::tm started{};
    localtime_r(&values.report_started, &started);
    av_log(nullptr, AV_LOG_INFO, "%s started on %04d-%02d-%02d at %02d:%02d:%02d\nReport written to \"%s\"\n",
           "ffmpeg", started.tm_year + 1900, started.tm_mon + 1, started.tm_mday, started.tm_hour, started.tm_min,
           started.tm_sec, path.c_str());
    return 0;
}

// --- numbers, times, errors -----------------------------------------------

double fftool_parse_number_or_fail(const char* context, const char* numstr, int type, double min, double max)
{
    char* tail = nullptr;
    const double d = av_strtod(numstr, &tail);
    const char* error = nullptr;
    if (tail == numstr || *tail)
        error = "Expected number for %s but found: %s\n";
    else if (!(d >= min && d <= max))
        error = "The value for %s was %s which is not within %f - %f\n";
    // The caller's bounds may be wider than the kind (2^63 passes them once
    // INT64_MAX is a double): outside the kind is no whole value of it.
    else if (type == FFTOOL_NUMBER_INT64
             && (d < -9223372036854775808.0 || d >= 9223372036854775808.0
                 || static_cast<double>(static_cast<int64_t>(d)) != d))
        error = "Expected int64 for %s but found %s\n";
    else if (type == FFTOOL_NUMBER_INT
             && (d < INT_MIN || d > INT_MAX || static_cast<double>(static_cast<int>(d)) != d))
        error = "Expected int for %s but found %s\n";
    else
        return d;
    av_log(nullptr, AV_LOG_FATAL, error, context, numstr, min, max);
    fftool_exit(1);
}

int64_t fftool_parse_time_or_fail(const char* context, const char* timestr, bool is_duration)
{
    int64_t us = 0;
    if (av_parse_time(&us, timestr, is_duration ? 1 : 0) < 0) {
        av_log(nullptr, AV_LOG_FATAL, "Invalid %s specification for %s: %s\n", is_duration ? "duration" : "date",
               context, timestr);
        fftool_exit(1);
    }
    return us;
}

void fftool_log_error(const char* filename, int err)
{
    char text[128];
    const char* shown = text;
    if (av_strerror(err, text, sizeof(text)) < 0)
        shown = std::strerror(AVUNERROR(err));
    av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", filename, shown);
}

void fftool_check_array_size(std::size_t new_count, std::size_t element_size)
{
    if (element_size == 0 || new_count >= static_cast<std::size_t>(INT_MAX) / element_size) {
        av_log(nullptr, AV_LOG_ERROR, "Array too big.\n");
        fftool_exit(1);
    }
}

// --- streams ---------------------------------------------------------------

int fftool_check_stream_specifier(AVFormatContext* s, AVStream* st, const char* spec)
{
    const int ret = avformat_match_stream_specifier(s, st, spec);
    if (ret < 0)
        av_log(s, AV_LOG_ERROR, "Invalid stream specifier: %s.\n", spec);
    return ret;
}

const FftoolSpecifierOpt* fftool_match_per_stream(const std::vector<FftoolSpecifierOpt>& list, AVFormatContext* s,
                                                  AVStream* st)
{
    const FftoolSpecifierOpt* found = nullptr;
    for (const FftoolSpecifierOpt& so : list) {
        const int ret = fftool_check_stream_specifier(s, st, so.specifier.c_str());
        if (ret > 0)
            found = &so;
        else if (ret < 0)
            fftool_exit(1);
    }
    return found;
}

FftoolDict fftool_filter_codec_options(AVDictionary* opts, AVCodecID codec_id, AVFormatContext* s, AVStream* st,
                                       const AVCodec* codec)
{
    FftoolDict filtered;
    const bool output = s->oformat != nullptr;
    int flags = output ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM;
    char prefix = 0;
    const AVClass* codecClass = avcodec_get_class();
    if (!codec)
        codec = output ? avcodec_find_encoder(codec_id) : avcodec_find_decoder(codec_id);

    switch (st->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        prefix = 'v';
        flags |= AV_OPT_FLAG_VIDEO_PARAM;
        break;
    case AVMEDIA_TYPE_AUDIO:
        prefix = 'a';
        flags |= AV_OPT_FLAG_AUDIO_PARAM;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        prefix = 's';
        flags |= AV_OPT_FLAG_SUBTITLE_PARAM;
        break;
    default:
        break;
    }

    const AVDictionaryEntry* t = nullptr;
    while ((t = av_dict_get(opts, "", t, AV_DICT_IGNORE_SUFFIX))) {
        std::string key = t->key;
        const std::size_t colon = key.find(':');
        if (colon != std::string::npos) {
            const int match = fftool_check_stream_specifier(s, st, key.c_str() + colon + 1);
            if (match < 0)
                fftool_exit(1);
            if (match == 0)
                continue;
            key.resize(colon);
        }
        const auto find = [flags](const AVClass* const* cls, const char* name) {
            return av_opt_find(const_cast<AVClass**>(cls), name, nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ) != nullptr;
        };
        if (find(&codecClass, key.c_str()) || !codec || (codec->priv_class && find(&codec->priv_class, key.c_str())))
            av_dict_set(filtered.address(), key.c_str(), t->value, 0);
        else if (prefix && key[0] == prefix && find(&codecClass, key.c_str() + 1))
            av_dict_set(filtered.address(), key.c_str() + 1, t->value, 0);
    }
    return filtered;
}

FftoolDictArray fftool_find_stream_info_options(AVFormatContext* s, AVDictionary* codec_opts)
{
    if (!s->nb_streams)
        return {};
    FftoolDictArray perStream(s->nb_streams);
    for (unsigned i = 0; i < s->nb_streams; ++i) {
        AVStream* st = s->streams[i];
        perStream[i] = fftool_filter_codec_options(codec_opts, st->codecpar->codec_id, s, st, nullptr).release();
    }
    return perStream;
}

double fftool_get_rotation(AVStream* st)
{
    double theta = 0.0;
    const AVDictionaryEntry* rotate = av_dict_get(st->metadata, "rotate", nullptr, 0);
    if (rotate && rotate->value[0] && std::strcmp(rotate->value, "0") != 0) {
        char* tail = nullptr;
        theta = av_strtod(rotate->value, &tail);
        if (*tail)
            theta = 0.0;
    }
    const uint8_t* matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (matrix && theta == 0.0)
        theta = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    // A degenerate matrix or a tag like "inf" gives no usable angle: no turn.
    if (!std::isfinite(theta))
        return 0.0;

    theta -= 360.0 * std::floor(theta / 360.0 + 0.9 / 360.0);
    if (std::fabs(theta - 90.0 * std::round(theta / 90.0)) > 2.0)
        av_log(nullptr, AV_LOG_WARNING,
               "Odd rotation angle.\nIf this file shows its picture turned the wrong way, please send a "
               "sample of it to the FFmpeg developers (https://ffmpeg.org/bugreports.html).\n");
    return theta;
}

// --- files -------------------------------------------------------------------

int fftool_read_yes_no()
{
    return 0;
}

const char* fftool_data_folder()
{
    // The FFmpeg package's own data folder, where its presets are installed.
    return "/usr/share/ffmpeg";
}

FftoolFilePtr fftool_find_preset_file(std::string& filename, const char* preset_name, bool is_path,
                                      const char* codec_name)
{
    if (is_path) {
        filename = preset_name;
        return FftoolFilePtr(std::fopen(preset_name, "r"));
    }
    const char* bases[] = {std::getenv("FFMPEG_DATADIR"), std::getenv("HOME"), fftool_data_folder()};
    for (int i = 0; i < 3; ++i) {
        if (!bases[i])
            continue;
        const std::string folder = std::string(bases[i]) + (i == 1 ? "/.ffmpeg" : "");
        filename = folder + "/" + preset_name + ".ffpreset";
        FftoolFilePtr file(std::fopen(filename.c_str(), "r"));
        if (!file && codec_name) {
            filename = folder + "/" + codec_name + "-" + preset_name + ".ffpreset";
            file.reset(std::fopen(filename.c_str(), "r"));
        }
        if (file)
            return file;
    }
    return {};
}

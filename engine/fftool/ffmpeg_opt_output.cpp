// Opening one output of a command-tool run: the container, its streams
// (chosen automatically or by -map), attachments, the file itself, and the
// metadata, chapters and programs it carries.

#include "engine/fftool/ffmpeg_opt_files.h"

#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_log.h"
#include "engine/fftool/ffmpeg_opt.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/avstring.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Which kinds of metadata a -map_metadata took over, so the automatic
// copies leave them alone.
struct FftoolOutputManualMetadata
{
    bool global = false;
    bool streams = false;
    bool chapters = false;
};

// A metadata specifier: g (global), s[:stream spec], c:N or p:N.
struct FftoolOutputMetaSpec
{
    char type = 'g';
    int index = 0;
    std::string streamSpec;
};

FftoolOutputMetaSpec fftool_output_parse_meta_type(const char* arg)
{
    FftoolOutputMetaSpec spec;
    if (!*arg)
        return spec;
    spec.type = *arg;
    switch (*arg) {
    case 'g':
        break;
    case 's':
        ++arg;
        if (*arg == ':')
            ++arg;
        spec.streamSpec = arg;
        break;
    case 'c':
    case 'p':
        ++arg;
        if (*arg == ':')
            spec.index = int(std::strtol(arg + 1, nullptr, 0));
        break;
    default:
        av_log(nullptr, AV_LOG_FATAL, "Invalid metadata specifier %s.\n", arg);
        fftool_exit(1);
    }
    return spec;
}

// The dictionary a non-stream metadata specifier names, with its index
// checked against the container.
AVDictionary** fftool_output_meta_dict(AVFormatContext* ctx, const FftoolOutputMetaSpec& spec)
{
    switch (spec.type) {
    case 'g':
        return &ctx->metadata;
    case 'c':
        if (spec.index < 0 || unsigned(spec.index) >= ctx->nb_chapters) {
            av_log(nullptr, AV_LOG_FATAL, "Invalid %s index %d while processing metadata maps.\n", "chapter",
                   spec.index);
            fftool_exit(1);
        }
        return &ctx->chapters[spec.index]->metadata;
    case 'p':
        if (spec.index < 0 || unsigned(spec.index) >= ctx->nb_programs) {
            av_log(nullptr, AV_LOG_FATAL, "Invalid %s index %d while processing metadata maps.\n", "program",
                   spec.index);
            fftool_exit(1);
        }
        return &ctx->programs[spec.index]->metadata;
    default:
        av_log(nullptr, AV_LOG_FATAL, "Invalid metadata type %c.\n", spec.type);
        fftool_exit(1);
    }
}

// One -map_metadata: output specifier, then "file[:input specifier]".
void fftool_output_copy_metadata(const FftoolSpecifierOpt& map, AVFormatContext* oc,
                                 FftoolOutputManualMetadata& manual)
{
    FftoolRunTables& run = fftool_run();
    char* rest = nullptr;
    const int inFileIndex = int(std::strtol(map.str.c_str(), &rest, 0));
    if (inFileIndex >= int(run.inputFiles.size())) {
        av_log(nullptr, AV_LOG_FATAL, "Invalid input file index %d while processing metadata maps\n", inFileIndex);
        fftool_exit(1);
    }
    const FftoolOutputMetaSpec out = fftool_output_parse_meta_type(map.specifier.c_str());
    const FftoolOutputMetaSpec in = fftool_output_parse_meta_type(*rest ? rest + 1 : rest);

    if (in.type == 'g' || out.type == 'g')
        manual.global = true;
    if (in.type == 's' || out.type == 's')
        manual.streams = true;
    if (in.type == 'c' || out.type == 'c')
        manual.chapters = true;
    // A negative file index only switches the automatic copies off.
    if (inFileIndex < 0)
        return;
    AVFormatContext* ic = run.inputFiles[inFileIndex]->ctx.get();

    AVDictionary** source = nullptr;
    if (in.type == 's') {
        for (unsigned i = 0; i < ic->nb_streams; ++i) {
            const int match = fftool_check_stream_specifier(ic, ic->streams[i], in.streamSpec.c_str());
            if (match < 0)
                fftool_exit(1);
            if (match > 0) {
                source = &ic->streams[i]->metadata;
                break;
            }
        }
        if (!source) {
            av_log(nullptr, AV_LOG_FATAL, "Stream specifier %s does not match  any streams.\n",
                   in.streamSpec.c_str());
            fftool_exit(1);
        }
    } else {
        source = fftool_output_meta_dict(ic, in);
    }

    if (out.type == 's') {
        for (unsigned i = 0; i < oc->nb_streams; ++i) {
            const int match = fftool_check_stream_specifier(oc, oc->streams[i], out.streamSpec.c_str());
            if (match < 0)
                fftool_exit(1);
            if (match > 0)
                av_dict_copy(&oc->streams[i]->metadata, *source, AV_DICT_DONT_OVERWRITE);
        }
    } else {
        av_dict_copy(fftool_output_meta_dict(oc, out), *source, AV_DICT_DONT_OVERWRITE);
    }
}

// Chapters of one input, moved to the output's time line and cut to its
// recording time.
void fftool_output_copy_chapters(const FftoolInputFile& ifile, const FftoolOutputFile& ofile,
                                 AVFormatContext* oc, bool copyMetadata)
{
    AVFormatContext* is = ifile.ctx.get();
    const int64_t outStart = ofile.startTime == AV_NOPTS_VALUE ? 0 : ofile.startTime;
    for (unsigned i = 0; i < is->nb_chapters; ++i) {
        const AVChapter* inCh = is->chapters[i];
        const int64_t tsOff = av_rescale_q(outStart - ifile.tsOffset, AV_TIME_BASE_Q, inCh->time_base);
        const int64_t rt = ofile.recordingTime == INT64_MAX
                               ? INT64_MAX
                               : av_rescale_q(ofile.recordingTime, AV_TIME_BASE_Q, inCh->time_base);
        if (inCh->end < tsOff)
            continue;
        if (rt != INT64_MAX && inCh->start > rt + tsOff)
            break;

        AVChapter* outCh = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        AVChapter** grown =
            outCh ? static_cast<AVChapter**>(av_realloc_array(oc->chapters, oc->nb_chapters + 1, sizeof(AVChapter*)))
                  : nullptr;
        if (!grown) {
            av_free(outCh);
            av_log(nullptr, AV_LOG_FATAL, "Could not alloc buffer.\n");
            fftool_exit(1);
        }
        oc->chapters = grown;
        oc->chapters[oc->nb_chapters++] = outCh;
        outCh->id = inCh->id;
        outCh->time_base = inCh->time_base;
        outCh->start = std::max<int64_t>(0, inCh->start - tsOff);
        outCh->end = std::min(rt, inCh->end - tsOff);
        if (copyMetadata)
            av_dict_copy(&outCh->metadata, inCh->metadata, 0);
    }
}

// One -program: "key=value" pairs separated by ":".
void fftool_output_add_program(AVFormatContext* oc, const std::string& text, int position)
{
    struct Pair
    {
        std::string key;
        std::string value;
        bool hasValue;
    };
    std::vector<Pair> pairs;
    const char* p = text.c_str();
    while (*p) {
        char* token = av_get_token(&p, ":");
        if (!token)
            break;
        std::string item(token);
        av_free(token);
        if (*p)
            ++p;
        const std::string::size_type eq = item.find('=');
        if (eq == std::string::npos)
            pairs.push_back({item, {}, false});
        else
            pairs.push_back({item.substr(0, eq), item.substr(eq + 1), true});
    }

    int programNum = position + 1;
    for (const Pair& pair : pairs)
        if (pair.hasValue && pair.key == "program_num")
            programNum = int(std::strtol(pair.value.c_str(), nullptr, 0));

    AVProgram* program = av_new_program(oc, programNum);
    if (!program) {
        av_log(nullptr, AV_LOG_FATAL, "Could not alloc buffer.\n");
        fftool_exit(1);
    }
    for (const Pair& pair : pairs) {
        if (!pair.hasValue) {
            av_log(nullptr, AV_LOG_FATAL, "No '=' character in program string %s.\n", pair.key.c_str());
            fftool_exit(1);
        }
        if (pair.key == "title") {
            av_dict_set(&program->metadata, "title", pair.value.c_str(), 0);
        } else if (pair.key == "program_num") {
        } else if (pair.key == "st") {
            av_program_add_stream_index(oc, programNum, unsigned(std::strtol(pair.value.c_str(), nullptr, 0)));
        } else {
            av_log(nullptr, AV_LOG_FATAL, "Unknown program key %s.\n", pair.key.c_str());
            fftool_exit(1);
        }
    }
}

// One -metadata "key=value" on the target its specifier names.
void fftool_output_set_metadata(const FftoolSpecifierOpt& entry, AVFormatContext* oc, int firstOst)
{
    const std::string::size_type eq = entry.str.find('=');
    if (eq == std::string::npos) {
        av_log(nullptr, AV_LOG_FATAL, "No '=' character in metadata string %s.\n", entry.str.c_str());
        fftool_exit(1);
    }
    const std::string key = entry.str.substr(0, eq);
    std::string value = entry.str.substr(eq + 1);
    if (key == "creation_time" && value == "now") {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        char text[64] = {};
        if (localtime_r(&now, &local))
            std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        value = text;
    }
    const char* stored = value.empty() ? nullptr : value.c_str();

    const FftoolOutputMetaSpec spec = fftool_output_parse_meta_type(entry.specifier.c_str());
    switch (spec.type) {
    case 's':
        for (unsigned i = 0; i < oc->nb_streams; ++i) {
            const int match = fftool_check_stream_specifier(oc, oc->streams[i], spec.streamSpec.c_str());
            if (match < 0)
                fftool_exit(1);
            if (match > 0) {
                av_dict_set(&oc->streams[i]->metadata, key.c_str(), stored, 0);
                if (key == "rotate") {
                    FftoolOutputStream& ost = *fftool_run().outputStreams[firstOst + int(i)];
                    ost.rotateOverridden = 1;
                    ost.rotateOverrideValue = std::strtod(value.c_str(), nullptr);
                }
            }
        }
        return;
    case 'c':
        if (spec.index < 0 || unsigned(spec.index) >= oc->nb_chapters) {
            av_log(nullptr, AV_LOG_FATAL, "Invalid chapter index %d in metadata specifier.\n", spec.index);
            fftool_exit(1);
        }
        av_dict_set(&oc->chapters[spec.index]->metadata, key.c_str(), stored, 0);
        return;
    case 'p':
        if (spec.index < 0 || unsigned(spec.index) >= oc->nb_programs) {
            av_log(nullptr, AV_LOG_FATAL, "Invalid program index %d in metadata specifier.\n", spec.index);
            fftool_exit(1);
        }
        av_dict_set(&oc->programs[spec.index]->metadata, key.c_str(), stored, 0);
        return;
    default:
        av_dict_set(&oc->metadata, key.c_str(), stored, 0);
        return;
    }
}

// Probing decoded something from the stream: its format is known. Streams
// that gave the probe nothing rank below every stream that did.
bool fftool_output_stream_was_probed(const AVStream* st)
{
    return st->codecpar->format >= 0;
}

// The automatic stream choice when no -map is given: the best video, the
// best audio, a fitting subtitle stream and the container's data streams.
void fftool_output_select_streams(FftoolFileOptions& o, AVFormatContext* oc, const char* filename)
{
    FftoolRunTables& run = fftool_run();
    const int nbInputs = int(run.inputStreams.size());

    if (!o.vn && av_guess_codec(oc->oformat, nullptr, filename, nullptr, AVMEDIA_TYPE_VIDEO) != AV_CODEC_ID_NONE) {
        const int qcr = avformat_query_codec(oc->oformat, oc->oformat->video_codec, 0);
        int64_t best = 0;
        int chosen = -1;
        for (int i = 0; i < nbInputs; ++i) {
            const FftoolInputStream& ist = *run.inputStreams[i];
            const AVStream* st = ist.st;
            if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || ist.userSetDiscard == AVDISCARD_ALL)
                continue;
            const bool attached = st->disposition & AV_DISPOSITION_ATTACHED_PIC;
            if (qcr == MKTAG('A', 'P', 'I', 'C') && !attached)
                continue;
            int64_t score = int64_t(st->codecpar->width) * st->codecpar->height
                            + (fftool_output_stream_was_probed(st) ? 100000000 : 0);
            if (qcr != MKTAG('A', 'P', 'I', 'C') && attached)
                score = 1;
            if (score > best) {
                best = score;
                chosen = i;
            }
        }
        if (chosen >= 0)
            fftool_new_video_stream(&o, oc, chosen);
    }

    if (!o.an && av_guess_codec(oc->oformat, nullptr, filename, nullptr, AVMEDIA_TYPE_AUDIO) != AV_CODEC_ID_NONE) {
        int64_t best = 0;
        int chosen = -1;
        for (int i = 0; i < nbInputs; ++i) {
            const FftoolInputStream& ist = *run.inputStreams[i];
            const AVStream* st = ist.st;
            if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || ist.userSetDiscard == AVDISCARD_ALL)
                continue;
            const int64_t score =
                st->codecpar->ch_layout.nb_channels + (fftool_output_stream_was_probed(st) ? 100000000 : 0);
            if (score > best) {
                best = score;
                chosen = i;
            }
        }
        if (chosen >= 0)
            fftool_new_audio_stream(&o, oc, chosen);
    }

    if (!o.sn) {
        const char* subtitleCodecName = nullptr;
        for (const FftoolSpecifierOpt& entry : o.codec)
            if (entry.specifier == "s")
                subtitleCodecName = entry.str.c_str();
        const AVCodec* outputCodec = avcodec_find_encoder(oc->oformat->subtitle_codec);
        if (subtitleCodecName || outputCodec) {
            const AVCodecDescriptor* outDesc = outputCodec ? avcodec_descriptor_get(outputCodec->id) : nullptr;
            const int outProps = outDesc ? outDesc->props & (AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB) : 0;
            for (int i = 0; i < nbInputs; ++i) {
                const AVStream* st = run.inputStreams[i]->st;
                if (st->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
                    continue;
                const AVCodecDescriptor* inDesc = avcodec_descriptor_get(st->codecpar->codec_id);
                const int inProps = inDesc ? inDesc->props & (AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB) : 0;
                if (subtitleCodecName || (inProps & outProps)
                    || (inDesc && outDesc && (!inDesc->props || !outDesc->props))) {
                    fftool_new_subtitle_stream(&o, oc, i);
                    break;
                }
            }
        }
    }

    if (!o.dn) {
        const AVCodecID dataCodec = av_guess_codec(oc->oformat, nullptr, filename, nullptr, AVMEDIA_TYPE_DATA);
        if (dataCodec != AV_CODEC_ID_NONE) {
            for (int i = 0; i < nbInputs; ++i) {
                const AVStream* st = run.inputStreams[i]->st;
                if (st->codecpar->codec_type == AVMEDIA_TYPE_DATA && st->codecpar->codec_id == dataCodec)
                    fftool_new_data_stream(&o, oc, i);
            }
        }
    }
}

// The -map entries in order: graph outputs by label, input streams by
// index, each skipped when its kind is switched off.
void fftool_output_apply_maps(FftoolFileOptions& o, AVFormatContext* oc)
{
    FftoolRunTables& run = fftool_run();
    FftoolOptionValues& values = fftool_options();
    for (const FftoolStreamMap& map : o.map) {
        if (map.disabled)
            continue;
        if (!map.linklabel.empty()) {
            FftoolOutputFilter* found = nullptr;
            for (auto& graph : run.filterGraphs) {
                for (auto& output : graph->outputs) {
                    if (!output->ost && output->outTmp && output->outTmp->name
                        && map.linklabel == output->outTmp->name) {
                        found = output.get();
                        break;
                    }
                }
                if (found)
                    break;
            }
            if (!found) {
                av_log(nullptr, AV_LOG_FATAL,
                       "Output with label '%s' does not exist in any defined filter graph, or was already used "
                       "elsewhere.\n",
                       map.linklabel.c_str());
                fftool_exit(1);
            }
            fftool_new_filter_output_stream(&o, oc, found);
            continue;
        }

        const int sourceIndex = run.inputFiles[map.file_index]->istIndex + map.stream_index;
        const FftoolInputStream& ist = *run.inputStreams[sourceIndex];
        const AVMediaType type = ist.st->codecpar->codec_type;
        if ((o.vn && type == AVMEDIA_TYPE_VIDEO) || (o.an && type == AVMEDIA_TYPE_AUDIO)
            || (o.sn && type == AVMEDIA_TYPE_SUBTITLE) || (o.dn && type == AVMEDIA_TYPE_DATA))
            continue;

        FftoolOutputStream* ost = nullptr;
        switch (type) {
        case AVMEDIA_TYPE_VIDEO:
            ost = fftool_new_video_stream(&o, oc, sourceIndex);
            break;
        case AVMEDIA_TYPE_AUDIO:
            ost = fftool_new_audio_stream(&o, oc, sourceIndex);
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            ost = fftool_new_subtitle_stream(&o, oc, sourceIndex);
            break;
        case AVMEDIA_TYPE_DATA:
            ost = fftool_new_data_stream(&o, oc, sourceIndex);
            break;
        case AVMEDIA_TYPE_ATTACHMENT:
            ost = fftool_new_attachment_stream(&o, oc, sourceIndex);
            break;
        default:
            if (values.copy_unknown) {
                ost = fftool_new_unknown_stream(&o, oc, sourceIndex);
                break;
            }
            av_log(nullptr, values.ignore_unknown ? AV_LOG_WARNING : AV_LOG_FATAL,
                   "Cannot map stream #%d:%d - unsupported type.\n", map.file_index, map.stream_index);
            if (!values.ignore_unknown) {
                av_log(nullptr, AV_LOG_FATAL,
                       "If you want unsupported types ignored instead of failing, please use the -ignore_unknown "
                       "option\nIf you want them copied, please use -copy_unknown\n");
                fftool_exit(1);
            }
            break;
        }
        if (ost)
            ost->syncIst =
                run.inputStreams[run.inputFiles[map.sync_file_index]->istIndex + map.sync_stream_index].get();
    }
}

// -attach: each file becomes a copied attachment stream carrying the file's
// bytes and its base name.
void fftool_output_add_attachments(FftoolFileOptions& o, AVFormatContext* oc)
{
    for (const std::string& name : o.attach) {
        FftoolDict options;
        av_dict_set(options.address(), "protocol_whitelist", fftool_files_protocol_whitelist, 0);
        AVIOContext* raw = nullptr;
        if (avio_open2(&raw, name.c_str(), AVIO_FLAG_READ, &fftool_interrupt_cb, options.address()) < 0) {
            av_log(nullptr, AV_LOG_FATAL, "Could not open attachment file %s.\n", name.c_str());
            fftool_exit(1);
        }
        FftoolAvioPtr pb(raw);
        const int64_t len = avio_size(raw);
        if (len <= 0) {
            av_log(nullptr, AV_LOG_FATAL, "Could not get size of the attachment %s.\n", name.c_str());
            fftool_exit(1);
        }
        if (len > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE) {
            av_log(nullptr, AV_LOG_FATAL, "Attachment %s too large to fit into memory.\n", name.c_str());
            fftool_exit(1);
        }

        FftoolOutputStream* ost = fftool_new_attachment_stream(&o, oc, -1);
        ost->streamCopy = 1;
        ost->attachmentFilename = name;
        AVCodecParameters* par = ost->st->codecpar;
        par->extradata = static_cast<uint8_t*>(av_mallocz(size_t(len) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata) {
            av_log(nullptr, AV_LOG_FATAL, "Attachment %s too large to fit into memory.\n", name.c_str());
            fftool_exit(1);
        }
        par->extradata_size = int(len);
        avio_read(raw, par->extradata, int(len));

        const std::string::size_type slash = name.find_last_of('/');
        const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        av_dict_set(&ost->st->metadata, "filename", base.empty() ? name.c_str() : base.c_str(),
                    AV_DICT_DONT_OVERWRITE);
    }
}

} // namespace

int fftool_open_output_file(FftoolFileOptions* o, const char* filename, const char*)
{
    FftoolRunTables& run = fftool_run();
    FftoolOptionValues& values = fftool_options();

    if (o->t != INT64_MAX && o->to != INT64_MAX) {
        o->to = INT64_MAX;
        av_log(nullptr, AV_LOG_WARNING, "-t and -to cannot be used together; using -t.\n");
    }
    if (o->to != INT64_MAX && o->t == INT64_MAX) {
        const int64_t start = o->ss == AV_NOPTS_VALUE ? 0 : o->ss;
        if (o->to <= start) {
            av_log(nullptr, AV_LOG_ERROR, "-to value smaller than -ss; aborting.\n");
            fftool_exit(1);
        }
        o->t = o->to - start;
    }

    auto owned = std::make_unique<FftoolOutputFile>();
    FftoolOutputFile& of = *owned;
    of.ostIndex = int(run.outputStreams.size());
    of.recordingTime = o->t;
    of.startTime = o->ss;
    of.limitFilesize = o->fs;
    of.shortest = o->shortest;
    av_dict_copy(of.opts.address(), o->g->format_opts.get(), 0);
    of.name = filename;
    run.outputFiles.push_back(std::move(owned));
    const int fileIndex = int(run.outputFiles.size()) - 1;

    AVFormatContext* oc = nullptr;
    const int err = avformat_alloc_output_context2(&oc, nullptr, o->f.empty() ? nullptr : o->f.c_str(), filename);
    if (!oc) {
        fftool_log_error(filename, err);
        fftool_exit(1);
    }
    of.ctx.reset(oc);
    fftool_adopt_run_log_context(oc);
    fftool_check_muxer_files(oc);
    if (o->t != INT64_MAX)
        oc->duration = o->t;
    oc->interrupt_callback = fftool_interrupt_cb;
    // Whatever the muxer opens besides its own file stays local too.
    oc->protocol_whitelist = av_strdup(fftool_files_protocol_whitelist);

    // Unlabelled outputs of complex graphs get their streams first, and
    // their kinds are then no longer chosen automatically.
    for (auto& graph : run.filterGraphs) {
        for (auto& output : graph->outputs) {
            if (output->ost || !output->outTmp || output->outTmp->name)
                continue;
            switch (output->type) {
            case AVMEDIA_TYPE_VIDEO:
                o->vn = 1;
                break;
            case AVMEDIA_TYPE_AUDIO:
                o->an = 1;
                break;
            case AVMEDIA_TYPE_SUBTITLE:
                o->sn = 1;
                break;
            case AVMEDIA_TYPE_DATA:
                o->dn = 1;
                break;
            default:
                break;
            }
            fftool_new_filter_output_stream(o, oc, output.get());
        }
    }

    if (o->map.empty())
        fftool_output_select_streams(*o, oc, filename);
    else
        fftool_output_apply_maps(*o, oc);

    fftool_output_add_attachments(*o, oc);

    // A "flags" codec option reaches copied streams too, through the
    // context their parameters are copied with.
    for (int i = of.ostIndex; i < int(run.outputStreams.size()); ++i) {
        FftoolOutputStream& ost = *run.outputStreams[i];
        if (!ost.streamCopy && ost.st->codecpar->codec_type != AVMEDIA_TYPE_ATTACHMENT)
            continue;
        const AVDictionaryEntry* e = nullptr;
        while ((e = av_dict_get(o->g->codec_opts.get(), "flags", e, AV_DICT_IGNORE_SUFFIX))) {
            if (e->key[5] && e->key[5] != ':')
                continue;
            if (e->key[5] == ':') {
                const int match = fftool_check_stream_specifier(oc, ost.st, e->key + 6);
                if (match < 0)
                    fftool_exit(1);
                if (!match)
                    continue;
            }
            if (av_opt_set(ost.encCtx.get(), "flags", e->value, 0) < 0)
                fftool_exit(1);
        }
    }

    if (!oc->nb_streams && !(oc->oformat->flags & AVFMT_NOSTREAMS)) {
        av_dump_format(oc, fileIndex, oc->url, 1);
        av_log(nullptr, AV_LOG_ERROR, "Output file #%d does not contain any stream\n", fileIndex);
        fftool_exit(1);
    }

    std::vector<const AVDictionary*> streamOpts;
    for (int i = of.ostIndex; i < int(run.outputStreams.size()); ++i)
        streamOpts.push_back(run.outputStreams[i]->encoderOpts.get());
    fftool_files_check_unused_options(o->g->codec_opts.get(), streamOpts, true, fileIndex, filename);

    for (int i = of.ostIndex; i < int(run.outputStreams.size()); ++i) {
        FftoolOutputStream& ost = *run.outputStreams[i];
        ost.encodingNeeded = !ost.streamCopy;
        if (ost.encodingNeeded && ost.sourceIndex >= 0)
            run.inputStreams[ost.sourceIndex]->decodingNeeded |= FFTOOL_DECODING_FOR_OST;
    }

    fftool_refuse_impossible_decoding();

    if ((oc->oformat->flags & AVFMT_NEEDNUMBER) && !av_filename_number_test(oc->url)) {
        fftool_log_error(oc->url, AVERROR(EINVAL));
        fftool_exit(1);
    }
    if (!(oc->oformat->flags & AVFMT_NOSTREAMS) && !values.input_stream_potentially_available) {
        av_log(nullptr, AV_LOG_ERROR, "No input streams but output needs an input stream\n");
        fftool_exit(1);
    }

    if (!(oc->oformat->flags & AVFMT_NOFILE)) {
        fftool_check_output_overwrite(filename);
        av_dict_set(of.opts.address(), "protocol_whitelist", fftool_files_protocol_whitelist, 0);
        const int ret = avio_open2(&oc->pb, filename, AVIO_FLAG_WRITE, &oc->interrupt_callback, of.opts.address());
        av_dict_set(of.opts.address(), "protocol_whitelist", nullptr, 0);
        if (ret < 0) {
            fftool_log_error(filename, ret);
            fftool_exit(1);
        }
    } else if (!std::strcmp(oc->oformat->name, "image2") && !av_filename_number_test(filename)) {
        fftool_check_output_overwrite(filename);
    }

    if (o->muxpreload)
        av_dict_set_int(of.opts.address(), "preload", int64_t(o->muxpreload * AV_TIME_BASE), 0);
    oc->max_delay = int(o->muxdelay * AV_TIME_BASE);

    FftoolOutputManualMetadata manual;
    for (const FftoolSpecifierOpt& map : o->map_metadata)
        fftool_output_copy_metadata(map, oc, manual);

    int chaptersFrom = -1;
    if (o->map_chapters == INT_MAX) {
        for (int i = 0; i < int(run.inputFiles.size()); ++i) {
            if (run.inputFiles[i]->ctx->nb_chapters) {
                chaptersFrom = i;
                break;
            }
        }
    } else {
        if (o->map_chapters >= int(run.inputFiles.size())) {
            av_log(nullptr, AV_LOG_FATAL, "Invalid input file index %d in chapter mapping.\n", o->map_chapters);
            fftool_exit(1);
        }
        chaptersFrom = o->map_chapters;
    }
    if (chaptersFrom >= 0)
        fftool_output_copy_chapters(*run.inputFiles[chaptersFrom], of, oc, !manual.chapters);

    if (!manual.global && !run.inputFiles.empty()) {
        av_dict_copy(&oc->metadata, run.inputFiles[0]->ctx->metadata, AV_DICT_DONT_OVERWRITE);
        if (o->t != INT64_MAX)
            av_dict_set(&oc->metadata, "duration", nullptr, 0);
        av_dict_set(&oc->metadata, "creation_time", nullptr, 0);
    }
    if (!manual.streams) {
        for (int i = of.ostIndex; i < int(run.outputStreams.size()); ++i) {
            FftoolOutputStream& ost = *run.outputStreams[i];
            if (ost.sourceIndex < 0)
                continue;
            const FftoolInputStream& ist = *run.inputStreams[ost.sourceIndex];
            av_dict_copy(&ost.st->metadata, ist.st->metadata, AV_DICT_DONT_OVERWRITE);
            if (!ost.streamCopy) {
                av_dict_set(&ost.st->metadata, "encoder", nullptr, 0);
                if (ist.autorotate)
                    av_dict_set(&ost.st->metadata, "rotate", nullptr, 0);
            }
        }
    }

    for (size_t i = 0; i < o->program.size(); ++i)
        fftool_output_add_program(oc, o->program[i].str, int(i));

    for (const FftoolSpecifierOpt& entry : o->metadata)
        fftool_output_set_metadata(entry, oc, of.ostIndex);

    return 0;
}

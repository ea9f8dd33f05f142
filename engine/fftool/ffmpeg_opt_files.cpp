// Opening the inputs of a command-tool run, and the pieces every file of a
// run shares: the per-group opening loop and codec look-up.

#include "engine/fftool/ffmpeg_opt_files.h"

#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_log.h"
#include "engine/fftool/ffmpeg_opt.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/avstring.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
}

#include <cinttypes>
#include <cstring>
#include <string>
#include <vector>

const char* const fftool_files_protocol_whitelist = "file,concat";

namespace {

// The stream kinds -c may force on a demuxer, with the specifier that must
// stand alone for it.
struct FftoolInputForcedKind
{
    const char* specifier;
    AVMediaType type;
};
constexpr FftoolInputForcedKind fftool_input_forced_kinds[] = {
    {"v", AVMEDIA_TYPE_VIDEO},
    {"a", AVMEDIA_TYPE_AUDIO},
    {"s", AVMEDIA_TYPE_SUBTITLE},
    {"d", AVMEDIA_TYPE_DATA},
};

// The last -c value given with exactly this specifier, or null.
const char* fftool_input_forced_name(const FftoolFileOptions& o, const char* specifier)
{
    const char* name = nullptr;
    for (const FftoolSpecifierOpt& entry : o.codec)
        if (entry.specifier == specifier)
            name = entry.str.c_str();
    return name;
}

// The decoder a stream will use: the one -c forces on it (which then also
// decides the stream's codec id), else the default decoder of its codec.
const AVCodec* fftool_input_choose_decoder(const FftoolFileOptions& o, AVFormatContext* s, AVStream* st)
{
    const FftoolSpecifierOpt* forced = fftool_match_per_stream(o.codec, s, st);
    if (forced) {
        const AVCodec* codec =
            fftool_find_codec_or_fail(forced->str.c_str(), st->codecpar->codec_type, 0);
        st->codecpar->codec_id = codec->id;
        return codec;
    }
    return avcodec_find_decoder(st->codecpar->codec_id);
}

// Reads the -hwaccel name of one stream into the stream; only the names the
// decoding table knows are accepted.
void fftool_input_set_hwaccel(FftoolInputStream& ist, const std::string& name)
{
    if (name == "none") {
        ist.hwaccelId = FFTOOL_HWACCEL_NONE;
        return;
    }
    if (name == "auto") {
        ist.hwaccelId = FFTOOL_HWACCEL_AUTO;
        return;
    }
    for (int i = 0; fftool_hwaccels[i].name; ++i) {
        if (name == fftool_hwaccels[i].name) {
            ist.hwaccelId = fftool_hwaccels[i].id;
            return;
        }
    }
    for (int i = 0; fftool_hwaccel_names[i]; ++i) {
        if (name == fftool_hwaccel_names[i]) {
            ist.hwaccelId = FFTOOL_HWACCEL_VIDEOTOOLBOX;
            return;
        }
    }
    av_log(nullptr, AV_LOG_FATAL, "Unrecognized hwaccel: %s.\n", name.c_str());
    av_log(nullptr, AV_LOG_FATAL, "Supported hwaccels: ");
    for (int i = 0; fftool_hwaccel_names[i]; ++i)
        av_log(nullptr, AV_LOG_FATAL, "%s ", fftool_hwaccel_names[i]);
    av_log(nullptr, AV_LOG_FATAL, "\n");
    fftool_exit(1);
}

// One input stream per container stream, in container order; every stream
// starts discarded until an output or a filter graph asks for it.
void fftool_input_add_streams(FftoolFileOptions& o, AVFormatContext* ic, int fileIndex)
{
    FftoolRunTables& run = fftool_run();
    // -discard reads as a decoder's skip_frame option. Its text is evaluated
    // on a real decoder context: an evaluation that logs names its context,
    // and a class alone has no context to name.
    const platform::media::CodecContextPtr discardContext(avcodec_alloc_context3(nullptr));
    if (!discardContext) {
        fftool_log_error(ic->url, AVERROR(ENOMEM));
        fftool_exit(1);
    }
    const AVOption* discardOption = av_opt_find(discardContext.get(), "skip_frame", nullptr, 0, 0);

    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        AVStream* st = ic->streams[i];
        AVCodecParameters* par = st->codecpar;
        auto ist = std::make_unique<FftoolInputStream>();
        ist->st = st;
        ist->fileIndex = fileIndex;
        ist->discard = true;
        st->discard = AVDISCARD_ALL;
        ist->minPts = INT64_MAX;
        ist->maxPts = INT64_MIN;

        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.itsscale, ic, st))
            ist->tsScale = v->dbl;
        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.autorotate, ic, st))
            ist->autorotate = v->i;

        ist->dec = fftool_input_choose_decoder(o, ic, st);
        FftoolDict decoderOpts =
            fftool_filter_codec_options(o.g->codec_opts.get(), par->codec_id, ic, st, ist->dec);
        ist->decoderOpts = std::move(decoderOpts);

        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.reinit_filter, ic, st))
            ist->reinitFilters = v->i;

        ist->userSetDiscard = AVDISCARD_NONE;
        if ((o.vn && par->codec_type == AVMEDIA_TYPE_VIDEO) || (o.an && par->codec_type == AVMEDIA_TYPE_AUDIO)
            || (o.sn && par->codec_type == AVMEDIA_TYPE_SUBTITLE)
            || (o.dn && par->codec_type == AVMEDIA_TYPE_DATA))
            ist->userSetDiscard = AVDISCARD_ALL;
        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.discard, ic, st)) {
            int discard = AVDISCARD_NONE;
            if (!discardOption
                || av_opt_eval_int(discardContext.get(), discardOption, v->str.c_str(), &discard) < 0) {
                av_log(nullptr, AV_LOG_ERROR, "Error parsing discard %s.\n", v->str.c_str());
                fftool_exit(1);
            }
            ist->userSetDiscard = discard;
        }

        ist->filterInRescaleDeltaLast = AV_NOPTS_VALUE;
        ist->decCtx.reset(avcodec_alloc_context3(ist->dec));
        if (!ist->decCtx) {
            av_log(nullptr, AV_LOG_ERROR, "Error allocating the decoder context.\n");
            fftool_exit(1);
        }
        if (avcodec_parameters_to_context(ist->decCtx.get(), par) < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error initializing the decoder context.\n");
            fftool_exit(1);
        }

        switch (par->codec_type) {
        case AVMEDIA_TYPE_VIDEO: {
            if (!ist->dec)
                ist->dec = avcodec_find_decoder(par->codec_id);
            ist->resampleWidth = ist->decCtx->width;
            ist->resampleHeight = ist->decCtx->height;
            ist->resamplePixFmt = ist->decCtx->pix_fmt;
            if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.r, ic, st)) {
                if (av_parse_video_rate(&ist->framerate, v->str.c_str()) < 0) {
                    av_log(nullptr, AV_LOG_ERROR, "Error parsing framerate %s.\n", v->str.c_str());
                    fftool_exit(1);
                }
            }
            ist->topFieldFirst = -1;
            if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.top, ic, st))
                ist->topFieldFirst = v->i;
            if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.hwaccel, ic, st))
                fftool_input_set_hwaccel(*ist, v->str);
            if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.hwaccel_device, ic, st))
                ist->hwaccelDevice = v->str;
            ist->hwaccelPixFmt = AV_PIX_FMT_NONE;
            break;
        }
        case AVMEDIA_TYPE_AUDIO:
            ist->guessLayoutMax = INT32_MAX;
            if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.guess_layout_max, ic, st))
                ist->guessLayoutMax = v->i;
            fftool_guess_layout(ist.get());
            ist->resampleSampleFmt = ist->decCtx->sample_fmt;
            ist->resampleSampleRate = ist->decCtx->sample_rate;
            ist->resampleChannels = ist->decCtx->ch_layout.nb_channels;
            ist->resampleChLayout.assign(ist->decCtx->ch_layout);
            break;
        case AVMEDIA_TYPE_DATA:
        case AVMEDIA_TYPE_SUBTITLE: {
            if (!ist->dec)
                ist->dec = avcodec_find_decoder(par->codec_id);
            if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.fix_sub_duration, ic, st))
                ist->fixSubDuration = v->i;
            if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.canvas_size, ic, st)) {
                if (av_parse_video_size(&ist->decCtx->width, &ist->decCtx->height, v->str.c_str()) < 0) {
                    av_log(nullptr, AV_LOG_FATAL, "Invalid canvas size: %s.\n", v->str.c_str());
                    fftool_exit(1);
                }
            }
            break;
        }
        default:
            break;
        }

        if (avcodec_parameters_from_context(par, ist->decCtx.get()) < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error initializing the decoder context.\n");
            fftool_exit(1);
        }
        run.inputStreams.push_back(std::move(ist));
    }
}

// The name an attachment is written to. A name taken from the file's own
// "filename" tag is outside input: only its last path element is kept, and
// one that still names no plain file is refused, so a crafted tag can neither
// leave the working folder nor pick a protocol.
std::string fftool_input_attachment_target(const std::string& given, AVStream* st, int fileIndex)
{
    if (!given.empty())
        return given;
    const AVDictionaryEntry* tag = av_dict_get(st->metadata, "filename", nullptr, 0);
    if (!tag || !*tag->value) {
        av_log(nullptr, AV_LOG_FATAL, "No filename specified and no 'filename' tagin stream #%d:%d.\n",
               fileIndex, st->index);
        fftool_exit(1);
    }
    std::string base(tag->value);
    const std::string::size_type slash = base.find_last_of('/');
    if (slash != std::string::npos)
        base.erase(0, slash + 1);
    if (base.empty() || base == "." || base == ".." || base.find('\\') != std::string::npos) {
        av_log(nullptr, AV_LOG_FATAL, "Attachment name '%s' in stream #%d:%d is not a plain file name.\n",
               tag->value, fileIndex, st->index);
        fftool_exit(1);
    }
    return "file:" + base;
}

void fftool_input_dump_attachment(AVStream* st, const std::string& given, int fileIndex)
{
    if (!st->codecpar->extradata) {
        av_log(nullptr, AV_LOG_WARNING, "No extradata to dump in stream #%d:%d.\n", fileIndex, st->index);
        return;
    }
    const std::string filename = fftool_input_attachment_target(given, st, fileIndex);
    fftool_check_output_overwrite(filename.c_str());

    FftoolDict options;
    av_dict_set(options.address(), "protocol_whitelist", fftool_files_protocol_whitelist, 0);
    AVIOContext* out = nullptr;
    if (avio_open2(&out, filename.c_str(), AVIO_FLAG_WRITE, &fftool_interrupt_cb, options.address()) < 0) {
        av_log(nullptr, AV_LOG_FATAL, "Could not open file %s for writing.\n", filename.c_str());
        fftool_exit(1);
    }
    avio_write(out, st->codecpar->extradata, st->codecpar->extradata_size);
    avio_flush(out);
    avio_closep(&out);
}

} // namespace

void fftool_dump_attachments()
{
    const FftoolRunTables& run = fftool_run();
    for (std::size_t i = 0; i < run.inputFiles.size(); ++i) {
        for (const auto& [st, given] : run.inputFiles[i]->attachmentDumps)
            fftool_input_dump_attachment(st, given, int(i));
    }
}

void fftool_files_check_unused_options(const AVDictionary* codecOpts,
                                       const std::vector<const AVDictionary*>& streamOpts, bool output,
                                       int fileIndex, const char* filename)
{
    const AVClass* codecClass = avcodec_get_class();
    const AVClass* formatClass = avformat_get_class();
    const int wanted = output ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM;
    const char* kind = output ? "output" : "input";
    const AVDictionaryEntry* e = nullptr;
    while ((e = av_dict_get(codecOpts, "", e, AV_DICT_IGNORE_SUFFIX))) {
        // Streams keep their options without the stream specifier.
        const std::string bare(e->key, std::strcspn(e->key, ":"));
        bool used = false;
        for (const AVDictionary* opts : streamOpts)
            used = used || av_dict_get(opts, bare.c_str(), nullptr, AV_DICT_MATCH_CASE);
        if (used)
            continue;
        const AVOption* option = av_opt_find(&codecClass, bare.c_str(), nullptr, 0,
                                             AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
        const AVOption* formatOption = av_opt_find(&formatClass, bare.c_str(), nullptr, 0,
                                                   AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
        if (!option || formatOption)
            continue;
        const char* help = option->help ? option->help : "";
        if (!(option->flags & wanted)) {
            av_log(nullptr, AV_LOG_ERROR, "Codec AVOption %s (%s) specified for %s file #%d (%s) is not %s option.\n",
                   e->key, help, kind, fileIndex, filename, output ? "an encoding" : "a decoding");
            fftool_exit(1);
        }
        // Set by -timecode for the encoders that know it; others ignore it.
        if (output && !std::strcmp(e->key, "gop_timecode"))
            continue;
        av_log(nullptr, AV_LOG_WARNING,
               "Codec AVOption %s (%s) specified for %s file #%d (%s) has not been used for any stream. The most "
               "likely reason is either wrong type (e.g. a video option with no video streams) or that it is a "
               "private option of some %s which was not actually used for any stream.\n",
               e->key, help, kind, fileIndex, filename, output ? "encoder" : "decoder");
    }
}

int fftool_open_files(FftoolOptionGroupList* groups, const char* inout, const char* tag,
                      FftoolFileOpener opener)
{
    if (!opener)
        opener = std::strcmp(inout, "input") ? fftool_open_output_file : fftool_open_input_file;
    for (FftoolOptionGroup& group : groups->groups) {
        FftoolFileOptions o;
        o.g = &group;
        int ret = fftool_apply_option_group(&o, &group);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error parsing options for %s file %s.\n", inout, group.arg.c_str());
            return ret;
        }
        av_log(nullptr, AV_LOG_DEBUG, "Opening an %s file: %s.\n", inout, group.arg.c_str());
        ret = opener(&o, group.arg.c_str(), tag);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error opening %s file %s.\n", inout, group.arg.c_str());
            return ret;
        }
        av_log(nullptr, AV_LOG_DEBUG, "Successfully opened the file.\n");
    }
    return 0;
}

const AVCodec* fftool_find_codec_or_fail(const char* name, AVMediaType type, int encoder)
{
    const char* codecString = encoder ? "encoder" : "decoder";
    const AVCodec* codec = encoder ? avcodec_find_encoder_by_name(name) : avcodec_find_decoder_by_name(name);
    if (!codec) {
        if (const AVCodecDescriptor* desc = avcodec_descriptor_get_by_name(name)) {
            codec = encoder ? avcodec_find_encoder(desc->id) : avcodec_find_decoder(desc->id);
            if (codec)
                av_log(nullptr, AV_LOG_VERBOSE, "Matched %s '%s' for codec '%s'.\n", codecString,
                       codec->name, desc->name);
        }
    }
    if (!codec) {
        av_log(nullptr, AV_LOG_FATAL, "Unknown %s '%s'\n", codecString, name);
        fftool_exit(1);
    }
    if (codec->type != type) {
        av_log(nullptr, AV_LOG_FATAL, "Invalid %s type '%s'\n", codecString, name);
        fftool_exit(1);
    }
    return codec;
}

int fftool_open_input_file(FftoolFileOptions* o, const char* filename, const char* tag)
{
    FftoolOptionValues& values = fftool_options();
    FftoolRunTables& run = fftool_run();

    const AVInputFormat* fileIformat = nullptr;
    if (!o->f.empty()) {
        fileIformat = av_find_input_format(o->f.c_str());
        if (!fileIformat) {
            av_log(nullptr, AV_LOG_FATAL, "Unknown input format: '%s'\n", o->f.c_str());
            fftool_exit(1);
        }
    }
    fftool_refuse_standard_stream(filename, "Input");

    AVDictionary** formatOpts = o->g->format_opts.address();
    if (!o->ar.empty())
        av_dict_set_int(formatOpts, "sample_rate", o->ar.back().i, 0);
    // -ac and -r reach only a demuxer that was named and has such an option:
    // for a probed file they describe the output instead.
    const AVClass* demuxerClass = fileIformat ? fileIformat->priv_class : nullptr;
    if (!o->ac.empty() && demuxerClass
        && av_opt_find(&demuxerClass, "channels", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
        av_dict_set_int(formatOpts, "channels", o->ac.back().i, 0);
    if (!o->r.empty() && demuxerClass
        && av_opt_find(&demuxerClass, "framerate", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
        av_dict_set(formatOpts, "framerate", o->r.back().str.c_str(), 0);
    if (!o->s.empty())
        av_dict_set(formatOpts, "video_size", o->s.back().str.c_str(), 0);
    if (!o->pix_fmt.empty())
        av_dict_set(formatOpts, "pixel_format", o->pix_fmt.back().str.c_str(), 0);

    // Forced decoders are looked up before the container exists, so a fatal
    // unknown name leaves nothing half made.
    const AVCodec* forced[4] = {};
    for (int k = 0; k < 4; ++k) {
        if (const char* name = fftool_input_forced_name(*o, fftool_input_forced_kinds[k].specifier))
            forced[k] = fftool_find_codec_or_fail(name, fftool_input_forced_kinds[k].type, 0);
    }

    AVFormatContext* ic = avformat_alloc_context();
    if (!ic) {
        fftool_log_error(filename, AVERROR(ENOMEM));
        fftool_exit(1);
    }
    fftool_adopt_run_log_context(ic);
    ic->video_codec_id = forced[0] ? forced[0]->id : AV_CODEC_ID_NONE;
    ic->audio_codec_id = forced[1] ? forced[1]->id : AV_CODEC_ID_NONE;
    ic->subtitle_codec_id = forced[2] ? forced[2]->id : AV_CODEC_ID_NONE;
    ic->data_codec_id = forced[3] ? forced[3]->id : AV_CODEC_ID_NONE;
    ic->video_codec = forced[0];
    ic->audio_codec = forced[1];
    ic->subtitle_codec = forced[2];
    ic->data_codec = forced[3];
    ic->flags |= AVFMT_FLAG_NONBLOCK;
    ic->interrupt_callback = fftool_interrupt_cb;

    bool scanAllPmtsSet = false;
    if (!av_dict_get(*formatOpts, "scan_all_pmts", nullptr, AV_DICT_MATCH_CASE)) {
        av_dict_set(formatOpts, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
        scanAllPmtsSet = true;
    }
    // No input reaches the network, whatever the command line asks.
    av_dict_set(formatOpts, "protocol_whitelist", fftool_files_protocol_whitelist, 0);

    FftoolDict offered;
    av_dict_copy(offered.address(), *formatOpts, 0);

    int err = avformat_open_input(&ic, filename, fileIformat, formatOpts);
    if (err < 0) {
        fftool_log_error(filename, err);
        fftool_exit(1);
    }
    auto file = std::make_unique<FftoolInputFile>();
    file->ctx.reset(ic);
    file->name = filename;
    fftool_note_files_read(*file);
    if (scanAllPmtsSet)
        av_dict_set(formatOpts, "scan_all_pmts", nullptr, AV_DICT_MATCH_CASE);

    // What the demuxer took is no codec option any more; what nobody took is
    // a mistake on the command line.
    FftoolDict consumed;
    const AVDictionaryEntry* e = nullptr;
    while ((e = av_dict_get(offered.get(), "", e, AV_DICT_IGNORE_SUFFIX)))
        if (!av_dict_get(*formatOpts, e->key, nullptr, AV_DICT_MATCH_CASE))
            av_dict_set(consumed.address(), e->key, e->value, 0);
    fftool_drop_used_options(o->g->codec_opts.address(), consumed.get());
    fftool_check_leftover_options(*formatOpts);

    for (unsigned i = 0; i < ic->nb_streams; ++i)
        fftool_input_choose_decoder(*o, ic, ic->streams[i]);

    FftoolDictArray streamOpts = fftool_find_stream_info_options(ic, o->g->codec_opts.get());
    err = avformat_find_stream_info(ic, streamOpts.data());
    if (err < 0) {
        av_log(nullptr, AV_LOG_FATAL, "%s: could not find codec parameters\n", filename);
        if (ic->nb_streams == 0)
            fftool_exit(1);
    }

    if (o->sseof != AV_NOPTS_VALUE) {
        if (ic->duration > 0)
            o->ss = o->sseof + ic->duration;
        else
            av_log(nullptr, AV_LOG_WARNING, "Cannot use -sseof, duration of %s not known\n", filename);
    }
    int64_t timestamp = o->ss == AV_NOPTS_VALUE ? 0 : o->ss;
    if (!o->seek_timestamp && ic->start_time != AV_NOPTS_VALUE)
        timestamp += ic->start_time;

    if (o->ss != AV_NOPTS_VALUE) {
        int64_t seekTimestamp = timestamp;
        if (!(ic->iformat->flags & AVFMT_SEEK_TO_PTS)) {
            for (unsigned i = 0; i < ic->nb_streams; ++i) {
                if (ic->streams[i]->codecpar->video_delay) {
                    seekTimestamp -= 3 * AV_TIME_BASE / 23;
                    break;
                }
            }
        }
        if (avformat_seek_file(ic, -1, INT64_MIN, seekTimestamp, seekTimestamp, 0) < 0)
            av_log(nullptr, AV_LOG_WARNING, "%s: could not seek to position %0.3f\n", filename,
                   (double)timestamp / AV_TIME_BASE);
    }

    const int fileIndex = int(run.inputFiles.size());
    file->istIndex = int(run.inputStreams.size());
    file->nbStreams = int(ic->nb_streams);
    file->nbStreamsWarn = int(ic->nb_streams);
    file->startTime = o->ss;
    file->recordingTime = o->t;
    file->inputTsOffset = o->itsoffset;
    file->tsOffset = o->itsoffset
                     - (values.copyts ? (values.start_at_zero && ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0)
                                      : timestamp);
    file->rateEmu = o->re;
    file->accurateSeek = o->accurate_seek;
    file->loop = o->stream_loop;
    file->duration = 0;
    file->timeBase = AVRational{1, 1};
    file->threadQueueSize = o->thread_queue_size > 0 ? o->thread_queue_size : 8;

    fftool_input_add_streams(*o, ic, fileIndex);

    av_dump_format(ic, fileIndex, filename, 0);
    FftoolInputFile& added = *file;
    run.inputFiles.push_back(std::move(file));

    std::vector<const AVDictionary*> decoderOpts;
    for (int i = 0; i < added.nbStreams; ++i)
        decoderOpts.push_back(run.inputStreams[added.istIndex + i]->decoderOpts.get());
    fftool_files_check_unused_options(o->g->codec_opts.get(), decoderOpts, false, fileIndex, filename);

    for (const FftoolSpecifierOpt& dump : o->dump_attachment) {
        for (unsigned j = 0; j < ic->nb_streams; ++j) {
            const int match = fftool_check_stream_specifier(ic, ic->streams[j], dump.specifier.c_str());
            if (match < 0)
                fftool_exit(1);
            if (match > 0)
                added.attachmentDumps.emplace_back(ic->streams[j], dump.str);
        }
    }

    // The host measures a run's progress against what its inputs report;
    // the log line lets a failed progress be traced to its input.
    av_log(nullptr, AV_LOG_VERBOSE, "Input #%d reports a duration of %" PRId64 " us.\n", fileIndex, ic->duration);
    fftool_report_duration(ic->duration, tag);

    values.input_stream_potentially_available = 1;
    return 0;
}

// Creating the output streams of the output file being opened: the common
// part (encoder or stream copy, encoder options, per-stream settings every
// kind shares) and one variant per media kind.

#include "engine/fftool/ffmpeg_opt_files.h"

#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_filter.h"
#include "engine/fftool/ffmpeg_opt.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

bool fftool_files_read_text(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad())
        return false;
    text = all.str();
    return true;
}

namespace {

// The encoder of a new stream from the last matching -c value: "copy" means
// stream copy, a name must be an encoder of the kind, no value the
// container's default encoder for this name and kind.
void fftool_ostream_choose_encoder(FftoolFileOptions& o, AVFormatContext* oc, FftoolOutputStream& ost)
{
    const AVMediaType type = ost.st->codecpar->codec_type;
    const FftoolSpecifierOpt* name = fftool_match_per_stream(o.codec, oc, ost.st);
    if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_SUBTITLE) {
        if (!name) {
            ost.st->codecpar->codec_id = av_guess_codec(oc->oformat, nullptr, oc->url, nullptr, type);
            ost.enc = avcodec_find_encoder(ost.st->codecpar->codec_id);
        } else if (name->str == "copy") {
            ost.streamCopy = 1;
        } else {
            ost.enc = fftool_find_codec_or_fail(name->str.c_str(), type, 1);
            ost.st->codecpar->codec_id = ost.enc->id;
        }
        return;
    }
    // Data, attachments and unknown kinds are copied unless a codec is named
    // (which their variants then refuse).
    if (name && name->str != "copy") {
        ost.enc = fftool_find_codec_or_fail(name->str.c_str(), type, 1);
        ost.st->codecpar->codec_id = ost.enc->id;
    } else {
        ost.streamCopy = 1;
    }
}

// Adds an -pre preset's key=value lines to the encoder options, never over
// an option given on the command line.
void fftool_ostream_apply_preset(FftoolOutputStream& ost, const std::string& preset)
{
    const char* bases[3] = {std::getenv("AVCONV_DATADIR"), std::getenv("HOME"), fftool_data_folder()};
    const char* middles[3] = {"", "/.avconv", ""};
    std::FILE* file = nullptr;
    for (int i = 0; i < 3 && !file; ++i) {
        if (!bases[i])
            continue;
        std::string path;
        if (ost.enc) {
            path = std::string(bases[i]) + middles[i] + "/" + ost.enc->name + "-" + preset + ".avpreset";
            file = std::fopen(path.c_str(), "r");
        }
        if (!file) {
            path = std::string(bases[i]) + middles[i] + "/" + preset + ".avpreset";
            file = std::fopen(path.c_str(), "r");
        }
    }
    FftoolFilePtr owner(file);
    if (!file) {
        av_log(nullptr, AV_LOG_FATAL, "Preset %s specified for stream %d:%d, but could not be opened.\n",
               preset.c_str(), ost.fileIndex, ost.index);
        fftool_exit(1);
    }
    char line[1000];
    while (std::fgets(line, sizeof line, file)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '
                                 || text.back() == '\t'))
            text.pop_back();
        if (text.empty() || text[0] == '#')
            continue;
        const std::string::size_type eq = text.find('=');
        if (eq == std::string::npos || eq == 0) {
            av_log(nullptr, AV_LOG_FATAL, "Invalid line found in the preset file.\n");
            fftool_exit(1);
        }
        av_dict_set(ost.encoderOpts.address(), text.substr(0, eq).c_str(), text.substr(eq + 1).c_str(),
                    AV_DICT_DONT_OVERWRITE);
    }
}

// Parses -bsf: comma-separated filter names, each with optional "=" and
// arguments; the chain itself is built when the stream starts.
void fftool_ostream_parse_bsfs(FftoolOutputStream& ost, const std::string& list)
{
    std::string::size_type start = 0;
    while (start <= list.size()) {
        std::string::size_type comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string item = list.substr(start, comma - start);
        start = comma + 1;
        if (item.empty())
            continue;
        const std::string::size_type eq = item.find('=');
        const std::string name = item.substr(0, eq);
        if (!av_bsf_get_by_name(name.c_str())) {
            av_log(nullptr, AV_LOG_FATAL, "Unknown bitstream filter %s\n", name.c_str());
            fftool_exit(1);
        }
        ost.bsfNames.push_back(name);
        ost.bsfArgs.push_back(eq == std::string::npos ? std::string() : item.substr(eq + 1));
    }
}

// -filter and -filter_script of one stream: the text a simple graph will run,
// refused on a copied stream, where nothing is decoded to filter.
void fftool_ostream_set_filters(FftoolFileOptions& o, AVFormatContext* oc, FftoolOutputStream& ost)
{
    const FftoolSpecifierOpt* filter = fftool_match_per_stream(o.filter, oc, ost.st);
    const FftoolSpecifierOpt* script = fftool_match_per_stream(o.filter_script, oc, ost.st);
    if (filter && script) {
        av_log(nullptr, AV_LOG_ERROR, "Both -filter and -filter_script set for output stream #%d:%d.\n",
               ost.fileIndex, ost.index);
        fftool_exit(1);
    }
    if (filter)
        ost.filters = filter->str;
    if (script)
        ost.filtersScript = script->str;

    if (ost.streamCopy) {
        if (filter || script) {
            av_log(nullptr, AV_LOG_ERROR,
                   "%s '%s' was defined for %s output stream %d:%d but codec copy was selected.\n"
                   "Filtering and streamcopy cannot be used together.\n",
                   script ? "Filtergraph script" : "Filtergraph", script ? script->str.c_str() : filter->str.c_str(),
                   av_get_media_type_string(ost.st->codecpar->codec_type), ost.fileIndex, ost.index);
            fftool_exit(1);
        }
        return;
    }
    if (script) {
        if (!fftool_files_read_text(script->str, ost.avfilter)) {
            av_log(nullptr, AV_LOG_ERROR, "Error opening file %s.\n", script->str.c_str());
            fftool_exit(1);
        }
    } else if (filter) {
        ost.avfilter = filter->str;
    } else {
        ost.avfilter = ost.st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? "null" : "anull";
    }
}

// Reads 64 comma-separated coefficients of a quantisation matrix into a
// buffer the codec context frees with itself.
uint16_t* fftool_ostream_parse_matrix(const std::string& text)
{
    uint16_t* dest = static_cast<uint16_t*>(av_mallocz(sizeof(uint16_t) * 64));
    if (!dest) {
        av_log(nullptr, AV_LOG_FATAL, "Could not alloc buffer.\n");
        fftool_exit(1);
    }
    const char* p = text.c_str();
    for (int i = 0; i < 64; ++i) {
        dest[i] = uint16_t(std::atoi(p));
        if (i == 63)
            break;
        p = std::strchr(p, ',');
        if (!p) {
            av_free(dest);
            av_log(nullptr, AV_LOG_FATAL, "Syntax error in matrix \"%s\" at coeff %d\n", text.c_str(), i);
            fftool_exit(1);
        }
        ++p;
    }
    return dest;
}

// -rc_override "start,end,q/start,end,q...": a positive q is a fixed
// quantiser, a negative one a quality factor in percent.
void fftool_ostream_parse_rc_override(AVCodecContext* enc, const std::string& text)
{
    const int count = 1 + int(std::count(text.begin(), text.end(), '/'));
    enc->rc_override = static_cast<RcOverride*>(av_calloc(count, sizeof(RcOverride)));
    if (!enc->rc_override) {
        av_log(nullptr, AV_LOG_FATAL, "Could not alloc buffer.\n");
        fftool_exit(1);
    }
    const char* p = text.c_str();
    int i = 0;
    for (; p && *p; ++i) {
        int start, end, q;
        if (std::sscanf(p, "%d,%d,%d", &start, &end, &q) != 3) {
            av_log(nullptr, AV_LOG_FATAL, "error parsing rc_override\n");
            fftool_exit(1);
        }
        RcOverride& entry = enc->rc_override[i];
        entry.start_frame = start;
        entry.end_frame = end;
        if (q > 0) {
            entry.qscale = q;
            entry.quality_factor = 1.0f;
        } else {
            entry.qscale = 0;
            entry.quality_factor = -q / 100.0f;
        }
        // Counted as parsed, so the codec context frees what it holds even
        // when a later entry is malformed.
        enc->rc_override_count = i + 1;
        p = std::strchr(p, '/');
        if (p)
            ++p;
    }
}

// Two-pass encoding: libx264 keeps its own statistics file; other encoders
// read pass 2 from the text of pass 1 and write pass 1 through the tool.
void fftool_ostream_setup_passes(FftoolFileOptions& o, AVFormatContext* oc, FftoolOutputStream& ost)
{
    AVCodecContext* enc = ost.encCtx.get();
    int pass = 0;
    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.pass, oc, ost.st))
        pass = v->i;
    if (pass & 1) {
        enc->flags |= AV_CODEC_FLAG_PASS1;
        av_dict_set(ost.encoderOpts.address(), "flags", "+pass1", AV_DICT_APPEND);
    }
    if (pass & 2) {
        enc->flags |= AV_CODEC_FLAG_PASS2;
        av_dict_set(ost.encoderOpts.address(), "flags", "+pass2", AV_DICT_APPEND);
    }
    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o.passlogfile, oc, ost.st))
        ost.logfilePrefix = v->str;
    if (!pass)
        return;

    // One log per output stream, so two-pass runs of several streams never
    // share a file.
    char logname[1024];
    std::snprintf(logname, sizeof logname, "%s-%d.log",
                  ost.logfilePrefix.empty() ? "ffmpeg2pass" : ost.logfilePrefix.c_str(),
                  int(fftool_run().outputStreams.size()) - 1);
    if (ost.enc && !std::strcmp(ost.enc->name, "libx264")) {
        if (pass & 1) {
            // The encoder writes its statistics and its macroblock tree itself.
            fftool_check_output_overwrite(logname, "Two-pass log");
            fftool_check_output_overwrite((std::string(logname) + ".mbtree").c_str(), "Two-pass log");
        }
        av_dict_set(ost.encoderOpts.address(), "stats", logname, AV_DICT_DONT_OVERWRITE);
        return;
    }
    if (enc->flags & AV_CODEC_FLAG_PASS2) {
        if (!fftool_files_read_text(logname, ost.statsIn)) {
            av_log(nullptr, AV_LOG_FATAL, "Error reading log file '%s' for pass-2 encoding\n", logname);
            fftool_exit(1);
        }
        enc->stats_in = ost.statsIn.data();
    }
    if (enc->flags & AV_CODEC_FLAG_PASS1) {
        fftool_check_output_overwrite(logname, "Two-pass log");
        ost.logfile.reset(std::fopen(logname, "wb"));
        if (!ost.logfile) {
            av_log(nullptr, AV_LOG_FATAL, "Cannot write log file '%s' for pass-1 encoding: %s\n", logname,
                   std::strerror(errno));
            fftool_exit(1);
        }
    }
}

} // namespace

FftoolOutputStream* fftool_new_output_stream(FftoolFileOptions* o, AVFormatContext* oc, AVMediaType type,
                                             int sourceIndex)
{
    FftoolRunTables& run = fftool_run();
    AVStream* st = avformat_new_stream(oc, nullptr);
    if (!st) {
        av_log(nullptr, AV_LOG_FATAL, "Could not alloc stream.\n");
        fftool_exit(1);
    }
    const int idx = int(oc->nb_streams) - 1;
    if (idx < int(o->streamid.size()) && o->streamid[idx])
        st->id = o->streamid[idx];

    auto owned = std::make_unique<FftoolOutputStream>();
    FftoolOutputStream& ost = *owned;
    ost.fileIndex = int(run.outputFiles.size()) - 1;
    ost.index = idx;
    ost.st = st;
    ost.sourceIndex = sourceIndex;
    st->codecpar->codec_type = type;
    // In the table from here on, so a fatal error below still frees it.
    run.outputStreams.push_back(std::move(owned));

    fftool_ostream_choose_encoder(*o, oc, ost);

    ost.encCtx.reset(avcodec_alloc_context3(ost.enc));
    if (!ost.encCtx) {
        av_log(nullptr, AV_LOG_ERROR, "Error allocating the encoding context.\n");
        fftool_exit(1);
    }
    ost.encCtx->codec_type = type;

    if (ost.enc) {
        ost.encoderOpts = fftool_filter_codec_options(o->g->codec_opts.get(), ost.enc->id, oc, st, ost.enc);
        if (const FftoolSpecifierOpt* preset = fftool_match_per_stream(o->pre, oc, st))
            fftool_ostream_apply_preset(ost, preset->str);
    } else {
        ost.encoderOpts = fftool_filter_codec_options(o->g->codec_opts.get(), AV_CODEC_ID_NONE, oc, st, nullptr);
    }

    ost.maxFrames = INT64_MAX;
    for (const FftoolSpecifierOpt& frames : o->frames) {
        const int match = fftool_check_stream_specifier(oc, st, frames.specifier.c_str());
        if (match < 0)
            fftool_exit(1);
        if (match > 0) {
            ost.maxFrames = frames.i64;
            if (frames.specifier.empty() && type != AVMEDIA_TYPE_VIDEO)
                av_log(nullptr, AV_LOG_WARNING,
                       "Applying unspecific -frames to non video streams, maybe you meant -vframes ?\n");
        }
    }

    ost.copyPriorStart = -1;
    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->copypriorss, oc, st))
        ost.copyPriorStart = v->i;

    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->bsf, oc, st))
        fftool_ostream_parse_bsfs(ost, v->str);

    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->tag, oc, st)) {
        const char* text = v->str.c_str();
        char* next = nullptr;
        uint32_t tag = uint32_t(std::strtol(text, &next, 0));
        if (*next) {
            // Shorter names are padded with zero bytes.
            uint8_t four[4] = {};
            for (int i = 0; i < 4 && text[i]; ++i)
                four[i] = uint8_t(text[i]);
            tag = AV_RL32(four);
        }
        st->codecpar->codec_tag = tag;
        ost.encCtx->codec_tag = tag;
    }

    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->q, oc, st)) {
        if (v->dbl >= 0) {
            ost.encCtx->flags |= AV_CODEC_FLAG_QSCALE;
            ost.encCtx->global_quality = int(FF_QP2LAMBDA * v->dbl);
            ost.qscaleFixed = 1;
        }
    }

    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->disposition, oc, st))
        ost.disposition = v->str;

    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        ost.encCtx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    av_dict_copy(ost.swsDict.address(), o->g->sws_dict.get(), 0);
    av_dict_copy(ost.swrOpts.address(), o->g->swr_opts.get(), 0);
    if (ost.enc && av_get_exact_bits_per_sample(ost.enc->id) == 24)
        av_dict_set(ost.swrOpts.address(), "output_sample_bits", "24", 0);
    av_dict_copy(ost.resampleOpts.address(), o->g->resample_opts.get(), 0);

    // The generic encoder options go on the context now, so the filter
    // graph built before the encoder opens already sees the sample rate,
    // layout or size they ask for; the encoder gets them all again on open.
    if (ost.enc) {
        FftoolDict early;
        av_dict_copy(early.address(), ost.encoderOpts.get(), 0);
        // The audio variant turns a -channel_layout mask into the context's
        // layout itself; the deprecated field must not contradict it.
        av_dict_set(early.address(), "channel_layout", nullptr, 0);
        av_opt_set_dict2(ost.encCtx.get(), early.address(), 0);
    }

    ost.syncIst = nullptr;
    if (sourceIndex >= 0) {
        FftoolInputStream& ist = *run.inputStreams[sourceIndex];
        ost.syncIst = &ist;
        ist.discard = false;
        ist.st->discard = AVDiscard(ist.userSetDiscard);
    }
    ost.lastMuxDts = AV_NOPTS_VALUE;
    return &ost;
}

FftoolOutputStream* fftool_new_video_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex)
{
    FftoolOutputStream& ost = *fftool_new_output_stream(o, oc, AVMEDIA_TYPE_VIDEO, sourceIndex);
    AVStream* st = ost.st;
    AVCodecContext* enc = ost.encCtx.get();

    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->r, oc, st)) {
        if (av_parse_video_rate(&ost.frameRate, v->str.c_str()) < 0) {
            av_log(nullptr, AV_LOG_FATAL, "Invalid framerate value: %s\n", v->str.c_str());
            fftool_exit(1);
        }
        if (fftool_options().video_sync_method == 0)
            av_log(nullptr, AV_LOG_ERROR, "Using -vsync 0 and -r can produce invalid output files\n");
    }

    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->aspect, oc, st)) {
        AVRational q;
        if (av_parse_ratio(&q, v->str.c_str(), 255, 0, nullptr) < 0 || q.num <= 0 || q.den <= 0) {
            av_log(nullptr, AV_LOG_FATAL, "Invalid aspect ratio: %s\n", v->str.c_str());
            fftool_exit(1);
        }
        ost.frameAspectRatio = q;
    }

    fftool_ostream_set_filters(*o, oc, ost);

    if (!ost.streamCopy) {
        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->s, oc, st)) {
            if (av_parse_video_size(&enc->width, &enc->height, v->str.c_str()) < 0) {
                av_log(nullptr, AV_LOG_FATAL, "Invalid frame size: %s.\n", v->str.c_str());
                fftool_exit(1);
            }
        }
        enc->bits_per_raw_sample = fftool_options().bits_per_raw_sample;

        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->pix_fmt, oc, st)) {
            const char* name = v->str.c_str();
            if (*name == '+') {
                ost.keepPixFmt = 1;
                ++name;
            }
            if (*name && (enc->pix_fmt = av_get_pix_fmt(name)) == AV_PIX_FMT_NONE) {
                av_log(nullptr, AV_LOG_FATAL, "Unknown pixel format requested: %s.\n", name);
                fftool_exit(1);
            }
        }
        st->sample_aspect_ratio = enc->sample_aspect_ratio;

        if (fftool_options().intra)
            enc->gop_size = 0;
        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->intra_matrix, oc, st))
            enc->intra_matrix = fftool_ostream_parse_matrix(v->str);
        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->chroma_intra_matrix, oc, st))
            enc->chroma_intra_matrix = fftool_ostream_parse_matrix(v->str);
        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->inter_matrix, oc, st))
            enc->inter_matrix = fftool_ostream_parse_matrix(v->str);
        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->rc_override, oc, st))
            fftool_ostream_parse_rc_override(enc, v->str);

        if (!enc->rc_initial_buffer_occupancy)
            enc->rc_initial_buffer_occupancy = enc->rc_buffer_size * 3 / 4;
        if (fftool_options().psnr)
            enc->flags |= AV_CODEC_FLAG_PSNR;

        fftool_ostream_setup_passes(*o, oc, ost);

        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->force_key_frames, oc, st))
            ost.forcedKeyframes = v->str;
        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->force_fps, oc, st))
            ost.forceFps = v->i;
        ost.topFieldFirst = -1;
        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->top, oc, st))
            ost.topFieldFirst = v->i;
    } else {
        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->copyinkf, oc, st))
            ost.copyInitialNonkeyframes = v->i;
    }
    return &ost;
}

FftoolOutputStream* fftool_new_audio_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex)
{
    FftoolRunTables& run = fftool_run();
    FftoolOutputStream& ost = *fftool_new_output_stream(o, oc, AVMEDIA_TYPE_AUDIO, sourceIndex);
    AVStream* st = ost.st;
    AVCodecContext* enc = ost.encCtx.get();

    fftool_ostream_set_filters(*o, oc, ost);
    if (ost.streamCopy)
        return &ost;

    // -channel_layout arrives as a layout mask among the encoder options;
    // it becomes the context's layout here so that -ac and the filter graph
    // agree on it (the encoder sees the same mask again when it opens).
    if (const AVDictionaryEntry* layout = av_dict_get(ost.encoderOpts.get(), "channel_layout", nullptr, 0)) {
        const uint64_t mask = std::strtoull(layout->value, nullptr, 0);
        if (mask) {
            av_channel_layout_uninit(&enc->ch_layout);
            av_channel_layout_from_mask(&enc->ch_layout, mask);
        }
    }
    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->ac, oc, st)) {
        if (enc->ch_layout.nb_channels != v->i) {
            // A count alone: the graph picks the default layout for it.
            av_channel_layout_uninit(&enc->ch_layout);
            enc->ch_layout.order = AV_CHANNEL_ORDER_UNSPEC;
            enc->ch_layout.nb_channels = v->i;
        }
    }
    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->sample_fmt, oc, st)) {
        if ((enc->sample_fmt = av_get_sample_fmt(v->str.c_str())) == AV_SAMPLE_FMT_NONE) {
            av_log(nullptr, AV_LOG_FATAL, "Invalid sample format '%s'\n", v->str.c_str());
            fftool_exit(1);
        }
    }
    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->ar, oc, st))
        enc->sample_rate = v->i;
    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->apad, oc, st))
        ost.apad = v->str;

    const int fileIndex = ost.fileIndex;
    for (const FftoolChannelMap& map : o->map_channel) {
        if ((map.ofile_idx != -1 && map.ofile_idx != fileIndex)
            || (map.ostream_idx != -1 && map.ostream_idx != st->index))
            continue;
        const FftoolInputStream* ist = nullptr;
        if (map.channel_idx != -1) {
            if (ost.sourceIndex >= 0) {
                ist = run.inputStreams[ost.sourceIndex].get();
            } else {
                // Fed by a graph: the mapped input stream itself names the
                // channel's source.
                const FftoolInputFile& file = *run.inputFiles[map.file_idx];
                ist = run.inputStreams[file.istIndex + map.stream_idx].get();
                if (!ist) {
                    av_log(nullptr, AV_LOG_ERROR, "Cannot determine input stream for channel mapping %d.%d\n",
                           ost.fileIndex, ost.st->index);
                    continue;
                }
            }
        }
        if (!ist || (ist->fileIndex == map.file_idx && ist->st->index == map.stream_idx))
            ost.audioChannelsMap.push_back(map.channel_idx);
    }
    ost.audioChannelsMapped = int(ost.audioChannelsMap.size());
    return &ost;
}

FftoolOutputStream* fftool_new_subtitle_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex)
{
    FftoolOutputStream& ost = *fftool_new_output_stream(o, oc, AVMEDIA_TYPE_SUBTITLE, sourceIndex);
    if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->copyinkf, oc, ost.st))
        ost.copyInitialNonkeyframes = v->i;
    if (!ost.streamCopy) {
        if (const FftoolSpecifierOpt* v = fftool_match_per_stream(o->s, oc, ost.st)) {
            if (av_parse_video_size(&ost.encCtx->width, &ost.encCtx->height, v->str.c_str()) < 0) {
                av_log(nullptr, AV_LOG_FATAL, "Invalid frame size: %s.\n", v->str.c_str());
                fftool_exit(1);
            }
        }
    }
    return &ost;
}

FftoolOutputStream* fftool_new_data_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex)
{
    FftoolOutputStream& ost = *fftool_new_output_stream(o, oc, AVMEDIA_TYPE_DATA, sourceIndex);
    if (!ost.streamCopy) {
        av_log(nullptr, AV_LOG_FATAL, "Data stream encoding not supported yet (only streamcopy)\n");
        fftool_exit(1);
    }
    return &ost;
}

FftoolOutputStream* fftool_new_unknown_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex)
{
    FftoolOutputStream& ost = *fftool_new_output_stream(o, oc, AVMEDIA_TYPE_UNKNOWN, sourceIndex);
    if (!ost.streamCopy) {
        av_log(nullptr, AV_LOG_FATAL, "Unknown stream encoding not supported yet (only streamcopy)\n");
        fftool_exit(1);
    }
    return &ost;
}

FftoolOutputStream* fftool_new_attachment_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex)
{
    FftoolOutputStream& ost = *fftool_new_output_stream(o, oc, AVMEDIA_TYPE_ATTACHMENT, sourceIndex);
    ost.streamCopy = 1;
    ost.finished = FFTOOL_ENCODER_FINISHED;
    return &ost;
}

FftoolOutputStream* fftool_new_filter_output_stream(FftoolFileOptions* o, AVFormatContext* oc,
                                                    FftoolOutputFilter* ofilter)
{
    FftoolOutputStream* ost = nullptr;
    switch (ofilter->type) {
    case AVMEDIA_TYPE_VIDEO:
        ost = fftool_new_video_stream(o, oc, -1);
        break;
    case AVMEDIA_TYPE_AUDIO:
        ost = fftool_new_audio_stream(o, oc, -1);
        break;
    default:
        av_log(nullptr, AV_LOG_FATAL, "Only video and audio filters are supported currently.\n");
        fftool_exit(1);
    }
    fftool_bind_filter_output(ofilter, ost);
    return ost;
}

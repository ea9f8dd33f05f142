#pragma once

// Filter graphs of the in-process command tool.
//
// Every decoded audio or video stream that the tool encodes passes through a
// libavfilter graph: a simple graph (one input, one output, the stream's -vf/-af
// text or a pass-through) or a complex graph (-filter_complex / -lavfi) with any
// number of inputs and outputs. These functions create those graphs, bind their
// pads to the run's streams and build the library graph around the user's text.
//
// Threading: like the rest of the tool, these run on the thread of the one run
// that holds the tool's lock and touch the run tables without further locking.
// Fatal conditions end the run through fftool_exit(), which unwinds; the records
// own their FFmpeg objects, so nothing leaks.

#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixfmt.h>
}

struct AVCodec;
struct AVCodecContext;
struct AVFilterContext;

struct FftoolFilterGraph;
struct FftoolInputFile;
struct FftoolInputStream;
struct FftoolOutputFilter;
struct FftoolOutputStream;

// Learns the unconnected pads of a complex graph's description and binds each
// input pad to an input stream (by label, else the first unused stream of its
// kind). Called for every complex graph once the inputs are open. Returns 0 or
// a negative AVERROR.
int fftool_init_complex_filter_graph(FftoolFilterGraph* fg);

// Makes a simple graph joining one input stream to one encoded output stream and
// appends it to the run's graph list and to the input stream's filter list.
FftoolFilterGraph* fftool_init_simple_filter_graph(FftoolInputStream* ist, FftoolOutputStream* ost);

// Builds (or rebuilds, after an input's frame parameters changed) the library
// graph: source chains, the user's text, sink chains, then the library's own
// configuration. Returns 0 or a negative AVERROR.
int fftool_configure_filter_graph(FftoolFilterGraph* fg);

// 1 when one of the graph's inputs is fed by the stream, else 0.
int fftool_stream_feeds_filter_graph(const FftoolFilterGraph* fg, const FftoolInputStream* ist);

// Binds an output stream that was just created for a complex graph's output
// (mapped by label, or automatically for an unlabelled output). Fatal when the
// stream asks for stream copy or carries its own -filter text.
void fftool_bind_filter_output(FftoolOutputFilter* ofilter, FftoolOutputStream* ost);

// The wanted format when the encoder takes it, else the library's closest match
// among the encoder's formats (with a warning when a format was asked for).
AVPixelFormat fftool_choose_pixel_format(AVCodecContext* encCtx, const AVCodec* codec, AVPixelFormat target);

// Appends a trim (video) or atrim (audio) to a chain ending at *lastFilter/*padIdx
// and makes it the new end; nothing when startTime is AV_NOPTS_VALUE and duration
// is INT64_MAX. Times in microseconds. Returns 0 or a negative AVERROR.
int fftool_insert_trim(int64_t startTime, int64_t duration, AVFilterContext** lastFilter, int* padIdx,
                       const char* filterName);

// Appends one filter instance (named after the filter) to the chain and makes it the new end.
int fftool_insert_filter(AVFilterContext** lastFilter, int* padIdx, const char* filterName, const char* args);

// Sets the sink of an audio stream whose encoder takes fixed-size frames to
// deliver exactly that many samples per frame. Configuring a graph does it when
// the encoder's frame size is known; call it again once the encoder is open.
void fftool_apply_encoder_frame_size(FftoolOutputStream* ost);

// Where an input's own trim starts (microseconds), AV_NOPTS_VALUE for none:
// only after an accurate -ss, at 0 unless -copyts keeps the input's times.
int64_t fftool_input_trim_start(const FftoolInputFile& file);

// The channel part of an abuffer source's arguments: a native layout as its
// mask, a custom or ambisonic one by description, an unknown one by its count.
std::string fftool_channel_layout_argument(const AVChannelLayout& layout);

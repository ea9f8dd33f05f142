#pragma once

// Opening the files of one command-tool run: every input and output the
// command line names, the streams made for them, maps, metadata, chapters,
// programs and the check before an output is overwritten.
//
// All of it runs on the thread of the run, inside fftool_parse_options, and
// fills the run tables of ffmpeg.h without locks (one run at a time). A
// fatal condition logs and ends the run through fftool_exit; whatever was
// created so far is owned by the run tables and freed by the run's cleanup.

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/avutil.h>
}

struct AVCodec;
struct AVDictionary;
struct AVFormatContext;
struct FftoolFileOptions;
struct FftoolInputFile;
struct FftoolOptionGroupList;
struct FftoolOutputStream;

// The only protocols a run's files may use: no input or output of a command
// line reaches the network or the program's standard streams.
extern const char* const fftool_files_protocol_whitelist;

// Opens one file from its parsed options: (context, file name, job tag).
// Returns 0, or a negative status (most failures are fatal instead).
using FftoolFileOpener = int (*)(FftoolFileOptions* o, const char* filename, const char* tag);

// Applies each group of one kind ("input" or "output") to a fresh per-file
// context and hands it to the opener; stops at the first failure. Without an
// opener, inputs go to fftool_open_input_file and outputs to
// fftool_open_output_file.
int fftool_open_files(FftoolOptionGroupList* groups, const char* inout, const char* tag,
                      FftoolFileOpener opener = nullptr);

// Opens one input, makes its input streams and reports its duration to the
// host through its duration hook with the job tag.
int fftool_open_input_file(FftoolFileOptions* o, const char* filename, const char* tag);

// Writes the attachments the inputs' -dump_attachment options ask for, once
// every input is open: none of them may replace a file the run reads.
void fftool_dump_attachments();

// Creates one output container with its streams, opens its file and copies
// metadata, chapters and programs. The tag is accepted for symmetry only.
int fftool_open_output_file(FftoolFileOptions* o, const char* filename, const char* tag);

// Creates one output stream of the given kind in the output file being
// opened (the last one of the run's output files), fed by the input stream
// at sourceIndex or, with -1, by a filter graph.
FftoolOutputStream* fftool_new_output_stream(FftoolFileOptions* o, AVFormatContext* oc,
                                             AVMediaType type, int sourceIndex);

// The encoder (encoder != 0) or decoder of that name and kind, else fatal.
const AVCodec* fftool_find_codec_or_fail(const char* name, AVMediaType type, int encoder);

// The checks before a run writes a file, whatever writes it (an output, a
// muxer, a dumped attachment, a log of the run's). Refuses the file when it
// is one of the program's standard streams, when one of the inputs opened so
// far reads it (whatever -y says), or when it exists, was not written by one
// of the run's muxers and may not be replaced. Never asks: standard input is
// not read in process. Logs the refusal and returns a negative status. `use`
// starts the messages: "Output", "Progress output", ...
int fftool_check_written_file(const char* url, const char* use);

// The same for a caller that may end the run: a refusal ends it.
void fftool_check_output_overwrite(const char* filename, const char* use = "Output");

// Notes the files an opened input reads besides its own name (the entries
// of a concat list), so that no output may be one of them.
void fftool_note_files_read(FftoolInputFile& input);

// Every file the output's muxer opens for writing (tee outputs, segments,
// segment lists, playlists, whatever it renames onto a name) passes the
// checks above when the muxer opens it; so do those of the muxers it nests.
void fftool_check_muxer_files(AVFormatContext* oc);

// Ends the run when a muxer was refused a file; called after each call into
// a muxer, since the refusal cannot end the run from inside it.
void fftool_end_run_if_file_refused();

// Ends the run when the URL names one of the program's own standard streams
// ("-", the pipe protocol, /dev/stdin and the paths like it, a link to one),
// which belong to the application, not to a command line. `use` starts the
// message: "Input", "Output", ...
void fftool_refuse_standard_stream(const char* url, const char* use);

// ---------------------------------------------------------------------------
// Shared by the file layer's own sources.

struct FftoolOutputFilter;

// The kind-specific variants of fftool_new_output_stream: each adds the
// per-stream options of its kind. sourceIndex as there.
FftoolOutputStream* fftool_new_video_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex);
FftoolOutputStream* fftool_new_audio_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex);
FftoolOutputStream* fftool_new_subtitle_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex);
FftoolOutputStream* fftool_new_data_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex);
FftoolOutputStream* fftool_new_unknown_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex);
FftoolOutputStream* fftool_new_attachment_stream(FftoolFileOptions* o, AVFormatContext* oc, int sourceIndex);

// A new output stream fed by a complex graph's output, bound to it.
FftoolOutputStream* fftool_new_filter_output_stream(FftoolFileOptions* o, AVFormatContext* oc,
                                                    FftoolOutputFilter* ofilter);

// Codec options of a file's group that none of its streams took (streamOpts:
// each stream's decoder or encoder options): fatal when the option cannot
// decode (inputs) or encode (outputs) at all, else a warning.
void fftool_files_check_unused_options(const AVDictionary* codecOpts,
                                       const std::vector<const AVDictionary*>& streamOpts, bool output,
                                       int fileIndex, const char* filename);

// The whole content of a file; false when it cannot be read.
bool fftool_files_read_text(const std::string& path, std::string& text);

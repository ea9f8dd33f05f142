#pragma once

// The layers of the command tool's transcoding run that share state among
// themselves: demuxing (with reader threads when a run has several inputs),
// decoding, encoding, stream copy and muxing. The entry points that other
// layers call (fftool_transcode, fftool_stop_input_threads) are declared in
// ffmpeg.h.
//
// Threading: everything here runs on the thread inside fftool_main, except
// the reader threads, which touch only their own demuxer and packet queue.
// Fatal errors leave through fftool_exit; every object is owned by a run
// record, so an unwind from any point leaks nothing.

#include "engine/fftool/ffmpeg.h"

#include <string>

// Frame-rate conversion methods of -vsync. The automatic choice can also
// settle on "cfr except for leading frames", which never duplicates frames
// to fill the time before the first one.
inline constexpr int FFTOOL_VSYNC_AUTO = -1;
inline constexpr int FFTOOL_VSYNC_PASSTHROUGH = 0;
inline constexpr int FFTOOL_VSYNC_CFR = 1;
inline constexpr int FFTOOL_VSYNC_VFR = 2;
inline constexpr int FFTOOL_VSYNC_VSCFR = 0xfe;
inline constexpr int FFTOOL_VSYNC_DROP = 0xff;

// FFmpeg's text for a status, for messages.
inline std::string fftool_error_text(int status)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    return text;
}

// -abort_on flag.
inline constexpr int FFTOOL_ABORT_ON_EMPTY_OUTPUT = 1;

// Every input may be asked again: clears the "nothing now" marks of the
// inputs and of the outputs waiting on them.
void fftool_reset_eagain();

// With -benchmark_all, logs the processor time spent since the last call
// under the printf-style step name; null only restarts the clock.
void fftool_update_benchmark(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// --- reading (ffmpeg_demux_threads.cpp) -------------------------------------

// Starts one reader thread per input file when the run has more than one.
// Returns 0 or a negative status (logged).
int fftool_init_input_threads();
// The next packet of an input: from its reader thread, else straight from
// the demuxer (with -re, EAGAIN while the file is ahead of real time).
int fftool_get_input_packet(FftoolInputFile* file, AVPacket* packet);

// --- decoding (ffmpeg_decode.cpp) --------------------------------------------

// Opens the decoder of an input stream that needs decoding. 0, or a negative
// status with the message in error.
int fftool_init_input_stream(FftoolInputStream* ist, std::string& error);
// Reads one packet of the file and processes it. EAGAIN when the file has
// nothing now (or just ended), a negative status on a read error.
int fftool_process_input(int fileIndex);
// Decodes one packet (or flushes the decoder with null) and hands the
// packet to the stream-copy outputs. Returns false once the stream ended.
bool fftool_process_input_packet(FftoolInputStream* ist, const AVPacket* packet, bool noEof);
// 1 when the output stream takes data from the input stream now.
bool fftool_check_output_constraints(const FftoolInputStream* ist, const FftoolOutputStream* ost);

// --- encoding (ffmpeg_encode.cpp) -------------------------------------------

// Sets the encoder's parameters from its filter graph's output (or the
// source stream for subtitles), opens it and fills the output stream's
// parameters. 0, or a negative status with the message in error.
int fftool_init_output_stream_encode(FftoolOutputStream* ost, std::string& error);
// Takes what the filter graphs produced and encodes it.
int fftool_reap_filters(bool flush);
// Encodes one decoded subtitle for an output stream.
void fftool_do_subtitle_out(FftoolOutputFile* of, FftoolOutputStream* ost, AVSubtitle* sub);
// Drains every encoder at the end of the run.
void fftool_flush_encoders();

// --- stream copy and muxing (ffmpeg_mux.cpp) ---------------------------------

// Parameters of a stream-copy output from its input stream. 0 or a negative
// status (logged).
int fftool_init_output_stream_copy(FftoolOutputStream* ost);
// Creates and opens the output stream's bitstream filter chain, whose output
// parameters become the stream's. 0 or a negative status (logged).
int fftool_init_output_bsfs(FftoolOutputStream* ost);
// Copies one input packet (null at the end) to a stream-copy output.
void fftool_do_streamcopy(FftoolInputStream* ist, FftoolOutputStream* ost, const AVPacket* packet);
// Hands a packet in the stream's mux time base through the stream's
// bitstream filters to the muxer; eof drains the filters.
void fftool_output_packet(FftoolOutputFile* of, AVPacket* packet, FftoolOutputStream* ost, bool eof);
// The stream takes no more frames (its encoder is done). With -shortest the
// file's recording time is cut to this stream's end.
void fftool_close_output_stream(FftoolOutputStream* ost);
// The stream takes nothing more at all.
void fftool_finish_output_stream(FftoolOutputStream* ost);
// The output's time and encoder time base helpers.
FftoolOutputFile* fftool_output_file_of(const FftoolOutputStream* ost);
FftoolInputStream* fftool_source_of(const FftoolOutputStream* ost);
// The stream's recording time is not yet reached; else closes it and
// returns false.
bool fftool_check_recording_time(FftoolOutputStream* ost);

#pragma once

// The command tool's transcoding run: decoders, encoders, filter graphs,
// stream copy, muxing and the loop that drives them for one command whose
// files the option layer has already opened. Runs on the thread that called
// fftool_main; one run at a time in the process.

// Sets up the run's streams, transcodes until every output is done, writes
// the trailers and prints the last status report. Returns 0 when the run
// reached its end (also when the loop stopped on a filtering or write error),
// a negative FFmpeg status when the set-up failed. Fatal errors leave through
// fftool_exit.
int fftool_transcode(const char* tag);

// Stops and joins the input reader threads of the current run; harmless when
// none run. The cleanup calls it on every path out of a run.
void fftool_stop_input_threads();

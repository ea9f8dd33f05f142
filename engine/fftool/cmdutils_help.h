#pragma once

// Banner, usage, help and listings of the in-process command tool.
//
// Listings and help go through fftool_listing_write(), which prints on standard
// output unless a sink was installed (tests capture it). The banner, the usage
// lines and the version lines go through the library log at info level.
// Threading: only the run holding the tool's lock calls these.

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

struct FftoolOptionDef;

// printf-style text into a string (vl is consumed).
std::string fftool_format_text(const char* fmt, va_list vl);

// Everything a listing prints passes through here.
void fftool_listing_write(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Replaces standard output as the destination of listings; an empty function
// restores standard output. Returns the previous sink.
using FftoolListingSink = std::function<void(std::string_view)>;
FftoolListingSink fftool_set_listing_sink(FftoolListingSink sink);

// Library log callback that prints every line on the listing output unchanged.
void fftool_log_to_stdout(void* ptr, int level, const char* fmt, va_list vl);

// -h, -version and -buildconf send the run's log to the listing output for
// the rest of their run (fftool_send_run_log_to_listing).

void fftool_print_banner(int argc, char** argv, const FftoolOptionDef* options);
void fftool_print_usage();
void fftool_print_default_help(const char* level);

// Information options (handlers of the option table).
int fftool_show_help(void* optctx, const char* opt, const char* arg);
int fftool_show_version(void* optctx, const char* opt, const char* arg);
int fftool_show_build_config(void* optctx, const char* opt, const char* arg);
int fftool_show_license(void* optctx, const char* opt, const char* arg);
int fftool_show_formats(void* optctx, const char* opt, const char* arg);
int fftool_show_devices(void* optctx, const char* opt, const char* arg);
int fftool_show_codecs(void* optctx, const char* opt, const char* arg);
int fftool_show_decoders(void* optctx, const char* opt, const char* arg);
int fftool_show_encoders(void* optctx, const char* opt, const char* arg);
int fftool_show_bit_stream_filters(void* optctx, const char* opt, const char* arg);
int fftool_show_protocols(void* optctx, const char* opt, const char* arg);
int fftool_show_filters(void* optctx, const char* opt, const char* arg);
int fftool_show_pixel_formats(void* optctx, const char* opt, const char* arg);
int fftool_show_layouts(void* optctx, const char* opt, const char* arg);
int fftool_show_sample_formats(void* optctx, const char* opt, const char* arg);
int fftool_show_colors(void* optctx, const char* opt, const char* arg);
int fftool_show_sources(void* optctx, const char* opt, const char* arg);
int fftool_show_sinks(void* optctx, const char* opt, const char* arg);
int fftool_show_hwaccels(void* optctx, const char* opt, const char* arg);

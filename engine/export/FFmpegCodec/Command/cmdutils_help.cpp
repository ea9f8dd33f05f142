#include "cmdutils_help.h"

#include <cstdio>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace {

FftoolListingSink& helpListingSink()
{
    static FftoolListingSink sink;
    return sink;
}

} // namespace

void fftool_listing_write(const char* fmt, ...)
{
    va_list vl;
    va_start(vl, fmt);
    va_list copy;
    va_copy(copy, vl);
    const int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text(size > 0 ? size_t(size) : 0, '\0');
    if (size > 0)
        std::vsnprintf(text.data(), text.size() + 1, fmt, vl);
    va_end(vl);
    if (helpListingSink())
        helpListingSink()(text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

FftoolListingSink fftool_set_listing_sink(FftoolListingSink sink)
{
    FftoolListingSink previous = std::move(helpListingSink());
    helpListingSink() = std::move(sink);
    return previous;
}

void fftool_log_to_stdout(void*, int, const char* fmt, va_list vl)
{
    va_list copy;
    va_copy(copy, vl);
    const int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text(size > 0 ? size_t(size) : 0, '\0');
    if (size > 0)
        std::vsnprintf(text.data(), text.size() + 1, fmt, vl);
    fftool_listing_write("%s", text.c_str());
}

void fftool_restore_log_callback() {}
void fftool_print_banner(int, char**, const FftoolOptionDef*) {}
void fftool_print_usage() {}
void fftool_print_default_help(const char*) {}

#define FFTOOL_HELP_STUB(name) \
    int name(void*, const char*, const char*) { return 0; }
FFTOOL_HELP_STUB(fftool_show_help)
FFTOOL_HELP_STUB(fftool_show_version)
FFTOOL_HELP_STUB(fftool_show_build_config)
FFTOOL_HELP_STUB(fftool_show_license)
FFTOOL_HELP_STUB(fftool_show_formats)
FFTOOL_HELP_STUB(fftool_show_devices)
FFTOOL_HELP_STUB(fftool_show_codecs)
FFTOOL_HELP_STUB(fftool_show_decoders)
FFTOOL_HELP_STUB(fftool_show_encoders)
FFTOOL_HELP_STUB(fftool_show_bit_stream_filters)
FFTOOL_HELP_STUB(fftool_show_protocols)
FFTOOL_HELP_STUB(fftool_show_filters)
FFTOOL_HELP_STUB(fftool_show_pixel_formats)
FFTOOL_HELP_STUB(fftool_show_layouts)
FFTOOL_HELP_STUB(fftool_show_sample_formats)
FFTOOL_HELP_STUB(fftool_show_colors)
FFTOOL_HELP_STUB(fftool_show_sources)
FFTOOL_HELP_STUB(fftool_show_sinks)
FFTOOL_HELP_STUB(fftool_show_hwaccels)
#undef FFTOOL_HELP_STUB

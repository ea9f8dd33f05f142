// Handlers of the per-file and global options that do more than store a
// value. Placeholders while the file layer is being written.

#include "ffmpeg_opt_files.h"

extern "C" {
#include <libavutil/error.h>
}

int fftool_opt_progress(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_vsync(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_abort_on(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_filter_complex(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_lavfi(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_filter_complex_script(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_sameq(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_same_quant(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_vstats(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_vstats_file(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_vc(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_tvstd(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_sdp_file(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_timestamp(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_target(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_map(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_map_channel(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_dframes(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_qscale(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_profile(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_attach(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_fpre(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_vframes(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_timecode(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_vf(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_ab(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_b(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_streamid(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_vbsf(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_vpre(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_aframes(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_aq(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_af(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_atag(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_absf(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_apre(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_stag(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_spre(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_vcodec(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_vtag(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_acodec(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_channel_layout(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_scodec(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

int fftool_opt_dcodec(void*, const char*, const char*)
{
    return AVERROR(ENOSYS);
}

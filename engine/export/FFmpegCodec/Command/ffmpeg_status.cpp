#include "engine/export/FFmpegCodec/Command/ffmpeg.h"

void fftool_build_status_line(char* line, size_t size, int isLast, double elapsedSeconds,
                              std::string* progress)
{
    (void)isLast;
    (void)elapsedSeconds;
    (void)progress;
    if (size > 0)
        line[0] = '\0';
}

void fftool_status_report(int isLast, int64_t timerStart, int64_t curTime, const char* tag)
{
    (void)isLast;
    (void)timerStart;
    (void)curTime;
    (void)tag;
}

#pragma once

#include "engine/fftool/ffmpeg_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace vdtest {

// Collects what the FFmpeg libraries log (the command tool's messages among
// it) while it lives, as one text: it is the host's callback behind the
// tool's router, which keeps each line to its level. One at a time.
class FftoolLogCapture
{
public:
    explicit FftoolLogCapture(int level = AV_LOG_INFO)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex());
            text().clear();
        }
        m_savedLevel = av_log_get_level();
        av_log_set_level(level);
        fftool_set_host_log_callback(&FftoolLogCapture::collect);
    }
    ~FftoolLogCapture()
    {
        fftool_set_host_log_callback(nullptr);
        av_log_set_level(m_savedLevel);
    }
    FftoolLogCapture(const FftoolLogCapture&) = delete;
    FftoolLogCapture& operator=(const FftoolLogCapture&) = delete;

    std::string all() const
    {
        const std::lock_guard<std::mutex> lock(mutex());
        return text();
    }
    bool contains(const std::string& piece) const { return all().find(piece) != std::string::npos; }
    size_t count(const std::string& piece) const
    {
        const std::string whole = all();
        size_t found = 0;
        for (size_t at = whole.find(piece); at != std::string::npos; at = whole.find(piece, at + piece.size()))
            ++found;
        return found;
    }
    void clear()
    {
        const std::lock_guard<std::mutex> lock(mutex());
        text().clear();
    }

private:
    static void collect(void*, int, const char* format, va_list args)
    {
        char piece[4096];
        std::vsnprintf(piece, sizeof(piece), format, args);
        const std::lock_guard<std::mutex> lock(mutex());
        text() += piece;
    }
    static std::mutex& mutex()
    {
        static std::mutex shared;
        return shared;
    }
    static std::string& text()
    {
        static std::string shared;
        return shared;
    }

    int m_savedLevel = AV_LOG_INFO;
};

} // namespace vdtest

// Input reading for the transcoding loop. With several input files each file
// gets a reader thread, so that a slow or blocking demuxer never stalls the
// others; with one file the loop reads the demuxer itself.

#include "engine/fftool/ffmpeg_log.h"
#include "engine/fftool/ffmpeg_transcode.h"

extern "C" {
#include <libavutil/time.h>
}

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
namespace fftool_reader {

// One queued item: a packet, or (packet null) the status that ended the
// reading.
struct Message
{
    platform::media::PacketPtr packet;
    int status = 0;
};

// A reader thread and the bounded queue it fills. The loop is the only
// consumer; stop() may come from the loop's own thread at any time, also
// during a fatal unwind.
class Reader
{
public:
    explicit Reader(FftoolInputFile* file) : m_file(file)
    {
        m_capacity = static_cast<size_t>(file->threadQueueSize > 0 ? file->threadQueueSize : 8);
        // A demuxer that cannot seek may be a live source: reading it must not
        // stall behind a full queue before we have told the user so.
        AVFormatContext* ctx = file->ctx.get();
        m_blockWhenFull = ctx->pb ? (ctx->pb->seekable != 0)
                                  : std::string(ctx->iformat ? ctx->iformat->name : "") == "lavfi";
    }

    ~Reader() { stop(); }

    void start() { m_thread = std::thread([this] { run(); }); }

    // Blocks until an item is there. Once the reading ended every call
    // returns the status that ended it.
    int pop(AVPacket* out)
    {
        std::unique_lock lock(m_mutex);
        m_canPop.wait(lock, [this] { return !m_queue.empty() || m_ended; });
        if (m_queue.empty())
            return m_endStatus;
        Message message = std::move(m_queue.front());
        m_queue.pop_front();
        m_canPush.notify_one();
        if (!message.packet) {
            m_ended = true;
            m_endStatus = message.status;
            return message.status;
        }
        av_packet_move_ref(out, message.packet.get());
        return 0;
    }

    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_canPush.notify_all();
        m_canPop.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard lock(m_mutex);
        m_queue.clear();
    }

private:
    void run()
    {
        // What the demuxer says while this thread reads is the run's.
        const FftoolRunLogThread runLog;
        AVFormatContext* ctx = m_file->ctx.get();
        bool warnedFull = false;
        for (;;) {
            platform::media::PacketPtr packet(av_packet_alloc());
            int ret = packet ? av_read_frame(ctx, packet.get()) : AVERROR(ENOMEM);
            if (ret == AVERROR(EAGAIN)) {
                std::unique_lock lock(m_mutex);
                if (m_canPush.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stopping; }))
                    return;
                continue;
            }
            if (ret < 0) {
                push(Message{nullptr, ret}, true);
                return;
            }
            if (!m_blockWhenFull && !warnedFull) {
                std::unique_lock lock(m_mutex);
                if (m_queue.size() >= m_capacity) {
                    warnedFull = true;
                    av_log(ctx, AV_LOG_WARNING,
                           "Thread message queue blocking; consider raising the thread_queue_size option "
                           "(current value: %d)\n",
                           static_cast<int>(m_capacity));
                }
            }
            if (!push(Message{std::move(packet), 0}, false))
                return;
        }
    }

    // Waits for room; the end message always fits, so the loop sees it even
    // when the queue is full. False when stopping.
    bool push(Message message, bool isEnd)
    {
        std::unique_lock lock(m_mutex);
        m_canPush.wait(lock, [&] { return m_stopping || isEnd || m_queue.size() < m_capacity; });
        if (m_stopping)
            return false;
        m_queue.push_back(std::move(message));
        m_canPop.notify_one();
        return true;
    }

    FftoolInputFile* m_file;
    size_t m_capacity = 8;
    bool m_blockWhenFull = true;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_canPush;
    std::condition_variable m_canPop;
    std::deque<Message> m_queue;
    bool m_stopping = false;
    bool m_ended = false;
    int m_endStatus = AVERROR_EOF;
};

// The readers of the current run, by input file index; empty with one input.
std::vector<std::unique_ptr<Reader>>& readers()
{
    static std::vector<std::unique_ptr<Reader>> list;
    return list;
}

} // namespace fftool_reader
} // namespace

int fftool_init_input_threads()
{
    FftoolRunTables& run = fftool_run();
    auto& list = fftool_reader::readers();
    if (run.inputFiles.size() < 2)
        return 0;
    list.clear();
    for (size_t i = 0; i < run.inputFiles.size(); ++i) {
        if (run.inputFiles[i]->loop) {
            // A looped input seeks back from the loop's thread: it is read
            // there directly.
            list.push_back(nullptr);
            continue;
        }
        auto reader = std::make_unique<fftool_reader::Reader>(run.inputFiles[i].get());
        try {
            reader->start();
        } catch (const std::system_error& error) {
            av_log(nullptr, AV_LOG_ERROR,
                   "pthread_create failed: %s. Try to increase `ulimit -v` or decrease `ulimit -s`.\n",
                   error.what());
            return AVERROR(error.code().value() ? error.code().value() : EAGAIN);
        }
        list.push_back(std::move(reader));
    }
    return 0;
}

void fftool_stop_input_threads()
{
    auto& list = fftool_reader::readers();
    for (auto& reader : list) {
        if (reader)
            reader->stop();
    }
    list.clear();
    for (auto& file : fftool_run().inputFiles)
        file->joined = true;
}

int fftool_get_input_packet(FftoolInputFile* file, AVPacket* packet)
{
    FftoolRunTables& run = fftool_run();
    if (file->rateEmu) {
        // Real-time pacing (-re): hold the file back while its streams are
        // ahead of the wall clock since the run started.
        for (int i = 0; i < file->nbStreams; ++i) {
            const FftoolInputStream* ist = run.inputStreams[file->istIndex + i].get();
            int64_t pts = av_rescale(ist->dts, 1000000, AV_TIME_BASE);
            int64_t now = av_gettime_relative() - ist->start;
            if (pts > now)
                return AVERROR(EAGAIN);
        }
    }
    auto& list = fftool_reader::readers();
    if (!list.empty()) {
        for (size_t i = 0; i < run.inputFiles.size(); ++i) {
            if (run.inputFiles[i].get() == file && i < list.size() && list[i])
                return list[i]->pop(packet);
        }
    }
    return av_read_frame(file->ctx.get(), packet);
}

#pragma once

#include "app/airplay/audio/RaopBuffer.h"

#include <cstdint>
#include <mutex>

// The record of one AirPlay audio stream: its buffer, the callbacks through
// which PCM and stream events leave, the ports of the stream, and the events
// the control connection sets for the audio thread to act on before its next
// packet. It holds no socket and no thread.
//
// Threads: the audio thread makes, starts, stops, flushes and destroys the
// session and handles its packets; the setters and raop_rtp_flush may be
// called from any thread, since they only leave an event pending under the
// session's lock. Callbacks run on the audio thread.
namespace app {

// raop_rtp_flush's value for "no flush pending".
inline constexpr int kRaopNoFlush = -42;

// Every entry may be empty; an empty one is skipped.
struct raop_rtp_callbacks
{
    void* context;  // the first argument of every callback
    // (context, PCM, length, 1, when the datagram that completed it arrived
    // in steadySeconds()) for every block taken from the buffer
    void (*audio_process)(void* context, const uint8_t* pcm, int length, unsigned int count, double time);
    void (*audio_flush)(void* context);
    void (*audio_set_volume)(void* context, int volume, float linear);
    void (*audio_set_metadata)(void* context, const uint8_t* bytes, int length);
    void (*audio_set_coverart)(void* context, const uint8_t* bytes, int length);
    void (*audio_remote_control_id)(void* context, const char* first, const char* second);
    void (*audio_set_progress)(void* context, uint32_t start, uint32_t current, uint32_t end);
};

// What the control connection leaves for the audio thread.
struct raop_rtp_events
{
    float volume = 0;                 // 0.0 to 1.0
    bool volume_changed = false;
    int flush = kRaopNoFlush;         // the sequence number to flush to
    uint8_t* metadata = nullptr;      // owned copy
    int metadata_length = 0;
    uint8_t* coverart = nullptr;      // owned copy
    int coverart_length = 0;
    char* remote_first = nullptr;     // owned copy
    char* remote_second = nullptr;    // owned copy
    uint32_t progress_start = 0;
    uint32_t progress_current = 0;
    uint32_t progress_end = 0;
    bool progress_changed = false;
};

struct raop_rtp
{
    raop_rtp_callbacks callbacks{};
    raop_buffer* buffer = nullptr;    // owned
    int running = 0;
    int stopped = 1;
    std::mutex events_lock;
    raop_rtp_events events;           // guarded by events_lock
    uint16_t remote_control_port = 0; // the sender's; 0: it takes no resend requests
    uint16_t local_timing_port = 0;
    uint16_t local_data_port = 0;
    uint16_t resend_counter = 0;      // numbers the resend requests, from 0
};

// A stopped session with a buffer for the fmtp line: AAC-ELD when it holds
// "AAC-eld", else Apple Lossless. None when the buffer cannot be made. The
// remote text ("IN IP4 <host>") is required but not read.
raop_rtp* raop_rtp_init(const raop_rtp_callbacks* callbacks, const char* remote, const char* rtpmap,
                        const char* fmtp, const uint8_t* aeskey, const uint8_t* aesiv);
// Stops first; none is ignored.
void raop_rtp_destroy(raop_rtp* rtp);
// Stores the ports and runs; a running session keeps its ports.
void raop_rtp_start(raop_rtp* rtp, uint16_t remoteControlPort, uint16_t localTimingPort, uint16_t localDataPort);
// Stops and empties the buffer; a stopped session is left as it is.
void raop_rtp_stop(raop_rtp* rtp);
// Leaves a flush to that sequence number (-1: to none) pending.
void raop_rtp_flush(raop_rtp* rtp, int nextSequenceNumber);
// 1 when the session is not running (the caller then ignores its packet);
// otherwise delivers the pending events and gives 0.
int raop_rtp_process_events(raop_rtp* rtp);

// Volume in dB, kept within -30 to 0 and stored as (dB + 30) / 30.
void raop_rtp_set_volume(raop_rtp* rtp, float volume);
void raop_rtp_set_metadata(raop_rtp* rtp, const uint8_t* bytes, int length);
void raop_rtp_set_coverart(raop_rtp* rtp, const uint8_t* bytes, int length);
// Only when both texts are given.
void raop_rtp_remote_control_id(raop_rtp* rtp, const char* first, const char* second);
void raop_rtp_set_progress(raop_rtp* rtp, uint32_t start, uint32_t current, uint32_t end);

} // namespace app

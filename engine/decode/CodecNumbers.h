#pragma once

namespace engine {

// Codec numbers as the engine's media rules and stored parameters give them:
// FFmpeg 4.0's numbering of its codec ids, kept apart from the ids of the
// FFmpeg the program links.
constexpr int kCodecNone = 0;
constexpr int kCodecMPEG4 = 12; // MPEG-4 part 2
constexpr int kCodecFLV1 = 21;
constexpr int kCodecH264 = 27;
constexpr int kCodecPNG = 61;
constexpr int kCodecJPEG2000 = 88;
constexpr int kCodecHEVC = 173;
constexpr int kCodecAMRNB = 0x12000;

// FFmpeg's codec id (an AVCodecID value) for a codec number; AV_CODEC_ID_NONE
// for kCodecNone and numbers not listed above.
int avCodecIdForCodecNumber(int number);
// The codec number of FFmpeg's codec id; kCodecNone for codecs without one.
int codecNumberForAVCodecId(int avCodecId);

} // namespace engine

#pragma once

#include "engine/decode/AVFrameData.h"
#include "engine/decode/QVAudioFrame.h"
#include "engine/decode/QVFrame.h"
#include "engine/model/QVSource.h"
#include "engine/render/QVTrackRender.h"
#include "platform/foundation/Error.h"
#include "platform/gl/VitrelOpenGLContext.h"
#include "platform/media/PixelBuffer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <set>
#include <variant>
#include <vector>

class QTemporaryDir;

namespace platform {
class DispatchQueue;
namespace media {
class GifWriter;
}
} // namespace platform

// The exporter's log lines, from every part of it.
Q_DECLARE_LOGGING_CATEGORY(lcExport)

namespace engine {

class AudioMerge;
class ExportClipPictures;
class FFMpegCommand;
class QVASSGenerater;
class QVAssetDecode;
class QVAssetWrite;
class QVAudioEffectManager;
class QVAVPlayer;
class QVCanvas;
class QVClipMapping;
class QVExportTrack;
class QVFilterManager;
class QVMetalImageOutput;
class QVMetalImageTrackMixFilter;
class QVPlayerItem;
class QVProject;
class QVSourceAnimationContentView;
class RenderCallBackObject;
class VideoEncode;
class ZTSubtitleItem;

// What serves one source during an export. Kept by the exporter, keyed by the
// source, so the project model stays free of export state; released at the
// end of the export and on cancel.
struct QVExportSourceState
{
    using Reader = std::variant<std::monostate, std::shared_ptr<QVAssetDecode>, std::shared_ptr<QVPlayerItem>,
                                std::shared_ptr<QVAVPlayer>>;
    // The source's decoder (video and audio sources).
    Reader exportObj;
    // The animated view of an image or text annotation.
    std::shared_ptr<QVSourceAnimationContentView> animationView;
    // Still pictures kept for blend transitions on the OpenGL path.
    QVFramePtr firstFrame;
    QVFramePtr tailFrame;
    // The decoder of the clip's particle movie and the movie's file.
    std::shared_ptr<QVAssetDecode> assetDecode;
    QString assetDecodePath;
    // The source's own voice-shift, equaliser and noise-suppression state.
    std::shared_ptr<QVAudioEffectManager> audioEffects;
    // The source has its track in this export's sound mixer (its trackId).
    bool hasMixerTrack = false;
    // An overlay sound's reader was made; it is not made a second time.
    bool madeAudioReader = false;
};

// Turns one project into one output file: a movie, an audio file or an
// animated GIF. One exporter serves one export: make it with the project,
// set the options, start it once, keep it until its completion arrives.
//
// The frame loop, the audio tail and the progress reports run on a serial
// queue of the export's own ("export"); finished compute-path pictures are
// handed to the writer on a second serial queue ("com.corvantis.video.process").
// A project with nothing to compose (see directPictureClip) is not drawn at
// all: its one clip's pictures are decoded and scaled on threads of their
// own and the loop hands them to the writer. No step waits on the main thread. The file is written under a
// temporary name beside the output and moved into place only when it is complete: a failed or cancelled
// export leaves no partial file, and a file already at the output path is replaced only by a finished one.
//
// Exactly one completion arrives per export: success, an error of the start
// (synchronously), a writer's error, or "stop export" from cancel().
class QVExport : public std::enable_shared_from_this<QVExport>
{
public:
    using ProgressHandler = std::function<void(float progress, float remainingSeconds)>;
    using CompletedHandler = std::function<void(bool success, const std::optional<platform::Error>& error)>;
    using SourceState = QVExportSourceState;

    static inline const QString kSizeErrorDomain = QStringLiteral("duvividi");
    static inline const QString kGPUBusyErrorDomain = QStringLiteral("com.corvantis.DuvivIDI");
    static inline const QString kStopErrorDomain = QStringLiteral("com.corvantis.DuvivIdi");
    static inline const QString kWriterErrorDomain = QStringLiteral("duvivIDI");
    static constexpr int kGPUBusyErrorCode = 1000;
    // Messages of the driver's own errors.
    static inline const QString kSizeErrorMessage = QStringLiteral("Export size error");
    static inline const QString kGPUBusyErrorMessage = QStringLiteral("GPUImage Processing.");
    static inline const QString kStopErrorMessage = QStringLiteral("stop export");
    static inline const QString kUnknownErrorMessage = QStringLiteral("Unknown error");
    static inline const QString kMissingFolderMessage = QStringLiteral("File path not exist");

    // A fresh exporter of the project; its range is the whole project in
    // whole milliseconds.
    static std::shared_ptr<QVExport> initWithProject(std::shared_ptr<QVProject> project);
    explicit QVExport(std::shared_ptr<QVProject> project);
    ~QVExport();
    QVExport(const QVExport&) = delete;
    QVExport& operator=(const QVExport&) = delete;

    // --- Catalogue answers ---
    static QStringList supportVideoFormats();
    // True when the path's extension is exactly "mkv": only such outputs get
    // subtitles as tracks; all others have them burnt in.
    static bool isSupportAssSubtitleWithFile(const QString& path);
    static QVariantMap defalutConfigurationInfoWithFormat(const QString& format);
    static QVariantMap defalutConfigurationInfoWithFormat(const QString& format, QSizeF exportSize);

    // --- Starting and stopping ---
    void exportWithPath(const QString& path, QSizeF outputSize, float fps, const QString& videoCodec,
                        int videoBitRate, const QString& audioCodec, int audioBitRate, int sampleRate,
                        const QString& channel, ProgressHandler progress, CompletedHandler complete);
    void exportGifWithPath(const QString& path, QSizeF outputSize, float fps, ProgressHandler progress,
                           CompletedHandler complete);
    // Sends "stop export" at once; the loop and the audio tail stop at their
    // next step and finish nothing.
    void cancel();

    // --- Options (before the start; exportMaxTime also while running) ---
    const std::shared_ptr<QVProject>& project() const { return m_project; }
    // Start and duration in seconds.
    QPair<double, double> exportRange() const { return {m_exportRangeStart, m_exportRangeDuration}; }
    void setExportRange(double start, double duration);
    float exportMaxTime() const { return m_exportMaxTime.load(); }
    void setExportMaxTime(float seconds) { m_exportMaxTime.store(seconds); }
    float keyFrameInterval() const { return m_keyFrameInterval; }
    void setKeyFrameInterval(float interval) { m_keyFrameInterval = interval; }
    bool disableAutoSize() const { return m_disableAutoSize; }
    void setDisableAutoSize(bool disable) { m_disableAutoSize = disable; }

    // --- What the start derived ---
    QSizeF exportSize() const { return m_exportSize; }
    float export_fps() const { return m_exportFps; }
    int decodeSampleRate() const { return m_decodeSampleRate; }
    int audioFrameLength() const { return m_audioFrameLength; }
    bool isOnlyAudio() const { return m_isOnlyAudio; }
    bool hasNoAudioCodec() const { return m_hasNoAudioCodec; }
    bool isExportGif() const { return m_isExportGif; }
    // The file the writer writes (a temporary name) and the final output.
    QString videoPath() const { return m_videoPath; }
    QString outputPath() const { return m_outputPath; }
    double exportDuration() const { return m_exportDuration; }
    float currentTime() const { return m_currentTime; }
    bool isCancel() const { return m_isCancel.load(); }
    // True on the compute path (chosen once at the start).
    bool isMetalPath() const { return m_isMetalPath; }
    // True when the start found nothing to compose: the one clip's pictures
    // go from its decoder, scaled on the CPU, straight to the writer, and
    // neither render path draws (see directPictureClip).
    bool usesDirectPictures() const { return bool(m_directClip); }
    // A folder of this export's own for its intermediate files (subtitle
    // files, particle movies, the movie that subtitle tracks are added to);
    // made by the start, removed with the exporter.
    QString temporaryFolder() const;
    // True when the written movie gets subtitle tracks before it becomes the
    // output (an "mkv" output with subtitles).
    bool addsSubtitleTracks() const { return m_addsSubtitleTracks; }

    // --- Pure rules of the driver (exposed for their tests) ---
    // The export size of a video or GIF export, or nullopt when the project
    // or requested size is unusable.
    static std::optional<QSizeF> fittedExportSize(QSizeF projectSize, QSizeF requested, bool customSizeAllowed,
                                                  bool usesTranscoder);
    // Number of picture steps for a duration: t = k / fps for k = 0 .. n - 1,
    // every t not above the duration (exact, from an integer count).
    static std::int64_t stepCount(double duration, double fps);
    static double stepTime(std::int64_t step, double fps) { return double(step) / fps; }
    // The project's one clip when every picture of the range is that clip's
    // picture alone, untouched but for its size: a forward movie clip at
    // speed 1 filling the canvas for the whole range, at rest (no filters,
    // colour changes, effects, crop, turn, mirror, key frames, transitions;
    // opacity 1), on a shown track, with no other source, overlay or
    // subtitle in the project. Null otherwise.
    static QVSourcePtr directPictureClip(const QVProject& project, double rangeStart, double rangeDuration);
    // Bytes per row of the luma plane of a 4:2:0 picture of `width` pixels
    // whose rows are aligned to 16 bytes: the transcoder's picture width.
    static int lumaBytesPerRow(int width) { return (width + 15) / 16 * 16; }
    float remainingTimeWithProgress(float progress) const;
    static QString timeStringFromTime(float seconds);

    // ===================== Driver =====================
    void exportProcessWithBaseScale(QSizeF baseScale);
    void encodeEndWithScale(QSizeF baseScale);
    void doProgressWithTime(float time, float duration, float base);
    void addGifFrameWithImageRef(const QImage& image);
    void extracted(const QImage& image) { addGifFrameWithImageRef(image); }

    // ===================== Frame composition =====================
    void clearMixContext();
    void doExportTrackWithTime(float time, QSizeF baseScale, AudioMerge& merge);
    void drawClipSource(const QVSourcePtr& source, float clipTime, QSizeF scale, AudioMerge& merge);
    // Makes the clip's decoder when it has none; true when it made one now.
    bool makeClipReader(const QVSourcePtr& source);
    // The video clip's track in the sound mixer (made once), and its place
    // among the mixed sources when its decoder was just made and it is heard.
    void mixClipSound(const QVSourcePtr& source, bool madeReader, AudioMerge& merge);
    // True when a decoder was made for the source in this call.
    bool drawClipSourceMakingDecoder(const QVSourcePtr& source, float clipTime, QSizeF scale);
    void drawEmptyTextureWithSource(const QVSourcePtr& source, QSizeF scale);
    SourceState::Reader decodeToolWithSource(const QVSourcePtr& source);
    QVFramePtr decodeFrame(const SourceState::Reader& decoder, const QVSourcePtr& source, float clipTime);
    void interceptAnnotationAndDrawWithTime(float time, QSizeF baseScale, AudioMerge& merge);
    void drawAnnotationWithSource(const QVSourcePtr& source, float localTime, QSizeF scale, bool onCanvas);
    void drawImageOnCanvas(const QImage& image, const QVSourcePtr& source, float localTime, QSizeF scale);
    void drawTextImageOnCanvas(const QImage& image, const QVSourcePtr& source, float localTime, QSizeF scale);
    void drawImageInContext(const QImage& image, const QVSourcePtr& source, float localTime, QSizeF scale);
    // The canvas rectangle of a text whose animation turns it about its
    // centre, widened so that no angle cuts it; other texts keep theirs.
    static QRectF widenedTextRect(const QRectF& rect, std::int64_t animationType, std::int64_t cycleType);

    // ===================== Merge and hand-off =====================
    void processTrackRender();
    void processCanvas(const std::shared_ptr<QVMetalImageOutput>& canvasNode);
    // Compute path: the mixer's finished picture to the writer at time t.
    void addVideoFrame(QVMetalImageTrackMixFilter& mixer, float time);
    // The same in two halves: the picture is copied out of the mixer now;
    // the step that writes it (none when the mixer has no picture) may run
    // while the mixer draws the next one.
    std::function<void()> copyVideoFrame(QVMetalImageTrackMixFilter& mixer, float time);
    // OpenGL path: merges the step's tracks and annotation layer into the
    // finished picture and hands it to the writer at time t.
    void mergeAndWriteOpenGLFrame(float time);
    // OpenGL path, on the export queue before the first step: the export's
    // own context (shared with the engine's), given to the track render.
    void prepareOpenGLPath();

    // ===================== Transitions and effect clips =====================
    // OpenGL path: the picture of one clip at `time` (seconds from the
    // clip's start) with its head or tail transition, merged with the still
    // frame of its blend partner (the clip beside it on its track; the
    // track's last clip has none), stored as the track's picture. Keeps the
    // clip's tail frame for the next clip first (captureTailFrameWithSource).
    void openGLProcessClipSource(const QVSourcePtr& source, const QVFramePtr& frame, QSizeF scale, float time);
    // OpenGL path, for each drawing of a video clip: a frame drawn in the
    // last 0.1 s of a clip whose tail blends becomes its tail frame, its
    // pixel buffer kept by the clip's export track; the clip's own first
    // frame (needed only while the previous clip blended into it) goes.
    void captureTailFrameWithSource(const QVSourcePtr& source, const QVFramePtr& frame, float time);
    // OpenGL path: one per project track, in track order (made by the start).
    const std::vector<std::shared_ptr<QVExportTrack>>& exportTracks() const { return m_exportTracks; }
    void setExportTracks(std::vector<std::shared_ptr<QVExportTrack>> tracks) { m_exportTracks = std::move(tracks); }
    // The picture record the step stored for a track; none when it has none.
    std::shared_ptr<RenderCallBackObject> trackRecordAt(std::int64_t trackIndex);
    // Renders the particle movies of the clips for the compute path's clip
    // chains (none when the export has OpenGL-path tracks); returns when
    // every clip is accounted for (a failed movie counts its clip, drawn
    // without effect, and is logged) or the export is cancelled. Never on
    // the main thread: the renderings do not need it, but the wait is long.
    void generateParticleEffectVideo();

    // ===================== Sound =====================
    // The export's sound is 16-bit mono at decodeSampleRate in blocks of
    // audioFrameLength samples. These run on the export queue, except the
    // separation. Samples that a gain, the safe-area factor or an equaliser
    // boost takes past the 16-bit range stop at its limits.
    //
    // One step of sound: the mixer's next blocks, mixed (silence when there
    // are none), to the writer stamped with the time the block starts.
    // Nothing for a GIF, without an audio codec, or once the mixer has passed
    // exportDuration.
    void mergeAudioData(AudioMerge& merge);
    // Tops up the mixer from the video sources whose sound is mixed (not on a
    // muted track, sound not split off), 0.2 s a read while fewer than 200
    // blocks wait; a source whose reader has stopped leaves mergeSourceAry.
    void encodeAudio(AudioMerge& merge);
    void processAudioVolume(const QList<QVAudioFramePtr>& frames, const QVSourcePtr& source);
    // The source's effect chain on one frame, in place: the volume (key
    // frames included) read on the clip's timeline, where speed segments
    // also move the frame; then voice shift, equaliser and noise suppression
    // as the source's audio render parameter switches them on, each with the
    // source's own processor for this export (stateOf().audioEffects).
    void setAudioVolume(QVAudioFrame& frame, const QVSourcePtr& source);
    void processEQFilter(QVAudioFrame& frame, const QVSourcePtr& source);
    void processDenoise(QVAudioFrame& frame, const QVSourcePtr& source);
    // The plain average of the blocks, at least audioFrameLength samples.
    std::vector<std::int16_t> mergeAudioFrames(const QList<QVAudioFramePtr>& blocks) const;
    // Writes the sound of a media file to `outputPath` as 16-bit mono PCM at
    // the file's rate, through the transcoder kept in videoEncode. Runs on
    // the caller's thread; progress and the completion arrive on the main
    // queue, a failure with the transcoder's or reader's text and no file.
    void separationAudioWithInputPath(const QString& inputPath, const QString& outputPath,
                                      ProgressHandler progress, CompletedHandler complete);

    // ===================== Subtitles =====================
    // Outputs named "*.mkv" get the subtitles as ASS tracks; all others have
    // them burnt into the picture. Everything here runs on the export queue.
    //
    // Per picture, after the track pass: burns the line showing at `time`
    // (seconds from the range's start) into the canvas or the annotation
    // context, or adds the clips' new lines to the track files.
    void generateSubtitleWithBaseScale(QSizeF baseScale, float time);
    // Track pass, per drawn video clip, `time` seconds after the clip's start
    // on the timeline: collects the lines of the clip's embedded tracks up at
    // that media time (without a project subtitle only).
    void drawSubtitleAccordingToTime(float time, const QVSourcePtr& source);
    // In the project subtitle's look at the export's scale, or white
    // "ArialMT" 30 at the bottom.
    void drawSubtitleWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, float scale);
    // `font` is in project points; the strip draws it at `scale`.
    void drawSubtitleWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, const QColor& color, const QFont& font,
                              int alignmentType, float scale);
    // One ASS event line, "\r\n" included: the item's times less
    // `startPoint`, its length divided by `speed`; a start before 0 becomes
    // 0, and a line that ends by then gives an empty text.
    QString subtitleStreamWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, const QFont& subFont,
                                   float startPoint, float speed) const;
    // The end of a finished movie export. Without tracks to add it delivers
    // the written movie. Otherwise it writes the track files (the project
    // subtitle's lines inside the range among them) and muxes them with the
    // movie into a file beside the output, on the export queue, reporting
    // 0.8 x the mux's progress on the main queue, and delivers that. When the
    // mux fails the movie without subtitle tracks still replaces the output,
    // and the export completes with NO and the command runner's error, so
    // the caller both has the movie and learns why its subtitles are missing.
    void addSubtilteWithScale(QSizeF baseScale);
    // Where a subtitle strip goes in the picture, in pixels with the origin
    // at the bottom left: alignment 0 at the top, 1 in the middle, any other
    // value at the bottom; always the full strip, from x = 0.
    static QRectF subtitleFrameInPicture(QSizeF stripSize, QSizeF pictureSize, int alignmentType);
    // The strip showing the item, `width` pixels wide: `font` at its point
    // size times `scale`, the second line in the same face at 0.65 of that.
    // Drawn on the calling thread.
    static QImage subtitleStripImage(const std::shared_ptr<ZTSubtitleItem>& item, const QColor& color,
                                     const QFont& font, float scale, double width);

    // The export state of a source (made on first use).
    SourceState& stateOf(const QVSource* source);

private:
    friend class QVExportTestAccess;
    friend class ExportCompositionTestAccess;

    // Driver helpers.
    // Delivers the one completion of the export on the calling thread;
    // later calls do nothing.
    void fail(platform::Error error);
    void complete(bool success, std::optional<platform::Error> error);
    // The same, posted to the main queue.
    void completeOnMainQueue(bool success, std::optional<platform::Error> error);
    // The end of every finished export (called by the subtitle step once
    // its work is done): clears the OpenGL busy flag, moves `finishedFile`
    // onto the output path (replacing what stood there) and completes on the
    // main queue; an error, or a failed move, completes with that error and
    // removes the file instead.
    void deliverFinishedExport(const QString& finishedFile, std::optional<platform::Error> error);
    // A name in the output's folder, hidden, with the output's extension, for
    // a file that becomes the output only once it is complete.
    static QString partialPathFor(const QString& outputPath);
    void releaseSourceStates();
    // The transcoder's report function; `owner` is the exporter.
    static void transcoderReport(void* owner, bool finished, bool failed, const QString& message, float progress);
    // Opens the writer of the output; false when the start must end (the
    // error is already on its way).
    bool openWriter(const QString& videoCodec, int videoBitRate, const QString& audioCodec, int audioBitRate,
                    int sampleRate, const QString& channel);
    // Makes the rendering objects of the chosen path and queues the loop.
    void startLoop(QSizeF baseScale);
    // The sound still due after the last picture; false when a cancel
    // stopped it.
    bool writeAudioTail(AudioMerge& merge, float progressBase);
    // Tops up the mixer and writes its next block; false when the mixer did
    // not move on.
    bool writeNextSoundBlock(AudioMerge& merge);
    // Direct pictures: after the writer opened, starts decoding the one
    // clip's pictures when the export needs no composition (a movie writer
    // or the transcoder, no subtitles of any kind, a clip of
    // directPictureClip whose file the decoder takes).
    void openDirectPictures();
    // Direct pictures, one step: the clip's sound as the composition mixes
    // it, its picture for the step to the writer (the background when the
    // clip's pictures ran out), then the sound up to the picture's time.
    void writeDirectPicture(AudioMerge& merge);
    // Finishes the writer and hands the file on to the subtitle step.
    void finishWriter(QSizeF baseScale);
    // After a cancel or a failure inside the loop, on the export queue: the
    // writer is dropped with its partial file and the sources let go.
    void abandonExport();
    // Clears the OpenGL busy flag when this export set it.
    void releaseGPUFlag();

    // Composition helpers.
    using ClipContent = std::variant<std::monostate, QVFramePtr, QImage>;
    // Releases or stops what a source that is not shown at `time` holds.
    void tidyInactiveSource(const QVSourcePtr& source, float time);
    // False when the clip must be drawn as an empty clip: an unusable
    // rectangle, a video without player item, an image without picture.
    static bool hasDrawableContent(const QVSourcePtr& source);
    // The picture of a track without a clip at the step.
    void storeEmptyTrackOutput(std::int64_t trackIndex);
    // Compute path: the clip through its track's filter manager, whose last
    // node becomes the track's output.
    void drawOnTrackFilter(const QVSourcePtr& source, const ClipContent& content, QSizeF scale);
    // An overlay sound's reader (made on first need) and its read-ahead into
    // the mixer.
    void readAnnotationAudio(const QVSourcePtr& source, AudioMerge& merge);

    // --- Options and derived values ---
    std::shared_ptr<QVProject> m_project;
    double m_exportRangeStart = 0;
    double m_exportRangeDuration = 0;
    std::atomic<float> m_exportMaxTime{0};
    float m_keyFrameInterval = 0;
    bool m_disableAutoSize = false;
    QSizeF m_exportSize;
    float m_exportFps = 0;
    int m_decodeSampleRate = 0;
    int m_audioFrameLength = 1024;
    bool m_isOnlyAudio = false;
    bool m_hasNoAudioCodec = false;
    bool m_isExportGif = false;
    bool m_isMetalPath = false;
    QString m_videoPath;
    QString m_outputPath;
    ProgressHandler m_progressHandler;
    CompletedHandler m_completedHandler;
    float m_previousProgress = 0;
    bool m_addsSubtitleTracks = false;
    std::unique_ptr<QTemporaryDir> m_temporaryFolder;
    std::atomic<bool> m_holdsGPUFlag{false};
    // An exporter serves one export; a second start is refused.
    std::atomic<bool> m_started{false};
    std::chrono::steady_clock::time_point m_loopSetUpTime;

    // --- Writers ---
    std::shared_ptr<QVAssetWrite> m_assetWrite;
    std::shared_ptr<VideoEncode> m_videoEncode;
    std::unique_ptr<platform::media::GifWriter> m_gifWriter;
    std::int64_t m_gifFrameCount = 0;
    std::int64_t m_currentGifFrameIndex = 0;
    std::optional<platform::Error> m_gifError;

    // --- Rendering objects ---
    std::shared_ptr<QVTrackRender> m_trackRender;
    platform::gl::VitrelOpenGLContextPtr m_glContext;
    // The step's track pictures by track index; filled by the track pass
    // (and the filter managers' callbacks), read by the merge.
    std::mutex m_trackOutputsMutex;
    std::map<std::int64_t, QVTrackRender::TrackNode> m_trackOutputs;
    std::map<std::int64_t, std::shared_ptr<RenderCallBackObject>> m_trackRecords;
    std::shared_ptr<QVMetalImageTrackMixFilter> m_finalMix;
    std::vector<std::shared_ptr<QVFilterManager>> m_trackFilters;
    std::shared_ptr<QVCanvas> m_canvas;
    std::vector<std::shared_ptr<QVExportTrack>> m_exportTracks;
    // Direct pictures (see usesDirectPictures): the clip, its pictures, the
    // file time its reading starts at, and the background picture written
    // where its pictures ran out. The tests turn the direct path off to
    // compare it with the drawn one.
    QVSourcePtr m_directClip;
    std::unique_ptr<ExportClipPictures> m_clipPictures;
    float m_clipReadStart = 0;
    platform::media::PixelBufferPtr m_backgroundPicture;
    bool m_directPicturesAllowed = true;
    QImage m_annotationContext;
    QImage m_mixContext;
    std::shared_ptr<QVClipMapping> m_clipMapping;
    QList<QVSourcePtr> m_mergeSourceAry;
    std::map<const QVSource*, SourceState> m_sourceStates;
    // Holds the particle movies of this export; removed with the exporter.
    std::shared_ptr<QTemporaryDir> m_particleMovieFolder;

    // --- Subtitles ---
    std::vector<std::shared_ptr<QVASSGenerater>> m_assGeneralAry;
    QList<std::shared_ptr<ZTSubtitleItem>> m_externalSubtitleContents;
    bool m_hasExternalSubtitleContents = false;
    std::shared_ptr<ZTSubtitleItem> m_lastSubtitle;
    QList<std::shared_ptr<ZTSubtitleItem>> m_sourceSubtitles;
    QVSourcePtr m_subtitleSource;
    std::shared_ptr<FFMpegCommand> m_ffmpegCommand;
    // Embedded items already written into a subtitle file, by source: each
    // goes in once, however many pictures show it.
    std::set<std::pair<const QVSource*, const ZTSubtitleItem*>> m_collectedSubtitles;
    // The embedded lines found for the picture being made, with their clip
    // and track; kept apart from `m_sourceSubtitles`, which each track of the
    // track pass empties, so a track without a clip on top of one does not
    // take its lines away. Used and emptied by generateSubtitleWithBaseScale.
    struct PictureSubtitle
    {
        QVSourcePtr source;
        std::shared_ptr<ZTSubtitleItem> item;
        std::size_t track = 0;
    };
    std::vector<PictureSubtitle> m_pictureSubtitles;
    // The last strip drawn and what it was drawn from: a line shows for
    // many pictures, and is laid out once.
    std::shared_ptr<ZTSubtitleItem> m_stripItem;
    QString m_stripLook;
    QImage m_stripImage;
    friend class ExportSubtitlesTestAccess;
    // True when this export adds its subtitles as tracks instead of burning them in.
    bool writesSubtitleTracks() const;
    // The project subtitle's lines inside the export range, timed from its
    // start, in a generator of its look at `scale`; not yet written.
    std::shared_ptr<QVASSGenerater> projectSubtitleTrack(float scale) const;
    void muxSubtitleTracks();
    void finishSubtitleMux(const QString& muxedFile, const std::optional<platform::Error>& error);

    // --- Running state ---
    std::shared_ptr<platform::DispatchQueue> m_exportQueue;
    std::shared_ptr<platform::DispatchQueue> m_frameQueue;
    float m_currentTime = 0;
    double m_exportDuration = 0;
    bool m_isNoneTracks = true;
    std::atomic<bool> m_isCancel{false};
    std::atomic<bool> m_completed{false};
    std::optional<std::chrono::steady_clock::time_point> m_startDecodeTime;
    std::mutex m_stateMutex;
};

using QVExportPtr = std::shared_ptr<QVExport>;

} // namespace engine

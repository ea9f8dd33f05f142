#pragma once

#include "platform/media/PixelBuffer.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

// Engine-wide helpers: the one choice between the compute-shader path (the
// engine's "Metal" renderers, OpenGL 4.3 compute) and the plain OpenGL path
// (fragment-shader chains, OpenGL 3.3), which the preview and the export ask,
// two engine-wide flags, main-thread helpers, time-text and geometry helpers,
// an edit check for files, the engine's version texts, and image and
// pixel-buffer conversions.
//
// The flags live on the shared instance and may be read and written from any
// thread. The class members keep no state except the cached answer of the GL
// probe (see metalDeviceExists()) and may be called from any thread, unless a
// comment says otherwise.
class QVVideoGeneral
{
public:
    static QVVideoGeneral& defaultGeneral();

    // Set while an export runs (the export engine sets and clears it).
    bool isGPUProcessing() const { return m_isGPUProcessing; }
    void setIsGPUProcessing(bool processing) { m_isGPUProcessing = processing; }
    // Forces the plain OpenGL path; set at launch from the user's switch
    // (RenderPathSwitch).
    bool isUseOpenGL() const { return m_isUseOpenGL; }
    void setIsUseOpenGL(bool useOpenGL) { m_isUseOpenGL = useOpenGL; }

    // --- The choice of renderer ---

    // Whether the engine renders through its compute path: from isUseOpenGL,
    // read on every call, the machine's model identifier and system
    // version, read from their files on the first call only, and
    // metalDeviceExists(). Cheap enough to ask per frame.
    static bool isSupportMetal();
    // The facts the choice is made from, and the rule itself: never with
    // isUseOpenGL, never on "MacPro5,1", never on "MacBook" or "MacBookAir"
    // (any generation) on system versions up to 10.12, else when the device
    // exists. NUL characters in the identifier are ignored.
    struct MetalFacts
    {
        bool useOpenGL = false;
        QString modelIdentifier;
        int majorVersion = 0;
        int minorVersion = 0;
        bool deviceExists = false;
    };
    static bool chooseMetal(const MetalFacts& facts);
    // Whether the program's GL thread has an OpenGL 4.3 core context with
    // compute shaders (platform::gl::GLThread): NO without a GUI application,
    // on Qt's offscreen platform or with an older driver (where the OpenGL
    // path still runs from 3.3 on). Probed once; the first call should come
    // from the main thread (the application makes it at start): a first call
    // from another thread waits for the main thread.
    static bool metalDeviceExists();
    // YES with the compute path; otherwise only while no export runs.
    static bool isCanRunGPUImage();

    // Which preview view the chosen path draws into.
    enum class PreviewViewKind { Metal, OpenGL };
    static PreviewViewKind gpuImageViewKind();

    // --- One-shot still-image filters ---

    // The render pipeline's still-image filters. Each path (compute and plain
    // OpenGL) installs a factory when the pipeline starts; every filter call
    // makes a new filter and keeps it until its completion has run. A filter
    // of the plain OpenGL path completes before it returns.
    class StillImageFilter
    {
    public:
        using Completion = std::function<void(const QImage&)>;
        virtual ~StillImageFilter() = default;
        virtual void filterImage(const QImage& image, int filterType, Completion completion) = 0;
        virtual void filterMosaicImage(const QImage& image, int filterType, int mosaicType,
                                       Completion completion) = 0;
        virtual void filterLookUpImage(const QImage& image, int filterType, const QString& lookUpPath,
                                       Completion completion) = 0;
    };
    using StillImageFilterFactory = std::function<std::unique_ptr<StillImageFilter>()>;
    // Installs (or with an empty factory removes) the filters of one path.
    // Thread-safe.
    static void setStillImageFilterFactory(PreviewViewKind path, StillImageFilterFactory factory);

    // Filter `image` through the filters of the chosen path and hand the
    // result to `handler` (when given). On the plain OpenGL path
    // filterImage does nothing while an export runs (isCanRunGPUImage), and
    // nothing happens either while the path has no filters installed; the
    // handler is then not called. Callable from any thread; the handler runs
    // wherever the filter completes.
    static void filterImage(const QImage& image, int filterType, StillImageFilter::Completion handler);
    static void filterGpuMasicImage(const QImage& image, int filterType, int mosaicType,
                                    StillImageFilter::Completion handler);
    static void filterGpuLookUpFilterImage(const QImage& image, int filterType, const QString& filePath,
                                           StillImageFilter::Completion handler);

    // --- Main thread ---

    // Runs the block at once on the main thread, else queues it there.
    static void mainTheadHandler(std::function<void()> block);
    // Runs the block on the main thread and returns when it has run. Must not
    // be called from a queue that the main thread waits on.
    static void syncMainThreadHandler(std::function<void()> block);
    static void syncMainTheadHandler(std::function<void()> block) { syncMainThreadHandler(std::move(block)); }

    // --- Times and geometry ---

    // "%02d:%02d:%02d" of the whole seconds (a negative input gives negative
    // fields).
    static QString stringFromTime(float seconds);
    // Hours, minutes and seconds of "h:m:s"; 0 with fewer than three fields.
    static double timeWithString(const QString& text);
    static QRectF rect(const QRectF& rect, float scale);
    // x and width times the width factor, y and height times the height one.
    static QRectF rect(const QRectF& rect, const QSizeF& scaleXY);
    static QPointF point(const QPointF& point, float scale);
    static QPointF point(const QPointF& point, const QSizeF& scaleXY);
    // x and y are numbers and width and height, in single precision, are
    // each finite and above 1.
    static bool isNormalRect(const QRectF& rect);
    static bool isNormalSize(const QSizeF& size);

    // --- Files and versions ---

    // Whether the editor can open the file: NO when it does not exist; for a
    // ".swf" file NO when its video is Flash video (probed off the main
    // thread); otherwise YES. The handler runs at once on the calling thread,
    // or for ".swf" files on the main queue once the probe is done.
    static void isSupportEditWithVideoPath(const QString& path, std::function<void(bool)> handler);

    QString SDKVersion() const;
    QString updateInformation() const;

    // --- Images and pixel buffers ---

    // A new 32-bit BGRA buffer (rows of 4 x width bytes) holding the image
    // with its alpha byte skipped; null for a null image.
    static platform::media::PixelBufferPtr pixelBufferFromCGImage(const QImage& image);
    // The image drawn to fill `size`; null for a null image or a zero size.
    static QImage generationImageWithImage(const QImage& image, const QSizeF& size);
    // A transparent drawing surface of the size rounded to whole pixels
    // (halves to the even neighbour), 8 bits per sample with alpha.
    static QImage createContextWithSize(const QSizeF& size);
    // The image re-encoded (JPEG at the strongest compression when it has no
    // alpha, else PNG) and shrunk to fit a limit x limit square when it does
    // not already lie inside it. Null for no image or no file.
    static QImage imageCompressionWithFilePath(const QString& path, double minSize);
    static QImage imageCompressionWithImage(const QImage& image, double minSize);
    // Orientation codes: 2 turned 180 degrees, 3 turned 90, 4 turned 270,
    // anything else no turn.
    static float fetchAngleWithInterfaceOrientation(int orientation);
    // The image turned clockwise by its orientation's angle. With
    // `changeSize` a quarter turn swaps width and height; without it the
    // picture is fitted into the unturned frame. Codes below 2 give the image
    // itself.
    static QImage rotateImage(const QImage& image, int orientation, bool changeSize);
    // Packed BGRA bytes (alpha 255, rows of 4 x width bytes) of a two-plane
    // 4:2:0 (NV12) buffer; empty for any other buffer.
    static QByteArray fetchImageDataWithYUVPixelBuffer(const platform::media::PixelBufferPtr& buffer);
    // The same conversion on planes given by the caller.
    static QByteArray makeImageData(const std::uint8_t* luma, int lumaBytesPerRow, const std::uint8_t* chroma,
                                    int chromaBytesPerRow, int width, int height);

private:
    QVVideoGeneral() = default;

    std::atomic<bool> m_isGPUProcessing{false};
    std::atomic<bool> m_isUseOpenGL{false};
};

} // namespace engine

#pragma once

#include "engine/metal/MediaTime.h"
#include "platform/media/PixelBuffer.h"
#include "platform/metal/Buffer.h"
#include "platform/metal/CommandBuffer.h"
#include "platform/metal/CommandEncoders.h"
#include "platform/metal/Device.h"
#include "platform/metal/Library.h"
#include "platform/metal/PipelineState.h"
#include "platform/metal/Texture.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class QVMetalImageOutput;
using QVMetalImageOutputPtr = std::shared_ptr<QVMetalImageOutput>;
using MetalFences = std::vector<platform::metal::FencePtr>;
// The completion callback that travels through a chain; it receives the node
// that calls it (the chain's end).
using MetalImageHander = std::function<void(QVMetalImageOutput&)>;

// A node of the compute filter graph: a source hands it textures at input
// slots, it runs one compute pass of its kernel per frame into its output
// texture and hands that on to its targets.
//
// Ownership: nodes are shared (std::shared_ptr, made through make()); a node
// holds its targets strongly and a target keeps no pointer back to its
// sources (the source comes along as an argument when it hands a texture
// over).
//
// Threads: a graph is built, set up and run on one thread at a time (the
// thread that drives it). Completion callbacks run on the device's
// completion thread, or on the driving thread for synchronous commits; the
// read-back operations (data, pixbuffer, image) read the output texture's
// CPU copy and may be called there.
//
// Subclasses: a node class has a public default-constructible constructor
// that does no GPU work, is made with make<Node>() and overrides loadCPS to
// load its kernel by name (loadComputePipeline) and give its parameters their
// load values. Its parameters live in small buffers (writeParameter,
// newParameterBuffer) that it binds in bindParameters; the shared render
// cycle of renderToTextureAtTime(time, fences, hander) then encodes, fences
// and commits each frame. A class that overrides that operation itself adds
// `using QVMetalImageOutput::renderToTextureAtTime;` so the other overload
// stays visible.
//
// Kernel slots: texture 0 is the output (written through image unit 0),
// textures 1 to 3 are input slots 0, 1 and 2 (slot 2 and every higher one
// share inputTexture3), sampler 0 is the node's sampler, buffers are bound
// by the class from slot 0 up.
class QVMetalImageOutput : public std::enable_shared_from_this<QVMetalImageOutput>
{
public:
    // A new node of class Node with its pipeline loaded (init); none when
    // init fails: no device, no library or no kernel.
    template <class Node = QVMetalImageOutput, class... Args>
    static std::shared_ptr<Node> make(Args&&... args)
    {
        auto node = std::make_shared<Node>(std::forward<Args>(args)...);
        if (!node->init())
            return nullptr;
        return node;
    }

    QVMetalImageOutput();
    virtual ~QVMetalImageOutput();
    QVMetalImageOutput(const QVMetalImageOutput&) = delete;
    QVMetalImageOutput& operator=(const QVMetalImageOutput&) = delete;

    // --- Construction ---

    // loadMTKData, then loadRPS, and only when that fails loadCPS; false
    // when there is no device or library or neither pipeline loads.
    virtual bool init();
    // The command queue, the shared library and the sampler (normalised
    // coordinates, clamp to edge, linear filtering, no mipmaps); false
    // without a device.
    bool loadMTKData();
    // A render-pipeline class builds rps here; the base has none.
    virtual bool loadRPS();
    // The base loads the pass-through kernel "MetalImageOutput".
    virtual bool loadCPS();
    // The shared device.
    platform::metal::DevicePtr sharedDevice() const;

    // --- Wiring ---

    // Attaches the node at its nextAvailableTextureIndex; nothing for none or
    // a node already attached.
    void addTarget(const QVMetalImageOutputPtr& target);
    // Attaches the node at the slot, or moves an attached node to it (its old
    // slot cleared); a target that sizes itself gets this node's size. A
    // blurred background attached to a transition node goes to slot 2 (its
    // first layer) or 3.
    void addTarget(const QVMetalImageOutputPtr& target, int location);
    // Detaches the node and clears the slot this node fed.
    void removeTarget(const QVMetalImageOutputPtr& target);
    // Detaches every target, leaving their slots as they are, and clears this
    // node's own first and second slot flags.
    void removeAllTargets();
    // 2 when slot 1 is filled, else 1 when slot 0 is, else 0.
    virtual int nextAvailableTextureIndex() const;
    // Slot 0 sets inputTexture1, slot 1 inputTexture2 (with their flags),
    // any other inputTexture3. `previousTarget` is the sending node (may be
    // none); the base does not use it.
    virtual void setInputTexture(const platform::metal::TexturePtr& texture, int index,
                                 QVMetalImageOutput* previousTarget);
    virtual void clearTextureAtIndex(int index);
    void clearAllTextures();

    const std::vector<QVMetalImageOutputPtr>& targets() const { return m_targets; }
    // The input slot of each target, at the same position.
    const std::vector<int>& targetTextureIndices() const { return m_targetTextureIndices; }

    // Routing of blurred backgrounds: a node that blurs a clip's background
    // answers isBlurBackground, and isFirstTexture for the first layer.
    virtual bool isBlurBackground() const { return false; }
    virtual bool isFirstTexture() const { return false; }

    // --- Size ---

    // Rounds each side to the nearest whole number (ties to even); (0, 0)
    // becomes 1280 x 720. A new zero-filled output texture is made when the
    // size differs from the texture's; a size with a zero side keeps no
    // texture (the node then renders nothing). Targets that size themselves
    // follow, changed or not.
    virtual void updateOutputSize(const QSizeF& size);
    // Stores the size without touching the texture.
    virtual void setOutputSize(const QSizeF& size);
    QSizeF outputSize() const { return m_outputSize; }

    // --- Rendering ---

    // Renders this node now (no frame time) and, through it, every target
    // that renders automatically; the callback runs once the chain's end has
    // completed and its output is readable.
    void processImageWithHander(const MetalImageHander& hander);
    void processImageAtTime(const MediaTime& time, const MetalImageHander& hander);
    void renderToTextureAtTime(const MediaTime& time, const MetalImageHander& hander);
    // One frame: the compute pass of framePipeline() over the output (bindTextures,
    // bindParameters, the sampler), waiting for `fences` and waitFences,
    // committed through commitWithBuffer; then the targets are told
    // (informTargetsAboutNewFrameAtTime) and their fences become waitFences.
    // Returns the fences that signal this node's output. Without an output
    // texture, a pipeline or a command encoder, or when the output holds the
    // pass's picture already (passChangesOutput), nothing is encoded and the
    // targets are told all the same.
    virtual MetalFences renderToTextureAtTime(const MediaTime& time, const MetalFences& fences,
                                              const MetalImageHander& hander);
    // Hands the output texture to every target at its slot, then renders the
    // targets that render automatically (in order) and makes the others wait
    // for `fences` in their next pass. Returns the fences of the targets
    // that rendered.
    MetalFences informTargetsAboutNewFrameAtTime(const MediaTime& time, const MetalFences& fences,
                                                 const MetalImageHander& hander);
    // Commits a pass. When no target renders automatically the buffer first
    // synchronises the output texture (waiting for `passFences`), so that its
    // CPU copy is current when the callback runs. Synchronous commits wait
    // for the buffer and call the callback when a target renders
    // automatically; others call it on completion when none does.
    void commitWithBuffer(const platform::metal::CommandBufferPtr& buffer, const MetalImageHander& hander,
                          const MetalFences& passFences = {});

    // --- Read-back ---

    // The output texture's CPU copy: width x height x 4 bytes, B, G, R, A,
    // rows of width x 4 bytes. Empty without a texture.
    QByteArray data() const;
    // A new BGRA32 pixel buffer of the output (rows aligned to 16 bytes);
    // none without a texture.
    platform::media::PixelBufferPtr pixbuffer() const;
    // The planes of a YUV output; none in the base.
    virtual QByteArray yData() const { return {}; }
    virtual QByteArray uData() const { return {}; }
    virtual QByteArray vData() const { return {}; }
    // The output as an upright picture.
    QImage image() const;
    QImage imageWithTexture(const platform::metal::TexturePtr& texture) const;
    QImage imageWithTexture(const platform::metal::TexturePtr& texture, const QRectF& rect) const;

    // --- State ---

    // The key of the still picture the output texture holds (its QImage
    // cache key) for as long as the texture holds it; 0 when the node cannot
    // tell, as for a pass's output.
    virtual qint64 outputPictureKey() const { return 0; }

    platform::metal::TexturePtr outputTexture() const { return m_outputTexture; }
    platform::metal::TexturePtr inputTexture1() const { return m_inputTexture1; }
    platform::metal::TexturePtr inputTexture2() const { return m_inputTexture2; }
    platform::metal::TexturePtr inputTexture3() const { return m_inputTexture3; }
    virtual void setInputTexture1(const platform::metal::TexturePtr& texture) { m_inputTexture1 = texture; }
    virtual void setInputTexture2(const platform::metal::TexturePtr& texture) { m_inputTexture2 = texture; }
    virtual void setInputTexture3(const platform::metal::TexturePtr& texture) { m_inputTexture3 = texture; }
    bool hasSetFirstTexture() const { return m_hasSetFirstTexture; }
    bool hasSetSecondTexture() const { return m_hasSetSecondTexture; }

    platform::metal::RenderPipelineStatePtr rps() const { return m_rps; }
    void setRps(platform::metal::RenderPipelineStatePtr rps) { m_rps = std::move(rps); }
    platform::metal::ComputePipelineStatePtr cps() const { return m_cps; }
    void setCps(platform::metal::ComputePipelineStatePtr cps) { m_cps = std::move(cps); }
    platform::metal::CommandQueuePtr commandQueue() const { return m_commandQueue; }
    platform::metal::LibraryPtr defaultLibrary() const { return m_defaultLibrary; }
    platform::metal::SamplerStatePtr sampler() const { return m_sampler; }

    virtual bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }
    bool autoRender() const { return m_autoRender; }
    void setAutoRender(bool autoRender) { m_autoRender = autoRender; }
    const MetalFences& waitFences() const { return m_waitFences; }
    void setWaitFences(MetalFences fences) { m_waitFences = std::move(fences); }
    std::int64_t renderIndex() const { return m_renderIndex; }
    virtual void setRenderIndex(std::int64_t index) { m_renderIndex = index; }
    bool isSyncCommit() const { return m_isSyncCommit; }
    void setIsSyncCommit(bool sync) { m_isSyncCommit = sync; }
    QRectF previewRect() const { return m_previewRect; }
    virtual void setPreviewRect(const QRectF& rect) { m_previewRect = rect; }

    // --- Kernel preload ---

    using LoadingProgress = std::function<void(std::int32_t step, std::uint64_t total, const QString& name)>;
    using LoadingCompletion = std::function<void(bool finished)>;
    // Builds the pipeline of every kernel the nodes use, once, on a new
    // serial queue "MetalLoadingQueue", reporting each name (step from 1)
    // and then completing with true; both callbacks run on that queue.
    // Missing kernels are skipped silently; absent callbacks are skipped.
    // Returns at once.
    static void metalLibLoadingProgress(LoadingProgress progress, LoadingCompletion complention);
    // Builds the pass-through kernel's pipeline in the background.
    static void initialize1();

protected:
    // Looks the kernel up in defaultLibrary and stores its pipeline as cps;
    // false when there is none. With `logError` a failed build is logged.
    bool loadComputePipeline(const QString& kernelName, bool logError = false);
    // The library's kernel function specialised with the constants; none
    // when there is no library or no such kernel.
    platform::metal::FunctionPtr libraryFunction(const QString& kernelName,
                                                 const platform::metal::FunctionConstantValues& constants) const;
    // For framePipeline(): the kernel variant kept under `key`, whose
    // function `function` makes on the first ask. The variant is built in
    // the background (MetalKernelVariants); until it is ready, and for good
    // when it does not build, the answer is cps, which must draw the same
    // pictures.
    platform::metal::ComputePipelineStatePtr
    kernelVariant(const QString& key, const std::function<platform::metal::FunctionPtr()>& function);

    // Step 3 of the cycle: texture 0 the output and textures 1 to 3 the
    // inputs that are present.
    virtual void bindTextures(platform::metal::ComputeCommandEncoder& encoder);
    // The class's extra textures and parameter buffers; none in the base.
    virtual void bindParameters(platform::metal::ComputeCommandEncoder& encoder);
    // The pipeline the next frame runs, asked once per frame before
    // bindTextures: cps in the base; a class whose kernel has variants made
    // for its current parameters gives the variant (of cps's thread shape).
    virtual platform::metal::ComputePipelineStatePtr framePipeline();
    // Asked once per frame with framePipeline()'s pipeline: false when the
    // output texture holds already what the pass would draw, which is then
    // not encoded (the callback runs and the targets are told all the same).
    // The base always draws.
    virtual bool passChangesOutput(const platform::metal::ComputePipelineStatePtr& pipeline);

    // Parameter buffers. NewPerSet: every write makes a new buffer (holding
    // the old buffer's other bytes), so frames already encoded keep what they
    // bound. Kept: the first write makes the buffer, later writes rewrite it.
    // Buffers made at load come from newParameterBuffer and are rewritten.
    enum class BufferLife { NewPerSet, Kept };
    // Writes `bytes` at `offset` of a buffer of `length` bytes (0: just
    // large enough).
    void writeParameter(platform::metal::BufferPtr& buffer, BufferLife life, const QByteArray& bytes,
                        std::size_t offset = 0, std::size_t length = 0) const;
    // A zero-filled buffer on the shared device.
    platform::metal::BufferPtr newParameterBuffer(std::size_t length) const;

    // A zero-filled BGRA output texture of the size (shader read and write,
    // render target, managed); none for a size with a zero side.
    platform::metal::TexturePtr newOutputTexture(int width, int height, bool mipmapped = false) const;
    void setOutputTexture(platform::metal::TexturePtr texture) { m_outputTexture = std::move(texture); }
    void setHasSetFirstTexture(bool set) { m_hasSetFirstTexture = set; }
    void setHasSetSecondTexture(bool set) { m_hasSetSecondTexture = set; }

    // True when some target renders as soon as it is told of a frame.
    bool hasAutoRenderTarget() const;

private:
    std::vector<QVMetalImageOutputPtr> m_targets;
    std::vector<int> m_targetTextureIndices;
    platform::metal::TexturePtr m_outputTexture;
    QSizeF m_outputSize;
    platform::metal::TexturePtr m_inputTexture1;
    platform::metal::TexturePtr m_inputTexture2;
    platform::metal::TexturePtr m_inputTexture3;
    platform::metal::RenderPipelineStatePtr m_rps;
    platform::metal::ComputePipelineStatePtr m_cps;
    platform::metal::CommandQueuePtr m_commandQueue;
    platform::metal::LibraryPtr m_defaultLibrary;
    platform::metal::SamplerStatePtr m_sampler;
    bool m_autoSize = true;
    bool m_hasSetFirstTexture = false;
    bool m_hasSetSecondTexture = false;
    bool m_autoRender = true;
    MetalFences m_waitFences;
    std::int64_t m_renderIndex = 0;
    bool m_isSyncCommit = false;
    QRectF m_previewRect{0, 0, 1, 1};
    mutable std::mutex m_deviceMutex;
    // A variant's function is kept until its build settles.
    struct KernelVariant
    {
        platform::metal::FunctionPtr function;
        platform::metal::ComputePipelineStatePtr pipeline;
        bool settled = false;
    };
    std::map<QString, KernelVariant> m_kernelVariants;
};

} // namespace engine

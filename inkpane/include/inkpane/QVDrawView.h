#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/LPTypes.h"
#include "inkpane/ShapeTypes.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <semaphore>
#include <type_traits>
#include <vector>

class QEventPoint;
class QMouseEvent;
class QSinglePointEvent;
class QTabletEvent;
class QTouchEvent;

namespace inkpane {

struct _LPParaObj;
class ESBaseRender;
class ESContext;
class ESImageRender;
class ESLineRender;
class ESSmudgeRender;
class CanvasMirror;
class ChangedCanvasParts;
class ImagesUndoManager;
class LeafDrawView;
class PendingCanvasRects;
class QVDrawViewDelegate;
class StrokeInMemory;
class TexturesTool;

// The drawing view: turns pointer strokes into brush strokes on an offscreen
// OpenGL canvas and paints that canvas in its own bounds.
//
// Pictures live in the layers of the view's drawing context (0 the canvas,
// 1 the line layer, 2 the sub-line layer, 3 the smudge layer at half size).
// Strokes are stamped into the stroke layers; the touched rectangles of the
// canvas are recomposed from a background copy of the canvas (taken before
// the stroke) and the stroke layers, with the brush's opacity, flow and blend
// type. At the end of a stroke the stroke layers are cleared and the
// background copy catches up with the canvas.
//
// A move of a line stroke only works out its stamps and queues them with the
// rectangle they change; what is queued is drawn, each layer's stamps in one
// call and the canvas composed once over all the rectangles, when anything
// next needs the canvas: painting, every read-back, placements, clearing, undo
// steps, the end of the stroke, and the settings that drawing reads (tip,
// mask, colour variation, opacity, flow, blend). The smudge brush, whose
// stamps read what the ones before them left, draws and composes each move
// at once.
//
// The drawing buffer has a fixed size in pixels, the frame's at creation.
// Later frames only change the scale between view points (top-down, the
// widget's own coordinates) and buffer pixels.
//
// Everything runs on the thread that owns the widget (the main thread). The
// view owns its context, renderers, trace records, texture tool and undo
// manager; the leaf view is its child widget; the delegate is not owned.
class INKPANE_EXPORT QVDrawView : public QWidget
{
public:
    // A set-up view of type View (QVDrawView or a subclass that has a
    // constructor taking the parent widget, reachable from QVDrawView), or
    // null when its drawing context cannot create its buffers (no OpenGL 3.2
    // core context, missing shaders). The frame's size becomes the buffer size.
    template <class View = QVDrawView> static View* create(const QRect& frame, QWidget* parent = nullptr)
    {
        static_assert(std::is_base_of_v<QVDrawView, View>);
        View* view = new View(parent);
        if (!static_cast<QVDrawView*>(view)->initWithFrame(frame)) {
            delete view;
            return nullptr;
        }
        return view;
    }

    ~QVDrawView() override;

    // --- Geometry and presentation ---------------------------------------

    // Moves and resizes the view; the buffer keeps its size and the scale
    // follows.
    void setFrame(const QRect& frame);
    void updateScaleInfo();
    // Frame size divided by buffer size, per axis; (1, 1) when they agree.
    QSizeF scale() const;
    QSizeF bufferSize() const;
    // Kept for hosts; the view takes no lock of its own.
    void lock();
    void unlock();

    QVDrawViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVDrawViewDelegate* delegate) { m_delegate = delegate; }

    // The overlay that draws the leaf brush (brush type 4).
    LeafDrawView* leafDrawView() const { return m_leafDrawView; }

    // --- Stroke input -----------------------------------------------------

    // The host's mouse handlers (a subclass passes its events on to them).
    // Pressure is the event point's.
    void mouseDown(QSinglePointEvent* event);
    void mouseDragged(QSinglePointEvent* event);
    void mouseUp(QSinglePointEvent* event);
    // Touch strokes, when the host enables touch events.
    void touchesBeganWithEvent(QTouchEvent* event);
    void touchesMovedWithEvent(QTouchEvent* event);
    void touchesEndedWithEvent(QTouchEvent* event);
    void touchesCancelledWithEvent(QTouchEvent* event);

    void beginWithTouch(const QEventPoint& touch);
    void moveWithTouch(const QEventPoint& touch);
    void endWithTouch(const QEventPoint& touch);
    void cancelWithTouch(const QEventPoint& touch);
    void beginWithTouches(QTouchEvent* event);
    void moveWithTouches(QTouchEvent* event);
    void endWithTouches(QTouchEvent* event);
    void cancelWithTouches(QTouchEvent* event);
    QPointF localPointWithTouch(const QEventPoint& touch) const;

    // A stroke from values, in view points. Pressure -1 means none is known,
    // altitude -1 that none was measured; online NO draws without asking for
    // redisplay.
    void drawingWithBeginPoint(QPointF point, float pressure = -1.0f, float altitude = -1.0f,
                               bool online = true);
    void drawingWithMoveToPoint(QPointF point, float pressure = -1.0f, float altitude = -1.0f,
                                bool online = true);
    void drawingWithEndPoint(QPointF point, float pressure = -1.0f, float altitude = -1.0f,
                             bool online = true);
    void cancelDrawWithPoint(QPointF point, float pressure, float altitude);

    // Stamps points (buffer pixels) into a layer (1 line, 3 smudge, others
    // sub-line) and answers the rectangle touched, in whole pixels.
    QRectF drawPoints(const LPPoint* points, uint32_t count, int layerType);
    QRectF drawPoints(const LPPoint* points, uint32_t count);
    void drawPoint(QPointF point, float size);
    // A stroke is running and has moved more than 9 times.
    bool isLining() const;

    // --- Canvas -----------------------------------------------------------

    // Clears the canvas and the stroke layers (the whole buffer).
    void clear();
    void clearOnline(bool online);
    // An invalid colour clears to transparent black. The colour is taken as
    // premultiplied RGBA.
    void clearWithColor(const QColor& color, bool online);
    void clearESBufferOnline(bool online);
    void clearESBufferWithColor(const QColor& color, bool online);
    void clearExtenBuffer();
    void clearSubBuffer();
    void clearSmudgeBuffer();
    // Recomposes the pending rectangle of the canvas from the background copy
    // and the stroke layers (forType: the smudge brush's show pass).
    void updateImage(bool online);
    void updateImage(bool online, bool forType);
    // Makes `data` the current snapshot (a null array: none, or a fresh one
    // in recognition mode) and brings the background copy up to date.
    void updateBGImage(const QByteArray& data);
    // Fills the smudge layer with the canvas.
    void updateSmudgeBGTexture();
    // Redraws a rectangle (buffer pixels) of the canvas from the background
    // copy alone, without the stroke layers.
    void resetWithRenderRect(const QRectF& rect);

    bool edited() const { return m_edited; }
    bool neglectTextureUpdate() const { return m_neglectTextureUpdate; }
    void setNeglectTextureUpdate(bool neglect) { m_neglectTextureUpdate = neglect; }
    bool globalScissor() const { return m_globalScissor; }
    void setGlobalScissor(bool scissor) { m_globalScissor = scissor; }
    QRectF scissorRect() const { return m_scissorRect; }
    void setScissorRect(const QRectF& rect) { m_scissorRect = rect; }
    // The canvas as of the last mark: RGBA, bottom row first, buffer-sized;
    // empty when there is none.
    QByteArray curImageData() const { return m_curImageData; }
    void setCurImageData(const QByteArray& data) { m_curImageData = data; }

    // --- Images -----------------------------------------------------------

    // Reads take view rectangles, except the buffer-rectangle form.
    QImage image() const;
    QImage imageWithRect(const QRectF& rect) const;
    void readData(uchar* buffer, const QRectF& rect) const;
    void readDataInBufferRect(uchar* buffer, const QRectF& rect) const;

    // Placements: draw blends the picture over the canvas, set replaces the
    // pixels under it. Raw pixels are RGBA, bottom row first, `dataSize`
    // pixels. isUndo marks a restore: buffer coordinates, no undo step.
    void drawImage(const QImage& image, const QRectF& rect);
    void drawImage(const QImage& image, const QRectF& rect, bool isUndo);
    void drawImage(const QImage& image, QSizeF size, QPointF center, float radian);
    void drawImage(const QImage& image, QSizeF size, QPointF center, float radian, QPointF anchorPoint);
    void drawImage(const QImage& image, QSizeF size, QPointF center, float radian, bool isUndo);
    void drawData(const uchar* data, QSizeF dataSize, const QRectF& rect);
    void drawData(const uchar* data, QSizeF dataSize, const QRectF& rect, bool isUndo);
    void drawData(const uchar* data, QSizeF dataSize, QSizeF size, QPointF center, float radian);
    void drawData(const uchar* data, QSizeF dataSize, QSizeF size, QPointF center, float radian, bool isUndo);
    void setImage(const QImage& image, const QRectF& rect);
    void setImage(const QImage& image, const QRectF& rect, bool isUndo);
    void setImage(const QImage& image, QSizeF size, QPointF center, float radian);
    void setImage(const QImage& image, QSizeF size, QPointF center, float radian, bool isUndo);
    void setImageInBufferRect(const QImage& image, const QRectF& rect);
    void setImageInBufferRect(const QImage& image, const QRectF& rect, bool isUndo);
    void setImageInBufferSize(const QImage& image, QSizeF size, QPointF center, float radian, bool isUndo);
    void setData(const uchar* data, QSizeF dataSize, const QRectF& rect);
    void setData(const uchar* data, QSizeF dataSize, const QRectF& rect, bool isUndo);
    void setData(const uchar* data, QSizeF dataSize, QSizeF size, QPointF center, float radian);
    void setData(const uchar* data, QSizeF dataSize, QSizeF size, QPointF center, float radian, bool isUndo);
    // The displacement that keeps `point` in place when a picture centred on
    // `center` turns by `radian`.
    static QPointF offsetWithCenter(QPointF center, QPointF point, float radian);

    // A brush radius relative to the view's radius range, and back.
    float inRadiusForRadius(float radius) const;
    float radiusForInRadius(float inRadius) const;

    // --- Undo -------------------------------------------------------------

    // The data results are the current snapshot after the operation, or an
    // empty array.
    QByteArray loadUndoManager();
    QByteArray resetUndoManager();
    QByteArray markAction();
    QImage currentImage() const;
    bool canUndo() const;
    bool canRedo() const;
    QByteArray undo();
    QByteArray redo();
    QString tempDirectory() const;
    void setTempDirectory(const QString& path);
    ImagesUndoManager* undoManager() const { return m_undoManager.get(); }
    void setUndoManager(std::unique_ptr<ImagesUndoManager> undoManager);

    // --- Drawing settings -------------------------------------------------

    // Brush kind and compositing.
    int brushType() const { return m_brushType; }
    void setBrushType(int brushType);
    int blendType() const { return m_blendType; }
    void setBlendType(int blendType);
    QString blendFragmentShaderString() const { return m_blendFragmentShaderString; }
    void setBlendFragmentShaderString(const QString& text);
    QColor renderColor() const { return m_renderColor; }
    void setRenderColor(const QColor& color);
    QColor backRenderColor() const { return m_backRenderColor; }
    void setBackRenderColor(const QColor& color);
    float opacity() const { return m_opacity; }
    void setOpacity(float opacity);
    float flow() const { return m_flow; }
    void setFlow(float flow);
    int lineProcessType() const { return m_lineProcessType; }
    void setLineProcessType(int type);
    bool isDebug() const { return m_isDebug; }
    void setIsDebug(bool isDebug);
    bool enableRecogition() const { return m_enableRecogition; }
    void setEnableRecogition(bool enable);
    bool repeatedlyRenderEnabled() const { return m_repeatedlyRenderEnabled; }
    void setRepeatedlyRenderEnabled(bool enabled);
    float gaussianRadius() const { return m_gaussianRadius; }
    void setGaussianRadius(float radius);

    // Tip size and trace.
    float radius() const { return m_radius; }
    void setRadius(float radius);
    float minRadius() const { return m_minRadius; }
    void setMinRadius(float minRadius);
    float maxRadius() const { return m_maxRadius; }
    void setMaxRadius(float maxRadius);
    float startRadius() const { return m_startRadius; }
    void setStartRadius(float startRadius);
    float endRadius() const { return m_endRadius; }
    void setEndRadius(float endRadius);
    float strokeControlValue() const { return m_strokeControlValue; }
    void setStrokeControlValue(float value);
    float radiusTingle() const { return m_radiusTingle; }
    void setRadiusTingle(float tingle);
    LPControlParams radiusControl() const { return m_radiusControl; }
    void setRadiusControl(LPControlParams control);
    bool pointsDistanceEnabled() const { return m_pointsDistanceEnabled; }
    void setPointsDistanceEnabled(bool enabled);
    float pointsDistance() const { return m_pointsDistance; }
    void setPointsDistance(float distance);
    bool smoothEnabled() const { return m_smoothEnabled; }
    void setSmoothEnabled(bool enabled);
    float speedSencitive() const { return m_speedSencitive; }
    void setSpeedSencitive(float value);
    float sensitivity() const { return m_sensitivity; }
    void setSensitivity(float sensitivity);
    std::size_t trackNum() const { return m_trackNum; }
    void setTrackNum(std::size_t trackNum);

    // Tip texture and mask.
    int textureType() const { return m_textureType; }
    void setTextureType(int textureType);
    float hardness() const { return m_hardness; }
    void setHardness(float hardness);
    float textureControlValue() const { return m_textureControlValue; }
    void setTextureControlValue(float value);
    QList<QImage> textureImages() const { return m_textureImages; }
    void setTextureImages(const QList<QImage>& images);
    QImage maskImage() const { return m_maskImage; }
    void setMaskImage(const QImage& image);
    bool needMaskTexture() const { return m_needMaskTexture; }
    void setNeedMaskTexture(bool need);
    float maskScale() const { return m_maskScale; }
    void setMaskScale(float scale);
    bool colorFul() const { return m_colorFul; }
    void setColorFul(bool colorFul);

    // Smudge brush.
    float moistQuantity() const { return m_moistQuantity; }
    void setMoistQuantity(float quantity);
    float loadQuantity() const { return m_loadQuantity; }
    void setLoadQuantity(float quantity);
    float mixQuantity() const { return m_mixQuantity; }
    void setMixQuantity(float quantity);
    bool smudgeControl() const { return m_smudgeControl; }
    void setSmudgeControl(bool control);
    float smudgeControlValue() const { return m_smudgeControlValue; }
    void setSmudgeControlValue(float value);

    // Scatter, jitter and controls.
    bool flipX() const { return m_flipX; }
    void setFlipX(bool flip);
    bool flipY() const { return m_flipY; }
    void setFlipY(bool flip);
    bool disTwoAxes() const { return m_disTwoAxes; }
    void setDisTwoAxes(bool disTwoAxes);
    float distribution() const { return m_distribution; }
    void setDistribution(float distribution);
    LPControlParams distributionControl() const { return m_distributionControl; }
    void setDistributionControl(LPControlParams control);
    float distributionCount() const { return m_distributionCount; }
    void setDistributionCount(float count);
    float distributionCountTingle() const { return m_distributionCountTingle; }
    void setDistributionCountTingle(float tingle);
    LPControlParams distributionCountControl() const { return m_distributionCountControl; }
    void setDistributionCountControl(LPControlParams control);
    float radian() const { return m_radian; }
    void setRadian(float radian);
    bool startRadianEnable() const { return m_startRadianEnable; }
    void setStartRadianEnable(bool enable);
    bool moveRadianEnable() const { return m_moveRadianEnable; }
    void setMoveRadianEnable(bool enable);
    float radianTingle() const { return m_radianTingle; }
    void setRadianTingle(float tingle);
    LPControlParams radianControl() const { return m_radianControl; }
    void setRadianControl(LPControlParams control);
    float roundness() const { return m_roundness; }
    void setRoundness(float roundness);
    float minRoundness() const { return m_minRoundness; }
    void setMinRoundness(float minRoundness);
    float roundnessTingle() const { return m_roundnessTingle; }
    void setRoundnessTingle(float tingle);
    LPControlParams roundnessControl() const { return m_roundnessControl; }
    void setRoundnessControl(LPControlParams control);
    bool flipXTingle() const { return m_flipXTingle; }
    void setFlipXTingle(bool tingle);
    bool flipYTingle() const { return m_flipYTingle; }
    void setFlipYTingle(bool tingle);
    float minFlow() const { return m_minFlow; }
    void setMinFlow(float minFlow);
    float maxFlow() const { return m_maxFlow; }
    void setMaxFlow(float maxFlow);
    float flowTingle() const { return m_flowTingle; }
    void setFlowTingle(float tingle);
    LPControlParams flowControl() const { return m_flowControl; }
    void setFlowControl(LPControlParams control);
    float decay() const { return m_decay; }
    void setDecay(float decay);
    bool textureTingleEnabled() const { return m_textureTingleEnabled; }
    void setTextureTingleEnabled(bool enabled);
    LPControlParams textureControl() const { return m_textureControl; }
    void setTextureControl(LPControlParams control);
    float colorTingle() const { return m_colorTingle; }
    void setColorTingle(float tingle);
    float hueTingle() const { return m_hueTingle; }
    void setHueTingle(float tingle);
    float saturationTingle() const { return m_saturationTingle; }
    void setSaturationTingle(float tingle);
    float brightnessTingle() const { return m_brightnessTingle; }
    void setBrightnessTingle(float tingle);
    LPControlParams colorControl() const { return m_colorControl; }
    void setColorControl(LPControlParams control);

    // The sub line: a second stroke drawn beside the main one.
    QImage slTextureImage() const { return m_slTextureImage; }
    void setSlTextureImage(const QImage& image);
    float slRadius() const { return m_slRadius; }
    void setSlRadius(float radius);
    float slPointsDistance() const { return m_slPointsDistance; }
    void setSlPointsDistance(float distance);
    float slDistribution() const { return m_slDistribution; }
    void setSlDistribution(float distribution);
    bool slDistbTwoAxes() const { return m_slDistbTwoAxes; }
    void setSlDistbTwoAxes(bool twoAxes);
    float slDistbCount() const { return m_slDistbCount; }
    void setSlDistbCount(float count);
    // 0 none, 1 sub radius = radius + relationValue, 2 sub radius = radius x
    // relationValue.
    std::size_t slRadiusRelationType() const { return m_slRadiusRelationType; }
    void setSlRadiusRelationType(std::size_t type);
    float relationValue() const { return m_relationValue; }
    void setRelationValue(float value);

    // Recognition, marking and stored values.
    float recogPointScale() const { return m_recogPointScale; }
    void setRecogPointScale(float scale) { m_recogPointScale = scale; }
    int shapesMark() const { return m_shapesMark; }
    void setShapesMark(int mark) { m_shapesMark = mark; }

    // Shape recognition
    // Draws a recognised shape's outline with the current brush, scaled by
    // recogPointScale, and commits it to the canvas. False, touching
    // nothing, when the kind cannot be drawn or its bit in shapesMark is
    // clear: 0x1 line, 0x2 triangle, 0x4 circle, 0x8 ellipse, 0x10
    // rectangle, 0x20 curve, 0x40 quadrangle, 0x100 arrow, 0x200
    // parallelogram.
    bool drawShape(const ShapeResult& shape);
    // Lets a curve's points go; other kinds hold nothing to free.
    void freeShapeMemory(ShapeResult& shape);

    // Marks an undo step after each stroke, clear and placement.
    bool autoMark() const { return m_autoMark; }
    void setAutoMark(bool autoMark) { m_autoMark = autoMark; }
    // Least seconds between two automatic marks.
    float markTimeInterval() const { return m_markTimeInterval; }
    void setMarkTimeInterval(float interval) { m_markTimeInterval = interval; }
    float normalPress() const { return m_normalPress; }
    void setNormalPress(float press) { m_normalPress = press; }
    bool enableDevicePress() const { return m_enableDevicePress; }
    void setEnableDevicePress(bool enable) { m_enableDevicePress = enable; }

    // Brush type 3 outside debug and recognition mode.
    bool isSmudgeType() const;
    // The sub line is drawn: enabled, and not the smudge brush.
    bool needRepeatedlyRender() const;
    bool needColorTendency() const;

    // --- Brush presets ----------------------------------------------------

    // Sets the brush settings to their defaults before a preset is applied;
    // the colours, maxRadius, maxFlow, the smudge control, the texture
    // control value, lineProcessType, the radian switches, the tip images
    // and the blend shader text keep their values.
    void resetParams();
    // Resets the brush and applies a parameter list (QVariantMaps keyed as
    // in "inkpane/QVBrush.h") of a file of `version`: QVBrushManager's
    // resetDrawView for this view.
    bool resetWithParams(const QVariantList& params, int32_t version);
    // The last brush of a preset file; false, and the brush as it was, when
    // the file holds no brush.
    bool resetWithQBRPath(const QString& path);

    // --- State of the stroke in progress ---------------------------------

    bool lineFinish() const { return m_lineFinish; }
    void setLineFinish(bool finish) { m_lineFinish = finish; }
    bool lineMove() const { return m_lineMove; }
    void setLineMove(bool move) { m_lineMove = move; }
    std::size_t moveCount() const { return m_moveCount; }
    void setMoveCount(std::size_t count) { m_moveCount = count; }
    QPointF lastPoint() const { return m_lastPoint; }
    void setLastPoint(QPointF point) { m_lastPoint = point; }
    // The pointer left the view during this stroke.
    bool pointBounds() const { return m_pointBounds; }
    void setPointBounds(bool bounds) { m_pointBounds = bounds; }
    // Once the pointer has left the view, ignore the rest of the stroke.
    bool shoudCancelDrawForPointBounds() const { return m_shoudCancelDrawForPointBounds; }
    void setShoudCancelDrawForPointBounds(bool cancel) { m_shoudCancelDrawForPointBounds = cancel; }
    bool didPointNeedForDraw() const { return m_didPointNeedForDraw; }
    void setDidPointNeedForDraw(bool need) { m_didPointNeedForDraw = need; }
    // A touch stroke, respectively a mouse stroke, is running.
    bool normalMoing() const { return m_normalMoing; }
    void setNormalMoing(bool moving) { m_normalMoing = moving; }
    bool digitPenMoving() const { return m_digitPenMoving; }
    void setDigitPenMoving(bool moving) { m_digitPenMoving = moving; }
    bool canAddPoint() const { return m_canAddPoint; }
    void setCanAddPoint(bool can) { m_canAddPoint = can; }
    // Kept for hosts; no drawing decision reads them.
    bool adjustCancelLine() const { return m_adjustCancelLine; }
    void setAdjustCancelLine(bool adjust) { m_adjustCancelLine = adjust; }
    bool needCancelLine() const { return m_needCancelLine; }
    void setNeedCancelLine(bool need) { m_needCancelLine = need; }

protected:
    explicit QVDrawView(QWidget* parent = nullptr);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Where a placement's picture comes from and how it is put down.
    struct PlacementSource
    {
        const QImage* image = nullptr;
        const uchar* data = nullptr;
        QSizeF dataSize;
        int blendType = 1;
        // Size and centre are view values unless isUndo says otherwise.
        bool viewCoordinates = true;
        // The scissor and neglectTextureUpdate are honoured.
        bool honoursScissor = false;
    };

    // Creation: the context set-up, then the initial data. False when the
    // context cannot create its buffers.
    bool initWithFrame(const QRect& frame);
    bool setUpContext();
    void initData();
    void initTraceAndBrushProperties();

    QPointF bufferPointForViewPoint(QPointF point) const;
    QRectF bufferRectForViewRect(const QRectF& rect) const;
    QRectF viewRectForBufferRect(const QRectF& rect) const;
    // The whole canvas, buffer width x height x 4 bytes as the context reads
    // it back; zero-filled without a context.
    QByteArray canvasSnapshot();
    qsizetype canvasByteCount() const;
    // One stamp that covers `rect` exactly once its renderer's roundness is
    // height / width.
    static LPPoint compositionQuad(const QRectF& rect);
    // The canvas renderer set to compose from the background and the stroke
    // layers with the view's opacity and flow.
    void setUpCanvasComposition();
    // Settings that the main line renderer and the smudge renderer share.
    void forLineAndSmudge(const std::function<void(ESLineRender&)>& apply);
    // Keeps a setting as given and passes it to both.
    template <class Value> void storeAndPass(Value& field, Value value, void (ESLineRender::*set)(Value));
    // Clears a stroke layer that has been drawn into.
    void clearStrokeLayer(QRectF& dirtyRect, int layerType, ESBaseRender& render);
    // A generated tip for the current radius becomes the tip images.
    void regenerateTextureImages();
    void applyTextureImages();
    void updateSlRadiusFromRelation();
    void updateRelationFromSlRadius();

    // Stroke loop helpers.
    void composeSegment(const QRectF& dirty, bool online);
    QRectF drawLastSegment(int layerType, uint32_t skip);
    // Queues stamps on the line (1) or sub-line (other) layer and answers
    // the rectangle they will touch, in whole pixels.
    QRectF queueStamps(const LPPoint* points, uint32_t count, int layerType);
    // Draws what the moves have queued: each layer's stamps in one call, then
    // the canvas composed once over the rectangles they changed.
    void drawPendingStrokes();
    // The same for the readers of the canvas, which are const: what they
    // read is what the moves so far have drawn.
    void drawPendingStrokesForReading() const;
    // The copy of the canvas in memory, brought up to date by reading back
    // only what changed since; a null image when it cannot be had.
    const QImage& mirroredCanvas() const;
    void drawQueuedStamps(int layerType, ESLineRender& render);
    // A stroke of upright stamps of one tip and colour, composed with the
    // normal blend, is drawn in memory: a software driver takes several
    // times as long for its stamps. What such a stroke needs holds now.
    bool canDrawStrokeInMemory() const;
    // Draws the main line's queued stamps in memory while the stroke is
    // drawn there; a stroke that stops fitting (its settings changed) goes
    // on in the line layer, which takes what memory held of it.
    void drawLineStampsInMemory();
    void handOverStrokeInMemory();
    // Composes the rectangles from memory into the canvas copy and writes
    // them into the canvas.
    void composeInMemory(const std::vector<QRectF>& rects);
    // A software driver builds a program's code for the state it first draws
    // with, which would stall the first stroke after a change of brush: the
    // programs of a line stroke and of its composition draw once, unseen,
    // when the view is made and when the settings they depend on change.
    void prepareStrokePrograms();
    // Recomposes the rectangles of the canvas (forType: the smudge brush's
    // show pass).
    void composeCanvas(const std::vector<QRectF>& rects, bool forType);
    void endWithoutDrawing(QPointF point);
    void endRecognisedStroke(QPointF point);
    void place(const PlacementSource& source, QSizeF size, QPointF center, float radian, bool isUndo);
    QByteArray stepHistory(bool forward);
    void sendUndoStatus(bool couldUndo, bool couldRedo);

    // Owned components.
    std::unique_ptr<ESContext> m_esContext;
    std::unique_ptr<ESImageRender> m_esRender;
    std::unique_ptr<ESLineRender> m_extenRender;
    std::unique_ptr<ESLineRender> m_subRender;
    std::unique_ptr<ESSmudgeRender> m_smudgeRender;
    std::unique_ptr<_LPParaObj> m_lineParaObj;
    std::unique_ptr<_LPParaObj> m_subLineParaObj;
    LeafDrawView* m_leafDrawView = nullptr;
    std::unique_ptr<TexturesTool> m_textureTool;
    std::unique_ptr<ImagesUndoManager> m_undoManager;
    QByteArray m_curImageData;
    QList<QPointF> m_points;
    std::binary_semaphore m_recognizeSemaphore{1};
    // Creation has finished: until then settings change without preparing
    // the programs, which creation does once at its end.
    bool m_setUp = false;
    QVDrawViewDelegate* m_delegate = nullptr;

    // Geometry.
    int m_bufferWidth = 0;
    int m_bufferHeight = 0;
    QSizeF m_scale{1, 1};
    bool m_needScale = false;
    QSizeF m_outScale{1, 1};

    // The stroke in progress.
    bool m_lineFinish = false;
    bool m_lineMove = false;
    std::size_t m_moveCount = 0;
    QPointF m_lastPoint;
    QPointF m_lastRenderObject;
    bool m_isAppendLine = false;
    bool m_pointBounds = false;
    bool m_shoudCancelDrawForPointBounds = true;
    bool m_didPointNeedForDraw = true;
    bool m_normalMoing = false;
    bool m_digitPenMoving = false;
    bool m_canAddPoint = false;
    bool m_isProcess = false;
    double m_lastProcessTime = 0;
    bool m_adjustCancelLine = true;
    bool m_needCancelLine = false;

    // Canvas bookkeeping, in buffer pixels.
    std::unique_ptr<PendingCanvasRects> m_pendingCanvasRects;
    // What paintEvent shows: every drawing into the canvas marks what it
    // changed there.
    std::unique_ptr<CanvasMirror> m_canvasMirror;
    // The line layer of a stroke drawn in memory, and the background it is
    // composed over, kept as the background texture is.
    std::unique_ptr<StrokeInMemory> m_strokeInMemory;
    QRectF m_lineRenderRect;
    QRectF m_subLineRenderRect;
    QRectF m_smudgeRenderRect;
    QRectF m_tempRect;
    QRectF m_drawRect;
    // What changed on the canvas since the background texture last took it.
    std::unique_ptr<ChangedCanvasParts> m_updateParts;
    bool m_edited = false;
    bool m_neglectTextureUpdate = false;
    bool m_globalScissor = false;
    QRectF m_scissorRect;
    double m_preTimeInterval = 0;

    // Drawing settings.
    int m_brushType = 0;
    int m_blendType = 0;
    QString m_blendFragmentShaderString;
    QColor m_renderColor;
    QColor m_backRenderColor;
    float m_opacity = 0;
    float m_flow = 0;
    int m_lineProcessType = 0;
    bool m_isDebug = false;
    bool m_enableRecogition = false;
    bool m_repeatedlyRenderEnabled = false;
    float m_gaussianRadius = 0;
    float m_radius = 0;
    float m_minRadius = 0;
    // What the stroke traces start with, so a brush saved from a new view
    // draws the same once loaded.
    float m_maxRadius = 1;
    float m_startRadius = 0;
    float m_endRadius = 0;
    float m_strokeControlValue = 0;
    float m_radiusTingle = 0;
    LPControlParams m_radiusControl;
    bool m_pointsDistanceEnabled = false;
    float m_pointsDistance = 0;
    bool m_smoothEnabled = false;
    float m_speedSencitive = 0;
    float m_sensitivity = 0;
    std::size_t m_trackNum = 0;
    int m_textureType = 0;
    float m_hardness = 0;
    float m_textureControlValue = 0;
    QList<QImage> m_textureImages;
    QImage m_maskImage;
    bool m_needMaskTexture = false;
    float m_maskScale = 0;
    bool m_colorFul = false;
    float m_moistQuantity = 0;
    float m_loadQuantity = 0;
    float m_mixQuantity = 0;
    bool m_smudgeControl = false;
    float m_smudgeControlValue = 0;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_disTwoAxes = false;
    float m_distribution = 0;
    LPControlParams m_distributionControl;
    float m_distributionCount = 0;
    float m_distributionCountTingle = 0;
    LPControlParams m_distributionCountControl;
    float m_radian = 0;
    bool m_startRadianEnable = false;
    bool m_moveRadianEnable = false;
    float m_radianTingle = 0;
    LPControlParams m_radianControl;
    float m_roundness = 0;
    float m_minRoundness = 0;
    float m_roundnessTingle = 0;
    LPControlParams m_roundnessControl;
    bool m_flipXTingle = false;
    bool m_flipYTingle = false;
    float m_minFlow = 0;
    float m_maxFlow = 0;
    float m_flowTingle = 0;
    LPControlParams m_flowControl;
    float m_decay = 0;
    bool m_textureTingleEnabled = false;
    LPControlParams m_textureControl;
    float m_colorTingle = 0;
    float m_hueTingle = 0;
    float m_saturationTingle = 0;
    float m_brightnessTingle = 0;
    LPControlParams m_colorControl;
    QImage m_slTextureImage;
    float m_slRadius = 0;
    float m_slPointsDistance = 0;
    float m_slDistribution = 0;
    bool m_slDistbTwoAxes = false;
    float m_slDistbCount = 0;
    std::size_t m_slRadiusRelationType = 0;
    float m_relationValue = 0;
    float m_recogPointScale = 0;
    int m_shapesMark = 0;
    bool m_autoMark = false;
    float m_markTimeInterval = 0;
    float m_normalPress = 0;
    bool m_enableDevicePress = false;
};

} // namespace inkpane

// The drawing view itself: what one view owns, how it is set up and torn
// down, its geometry (a buffer of fixed pixel size and the scale between
// view points and buffer pixels) and how it shows the canvas.
#include "inkpane/QVDrawView.h"

#include "inkpane/Inkpane.h"
#include "inkpane/InkpaneNumeric.h"
#include "inkpane/LPStroke.h"

#include "InkpaneLog.h"
#include "brushes/TexturesTool.h"
#include "context/ESContext.h"
#include "render/ESImageRender.h"
#include "render/ESLineRender.h"
#include "render/ESSmudgeRender.h"
#include "render/utilities/ImageConversions.h"
#include "undo/ImagesUndoManager.h"
#include "view/CanvasMirror.h"
#include "view/ChangedCanvasParts.h"
#include "view/LeafDrawView.h"
#include "view/PendingCanvasRects.h"
#include "view/StrokeInMemory.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace inkpane {

namespace {

// The tip both stroke renderers start with until the texture tool replaces
// the main one.
const char* const QVDrawViewTipImageName = "Texture.bundle/PS_brush_11.png";

} // namespace

QVDrawView::QVDrawView(QWidget* parent)
    : QWidget(parent), m_pendingCanvasRects(std::make_unique<PendingCanvasRects>())
{
}

// Each renderer lets its OpenGL objects go with its own layer bound.
QVDrawView::~QVDrawView()
{
    if (m_esContext) {
        m_esContext->beginRenderForType(1);
        m_extenRender.reset();
        m_esContext->beginRenderForType(2);
        m_subRender.reset();
        m_esContext->beginRenderForType(0);
        m_esRender.reset();
        m_esContext->beginRenderForType(3);
        m_smudgeRender.reset();
    }
    m_esContext.reset();
}

bool QVDrawView::initWithFrame(const QRect& frame)
{
    setGeometry(frame);
    if (!setUpContext())
        return false;
    initData();
    m_setUp = true;
    prepareStrokePrograms();
    return true;
}

bool QVDrawView::setUpContext()
{
    m_esContext = std::make_unique<ESContext>();
    if (!m_esContext->createBufferWithSize(QSizeF(size()))) {
        m_esContext.reset();
        return false;
    }
    ESContext::setEnable(false, GL_STENCIL_TEST);
    ESContext::setEnable(false, GL_DEPTH_TEST);
    ESContext::setEnable(false, GL_SCISSOR_TEST);
    m_bufferWidth = m_esContext->backingWidth();
    m_bufferHeight = m_esContext->backingHeight();
    m_canvasMirror = std::make_unique<CanvasMirror>(QSize(m_bufferWidth, m_bufferHeight));
    m_updateParts = std::make_unique<ChangedCanvasParts>(QRect(0, 0, m_bufferWidth, m_bufferHeight));
    m_strokeInMemory = std::make_unique<StrokeInMemory>(QSize(m_bufferWidth, m_bufferHeight));
    // The canvas keeps its rows bottom-up: its blocks start at the bottom row.
    m_pendingCanvasRects = std::make_unique<PendingCanvasRects>(m_bufferHeight % PendingCanvasRects::bandRows);
    const QSizeF buffer = bufferSize();
    m_esContext->setViewSize(buffer);

    // A renderer whose shaders cannot be built (missing or broken resources)
    // leaves the view without a way to draw: no view then.
    m_esRender = ESBaseRender::initWithBufferSize<ESImageRender>(buffer);
    m_smudgeRender = ESBaseRender::create<ESSmudgeRender>();
    m_extenRender = ESBaseRender::create<ESLineRender>();
    m_subRender = ESBaseRender::create<ESLineRender>();
    if (!m_esRender || !m_smudgeRender || !m_extenRender || !m_subRender) {
        qCWarning(lcInkpane, "The drawing view's renderers cannot be made (%s:%d)", __FILE__, __LINE__);
        return false;
    }
    m_esRender->setBufferSize(buffer);
    m_esRender->setLineTextureID(m_esContext->lineTexture(), GL_TEXTURE4);
    m_esRender->setSubLineTextureID(m_esContext->subLineTexture(), GL_TEXTURE5);
    m_smudgeRender->setBufferSize(buffer);
    m_smudgeRender->setSmudgeTextureID(m_esContext->smudgeTexture(), GL_TEXTURE7);
    m_extenRender->setBufferSize(buffer);
    m_extenRender->setRoundness(1.0f);
    m_extenRender->setRenderColor(QColor(Qt::red));
    m_subRender->setBufferSize(buffer);
    m_subRender->setRoundness(1.0f);
    m_subRender->setRadianTingle(1.0f);
    m_subRender->setRenderColor(QColor(Qt::white));
    const QImage tip =
        imageWithContentsOfFile(InkpaneResourcePath(QString::fromLatin1(QVDrawViewTipImageName)));
    if (!tip.isNull())
        setTextureImages({tip});
    setSlTextureImage(tip);

    m_leafDrawView = new LeafDrawView(QRectF(0, 0, m_bufferWidth, m_bufferHeight), this);
    m_leafDrawView->setGeometry(rect());
    m_leafDrawView->setComplention(
        [this](const QImage& picture, QSizeF) { drawImage(picture, QRectF(rect())); });
    m_leafDrawView->setVisible(m_brushType == 4);

    m_scale = QSizeF(1, 1);
    updateScaleInfo();
    clear();
    return true;
}

void QVDrawView::initData()
{
    m_shoudCancelDrawForPointBounds = true;
    m_didPointNeedForDraw = true;
    setBlendType(1);
    initTraceAndBrushProperties();
    m_updateParts->addAll();
    updateBGImage(loadUndoManager());
    m_points.clear();
    m_enableRecogition = false;
    m_shapesMark = 799;
    m_adjustCancelLine = true;
    m_textureTool = std::make_unique<TexturesTool>();
    setTextureType(1);
    m_enableDevicePress = true;
    m_normalPress = 0.9f;
    setHardness(0.0f);
}

// --- Geometry and presentation ----------------------------------------------

void QVDrawView::setFrame(const QRect& frame)
{
    setGeometry(frame);
    updateScaleInfo();
}

void QVDrawView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateScaleInfo();
}

void QVDrawView::updateScaleInfo()
{
    if (m_bufferWidth <= 0 || m_bufferHeight <= 0)
        return;
    const double w = width();
    const double h = height();
    m_needScale = w != m_bufferWidth || h != m_bufferHeight;
    m_scale = QSizeF(w / m_bufferWidth, h / m_bufferHeight);
    m_outScale = m_scale;
    if (m_esContext)
        m_esContext->setViewSize(QSizeF(m_bufferWidth * m_scale.width(), m_bufferHeight * m_scale.height()));
}

QSizeF QVDrawView::scale() const
{
    return m_needScale ? m_scale : QSizeF(1, 1);
}

QSizeF QVDrawView::bufferSize() const
{
    return QSizeF(m_bufferWidth, m_bufferHeight);
}

QPointF QVDrawView::bufferPointForViewPoint(QPointF point) const
{
    return m_needScale ? CGPointApplyScale(point, m_scale) : point;
}

QRectF QVDrawView::viewRectForBufferRect(const QRectF& rect) const
{
    const QSizeF s = scale();
    return QRectF(rect.x() * s.width(), rect.y() * s.height(), rect.width() * s.width(),
                  rect.height() * s.height());
}

// The canvas is scaled into the whole view. Only the part asked for is
// drawn, where it lands in that scaling, from the copy in memory that only
// reads back what changed since the last paint.
void QVDrawView::paintEvent(QPaintEvent* event)
{
    if (!m_esContext)
        return;
    drawPendingStrokes();
    const QRect area = bufferRectForViewRect(event->rect())
                           .toAlignedRect()
                           .intersected(QRect(0, 0, m_bufferWidth, m_bufferHeight));
    if (area.isEmpty())
        return;
    const QImage& copy = mirroredCanvas();
    if (copy.isNull())
        return;
    // The part in place in the copy, without copying it.
    const QImage canvas(copy.constScanLine(area.top()) + 4 * qsizetype(area.left()), area.width(), area.height(),
                        copy.bytesPerLine(), copy.format());
    QPainter painter(this);
    painter.drawImage(viewRectForBufferRect(area), canvas);
}

const QImage& QVDrawView::mirroredCanvas() const
{
    return m_canvasMirror->image(
        [this](uchar* pixels, const QRect& rect) { m_esContext->readData(pixels, QRectF(rect)); });
}

void QVDrawView::lock() {}

void QVDrawView::unlock() {}

void QVDrawView::setUndoManager(std::unique_ptr<ImagesUndoManager> undoManager)
{
    m_undoManager = std::move(undoManager);
}

qsizetype QVDrawView::canvasByteCount() const
{
    return qsizetype(m_bufferWidth) * m_bufferHeight * 4;
}

QByteArray QVDrawView::canvasSnapshot()
{
    drawPendingStrokes();
    QByteArray snapshot;
    try {
        snapshot = QByteArray(canvasByteCount(), '\0');
    } catch (const std::bad_alloc&) {
        qCWarning(lcInkpane, "Failed to allocate data (%s:%d)", __FILE__, __LINE__);
        return QByteArray();
    }
    if (m_esContext)
        m_esContext->readData(snapshot.data(), QRectF(0, 0, m_bufferWidth, m_bufferHeight));
    return snapshot;
}

} // namespace inkpane

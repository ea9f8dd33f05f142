#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>

namespace engine {

// How selected overlay items are framed and which items the user may select
// and edit: one shared record that the item views, the selection frame and
// the clip views read, and that the editor window writes its look into. It
// computes nothing; its readers apply it. The engine reaches it through
// QVVideoCustomConfig.
//
// Main thread only.
class QVSourceItemViewConfig
{
public:
    // Bits of supportSelectType.
    enum SupportSelectType : std::int64_t {
        SelectAnnotations = 1, // overlay items that are not clips
        SelectClips = 2,
        SelectAll = 4,
    };

    // The shared record, made with the defaults on first use and kept until
    // the process ends.
    static QVSourceItemViewConfig& defaultConfig();

    // Whether an item may be selected and edited under `supportSelectType`:
    // always with SelectAll, a clip with SelectClips, any other item with
    // SelectAnnotations.
    static bool isSupportEdit(std::int64_t supportSelectType, bool isClipSource);

    // A dashed green ("1cce85") frame 1 wide in a band of 5, anchors shown,
    // handle style 1 at the views' own size, everything selectable.
    QVSourceItemViewConfig();

    // With lineWidth, the band that item views add around an item's content
    // (width + lineWidth on every side).
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    // A dashed frame line (5 on, 5 off) instead of a solid one.
    bool isDotted() const { return m_isDotted; }
    void setIsDotted(bool dotted) { m_isDotted = dotted; }
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor& color) { m_lineColor = color; }
    bool isNeedAnchor() const { return m_isNeedAnchor; }
    void setIsNeedAnchor(bool need) { m_isNeedAnchor = need; }
    // Style of the handles at the frame's corners and edge midpoints; 0 draws
    // none.
    std::int64_t frameNodeType() const { return m_frameNodeType; }
    void setFrameNodeType(std::int64_t type) { m_frameNodeType = type; }
    QColor nodeColor() const { return m_nodeColor; }
    void setNodeColor(const QColor& color) { m_nodeColor = color; }
    // Handle size; 0 or less leaves the size to the views.
    float nodeWidth() const { return m_nodeWidth; }
    void setNodeWidth(float width) { m_nodeWidth = width; }
    bool nodeIsDotted() const { return m_nodeIsDotted; }
    void setNodeIsDotted(bool dotted) { m_nodeIsDotted = dotted; }
    // Colour of a handle's outer ring; invalid for none.
    QColor nodeOuterCircle() const { return m_nodeOuterCircle; }
    void setNodeOuterCircle(const QColor& color) { m_nodeOuterCircle = color; }
    bool nodeOuterIsDotted() const { return m_nodeOuterIsDotted; }
    void setNodeOuterIsDotted(bool dotted) { m_nodeOuterIsDotted = dotted; }
    // The picture drawn as the handle in the image style; null for none.
    QImage nodeImage() const { return m_nodeImage; }
    void setNodeImage(const QImage& image) { m_nodeImage = image; }
    // SupportSelectType bits.
    std::int64_t supportSelectType() const { return m_supportSelectType; }
    void setSupportSelectType(std::int64_t flags) { m_supportSelectType = flags; }

private:
    double m_width = 4.0;
    double m_lineWidth = 1.0;
    bool m_isDotted = true;
    QColor m_lineColor;
    bool m_isNeedAnchor = true;
    std::int64_t m_frameNodeType = 1;
    QColor m_nodeColor;
    float m_nodeWidth = 0;
    bool m_nodeIsDotted = false;
    QColor m_nodeOuterCircle;
    bool m_nodeOuterIsDotted = false;
    QImage m_nodeImage;
    std::int64_t m_supportSelectType = SelectAll;
};

} // namespace engine

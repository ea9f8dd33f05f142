#pragma once

#include "engine/decode/QVFrame.h"

#include <QByteArray>

namespace engine {

// An 8-bit YUV 4:2:0 picture as three planes stored row after row with no gap
// between rows: luma width x height bytes, each chroma plane (width / 2) x
// (height / 2) bytes.
class QVYUVFrame : public QVFrame
{
public:
    QVYUVFrame() : QVFrame(YUVPlanes) {}

    const QByteArray& luma() const { return m_luma; }
    void setLuma(const QByteArray& plane) { m_luma = plane; }
    const QByteArray& chromaB() const { return m_chromaB; }
    void setChromaB(const QByteArray& plane) { m_chromaB = plane; }
    const QByteArray& chromaR() const { return m_chromaR; }
    void setChromaR(const QByteArray& plane) { m_chromaR = plane; }

    // Drops the three planes.
    void manualRelease() override
    {
        m_luma = QByteArray();
        m_chromaB = QByteArray();
        m_chromaR = QByteArray();
    }

private:
    QByteArray m_luma;
    QByteArray m_chromaB;
    QByteArray m_chromaR;
};

using QVYUVFramePtr = std::shared_ptr<QVYUVFrame>;

} // namespace engine

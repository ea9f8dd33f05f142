#pragma once

#include <QObject>

namespace app {

// The home controller: it starts every recorder and keeps the kinds that run
// in one bit mask. Main thread only; owned by the application delegate.
class ViewController : public QObject
{
    Q_OBJECT

public:
    // Bits of recodeType().
    enum RecorderKind { Screen = 1, Camera = 2, IOSDevice = 4, Audio = 8 };

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The recorders running now (RecorderKind bits), 0 when none runs.
    int recodeType() const { return m_recodeType; }
    void setRecodeType(int type);

signals:
    void recodeTypeChanged(int type);

private:
    int m_recodeType = 0;
};

} // namespace app

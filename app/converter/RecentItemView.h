#pragma once

#include "app/converter/PresetRowView.h"

#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class RecentItemView;
}

namespace app {

class RecentItemView;
class VideoParams;

// Hears what happens to a recent row; both operations are optional.
class RecentItemViewDelegate
{
public:
    virtual ~RecentItemViewDelegate() = default;
    virtual void recentItemViewDidSelect(RecentItemView*) {}
    virtual void recentItemViewDidDelete(RecentItemView*) {}
};

// One recently used output set: its container, title, video bit rate and
// sound, with a forget button that appears under the pointer. A click on
// the row picks the set. The row shows the set object itself.
//
// The delegate is the list that holds the row and outlives it. Main thread
// only.
class RecentItemView : public PresetRowView
{
    Q_OBJECT

public:
    static inline const QString kIdentifier = QStringLiteral("recentItemView");
    static constexpr int kRowHeight = 72;

    explicit RecentItemView(QWidget* parent = nullptr);
    ~RecentItemView() override;

    const std::shared_ptr<VideoParams>& videoParams() const { return m_videoParams; }
    void setVideoParams(const std::shared_ptr<VideoParams>& params);
    qint64 rowIndex() const { return m_rowIndex; }
    void setRowIndex(qint64 row) { m_rowIndex = row; }
    void setDelegate(RecentItemViewDelegate* delegate) { m_delegate = delegate; }

    void removeBtnClick();

    QWidget* contendView() const;
    QLabel* nameField() const;
    QLabel* qualityField() const;
    QLabel* kbpsField() const;
    QLabel* StereoField() const;
    QPushButton* removeBtn() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::RecentItemView> ui;
    std::shared_ptr<VideoParams> m_videoParams;
    qint64 m_rowIndex = 0;
    RecentItemViewDelegate* m_delegate = nullptr;
};

} // namespace app

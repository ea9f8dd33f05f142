#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class FileListHeaderView;
}

namespace app {

// The bar above the recordings list: its title and the play, show-in-folder,
// delete, edit and share buttons. A press reports the button's index (0 to
// 4, in that order) to `buttonClickHandle`. Owned by its parent; main thread
// only.
class FileListHeaderView : public QWidget
{
    Q_OBJECT

public:
    enum ButtonIndex { PlayButton = 0, FolderButton, DeleteButton, EditButton, ShareButton };
    // Buttons carry tags from this value up, in index order.
    static constexpr int kFirstButtonTag = 110;

    explicit FileListHeaderView(QWidget* parent = nullptr);
    ~FileListHeaderView() override;

    void setButtonClickHandle(std::function<void(int index)> handle) { m_buttonClickHandle = std::move(handle); }
    // Enables or disables all five buttons together.
    void setButtonEnable(bool enabled);

    QLabel* titleLbl() const;
    QPushButton* playBtn() const;
    QPushButton* folderBtn() const;
    QPushButton* deleteBtn() const;
    QPushButton* editBtn() const;
    QPushButton* uploadBtn() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buttonAction(QPushButton* button);

    std::unique_ptr<Ui::FileListHeaderView> ui;
    std::function<void(int)> m_buttonClickHandle;
};

} // namespace app

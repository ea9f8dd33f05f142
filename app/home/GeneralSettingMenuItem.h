#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class GeneralSettingMenuItem;
}

namespace app {

// One page button of the preferences window's bar: an image over a title,
// as wide as its title needs (at least 64 points), lit while its page shows.
// Main thread only.
class GeneralSettingMenuItem : public QWidget
{
    Q_OBJECT

public:
    using Hander = std::function<void(GeneralSettingMenuItem* item)>;

    static constexpr int kMinimumWidth = 64;

    explicit GeneralSettingMenuItem(QWidget* parent = nullptr);
    ~GeneralSettingMenuItem() override;

    QString imageName() const { return m_imageName; }
    void setImageName(const QString& name);
    QString title() const { return m_title; }
    // Shows the title and widens or narrows the item to fit it, keeping its
    // origin and height.
    void setTitle(const QString& title);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    // Called with the item when its button is clicked.
    void setHander(Hander hander) { m_hander = std::move(hander); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void itemAction();

    std::unique_ptr<Ui::GeneralSettingMenuItem> ui;
    QString m_imageName;
    QString m_title;
    bool m_selected = false;
    Hander m_hander;
};

} // namespace app

#pragma once

#include <QWidget>

#include <memory>

class QAbstractScrollArea;
class QPlainTextEdit;

namespace engine {
class ZTSubtitleASS;
}

namespace Ui {
class ZTSuttitleEditor;
}

namespace app {

// Times subtitle lines by hand: the document shows as text, one line per
// subtitle, each starting with its time tag, and the host stamps the caret's
// line with the current playback time while the media plays. The edited
// lines read back into an ASS document.
//
// The text is the only truth: `subtitle` rebuilds the document's items from
// it each time. Main thread only.
class ZTSuttitleEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kDefaultDuration = 2.0;

    explicit ZTSuttitleEditor(QWidget* parent = nullptr);
    ~ZTSuttitleEditor() override;

    // A new editor from its interface file.
    static ZTSuttitleEditor* editor(QWidget* parent = nullptr);

    QAbstractScrollArea* scroll() const;
    QPlainTextEdit* textView() const;

    // 1 makes the text editable; anything else read-only.
    int editType() const { return m_editType; }
    void setEditType(int editType);

    void setSubtitle(const std::shared_ptr<engine::ZTSubtitleASS>& subtitle);
    std::shared_ptr<engine::ZTSubtitleASS> subtitle();
    // Shows `text` as it is, over a new empty document.
    void setString(const QString& text);
    QString string() const;

    // Stamps the caret's line with `currentTime`; the caret moves on to the
    // next line, ready for the next stamp.
    void insertTime();
    void insertStartTime() { insertTime(); }
    void insertEndTime() { insertTime(); }
    void updateTime();
    void deleteTime();
    // Takes the caret line's tag away or, without one, its text ("delete").
    void deleteTagOrText();
    void clearAllTime();

    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double seconds) { m_currentTime = seconds; }
    double defaultDuration() const { return m_defaultDuration; }
    void setDefaultDuration(double seconds) { m_defaultDuration = seconds; }
    // Kept for the host; nothing here reads it.
    double videoDuration() const { return m_videoDuration; }
    void setVideoDuration(double seconds) { m_videoDuration = seconds; }
    std::shared_ptr<engine::ZTSubtitleASS> cacheSubtitle() const { return m_cacheSubtitle; }
    void setCacheSubtitle(std::shared_ptr<engine::ZTSubtitleASS> subtitle) { m_cacheSubtitle = std::move(subtitle); }

private:
    qsizetype caret() const;
    template <typename EditFunction>
    void apply(EditFunction edit);

    std::unique_ptr<Ui::ZTSuttitleEditor> ui;
    std::shared_ptr<engine::ZTSubtitleASS> m_cacheSubtitle;
    int m_editType = 0;
    double m_currentTime = 0;
    double m_defaultDuration = kDefaultDuration;
    double m_videoDuration = 0;
};

} // namespace app

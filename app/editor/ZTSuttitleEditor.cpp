#include "app/editor/ZTSuttitleEditor.h"

#include "app/editor/SubtitleTimeTags.h"
#include "engine/model/ZTSubtitleASS.h"
#include "engine/model/ZTSubtitleItemASS.h"

#include "ui_ZTSuttitleEditor.h"

#include <QTextCursor>

namespace app {

namespace Tags = SubtitleTimeTags;

ZTSuttitleEditor::ZTSuttitleEditor(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ZTSuttitleEditor>())
    , m_cacheSubtitle(std::make_shared<engine::ZTSubtitleASS>())
{
    ui->setupUi(this);
    setEditType(0);
}

ZTSuttitleEditor::~ZTSuttitleEditor() = default;

ZTSuttitleEditor* ZTSuttitleEditor::editor(QWidget* parent)
{
    return new ZTSuttitleEditor(parent);
}

QAbstractScrollArea* ZTSuttitleEditor::scroll() const
{
    return ui->textView;
}

QPlainTextEdit* ZTSuttitleEditor::textView() const
{
    return ui->textView;
}

void ZTSuttitleEditor::setEditType(int editType)
{
    m_editType = editType;
    ui->textView->setReadOnly(editType != 1);
}

void ZTSuttitleEditor::setSubtitle(const std::shared_ptr<engine::ZTSubtitleASS>& subtitle)
{
    m_cacheSubtitle = subtitle;
    QString text;
    if (subtitle) {
        for (const engine::ZTSubtitleItemPtr& item : subtitle->items())
            text += Tags::timeTag(item->start()) + item->text() + QLatin1Char('\n');
    }
    ui->textView->setPlainText(text);
}

std::shared_ptr<engine::ZTSubtitleASS> ZTSuttitleEditor::subtitle()
{
    if (!m_cacheSubtitle)
        m_cacheSubtitle = std::make_shared<engine::ZTSubtitleASS>();
    QList<engine::ZTSubtitleItemPtr> items;
    for (const Tags::Line& line : Tags::linesOfText(string(), m_defaultDuration)) {
        auto item = std::make_shared<engine::ZTSubtitleItemASS>();
        item->setStart(line.start);
        item->setEnd(line.end);
        item->setText(line.text);
        items.append(item);
    }
    m_cacheSubtitle->setItems(items);
    return m_cacheSubtitle;
}

void ZTSuttitleEditor::setString(const QString& text)
{
    auto document = std::make_shared<engine::ZTSubtitleASS>();
    document->setScriptInfo(std::make_shared<engine::ZTSubtitleASSScriptInfo>());
    document->setApgInfo(std::make_shared<engine::ZTSubtitleASSAegisubProjectGarbage>());
    document->setStylesInfo(std::make_shared<engine::ZTSubtitleASSStyles>());
    m_cacheSubtitle = document;
    ui->textView->setPlainText(text);
}

QString ZTSuttitleEditor::string() const
{
    return ui->textView->toPlainText();
}

qsizetype ZTSuttitleEditor::caret() const
{
    return ui->textView->textCursor().selectionStart();
}

template <typename EditFunction>
void ZTSuttitleEditor::apply(EditFunction edit)
{
    const Tags::Edit result = edit(string(), caret());
    if (result.text != string())
        ui->textView->setPlainText(result.text);
    QTextCursor cursor = ui->textView->textCursor();
    cursor.setPosition(int(result.caret));
    ui->textView->setTextCursor(cursor);
}

void ZTSuttitleEditor::insertTime()
{
    apply([this](const QString& text, qsizetype at) { return Tags::insertTime(text, at, m_currentTime); });
}

void ZTSuttitleEditor::updateTime()
{
    apply([this](const QString& text, qsizetype at) { return Tags::updateTime(text, at, m_currentTime); });
}

void ZTSuttitleEditor::deleteTime()
{
    apply(Tags::deleteTime);
}

void ZTSuttitleEditor::deleteTagOrText()
{
    apply(Tags::deleteTagOrText);
}

void ZTSuttitleEditor::clearAllTime()
{
    apply(Tags::clearAllTime);
}

} // namespace app

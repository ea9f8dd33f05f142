#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace engine {

// The "[Script Info]" section of an ASS document. `timer` is the document's
// running time in seconds; the writer raises it to the end of the last item.
// Plain value object; one caller at a time.
class ZTSubtitleASSScriptInfo
{
public:
    ZTSubtitleASSScriptInfo() = default;

    // Reads "Title", "Original Script", "Synch Point", "ScriptType" and
    // "Timer" lines; other lines are ignored and missing ones keep their
    // defaults. Never fails.
    static std::shared_ptr<ZTSubtitleASSScriptInfo> scriptInfoWithString(const QString& text);

    // The section text, CR LF lines, ending with an empty line.
    QString description() const;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString originalScript() const { return m_originalScript; }
    void setOriginalScript(const QString& script) { m_originalScript = script; }
    std::int64_t synchPoint() const { return m_synchPoint; }
    void setSynchPoint(std::int64_t point) { m_synchPoint = point; }
    QString scriptType() const { return m_scriptType; }
    void setScriptType(const QString& type) { m_scriptType = type; }
    double timer() const { return m_timer; }
    void setTimer(double timer) { m_timer = timer; }

private:
    QString m_title = QStringLiteral("Untitled");
    QString m_originalScript = QStringLiteral("Untitled");
    std::int64_t m_synchPoint = 0;
    QString m_scriptType = QStringLiteral("v4.00+");
    double m_timer = 0;
};

} // namespace engine

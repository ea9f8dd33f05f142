#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace engine {

// The "[Aegisub Project Garbage]" section of an ASS document: the editing
// position that subtitle editors keep in the file. Plain value object.
class ZTSubtitleASSAegisubProjectGarbage
{
public:
    ZTSubtitleASSAegisubProjectGarbage() = default;

    // Reads "Scroll Position" and "Active Line"; never fails.
    static std::shared_ptr<ZTSubtitleASSAegisubProjectGarbage> apgWithString(const QString& text);

    // The section text, CR LF lines, ending with an empty line.
    QString description() const;

    std::int64_t scrollPosition() const { return m_scrollPosition; }
    void setScrollPosition(std::int64_t position) { m_scrollPosition = position; }
    std::int64_t activeLine() const { return m_activeLine; }
    void setActiveLine(std::int64_t line) { m_activeLine = line; }

private:
    std::int64_t m_scrollPosition = 0;
    std::int64_t m_activeLine = 0;
};

} // namespace engine

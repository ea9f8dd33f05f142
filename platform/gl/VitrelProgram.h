#pragma once

#include <QString>
#include <QStringList>

namespace platform::gl {

// A shader program of the filter chains: compiled from its two texts when
// made, linked once its attributes are added. Attribute i of the list is
// bound to vertex attribute index i. Made, used and destroyed on the
// processing queue (VitrelContext); shared through the context's cache.
class VitrelProgram
{
public:
    VitrelProgram(const QString& vertexShader, const QString& fragmentShader);
    ~VitrelProgram();
    VitrelProgram(const VitrelProgram&) = delete;
    VitrelProgram& operator=(const VitrelProgram&) = delete;

    // True once linked.
    bool initialized() const { return m_initialized; }
    void addAttribute(const QString& name);
    // Links; false when compiling or linking failed (the logs then tell why).
    bool link();
    void use();
    // Adds the attributes and links when not linked yet; on failure logs the
    // three logs ("Program link log: ...", "Fragment shader compile log: ...",
    // "Vertex shader compile log: ...") and answers false.
    bool linkWithAttributes(const QStringList& attributes);

    // -1 for names that were not added.
    int attributeIndex(const QString& name) const { return int(m_attributes.indexOf(name)); }
    // -1 for names the program does not use.
    int uniformIndex(const QString& name) const;
    unsigned program() const { return m_program; }

    QString programLog() const { return m_programLog; }
    QString vertexShaderLog() const { return m_vertexShaderLog; }
    QString fragmentShaderLog() const { return m_fragmentShaderLog; }

    // Uniform values of the active program; locations of -1 are ignored.
    void setInteger(int location, int value);
    void setFloat(int location, float value);
    void setFloats(int location, int components, const float* values);
    // The first `count` elements of a float array.
    void setFloatArray(int location, int count, const float* values);
    void setMatrix3(int location, const float* nineValues);
    void setMatrix4(int location, const float* sixteenValues);

private:
    unsigned compile(unsigned kind, const QString& source, QString& log);

    unsigned m_program = 0;
    unsigned m_vertexShader = 0;
    unsigned m_fragmentShader = 0;
    QStringList m_attributes;
    bool m_initialized = false;
    QString m_programLog;
    QString m_vertexShaderLog;
    QString m_fragmentShaderLog;
};

} // namespace platform::gl

#include "ESContextTestSupport.h"

#include "inkpane/Inkpane.h"
#include "render/ESBaseRender.h"
#include "render/utilities/ESProgram.h"
#include "render/utilities/ESShaderTools.h"
#include "render/utilities/GLError.h"
#include "render/utilities/ProgramDictionary.h"
#include "support/LogLines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <utility>

using inkpane::ESProgram;

namespace {

const QString esProgramTestVertex =
    QStringLiteral("#version 150 core\n"
                   "in vec4 a_position;\n"
                   "uniform vec2 a_center;\n"
                   "void main() { gl_Position = a_position + vec4(a_center, 0.0, 0.0); }\n");
const QString esProgramTestFragment = QStringLiteral("#version 150 core\n"
                                                     "uniform vec4 a_color;\n"
                                                     "out vec4 fragColor;\n"
                                                     "void main() { fragColor = a_color; }\n");
const QString esProgramTestBroken = QStringLiteral("#version 150 core\nvoid main() { this is not glsl }\n");

constexpr GLuint esProgramTestMissing = std::numeric_limits<GLuint>::max();

} // namespace

TEST(ESProgramTest, ProgramsThatDoNotCompileReportWhyAndFailToLink)
{
    ESCONTEXT_REQUIRE(context, QSizeF(8, 8));
    struct Case
    {
        const char* name;
        QString vertex;
        QString fragment;
        QString message;
        bool compileLog;
    };
    const Case cases[] = {
        {"broken vertex text", esProgramTestBroken, esProgramTestFragment,
         QStringLiteral("Failed to compile vertex shader:\n"), true},
        {"broken fragment text", esProgramTestVertex, esProgramTestBroken,
         QStringLiteral("Failed to compile fragment shader:\n"), true},
        {"missing vertex text", QString(), esProgramTestFragment,
         QStringLiteral("Failed to load vertex shader"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdtest::LogLines log;
        ESProgram program(c.vertex, c.fragment);
        EXPECT_FALSE(program.link());
        EXPECT_FALSE(program.initialized());
        EXPECT_FALSE(log.containing(c.message).isEmpty());
        EXPECT_EQ(!log.containing(QStringLiteral("Shader compile log:\n")).isEmpty(), c.compileLog);
    }

    // The constructor's message carries the shader's own log.
    vdtest::LogLines log;
    ESProgram program(esProgramTestBroken, esProgramTestFragment);
    const QString shaderLog = program.vertexShaderLog();
    ASSERT_FALSE(shaderLog.isEmpty());
    EXPECT_EQ(log.containing(QStringLiteral("Failed to compile vertex shader:\n") + shaderLog).size(), 1);
}

TEST(ESProgramTest, LocationsAreAskedOnceAndMissingNamesAnswerAllBitsSet)
{
    ESCONTEXT_REQUIRE(context, QSizeF(8, 8));
    ESProgram program(esProgramTestVertex, esProgramTestFragment);
    ASSERT_TRUE(program.link());
    EXPECT_TRUE(program.initialized());
    EXPECT_TRUE(program.vertexShaderLog().isNull());

    const GLuint position = program.attributeIndex(QStringLiteral("a_position"));
    const GLuint center = program.uniformIndex(QStringLiteral("a_center"));
    EXPECT_NE(position, esProgramTestMissing);
    EXPECT_NE(center, esProgramTestMissing);
    EXPECT_EQ(program.uniformIndex(QStringLiteral("u_missing")), esProgramTestMissing);
    EXPECT_EQ(program.attributeIndex(QStringLiteral("a_missing")), esProgramTestMissing);

    // In another context the program does not exist: only the cache can still answer.
    {
        inkpane::ESContext other;
        ASSERT_TRUE(other.createBufferWithSize(QSizeF(8, 8)));
        EXPECT_EQ(program.attributeIndex(QStringLiteral("a_position")), position);
        EXPECT_EQ(program.uniformIndex(QStringLiteral("a_center")), center);
        EXPECT_EQ(program.uniformIndex(QStringLiteral("u_missing")), esProgramTestMissing);
        EXPECT_EQ(inkpane::gl()->glGetError(), GLenum(GL_NO_ERROR));
    }
    // The program goes with its own context current.
    ASSERT_TRUE(context->changeToCurrentContext());
}

TEST(ESProgramTest, ProgramsDrawIntoFragColor)
{
    ESCONTEXT_REQUIRE(context, QSizeF(4, 4));
    ESProgram program(esProgramTestVertex, esProgramTestFragment);
    ASSERT_TRUE(program.link());
    program.use();
    inkpane::GLFunctions* f = inkpane::gl();
    GLint current = 0;
    f->glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_NE(current, 0);

    context->beginRenderForType(0);
    const GLfloat square[16] = {-1, -1, 0, 1, 1, -1, 0, 1, 1, 1, 0, 1, -1, 1, 0, 1};
    f->glBufferData(GL_ARRAY_BUFFER, sizeof(square), square, GL_STREAM_DRAW);
    const GLuint position = program.attributeIndex(QStringLiteral("a_position"));
    f->glVertexAttribPointer(position, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    f->glEnableVertexAttribArray(position);
    f->glUniform2f(program.uniformIndex(QStringLiteral("a_center")), 0, 0);
    f->glUniform4f(program.uniformIndex(QStringLiteral("a_color")), 0, 1, 0, 1);
    f->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    EXPECT_EQ(context->image().pixelColor(2, 2), QColor(0, 255, 0));
}

TEST(ESProgramTest, ResourceProgramsLoadByNameWithTheirTypes)
{
    ESCONTEXT_REQUIRE(context, QSizeF(4, 4));
    auto both = ESProgram::initWithVertexShaderFilename(QStringLiteral("Shaders.bundle/BaseLine_Mac"),
                                                        QStringLiteral("Shaders.bundle/BaseLine_Mac"));
    EXPECT_TRUE(both->link());
    auto mixed = ESProgram::initWithVertexShaderString(esProgramTestVertex,
                                                       QStringLiteral("Shaders.bundle/BaseLine_Mac"));
    EXPECT_TRUE(mixed->link());
    vdtest::LogLines log;
    auto missing = ESProgram::initWithVertexShaderFilename(QStringLiteral("Shaders.bundle/NoSuchShader"),
                                                           QStringLiteral("Shaders.bundle/BaseLine_Mac"));
    EXPECT_FALSE(missing->link());
    EXPECT_FALSE(log.containing(QStringLiteral("Failed to load vertex shader")).isEmpty());
}

TEST(ESProgramTest, PendingErrorsAreDrainedAndNamed)
{
    ESCONTEXT_REQUIRE(context, QSizeF(4, 4));
    inkpane::GLFunctions* f = inkpane::gl();
    const std::pair<std::function<void()>, QString> cases[] = {
        {[f] { f->glEnable(0x1234); }, QStringLiteral("GL_INVALID_ENUM")},
        {[f] { f->glBindFramebuffer(GL_FRAMEBUFFER, 9999); }, QStringLiteral("GL_INVALID_OPERATION")},
        {[f] { f->glViewport(0, 0, -1, -1); }, QStringLiteral("GL_INVALID_VALUE")},
    };
    for (const auto& [cause, name] : cases) {
        SCOPED_TRACE(name.toStdString());
        cause();
        vdtest::LogLines log;
        inkpane::CheckGLError("SomeRender.cpp", 42);
        EXPECT_EQ(f->glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(
            log.containing(QStringLiteral("GLError %1 set in File:SomeRender.cpp Line:42").arg(name)).size(),
            1);
    }
    vdtest::LogLines quiet;
    inkpane::CheckGLError("SomeRender.cpp", 43);
    EXPECT_TRUE(quiet.containing(QStringLiteral("GLError")).isEmpty());
}

TEST(ESProgramTest, ErrorCodesHaveTheirNames)
{
    const std::pair<GLenum, const char*> cases[] = {
        {0x0500, "GL_INVALID_ENUM"},
        {0x0501, "GL_INVALID_VALUE"},
        {0x0502, "GL_INVALID_OPERATION"},
        {0x0503, "(ERROR: Unknown Error Enum)"},
        {0x0504, "(ERROR: Unknown Error Enum)"},
        {0x0505, "GL_OUT_OF_MEMORY"},
        {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
        {0x0507, "(ERROR: Unknown Error Enum)"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_STREQ(inkpane::GLErrorName(code), name) << std::hex << code;
}

TEST(ESProgramTest, ShaderTextsComeFromTheHostsResourceFolderOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Shaders.bundle")));
    QFile file(folder.filePath(QStringLiteral("Shaders.bundle/Probe.vsh")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("void main() {} // caf\xc3\xa9\n");
    file.close();

    const QString original = inkpane::InkpaneResourceFolder();
    inkpane::InkpaneSetResourceFolder(folder.path());
    const QString ascii =
        inkpane::ESBaseRender::stringWithFileName(QStringLiteral("Shaders.bundle/Probe.vsh"));
    const QString utf8 = inkpane::ESShaderTools::readFile(QStringLiteral("Shaders.bundle/Probe.vsh"));
    const QString base = inkpane::ESBaseRender::baseRenderVertexShaderString();
    const QByteArray source =
        inkpane::ESBaseRender::sourceWithFileName(QStringLiteral("Shaders.bundle/Probe.vsh"));
    inkpane::InkpaneSetResourceFolder(original);

    EXPECT_TRUE(utf8.endsWith(QStringLiteral("caf\u00e9\n")));
    EXPECT_EQ(ascii.size(), utf8.size() + 1);
    EXPECT_EQ(source, QByteArray("void main() {} // caf\xc3\xa9\n"));
    EXPECT_EQ(source.constData()[source.size()], '\0');
    // The program's own resources are not looked at once the host names its folder.
    EXPECT_TRUE(base.isNull());
    EXPECT_FALSE(inkpane::ESBaseRender::baseRenderVertexShaderString().isNull());
    EXPECT_TRUE(
        inkpane::ESBaseRender::stringWithFileName(QStringLiteral("Shaders.bundle/Probe.vsh")).isNull());
    EXPECT_TRUE(
        inkpane::ESShaderTools::readFileWithPath(folder.filePath(QStringLiteral("missing"))).isNull());
}

TEST(ESProgramTest, NumberKeyedTablesUseTypeKeys)
{
    struct Case
    {
        QString key;
        qint64 type;
    };
    const Case cases[] = {
        {inkpane::keyFromType(3), 3},
        {QStringLiteral("Type:12"), 12},
        {QStringLiteral("Type:Type:7"), 7},
        {QStringLiteral("a_position"), std::numeric_limits<qint64>::max()},
        {QString(), std::numeric_limits<qint64>::max()},
    };
    EXPECT_EQ(inkpane::keyFromType(3), QStringLiteral("Type:3"));
    for (const Case& c : cases)
        EXPECT_EQ(inkpane::typeFromKey(c.key), c.type) << c.key.toStdString();

    QVariantMap table;
    inkpane::setValue(table, 5, 2);
    inkpane::setValue(table, QStringLiteral("later"), 2);
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(inkpane::valueForType(table, 2), QVariant(QStringLiteral("later")));
    EXPECT_FALSE(inkpane::valueForType(table, 3).isValid());
}

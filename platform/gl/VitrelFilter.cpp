#include "platform/gl/VitrelFilter.h"

#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelProgram.h"

#include <QOpenGLFunctions_3_3_Core>

#include <algorithm>
#include <typeinfo>

namespace platform::gl {

namespace {

// The quad that covers the output, and the texture corners drawn at its
// points: texture row 0 (a picture's top row) lands in framebuffer row 0.
constexpr float kFilterQuadPositions[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
constexpr float kFilterQuadCoordinates[8] = {0, 0, 1, 0, 0, 1, 1, 1};
// Inputs are bound from this unit on, clear of units others leave bound.
constexpr int kFilterFirstTextureUnit = 2;

QString suffixOfInput(int index)
{
    return index == 0 ? QString() : QString::number(index + 1);
}

} // namespace

QString VitrelFilter::vertexShaderString()
{
    return QStringLiteral(R"(#version 330 core
in vec4 position;
in vec4 inputTextureCoordinate;
out vec2 textureCoordinate;
void main()
{
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
}
)");
}

QString VitrelFilter::passthroughFragmentShaderString()
{
    return QStringLiteral(R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
out vec4 fragColor;
void main()
{
    fragColor = texture(inputImageTexture, textureCoordinate);
}
)");
}

VitrelFilter::VitrelFilter()
    : VitrelFilter(vertexShaderString(), passthroughFragmentShaderString(), 1)
{
    setInputSampling(0, InputSampling::PixelForPixel);
}

VitrelFilter::VitrelFilter(const QString& fragmentShader)
    : VitrelFilter(vertexShaderString(), fragmentShader, 1)
{
}

VitrelFilter::VitrelFilter(const QString& vertexShader, const QString& fragmentShader)
    : VitrelFilter(vertexShader, fragmentShader, 1)
{
}

VitrelFilter::VitrelFilter(const QString& vertexShader, const QString& fragmentShader, int inputCount)
    : m_vertexShader(vertexShader)
    , m_fragmentShader(fragmentShader)
    , m_programShader(fragmentShader)
    , m_inputs(std::size_t(inputCount))
{
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([this] {
        m_givenContext = VitrelContext::sharedImageProcessingContext()->context();
        m_givenContext->makeCurrent();
        buildProgram();
    });
}

void VitrelFilter::setOpenGLContext(const VitrelOpenGLContextPtr& context)
{
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([this, &context] {
        if (context == m_givenContext)
            return;
        m_givenContext = context;
        VitrelOpenGLContextPtr place = openGLContext();
        if (!place)
            place = context ? context : VitrelContext::sharedImageProcessingContext()->context();
        place->makeCurrent();
        buildProgram();
    });
}

void VitrelFilter::setFragmentShader(const QString& fragmentShader)
{
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([this, &fragmentShader] {
        if (fragmentShader == m_fragmentShader)
            return;
        m_fragmentShader = fragmentShader;
        m_programShader = fragmentShader;
        m_drawingContext->makeCurrent();
        buildProgram();
    });
}

void VitrelFilter::buildProgram()
{
    // Programs are shared by the contexts of the share group: building in
    // another context finds the same one, linked, and reads its locations.
    m_drawingContext = VitrelOpenGLContext::currentContext()->shared_from_this();
    m_program.reset();
    m_coordinateAttributes.clear();
    m_samplerUniforms.clear();
    auto program =
        VitrelContext::sharedImageProcessingContext()->programForVertexShaderString(m_vertexShader, m_programShader);
    QStringList attributes{QStringLiteral("position")};
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        attributes.append(QStringLiteral("inputTextureCoordinate") + suffixOfInput(int(i)));
    if (!program->linkWithAttributes(attributes))
        return;
    m_program = program;
    m_positionAttribute = program->attributeIndex(attributes.first());
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        m_coordinateAttributes.push_back(program->attributeIndex(attributes[int(i) + 1]));
        m_samplerUniforms.push_back(program->uniformIndex(QStringLiteral("inputImageTexture") + suffixOfInput(int(i))));
    }
}

VitrelFilter::~VitrelFilter()
{
    for (Input& input : m_inputs) {
        if (input.framebuffer)
            input.framebuffer->unlock();
    }
}

void VitrelFilter::setUniform(const QString& name, const Uniform& value)
{
    std::lock_guard lock(m_settingsMutex);
    m_uniforms[name] = value;
}

void VitrelFilter::setInteger(int value, const QString& uniformName)
{
    Uniform uniform;
    uniform.kind = Uniform::Integer;
    uniform.integer = value;
    setUniform(uniformName, uniform);
}

void VitrelFilter::setFloats(const QString& name, std::initializer_list<float> values)
{
    Uniform uniform;
    uniform.kind = Uniform::Floats;
    uniform.components = int(values.size());
    std::copy(values.begin(), values.end(), uniform.values.begin());
    setUniform(name, uniform);
}

void VitrelFilter::setFloat(float value, const QString& uniformName)
{
    setFloats(uniformName, {value});
}

void VitrelFilter::setPoint(QPointF value, const QString& uniformName)
{
    setFloats(uniformName, {float(value.x()), float(value.y())});
}

void VitrelFilter::setSize(QSizeF value, const QString& uniformName)
{
    setFloats(uniformName, {float(value.width()), float(value.height())});
}

void VitrelFilter::setFloatVec3(QVector3D value, const QString& uniformName)
{
    setFloats(uniformName, {value.x(), value.y(), value.z()});
}

void VitrelFilter::setFloatVec4(QVector4D value, const QString& uniformName)
{
    setFloats(uniformName, {value.x(), value.y(), value.z(), value.w()});
}

void VitrelFilter::setMatrix3f(const QMatrix3x3& value, const QString& uniformName)
{
    Uniform uniform;
    uniform.kind = Uniform::Matrix3;
    std::copy(value.constData(), value.constData() + 9, uniform.values.begin());
    setUniform(uniformName, uniform);
}

void VitrelFilter::setMatrix4f(const QMatrix4x4& value, const QString& uniformName)
{
    Uniform uniform;
    uniform.kind = Uniform::Matrix4;
    std::copy(value.constData(), value.constData() + 16, uniform.values.begin());
    setUniform(uniformName, uniform);
}

std::vector<float> VitrelFilter::uniformFloats(const QString& name) const
{
    std::lock_guard lock(m_settingsMutex);
    const auto found = m_uniforms.find(name);
    if (found == m_uniforms.end())
        return {};
    const Uniform& uniform = found->second;
    switch (uniform.kind) {
    case Uniform::Integer:
        return {float(uniform.integer)};
    case Uniform::Floats:
        return {uniform.values.begin(), uniform.values.begin() + uniform.components};
    case Uniform::Matrix3:
        return {uniform.values.begin(), uniform.values.begin() + 9};
    case Uniform::FloatArray:
        return uniform.array;
    case Uniform::Matrix4:
        break;
    }
    return {uniform.values.begin(), uniform.values.end()};
}

void VitrelFilter::setInputSampling(int textureIndex, InputSampling sampling)
{
    if (textureIndex >= 0 && textureIndex < int(m_inputs.size()))
        m_inputs[std::size_t(textureIndex)].sampling = sampling;
}

bool VitrelFilter::leavesPictureUnchanged() const
{
    return m_vertexShader == vertexShaderString() && m_fragmentShader == passthroughFragmentShaderString();
}

bool VitrelFilter::drawsAlike(const VitrelFilter& other) const
{
    if (this == &other)
        return true;
    if (typeid(*this) != typeid(other) || m_inputs.size() != 1 || other.m_inputs.size() != 1 ||
        m_vertexShader != other.m_vertexShader || m_fragmentShader != other.m_fragmentShader ||
        !(outputTextureOptions() == other.outputTextureOptions()))
        return false;
    std::scoped_lock lock(m_settingsMutex, other.m_settingsMutex);
    return m_uniforms == other.m_uniforms && m_forcedSize == other.m_forcedSize &&
           m_backgroundColor == other.m_backgroundColor;
}

bool VitrelFilter::passesPictureThrough() const
{
    {
        std::lock_guard lock(m_settingsMutex);
        if (!m_forcedSize.isEmpty())
            return false;
    }
    return m_inputs.size() == 1 && leavesPictureUnchanged();
}

void VitrelFilter::setFloatArray(const std::vector<float>& values, const QString& uniformName)
{
    Uniform uniform;
    uniform.kind = Uniform::FloatArray;
    uniform.array = values;
    setUniform(uniformName, uniform);
}

void VitrelFilter::forceProcessingAtSize(QSize size)
{
    std::lock_guard lock(m_settingsMutex);
    m_forcedSize = size;
}

QSize VitrelFilter::sizeOfFBO() const
{
    std::lock_guard lock(m_settingsMutex);
    if (!m_forcedSize.isEmpty())
        return m_forcedSize;
    return m_inputs.front().size;
}

void VitrelFilter::setBackgroundColor(const QColor& colour)
{
    std::lock_guard lock(m_settingsMutex);
    m_backgroundColor = colour;
}

void VitrelFilter::setInputSize(QSize size, int textureIndex)
{
    if (textureIndex < 0 || textureIndex >= int(m_inputs.size()))
        return;
    std::lock_guard lock(m_settingsMutex);
    m_inputs[std::size_t(textureIndex)].size = size;
}

void VitrelFilter::setInputFramebuffer(const VitrelFramebufferPtr& framebuffer, int textureIndex)
{
    if (textureIndex < 0 || textureIndex >= int(m_inputs.size()))
        return;
    Input& input = m_inputs[std::size_t(textureIndex)];
    if (framebuffer)
        framebuffer->lock();
    if (input.framebuffer)
        input.framebuffer->unlock();
    input.framebuffer = framebuffer;
}

int VitrelFilter::nextAvailableTextureIndex() const
{
    const auto free = std::find_if(m_inputs.begin(), m_inputs.end(), [](const Input& input) { return !input.claimed; });
    return free == m_inputs.end() ? 0 : int(free - m_inputs.begin());
}

void VitrelFilter::claimTextureIndex(int textureIndex)
{
    if (textureIndex >= 0 && textureIndex < int(m_inputs.size()))
        m_inputs[std::size_t(textureIndex)].claimed = true;
}

void VitrelFilter::newFrameReadyAtTime(const VitrelFrameTime& time, int textureIndex)
{
    if (textureIndex < 0 || textureIndex >= int(m_inputs.size()))
        return;
    Input& arrived = m_inputs[std::size_t(textureIndex)];
    arrived.time = time;
    arrived.fresh = true;
    // A still input (a picture, told once) stays for every later frame of
    // the others; a moving one is used for one drawing.
    const bool complete = std::all_of(m_inputs.begin(), m_inputs.end(), [](const Input& input) {
        return input.framebuffer && (input.fresh || input.time.isIndefinite());
    });
    if (!complete)
        return;
    if (m_program && !handInputOn())
        renderToTexture();
    releaseMovingInputs();
}

void VitrelFilter::releaseMovingInputs()
{
    for (Input& input : m_inputs) {
        input.fresh = false;
        if (input.framebuffer && !input.time.isIndefinite()) {
            input.framebuffer->unlock();
            input.framebuffer.reset();
        }
    }
}

bool VitrelFilter::handInputOn()
{
    if (m_inputs.size() != 1 || !leavesPictureUnchanged())
        return false;
    const VitrelFramebufferPtr framebuffer = m_inputs.front().framebuffer;
    const QSize size = sizeOfFBO();
    // A drawing would also resize, change the texture's format, or give a
    // framebuffer of this filter's context to targets that draw into it.
    if (size != framebuffer->size() || !framebuffer->textureOptions().readsAs(outputTextureOptions()) ||
        framebuffer->context() != m_drawingContext)
        return false;
    // The hold a fetched output would have had, which informing lets go of.
    framebuffer->lock();
    informTargets(framebuffer, size, m_inputs.front().time);
    return true;
}

void VitrelFilter::bindSampler(std::size_t input, QSize outputSize)
{
    unsigned sampler = 0;
    switch (m_inputs[input].sampling) {
    case InputSampling::AsTexture:
        break;
    case InputSampling::PixelForPixel:
        if (m_inputs[input].framebuffer->size() == outputSize)
            sampler = VitrelContext::sharedImageProcessingContext()->nearestSampler();
        break;
    }
    VitrelContext::functions()->glBindSampler(GLuint(kFilterFirstTextureUnit + int(input)), sampler);
}

void VitrelFilter::useFrameProgram()
{
    const QString variant = frameFragmentShader();
    const QString& wanted = variant.isEmpty() || variant == m_failedVariant ? m_fragmentShader : variant;
    if (wanted == m_programShader)
        return;
    m_programShader = wanted;
    buildProgram();
    if (m_program || wanted == m_fragmentShader)
        return;
    // The variant does not link (its log is written): the filter's own
    // shader draws the same, only slower.
    m_failedVariant = wanted;
    m_programShader = m_fragmentShader;
    buildProgram();
}

void VitrelFilter::renderToTexture()
{
    const QSize size = sizeOfFBO();
    VitrelContext* context = VitrelContext::sharedImageProcessingContext();
    m_drawingContext->makeCurrent();
    useFrameProgram();
    if (!m_program)
        return;
    VitrelFramebufferPtr output = context->framebufferCache().fetchFramebufferForSize(size, outputTextureOptions());
    if (!output)
        return;
    QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
    output->activateFramebuffer();
    m_program->use();
    applyUniforms();
    QColor background;
    {
        std::lock_guard lock(m_settingsMutex);
        background = m_backgroundColor;
    }
    VitrelContext::clearFramebuffer(background);

    std::vector<VitrelContext::QuadAttribute> attributes{{m_positionAttribute, kFilterQuadPositions}};
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        f->glActiveTexture(GL_TEXTURE0 + kFilterFirstTextureUnit + GLenum(i));
        f->glBindTexture(GL_TEXTURE_2D, m_inputs[i].framebuffer->texture());
        bindSampler(i, size);
        m_program->setInteger(m_samplerUniforms[i], kFilterFirstTextureUnit + int(i));
        attributes.push_back({m_coordinateAttributes[i], kFilterQuadCoordinates});
    }
    context->drawQuad(attributes);
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        f->glActiveTexture(GL_TEXTURE0 + kFilterFirstTextureUnit + GLenum(i));
        f->glBindTexture(GL_TEXTURE_2D, 0);
        f->glBindSampler(GLuint(kFilterFirstTextureUnit) + GLuint(i), 0);
    }
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);

    VitrelFrameTime time = m_inputs.front().time;
    for (const Input& input : m_inputs) {
        if (!input.time.isIndefinite()) {
            time = input.time;
            break;
        }
    }
    informTargets(output, size, time);
}

void VitrelFilter::applyUniforms()
{
    std::map<QString, Uniform> uniforms;
    {
        std::lock_guard lock(m_settingsMutex);
        uniforms = m_uniforms;
    }
    for (const auto& [name, uniform] : uniforms) {
        const int location = m_program->uniformIndex(name);
        switch (uniform.kind) {
        case Uniform::Integer:
            m_program->setInteger(location, uniform.integer);
            break;
        case Uniform::Floats:
            m_program->setFloats(location, uniform.components, uniform.values.data());
            break;
        case Uniform::Matrix3:
            m_program->setMatrix3(location, uniform.values.data());
            break;
        case Uniform::Matrix4:
            m_program->setMatrix4(location, uniform.values.data());
            break;
        case Uniform::FloatArray:
            m_program->setFloatArray(location, int(uniform.array.size()), uniform.array.data());
            break;
        }
    }
}

} // namespace platform::gl

#pragma once

#include "platform/gl/VitrelInput.h"
#include "platform/gl/VitrelOutput.h"

#include <QImage>

#include <memory>
#include <vector>

namespace platform::gl {

// Filters set up in order between one input and one output. Setting it up
// connects the input to the first filter, each filter to the next and the
// last (or, without filters, the input) to the output; every element that
// feeds another first loses its earlier targets. The output keeps its own.
// A filter that takes no input (a source) cannot sit in the list: it is left
// out, with a log line. The pipeline holds its elements.
class VitrelFilterPipeline
{
public:
    VitrelFilterPipeline(std::vector<std::shared_ptr<VitrelOutput>> filters, std::shared_ptr<VitrelOutput> input,
                         VitrelInputPtr output);

    const std::vector<std::shared_ptr<VitrelOutput>>& filters() const { return m_filters; }
    const std::shared_ptr<VitrelOutput>& input() const { return m_input; }
    const VitrelInputPtr& output() const { return m_output; }

    // The last filter's last picture as an image (the input's without
    // filters): the one it holds for capture when it was asked to, else
    // its last output framebuffer read back. A null image before any.
    QImage currentFilteredFrame() const;

private:
    std::vector<std::shared_ptr<VitrelOutput>> m_filters;
    std::shared_ptr<VitrelOutput> m_input;
    VitrelInputPtr m_output;
};

} // namespace platform::gl

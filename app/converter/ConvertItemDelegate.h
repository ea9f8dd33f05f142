#pragma once

#include <cstdint>

namespace app {

class ConvertItemCellView;

// What a job row asks of the list that shows it. Every operation has an
// empty default, so a list answers only what it cares about.
class ConvertItemDelegate
{
public:
    virtual ~ConvertItemDelegate() = default;
    // The main status button or "Convert Now", with the job's status at the
    // moment of the click.
    virtual void convertItem(ConvertItemCellView* /*row*/, std::int32_t /*status*/) {}
    // The edit button.
    virtual void convertItemDidEdit(ConvertItemCellView* /*row*/) {}
    // The remove button, "Remove current task", or a confirmed alert about
    // the job's lost file.
    virtual void convertItemDidRemove(ConvertItemCellView* /*row*/) {}
    // "Clear All"; no row when the list's own menu asks.
    virtual void convertItemNeedRemoveAll(ConvertItemCellView* /*row*/) {}
};

} // namespace app

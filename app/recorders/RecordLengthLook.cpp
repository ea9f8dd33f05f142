#include "app/recorders/RecordLengthLook.h"

#include "app/recorders/ScheduleRules.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"

#include <QPushButton>

namespace app {

void RecordLengthLook::showLength(QPushButton* button, qint64 recordDuration)
{
    const QString title = ScheduleRules::lengthTitle(recordDuration);
    AttributedString styled;
    if (!title.isEmpty()) {
        styled = AttributedString(title, TextAttributes{.font = UiFonts::ownOr(button, UiFonts::system(14)),
                                                        .foregroundColor = HexColors::accentColor(),
                                                        .alignment = Qt::AlignLeft});
    }
    setAttributedTitle(button, styled);
    button->setIcon(UiImages::icon(ScheduleRules::lengthImage(recordDuration)));
}

} // namespace app

#include "app/recorders/VSAccessableGuideModel.h"

#include "app/capture/XRAccessableTool.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <array>

namespace app {

namespace {

struct GuidePageContent
{
    const char* imageName;
    QSizeF imageSize;
    double topMargin;
    const char* text;
};

// Pages 0 to 2; page 3 has no picture and no text.
const std::array<GuidePageContent, 3> kGuidePermissionPages{{
    {"camera_accessable",
     {328, 318},
     0,
     "Vidlark Dedudo needs camera permission to record the computer's camera, you may need to relaunch "
     "Vidlark Dedudo once it has been acquired"},
    {"microphone_accessable",
     {328, 318},
     0,
     "Vidlark Dedudo needs microphone permission to record your own sound, you may need to relaunch "
     "Vidlark Dedudo once it has been acquired"},
    {"screen_accessable",
     {328, 253},
     32,
     "Vidlark Dedudo needs screen recording permission to record the computer's screen, you may need to "
     "relaunch Vidlark Dedudo once it has been acquired"},
}};

} // namespace

std::shared_ptr<VSAccessableGuideModel> VSAccessableGuideModel::modelWithId(quint64 gid)
{
    return std::make_shared<VSAccessableGuideModel>(gid);
}

VSAccessableGuideModel::VSAccessableGuideModel(quint64 gid)
{
    setGid(gid);
}

quint64 VSAccessableGuideModel::btnTypeForStatus(quint64 status)
{
    switch (status) {
    case XRAccessableTool::NotDetermined:
        return AllowBtn;
    case XRAccessableTool::Authorized:
        return NextStepBtn;
    default:
        return PreferencesBtn;
    }
}

bool VSAccessableGuideModel::isNeeded(quint64 gid)
{
    if (gid >= kGuidePermissionPages.size())
        return true;
    const unsigned status = XRAccessableTool::checkAuthStatus(unsigned(VSGuideAccessKindForId(gid)));
    return status == XRAccessableTool::Restricted || status == XRAccessableTool::Denied;
}

void VSAccessableGuideModel::setGid(quint64 gid)
{
    m_gid = gid;
    if (gid < kGuidePermissionPages.size()) {
        const GuidePageContent& page = kGuidePermissionPages[gid];
        m_imageName = QString::fromLatin1(page.imageName);
        m_ivTopMargin = page.topMargin;
        m_ivSize = page.imageSize;
        m_imageDesc = platform::localized(page.text);
    } else {
        m_imageName.clear();
        m_ivTopMargin = 0;
        m_ivSize = QSizeF(0, 0);
        m_imageDesc.clear();
    }
    // A page without a permission reads as not determined, as the tool
    // answers for a kind it does not know.
    const bool asksPermission = gid < kGuidePermissionPages.size();
    m_type = asksPermission ? VSGuideAccessKindForId(gid) : kNoKind;
    setStatus(asksPermission ? XRAccessableTool::checkAuthStatus(unsigned(m_type))
                             : quint64(XRAccessableTool::NotDetermined));
    if (gid == 3)
        m_btnType = DoneBtn;
}

void VSAccessableGuideModel::setStatus(quint64 status)
{
    m_status = status;
    if (m_gid != 3)
        m_btnType = btnTypeForStatus(status);
}

std::optional<QString> VSAccessableGuideModel::btnText() const
{
    switch (m_btnType) {
    case AllowBtn:
        return platform::localized("Access Guide Allow");
    case NextStepBtn:
        return platform::localized("Next Step");
    case PreferencesBtn:
        return platform::localized("Open System Preferences");
    case DoneBtn:
        return platform::localized("Access Guide Done");
    default:
        return std::nullopt;
    }
}

quint64 VSGuideAccessKindForId(quint64 id)
{
    static constexpr std::array<quint64, 3> kKinds{1, 0, 2};
    return id < kKinds.size() ? kKinds[id] : 3;
}

bool XRAudioSettingPageShown()
{
    return platform::UserDefaults::standardUserDefaults().boolForKey(kAudioSettingPageShowFlagKey);
}

bool XRHasNoInvalidClick()
{
    return !platform::UserDefaults::standardUserDefaults().boolForKey(kHasInvalidClickedKey);
}

} // namespace app

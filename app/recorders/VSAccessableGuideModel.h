#pragma once

#include <QSizeF>
#include <QString>

#include <limits>
#include <memory>
#include <optional>

namespace app {

// User-defaults flags of the guide: the sound page was shown; the guide was
// opened from a failed permission check.
inline const QString kAudioSettingPageShowFlagKey = QStringLiteral("AudioSettingPageShowFlag");
inline const QString kHasInvalidClickedKey = QStringLiteral("hasInvalidClicked");

// One page of the permission guide: its picture and explanation, the
// permission it asks for and the state of its main button. Pages 0, 1 and 2
// ask for the camera, the microphone and screen recording; page 3 explains
// how to start a recording so that sound works and has no permission.
//
// Setting the page fills everything else and reads the permission's status
// as stored (the screen's status is not probed here). Main thread only.
class VSAccessableGuideModel
{
public:
    // The main button: what it says and what pressing it does.
    enum BtnType : quint64 {
        AllowBtn = 0,       // asks the system for the permission
        NextStepBtn = 1,    // goes to the next page
        PreferencesBtn = 2, // opens the privacy settings
        DoneBtn = 3,        // closes the guide (page 3)
    };
    static constexpr quint64 kPageCount = 4;
    // The permission kind of the page without one.
    static constexpr quint64 kNoKind = std::numeric_limits<quint64>::max();

    static std::shared_ptr<VSAccessableGuideModel> modelWithId(quint64 gid);
    explicit VSAccessableGuideModel(quint64 gid);

    // The button for a permission status: not determined asks, authorized
    // goes on, anything else (restricted, denied) opens the settings.
    static quint64 btnTypeForStatus(quint64 status);
    // Whether page `gid` has anything to tell now: the sound page always, a
    // permission page only while its check fails (restricted or denied).
    // This system asks nobody for these permissions, so a page that could
    // only ask or say "Next Step" is left out of the guide.
    static bool isNeeded(quint64 gid);

    quint64 gid() const { return m_gid; }
    void setGid(quint64 gid);
    QString imageName() const { return m_imageName; }
    double ivTopMargin() const { return m_ivTopMargin; }
    QSizeF ivSize() const { return m_ivSize; }
    QString imageDesc() const { return m_imageDesc; }
    quint64 type() const { return m_type; }
    quint64 status() const { return m_status; }
    // Stores the status and, except on page 3, sets the button from it.
    void setStatus(quint64 status);
    quint64 btnType() const { return m_btnType; }
    void setBtnType(quint64 type) { m_btnType = type; }
    // The main button's title; none for an unknown button type.
    std::optional<QString> btnText() const;

private:
    quint64 m_gid = 0;
    QString m_imageName;
    double m_ivTopMargin = 0;
    QSizeF m_ivSize;
    QString m_imageDesc;
    quint64 m_type = kNoKind;
    quint64 m_status = 0;
    quint64 m_btnType = AllowBtn;
};

// The guide page that asks for a permission kind: camera (1) is page 0,
// microphone (0) page 1, screen recording (2) page 2; any other kind gives
// page 3. The table is its own inverse, so it also turns a page into its kind.
quint64 VSGuideAccessKindForId(quint64 id);

// Whether the sound page (page 3) has ever been shown.
bool XRAudioSettingPageShown();
// Whether the guide was never opened from a failed permission check.
bool XRHasNoInvalidClick();

} // namespace app

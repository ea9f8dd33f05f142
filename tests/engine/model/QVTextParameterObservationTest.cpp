#include "engine/model/KeyValueObservable.h"
#include "engine/model/QVTextParameter.h"

#include <QFont>

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

class TextLookRecorder : public KeyValueObserver
{
public:
    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable*, const QVariantMap& change,
                                void*) override
    {
        keys << keyPath;
        last = change;
    }

    QStringList keys;
    QVariantMap last;
};

} // namespace

TEST(QVTextParameterObservation, SettersAndReplacingTellTheObserversOfEachProperty)
{
    QVTextParameter look;
    const auto recorder = std::make_shared<TextLookRecorder>();
    for (const QString& key : {QVTextParameter::kTextColorKey, QVTextParameter::kTextFontKey,
                               QVTextParameter::kThicknessKey, QVTextParameter::kTextAttributedKey})
        look.qvAddObserver(recorder, key, KeyValueObservable::OptionNew | KeyValueObservable::OptionOld, nullptr);

    look.setTextColor(Qt::red);
    ASSERT_EQ(recorder->keys, QStringList{QStringLiteral("textColor")});
    EXPECT_EQ(recorder->last.value(KeyValueObserver::kChangeOldKey).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(recorder->last.value(KeyValueObserver::kChangeNewKey).value<QColor>(), QColor(Qt::red));
    look.setTextFont(std::nullopt);
    EXPECT_FALSE(recorder->last.value(KeyValueObserver::kChangeNewKey).isValid());

    recorder->keys.clear();
    QVTextParameter other;
    other.setThickness(4);
    look.replaceParameterInfo(other);
    EXPECT_EQ(look.thickness(), 4);
    EXPECT_TRUE(look.textFont().has_value());
    EXPECT_EQ(recorder->keys, (QStringList{QStringLiteral("textFont"), QStringLiteral("textColor"),
                                           QStringLiteral("thickness"), QStringLiteral("textAttributed")}));
    EXPECT_EQ(look.observerKeys().size(), 4);
}

#pragma once

#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSource.h"
#include "engine/views/QVProjectEditView.h"
#include "engine/views/QVProjectEditViewDelegate.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace projectedittest {

// One call the canvas made on its delegate, with what it passed.
struct RecordedCall
{
    RecordedCall(QString method, QObject* view = nullptr, engine::QVSourcePtr source = nullptr, QVariantMap change = {})
        : method(std::move(method)), view(view), source(std::move(source)), change(std::move(change))
    {
    }

    QString method;
    QObject* view = nullptr;
    engine::QVSourcePtr source;
    QVariantMap change;
    double time = 0;
    double remainingTime = 0;
    bool isEnd = false;
};

// Writes down every delegate call, checking that the canvas passes itself.
class RecordingEditDelegate : public engine::QVProjectEditViewDelegate
{
public:
    explicit RecordingEditDelegate(const engine::QVProjectEditView* canvas) : m_canvas(canvas) {}

    std::vector<RecordedCall> calls;

    QStringList methods() const
    {
        QStringList names;
        for (const RecordedCall& call : calls)
            names << call.method;
        return names;
    }

    void playAtTime(double time, double remainingTime, engine::QVProjectEditView* editView) override
    {
        RecordedCall call("playAtTime");
        call.time = time;
        call.remainingTime = remainingTime;
        record(editView, call);
    }
    void playFinishedWithEditView(engine::QVProjectEditView* editView) override
    {
        record(editView, {"playFinishedWithEditView"});
    }
    void selectedSource(const SourcePtr& source, engine::QVBaseAnnotationItemView* sourceView,
                        engine::QVProjectEditView* editView) override
    {
        record(editView, {"selectedSource", sourceView, source});
    }
    void singleTapSourceView(engine::QVBaseAnnotationItemView* sourceView, engine::QVProjectEditView* editView) override
    {
        record(editView, {"singleTapSourceView", sourceView});
    }
    void doubleTapSourceView(engine::QVBaseAnnotationItemView* sourceView, engine::QVProjectEditView* editView) override
    {
        record(editView, {"doubleTapSourceView", sourceView});
    }
    void editTextAnnotation(engine::QVBaseAnnotationItemView* sourceView, engine::QVProjectEditView* editView) override
    {
        record(editView, {"editTextAnnotation", sourceView});
    }
    void keyFramePanelWithSourceView(engine::QVBaseAnnotationItemView* sourceView, const SourcePtr& source,
                                     engine::QVProjectEditView* editView) override
    {
        record(editView, {"keyFramePanelWithSourceView", sourceView, source});
    }
    void changedKeyFrameParameterWithSource(const QVariantMap& change, engine::QVProjectEditView* editView) override
    {
        record(editView, {"changedKeyFrameParameterWithSource", nullptr, nullptr, change});
    }
    void didBeginChangeKeyFrameParameterWithSource(const SourcePtr& source,
                                                   engine::QVProjectEditView* editView) override
    {
        record(editView, {"didBeginChangeKeyFrameParameterWithSource", nullptr, source});
    }
    void didEndKeyFrameParameterWithSource(const SourcePtr& source, engine::QVProjectEditView* editView) override
    {
        record(editView, {"didEndKeyFrameParameterWithSource", nullptr, source});
    }
    void movingEditView(engine::QVProjectEditView* editView) override { record(editView, {"movingEditView"}); }
    void moveEditView(engine::QVProjectEditView* editView, bool isEnd) override
    {
        RecordedCall call{"moveEditView"};
        call.isEnd = isEnd;
        record(editView, call);
    }

private:
    void record(engine::QVProjectEditView* editView, RecordedCall call)
    {
        EXPECT_EQ(editView, m_canvas) << call.method.toStdString();
        calls.push_back(std::move(call));
    }

    const engine::QVProjectEditView* m_canvas;
};

// A preview area of 800 x 600 holding a canvas made with a 640 x 360
// picture at (80, 120), a recording delegate and a new project made current
// for the test; the canvas is bound by the tests that need it.
class ProjectEditViewFixture : public ::testing::Test
{
protected:
    void TearDown() override { engine::QVProjectManager::defaultManager().setCurrentProject(nullptr); }

    QWidget area;
    engine::QVProjectEditView* canvas = [this] {
        area.resize(800, 600);
        return new engine::QVProjectEditView(QRectF(80, 120, 640, 360), &area);
    }();
    RecordingEditDelegate delegate{canvas};
    engine::QVProjectPtr project = engine::QVProject::create();
};

} // namespace projectedittest

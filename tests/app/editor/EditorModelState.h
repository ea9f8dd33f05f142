#pragma once

#include "app/base/SnapwellModel.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

namespace vdtest {

// Keeps the editor's tool defaults and shared editing state in the
// application's one model while it lives, and puts them back after: the
// panels write a user's last pick there for the next text, shape or stroke,
// and the model is the whole process's, so a case that picks a colour would
// hand it to every case after it.
class EditorModelState
{
public:
    EditorModelState() : m_saved(take()) {}
    ~EditorModelState() { put(m_saved); }
    EditorModelState(const EditorModelState&) = delete;
    EditorModelState& operator=(const EditorModelState&) = delete;

private:
    struct Values
    {
        quint64 shapeStyle;
        double shapeLineWidth;
        double shapeLineOpacity;
        QColor shapeColor;
        QColor shapeFillColor;
        QString textFontStyle;
        int textFontSize;
        QString textFontName;
        QColor textStringColor;
        QColor textFieldColor;
        QColor textBorderColor;
        double textBorderWidth;
        double textOpacity;
        QColor brushColor;
        bool isDrawAreaSelected;
        bool isTextEditing;
        bool colorPanelEnabled;
        bool isEditWindowPreview;
        bool notRefreshTrackscrollview;
        double projectScale;
        QVariantMap tempDict;
    };

    static Values take()
    {
        const app::SnapwellModel& model = app::SnapwellModel::shareModel();
        return {model.shapeStyle(),
                model.shapeLineWidth(),
                model.shapeLineOpacity(),
                model.shapeColor(),
                model.shapeFillColor(),
                model.textFontStyle(),
                model.textFontSize(),
                model.textFoneName(),
                model.textStringColor(),
                model.textFieldColor(),
                model.textBorderColor(),
                model.textBorderWidth(),
                model.textOpacity(),
                model.brushColor(),
                model.isDrawAreaSelected(),
                model.isTextEditing(),
                model.colorPanelEnabled(),
                model.isEditWindowPreview(),
                model.notRefreshTrackscrollview(),
                model.projectScale(),
                model.tempDict()};
    }
    static void put(const Values& values)
    {
        app::SnapwellModel& model = app::SnapwellModel::shareModel();
        model.setShapeStyle(values.shapeStyle);
        model.setShapeLineWidth(values.shapeLineWidth);
        model.setShapeLineOpacity(values.shapeLineOpacity);
        model.setShapeColor(values.shapeColor);
        model.setShapeFillColor(values.shapeFillColor);
        model.setTextFontStyle(values.textFontStyle);
        model.setTextFontSize(values.textFontSize);
        model.setTextFoneName(values.textFontName);
        model.setTextStringColor(values.textStringColor);
        model.setTextFieldColor(values.textFieldColor);
        model.setTextBorderColor(values.textBorderColor);
        model.setTextBorderWidth(values.textBorderWidth);
        model.setTextOpacity(values.textOpacity);
        model.setBrushColor(values.brushColor);
        model.setIsDrawAreaSelected(values.isDrawAreaSelected);
        model.setIsTextEditing(values.isTextEditing);
        model.setColorPanelEnabled(values.colorPanelEnabled);
        model.setIsEditWindowPreview(values.isEditWindowPreview);
        model.setNotRefreshTrackscrollview(values.notRefreshTrackscrollview);
        model.setProjectScale(values.projectScale);
        model.setTempDict(values.tempDict);
    }

    Values m_saved;
};

} // namespace vdtest

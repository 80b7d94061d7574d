#pragma once
// The preview's preferences of the current user (organisation and
// application "tagpress"): how the pages were last zoomed and where the
// last export went.
#include <QString>

enum class TfrxZoomMode { Percent, PageWidth, WholePage };

struct TfrxPreviewSettings {
    // Percent keeps the zoom factor the report asks for.
    TfrxZoomMode zoomMode = TfrxZoomMode::Percent;
    QString exportFolder; // empty: the user's home folder

    [[nodiscard]] static TfrxPreviewSettings Load();
    void Save() const;
};

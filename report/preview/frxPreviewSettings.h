#pragma once
// The preview's preferences of the current user, kept under the program's
// own organisation and application name (QCoreApplication, which the
// program sets): how the pages were last zoomed, where the last export and
// the last prepared report went, and how the last search went.
#include <QString>

enum class TfrxZoomMode { Percent, PageWidth, WholePage };

struct TfrxPreviewSettings {
    // Percent keeps the zoom factor the report asks for.
    TfrxZoomMode zoomMode = TfrxZoomMode::Percent;
    QString exportFolder; // empty: the user's home folder
    QString reportFolder; // prepared reports opened and saved; empty: home
    QString findText;
    bool findCaseSensitive = false;

    [[nodiscard]] static TfrxPreviewSettings Load();
    void Save() const;
};

#pragma once
// The preview's preferences of the current user, kept under the program's
// own organisation and application name (QCoreApplication, which the
// program sets): how the pages were last zoomed, where the last export and
// the last prepared report went, and how the last search went.
#include <QString>

namespace report {

enum class ZoomMode { Percent, PageWidth, WholePage };

struct PreviewSettings {
    // Percent keeps the zoom factor the report asks for.
    report::ZoomMode zoomMode = report::ZoomMode::Percent;
    QString exportFolder; // empty: the user's home folder
    QString reportFolder; // prepared reports opened and saved; empty: home
    QString findText;
    bool findCaseSensitive = false;

    [[nodiscard]] static PreviewSettings Load();
    void Save() const;
};

} // namespace report

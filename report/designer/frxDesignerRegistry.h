#pragma once
// What the designer offers beyond the engine's own objects: the insert
// palette's entries by category, and component editors that element units
// attach to their classes (context-menu items, a double-click). The program
// fills one registry at start and hands it to the designer.
#include "report/template/frxRegistry.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;
class TfrxComponent;
namespace report {

class DesignerDocument;

// A class's designer behaviour, made for the object under the mouse. Every
// change goes through the document, so that it can be undone.
class ComponentEditor {
public:
    struct MenuItem {
        QString caption;
        bool checked = false;
        std::function<void()> run;
    };

    ComponentEditor(DesignerDocument& document, TfrxComponent& component)
        : document_(document)
        , component_(component)
    {
    }
    virtual ~ComponentEditor() = default;

    // Items added to the object's context menu.
    [[nodiscard]] virtual std::vector<MenuItem> MenuItems() { return {}; }
    // The double-click; false when the class has nothing of its own to do
    // (the designer then shows the inspector).
    virtual bool Edit(QWidget* parent)
    {
        Q_UNUSED(parent);
        return false;
    }

protected:
    DesignerDocument& document_;
    TfrxComponent& component_;
};

using ComponentEditorFactory = std::function<std::unique_ptr<ComponentEditor>(DesignerDocument&, TfrxComponent&)>;

class DesignerRegistry {
public:
    ObjectRegistry objects;

    void RegisterEditor(const QString& className, ComponentEditorFactory factory)
    {
        editors_[className] = std::move(factory);
    }
    void UnregisterEditor(const QString& className) { editors_.erase(className); }
    // The editor of the component's class or of its nearest ancestor that
    // has one; null when none has.
    [[nodiscard]] std::unique_ptr<ComponentEditor> EditorFor(
        DesignerDocument& document, TfrxComponent& component) const;

private:
    std::map<QString, ComponentEditorFactory> editors_;
};

// The engine's own elements in the palette: text, system text, line, shape,
// picture and the further kinds of frxElements ("Other", "Cross-tab"), and
// the bands ("Bands").
void registerEngineDesignerObjects(DesignerRegistry& registry);

} // namespace report

/*
 * Keeps the registrations in vectors, in the order they arrive. Categories are kept once per name,
 * but objects, component classes, enumerations and classes are appended without a check for
 * duplicates. Unregistering a class removes both its palette entries and its component entries.
 * Lookups scan linearly and return the first match, or null when there is none.
 */
#include "report/template/frxRegistry.h"

#include <algorithm>

void ObjectRegistry::RegisterCategory(const report::ObjectCategory& category)
{
    const auto it = std::find_if(categories_.begin(), categories_.end(),
        [&](const report::ObjectCategory& c) { return c.name == category.name; });
    // If a category with the same name is registered again, the first one stays and the later one
    // is ignored.
    if (it == categories_.end())
        categories_.push_back(category);
}

void ObjectRegistry::RegisterObject(report::ObjectItem item) { objects_.push_back(std::move(item)); }

void ObjectRegistry::UnregisterClass(const QString& className)
{
    // Removes every entry with this class name, not just the first.
    std::erase_if(objects_, [&](const report::ObjectItem& i) { return i.className == className; });
    std::erase_if(components_, [&](const auto& c) { return c.first == className; });
}

void ObjectRegistry::RegisterComponentClass(const QString& className, const QString& group)
{
    components_.emplace_back(className, group);
}

std::vector<const report::ObjectItem*> ObjectRegistry::InCategory(const QString& category) const
{
    // These pointers point into objects_, so any later register or unregister call can invalidate
    // them.
    std::vector<const report::ObjectItem*> items;
    for (const auto& o : objects_)
        if (o.category == category)
            items.push_back(&o);
    return items;
}

void ScriptRegistry::AddEnum(const QString& name, const QString& values) { enums_.push_back({ name, values }); }

void ScriptRegistry::AddClass(const QString& name, const QString& parent) { classes_.push_back({ name, parent }); }

const ScriptRegistry::Enumeration* ScriptRegistry::FindEnum(const QString& name) const
{
    // When a name was added twice, the entry added first is the one found.
    const auto it = std::find_if(enums_.begin(), enums_.end(), [&](const Enumeration& e) { return e.name == name; });
    return it == enums_.end() ? nullptr : &*it;
}

const ScriptRegistry::Class* ScriptRegistry::FindClass(const QString& name) const
{
    const auto it = std::find_if(classes_.begin(), classes_.end(), [&](const Class& c) { return c.name == name; });
    return it == classes_.end() ? nullptr : &*it;
}

/*
 * Keeps a font value behind setters that all go through one edit step: the edit is made on a copy,
 * the owner's rule then adjusts that copy, and Changed is emitted only when the result differs
 * from the stored font.
 */
#include "report/model/frxFont.h"

TfrxFont::TfrxFont(QObject* parent)
    : QObject(parent)
{
}

void TfrxFont::change(const std::function<void(platform::Font&)>& edit)
{
    platform::Font next = value_;
    edit(next);
    if (rule_)
        rule_(next);
    if (next == value_)
        return;
    value_ = next;
    emit Changed();
}

void TfrxFont::SetName(const QString& name)
{
    change([&](platform::Font& f) { f.Name = name.toStdString(); });
}
void TfrxFont::SetSize(int size)
{
    change([&](platform::Font& f) { f.Size = size; });
}
void TfrxFont::SetStyle(int style)
{
    change([&](platform::Font& f) { f.Style = style; });
}
void TfrxFont::SetColor(int color)
{
    change([&](platform::Font& f) { f.Color = color; });
}
void TfrxFont::Assign(const platform::Font& font)
{
    change([&](platform::Font& f) { f = font; });
}
void TfrxFont::SetRule(std::function<void(platform::Font&)> rule)
{
    rule_ = std::move(rule);
    // An empty edit applies the new rule to the current font at once, so a value set before the
    // rule also obeys it.
    change([](platform::Font&) {});
}

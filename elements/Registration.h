#pragma once
// The one entry point a program or test calls at start: every template
// class a label can hold (the engine's and the two barcode elements, with
// the enumerations expressions may name, such as bcCodeEAN13) and the label
// printers' own language for raw print queues, which the print layer below
// the elements cannot know by itself.
namespace elements {

// Idempotent and safe from any thread.
void registerTemplateClasses();

} // namespace elements

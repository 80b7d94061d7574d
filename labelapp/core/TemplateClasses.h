#pragma once
// Makes every element kind the label program offers known to the template
// reader: the engine's pages, bands and views and the two barcode elements.
namespace labelapp {

// Idempotent; call before the first template is loaded.
void registerTemplateClasses();

} // namespace labelapp

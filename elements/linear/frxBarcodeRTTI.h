#pragma once
// Announces the linear element to the designer and the report scripts.
class ObjectRegistry;
class ScriptRegistry;

// The designer's name of a symbology ("EAN13"); empty outside the 25.
const char* LinearBarcodeCaption(int type);
void RegisterLinearBarcode(ObjectRegistry& objects);
void UnregisterLinearBarcode(ObjectRegistry& objects);
void RegisterLinearBarcodeScript(ScriptRegistry& script);
